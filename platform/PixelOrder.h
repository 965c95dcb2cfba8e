// The order of the four bytes of a pixel in memory. A GL reads the screen
// fastest in the order it keeps it, which is blue first on many (Mesa's
// software renderer under X among them); a reader that can take either
// avoids a conversion per pixel on the thread that draws.
#pragma once

namespace Platform {

enum class PixelOrder { rgba, bgra };

}  // namespace Platform
