/*
 * Allocates an empty depth texture of the given size and format for the off-screen framebuffer to
 * write depth into.
 */
#include "toolkit/DepthTexture.h"

#include "toolkit/TexUtil.h"

namespace Utils {

DepthTexture::DepthTexture(int width, int height, GLenum depthformat) : Texture("", GL_TEXTURE0, 0, 0) {
  TexLib::TexUtil::LabelObject(GL_TEXTURE, Id(), "off-screen depth");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The format and type describe only the absent source data; the texture's depth precision comes
  // from depthformat alone, which the framebuffer's Init passes as GL_DEPTH_COMPONENT32.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(depthformat), width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  Unbind();
}

}  // namespace Utils
