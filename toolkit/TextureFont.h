// Text from a bitmap font: one texture holding the 256 glyphs of an 8-bit
// character set in a 16 x 16 grid, code b in row b / 16 (row 0 at the top of
// the image, t = 0) and column b % 16. Strings are drawn as rows of 1 x 1
// textured quads with the fixed-function pipeline, or cut out of the font
// image as pixels.
//
// Texts are UTF-8. Each character counts by its 16-bit code (UTF-16 unit) and
// draws the glyph of that code's low 8 bits, so U+0141 draws the glyph of 65;
// a byte that is not valid UTF-8 counts as one U+FFFD.
#pragma once

#include <epoxy/gl.h>

#include <string_view>

#include "toolkit/PixelArray.h"

namespace TexLib {

class TextureFont {
 public:
  static constexpr double Sixteenth = 0.0625;  // one grid cell in texture coordinates

  double AdvanceWidth = 0.75;                // from one glyph to the next, in glyph-quad units
  double CharacterBoundingBoxWidth = 0.8;    // drawn part of a cell, as a fraction of the cell
  double CharacterBoundingBoxHeight = 0.8;

  // Refers to the texture; never deletes it.
  explicit TextureFont(GLuint textureId);

  GLuint TextureId() const { return textureId; }

  // Number of characters x AdvanceWidth.
  double ComputeWidth(std::string_view text) const;
  // Pixel size of a glyph box in a font image of the given size (25 for 512).
  int GetCharWidth(int font_img_width) const;
  int GetCharHeight(int font_img_height) const;

  // Draws the text centred on the origin of the current transform, glyphs
  // one unit high; binds the font texture on the active unit and leaves it
  // bound. Colour, texture environment, blending, depth test and the 2-D
  // texturing switch are the caller's.
  void WriteString(std::string_view text) const;
  // The same, but the centring translation stays in the current matrix.
  void WriteString2(std::string_view text) const;
  // Draws the text in percent of the viewport: centred on (xPercent,
  // yPercent) from the lower-left corner, glyphs heightPercent % of the
  // viewport high and square in pixels, turned counter-clockwise. Leaves the
  // matrix mode at model-view and both matrices as they were.
  void WriteStringAt(std::string_view text, double heightPercent, double xPercent, double yPercent,
                     double degreesCounterClockwise) const;

  // The glyph boxes of the text side by side: GetCharHeight rows by
  // GetCharWidth x characters columns, row 0 the glyphs' top row. The sizes
  // must be the font image's; where they are not, pixels that would lie
  // outside the real image stay zero. Sets GL_UNPACK_ALIGNMENT to 1.
  Utils::PixelArray GetStringAsByteTexture(std::string_view text, int font_img_width, int font_img_height) const;

 private:
  void DrawGlyphs(std::string_view text) const;

  GLuint textureId;
};

}  // namespace TexLib
