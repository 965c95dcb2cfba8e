/*
 * Keep records the current program, bindings, active texture unit, matrix mode and three matrices,
 * and pushes all attributes; Restore, which does nothing before Keep, pops and reinstates them,
 * then pushes again so that later Restores return to the same state.
 */
#include "toolkit/GLBaseline.h"

namespace Utils {

namespace {

void LoadMatrix(GLenum mode, const std::array<GLfloat, 16>& m) {
  glMatrixMode(mode);
  glLoadMatrixf(m.data());
}

}  // namespace

void GLBaseline::Keep() {
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_buffer);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
  glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
  glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
  glGetFloatv(GL_TEXTURE_MATRIX, texture.data());
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  is_kept = true;
}

void GLBaseline::Restore() {
  if (!is_kept) return;
  glPopClientAttrib();
  glPopAttrib();
  glUseProgram(static_cast<GLuint>(program));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(element_buffer));
  // Set before the matrix loads so that the texture matrix goes back to the unit it was read from.
  glActiveTexture(static_cast<GLenum>(active_texture));
  LoadMatrix(GL_PROJECTION, projection);
  LoadMatrix(GL_TEXTURE, texture);
  LoadMatrix(GL_MODELVIEW, modelview);
  // Restored last, since each LoadMatrix leaves its own mode current.
  glMatrixMode(static_cast<GLenum>(matrix_mode));
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
}

}  // namespace Utils
