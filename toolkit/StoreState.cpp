/*
 * Each push reads one piece of GL state into a static field and returns it. Each pop writes that
 * field back to the GL and keeps it, so a second pop applies the same value again. All calls need
 * a current context, and the texture pairs act on whichever unit and texture are current at the
 * time of the call.
 */
#include "toolkit/StoreState.h"

namespace Utils {

namespace {

// Turns a saved flag into glEnable or glDisable of the capability.
void SetEnabled(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

}  // namespace

// glIsEnabled returns a GLboolean, so it is compared with GL_TRUE; the assignment's value is what
// the push returns.
bool StoreState::PushBlend() { return blend_on = glIsEnabled(GL_BLEND) == GL_TRUE; }
bool StoreState::PopBlend() {
  SetEnabled(GL_BLEND, blend_on);
  return blend_on;
}

bool StoreState::PushDepth() { return depth_on = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE; }
bool StoreState::PopDepth() {
  SetEnabled(GL_DEPTH_TEST, depth_on);
  return depth_on;
}

bool StoreState::PushCullFace() { return cullface_on = glIsEnabled(GL_CULL_FACE) == GL_TRUE; }
void StoreState::PopCullFace() { SetEnabled(GL_CULL_FACE, cullface_on); }

bool StoreState::PushLighting() { return lighting_on = glIsEnabled(GL_LIGHTING) == GL_TRUE; }
void StoreState::PopLighting() { SetEnabled(GL_LIGHTING, lighting_on); }

bool StoreState::PushDepthMask() {
  GLboolean mask = GL_FALSE;
  // The depth write mask is not a capability that glIsEnabled reports, so it is read with
  // glGetBooleanv.
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  return depthmask_on = mask == GL_TRUE;
}
bool StoreState::PopDepthMask() {
  glDepthMask(depthmask_on ? GL_TRUE : GL_FALSE);
  return depthmask_on;
}

void StoreState::PushBlendingFactor() {
  GLint src = 0;
  GLint dest = 0;
  // These are the RGB factors; the pop's glBlendFunc gives the same pair to alpha as well.
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dest);
  blendsrc = static_cast<GLenum>(src);
  blenddest = static_cast<GLenum>(dest);
}
void StoreState::PopBlendingFactor() { glBlendFunc(blendsrc, blenddest); }

GLenum StoreState::PushTexEnvMode() {
  GLfloat mode = 0.0f;
  // The mode comes back as a float and is cast to an enum. Enum values this small are held exactly
  // in a float.
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  return texenvmode = static_cast<GLenum>(mode);
}
GLenum StoreState::PopTexEnvMode() {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(texenvmode));
  return texenvmode;
}

GLint StoreState::PushTexCoordReplaceMode() {
  GLfloat replace = 0.0f;
  // Replacement is read as 0.0 or 1.0, which becomes GL_FALSE or GL_TRUE.
  glGetTexEnvfv(GL_POINT_SPRITE, GL_COORD_REPLACE, &replace);
  return texcoordreplacemode = static_cast<GLint>(replace);
}
GLint StoreState::PopTexCoordReplaceMode() {
  glTexEnvf(GL_POINT_SPRITE, GL_COORD_REPLACE, static_cast<GLfloat>(texcoordreplacemode));
  return texcoordreplacemode;
}

GLenum StoreState::PushTexWrapMode() {
  GLfloat mode = 0.0f;
  // Only S is read, while the pop sets both S and T to it.
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &mode);
  return texwrapmode = static_cast<GLenum>(mode);
}
GLenum StoreState::PopTexWrapMode() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texwrapmode));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texwrapmode));
  return texwrapmode;
}

// Touches no GL state; only the saved values go back to their initial ones.
void StoreState::Reset() {
  blend_on = depth_on = cullface_on = lighting_on = depthmask_on = false;
  texenvmode = initial_tex_env_mode;
  texcoordreplacemode = initial_tex_coord_replace;
  texwrapmode = initial_tex_wrap_mode;
  blendsrc = initial_blend_src;
  blenddest = initial_blend_dest;
}

}  // namespace Utils
