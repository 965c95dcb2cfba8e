// The DejaVu faces the pictures are lettered with, loaded by file path so the
// result never depends on what a font lookup would pick on this machine.
#pragma once

#include <cairo.h>

#include <string>

namespace Content {

enum class Face { Sans, SansBold, SansCondensedBold, SerifBoldItalic, SerifCondensedBold };

// The cairo face for a DejaVu file; loaded once, kept until the tool exits.
// Throws std::runtime_error naming the file when it cannot be read.
cairo_font_face_t* FontFace(Face face);

// Selects the face on cr with outline hinting off and grey antialiasing, so
// the same outlines give the same pixels whatever the machine's defaults.
void UseFace(cairo_t* cr, Face face, double size);

}  // namespace Content
