// Bitmap font sheets: the 256 codes of ISO-8859-1 in a 16 x 16 grid (code =
// row * 16 + column, row 0 at the top), each glyph white with alpha and kept
// inside the middle 80 % of its cell, the part of the cell the show's text
// quads sample. Glyphs share one baseline and are centred left to right.
#pragma once

#include <cstdint>

#include "content/images/Canvas.h"
#include "content/images/FontFiles.h"

namespace Content {

struct SheetStyle {
  Face face;
  double squeeze = 1.0;   // horizontal scale of the outlines
  double embolden = 0.0;  // outline stroke width, in ems, that thickens every stroke
  bool inked = false;     // ink bleed, drips and spatter
  std::uint64_t seed = 0; // for the ink
};

// Codes without a visible glyph: the C0 and C1 controls, DEL, space and
// no-break space. Every other code of ISO-8859-1 gets a glyph.
bool IsBlankCode(int code);

// Cell pixels a glyph may touch: [InnerBegin, InnerEnd) along both axes of a
// cell of `cell` pixels, i.e. the pixels lying wholly inside 10 % .. 90 %.
int InnerBegin(int cell);
int InnerEnd(int cell);

// Paints the sheet onto a transparent square canvas whose side is a multiple
// of 16.
void PaintFontSheet(Canvas& sheet, const SheetStyle& style);

}  // namespace Content
