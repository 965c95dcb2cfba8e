// The depth render target of the off-screen framebuffer: an empty depth
// texture of the given internal format, linear and clamped to its edges, left
// unbound on unit 0.
#pragma once

#include "toolkit/Texture.h"

namespace Utils {

class DepthTexture : public Texture {
 public:
  DepthTexture(int width, int height, GLenum depthformat);
};

}  // namespace Utils
