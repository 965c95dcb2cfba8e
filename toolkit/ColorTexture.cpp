/*
 * Allocates an empty RGBA8 texture of the given size for the off-screen framebuffer to draw its
 * colour into.
 */
#include "toolkit/ColorTexture.h"

#include "toolkit/TexUtil.h"

namespace Utils {

// The parameter calls below act on the current GL_TEXTURE_2D binding, so they depend on the base
// constructor leaving this texture bound.
ColorTexture::ColorTexture(int width, int height) : Texture("", GL_TEXTURE0, 0, 0) {
  TexLib::TexUtil::LabelObject(GL_TEXTURE, Id(), "off-screen colour");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  Unbind();
}

}  // namespace Utils
