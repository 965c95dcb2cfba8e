#include "toolkit/FBO.h"

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"
#include "toolkit/TexUtil.h"

namespace Utils {

namespace {

// Generic attribute slots of the post-processing programs.
constexpr GLuint position_attrib = 0;
constexpr GLuint texcoord_attrib = 3;

// Three eighths of a pixel: the quad's edges then fall between pixel centres.
constexpr float pixel_shift = 0.375f;
// Depth of the plain textured quad, inside the frame's -1 ... 1.
constexpr float plain_quad_z = -0.2f;

}  // namespace

FBO::FBO(int width_, int height_) : width(width_), height(height_) {}

void FBO::Init(bool ColorToTexture, bool DepthToTexture, bool UseDepthRenderbuffer, GLenum render_target) {
  if (fbo != 0) throw std::logic_error("off-screen framebuffer initialised twice");
  use_depth_renderbuffer = UseDepthRenderbuffer;
  if (ColorToTexture) color_tex = std::make_unique<ColorTexture>(width, height);
  if (DepthToTexture) depth_tex = std::make_unique<DepthTexture>(width, height, GL_DEPTH_COMPONENT32);

  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  TexLib::TexUtil::LabelObject(GL_FRAMEBUFFER, fbo, "off-screen frame");
  if (use_depth_renderbuffer) {
    glGenRenderbuffers(1, &rb_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_depth);
    TexLib::TexUtil::LabelObject(GL_RENDERBUFFER, rb_depth, "off-screen depth buffer");
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_depth);
  }
  if (color_tex)
    glFramebufferTexture2D(GL_FRAMEBUFFER, render_target, GL_TEXTURE_2D, color_tex->Id(), 0);
  else
    glReadBuffer(GL_NONE);  // older GLs count a read buffer without an attachment as incomplete
  // Replaces the renderbuffer, so the depth texture receives the depth values.
  if (depth_tex) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_tex->Id(), 0);
  GLError::Query("init 3");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the renderbuffer stays bound
}

void FBO::RenderToFrameBuffer(bool clear_buffer, GLenum render_target) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (use_depth_renderbuffer) glBindRenderbuffer(GL_RENDERBUFFER, rb_depth);
  if (!viewport_saved) {
    glPushAttrib(GL_VIEWPORT_BIT);
    viewport_saved = true;
  }
  glViewport(0, 0, width, height);
  // Without a colour target (the depth-only picture) no colour is kept
  // anywhere; GL_NONE keeps the framebuffer complete on every GL.
  glDrawBuffer(color_tex ? render_target : GL_NONE);
  if (clear_buffer) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FBO::RenderToScreen(bool clear_buffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Only the group this FBO pushed is popped. A second RenderToScreen in the
  // same frame (the ninja's two passes) finds nothing to restore and just
  // clears the window again, erasing the first pass: only the second stays.
  if (viewport_saved) {
    glPopAttrib();
    viewport_saved = false;
  }
  if (clear_buffer) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FBO::BindColorTexture() const {
  if (color_tex) color_tex->Bind();
}

void FBO::UnbindColorTexture() const {
  if (color_tex) color_tex->Unbind();
}

void FBO::BindDepthTexture() const {
  if (depth_tex) depth_tex->Bind();
}

void FBO::UnbindDepthTexture() const {
  if (depth_tex) depth_tex->Unbind();
}

template <typename Draw>
void FBO::InScreenFrame(Draw draw) const {
  const float w = static_cast<float>(SharedData::window_width);
  const float h = static_cast<float>(SharedData::window_height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-w / 2, w / 2, -h / 2, h / 2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(pixel_shift, pixel_shift, 0);

  draw();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void FBO::DrawFramebuffer(const ShaderProgram& shader) const {
  InScreenFrame([&] {
    glm::mat4 modelview(1.0f), projection(1.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(modelview));
    glGetFloatv(GL_PROJECTION_MATRIX, glm::value_ptr(projection));
    shader.Use();
    shader.SetUniform("modelview", modelview);
    shader.SetUniform("projection", projection);

    // Texture coordinate (0, 0) is the picture's lower-left corner, so it
    // comes back upright. Attribute 0 comes last: it completes the vertex.
    const float x = static_cast<float>(width) / 2, y = static_cast<float>(height) / 2;
    glBegin(GL_QUADS);
    glVertexAttrib2f(texcoord_attrib, 0, 0);
    glVertexAttrib3f(position_attrib, -x, -y, 0);
    glVertexAttrib2f(texcoord_attrib, 1, 0);
    glVertexAttrib3f(position_attrib, x, -y, 0);
    glVertexAttrib2f(texcoord_attrib, 1, 1);
    glVertexAttrib3f(position_attrib, x, y, 0);
    glVertexAttrib2f(texcoord_attrib, 0, 1);
    glVertexAttrib3f(position_attrib, -x, y, 0);
    glEnd();
  });
}

void FBO::DrawFramebuffer() const {
  if (!color_tex) throw std::logic_error("off-screen framebuffer without a colour texture drawn");
  DrawTexturedQuad(*color_tex);
}

void FBO::DrawDepthbuffer() const {
  if (!depth_tex) throw std::logic_error("off-screen framebuffer without a depth texture drawn");
  DrawTexturedQuad(*depth_tex);
}

void FBO::DrawTexturedQuad(const Texture& tex) const {
  InScreenFrame([&] {
    tex.Bind();
    GLError::Query("after depth tex bind");
    // Sized by the window, not by this framebuffer.
    const float x = static_cast<float>(SharedData::window_width) / 2;
    const float y = static_cast<float>(SharedData::window_height) / 2;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-x, -y, plain_quad_z);
    glTexCoord2f(1, 0);
    glVertex3f(x, -y, plain_quad_z);
    glTexCoord2f(1, 1);
    glVertex3f(x, y, plain_quad_z);
    glTexCoord2f(0, 1);
    glVertex3f(-x, y, plain_quad_z);
    glEnd();
    tex.Unbind();
  });
}

}  // namespace Utils
