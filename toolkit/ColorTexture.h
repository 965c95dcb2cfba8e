// The colour render target of the off-screen framebuffer: an empty RGBA8
// texture, linear and clamped to its edges, left unbound on unit 0.
#pragma once

#include "toolkit/Texture.h"

namespace Utils {

class ColorTexture : public Texture {
 public:
  ColorTexture(int width, int height);
};

}  // namespace Utils
