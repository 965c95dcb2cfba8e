/*
 * Loads the DejaVu faces from files under KETTLE_FONT_DIR through one FreeType library, and caches
 * a cairo face per Face in a static map, so each file is opened once and its face is never
 * released. UseFace selects a cached face and applies fixed antialias and hinting options.
 */
#include "content/images/FontFiles.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <stdexcept>

namespace Content {

namespace {

const char* FileName(Face face) {
  switch (face) {
    case Face::Sans: return "DejaVuSans.ttf";
    case Face::SansBold: return "DejaVuSans-Bold.ttf";
    case Face::SansCondensedBold: return "DejaVuSansCondensed-Bold.ttf";
    case Face::SerifBoldItalic: return "DejaVuSerif-BoldItalic.ttf";
    case Face::SerifCondensedBold: return "DejaVuSerifCondensed-Bold.ttf";
  }
  return "";
}

FT_Library Library() {
  // Initialised on the first call. If FreeType fails to start this throws, and a later call tries
  // again, because a static whose initialiser threw stays uninitialised.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
    return lib;
  }();
  return library;
}

}  // namespace

cairo_font_face_t* FontFace(Face face) {
  static std::map<Face, cairo_font_face_t*> loaded;
  auto found = loaded.find(face);
  // A cached face is returned as the same pointer every time.
  if (found != loaded.end()) return found->second;

  std::string path = std::string(KETTLE_FONT_DIR) + "/" + FileName(face);
  FT_Face ft_face = nullptr;
  if (FT_New_Face(Library(), path.c_str(), 0, &ft_face) != 0)
    throw std::runtime_error(path + ": cannot read the font (expected a DejaVu TrueType file)");
  // Load flags 0 use FreeType's defaults. The FT_Face stays open for as long as the cairo face
  // needs it.
  cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
  loaded[face] = cairo_face;
  return cairo_face;
}

void UseFace(cairo_t* cr, Face face, double size) {
  cairo_set_font_face(cr, FontFace(face));
  // The size is in user units, so any transform on cr scales the text.
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace Content
