/*
 * Draws every catalog image into one grid picture and saves it as a PNG. WriteContactSheet sizes
 * the canvas from the catalog's length and paints the background and title. For each entry it then
 * decodes the file into a cairo surface with LoadPicture and hands it to DrawTile, which scales it
 * into its square over a checkerboard and writes a caption underneath. Each surface is destroyed
 * before the next file is loaded, so only one decoded picture is held at a time.
 */
#include "content/images/ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "content/images/Canvas.h"
#include "content/images/Catalog.h"
#include "content/images/FontFiles.h"

namespace Content {

namespace {

// Sheet geometry in pixels: each grid slot is a tile-sized square plus a label strip, with gap
// between slots and a title band on top. With 4 columns the sheet is 24 + 4 × 584 = 2360 wide
// whatever the catalog holds.
constexpr int columns = 4;
constexpr int tile = 560;  // picture area of one tile
constexpr int label = 44;  // caption strip below it
constexpr int gap = 24;
constexpr int title = 80;

// The decoded file as a cairo surface (premultiplied ARGB).
cairo_surface_t* LoadPicture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) throw std::runtime_error(path + ": cannot read the picture back: " + IMG_GetError());
  // Converting to ARGB8888 gives one 32-bit word per pixel with alpha in the top byte, so the
  // shifts below work for any source format the file had.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  // The decoded surface is freed before the conversion result is checked, so it is released on
  // both paths.
  SDL_FreeSurface(loaded);
  if (!argb) throw std::runtime_error(path + ": cannot convert the picture: " + SDL_GetError());
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb->w, argb->h);
  unsigned char* dst = cairo_image_surface_get_data(picture);
  int stride = cairo_image_surface_get_stride(picture);
  // Rows are copied one at a time because SDL's pitch and cairo's stride need not match.
  for (int y = 0; y < argb->h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(argb->pixels) + y * argb->pitch);
    auto* row = reinterpret_cast<std::uint32_t*>(dst + y * stride);
    for (int x = 0; x < argb->w; ++x) {
      std::uint32_t p = src[x];
      row[x] = PremultipliedPixel((p >> 16 & 255) / 255.0, (p >> 8 & 255) / 255.0, (p & 255) / 255.0, (p >> 24) / 255.0);
    }
  }
  // Tells cairo its pixel data changed behind its back; drawing with the surface without this call
  // may use stale contents.
  cairo_surface_mark_dirty(picture);
  SDL_FreeSurface(argb);
  return picture;
}

// Paints a light base, then adds every second 12-pixel square, shifting by one square on odd rows,
// into a single path that is filled once. The clip trims squares that run past the right or bottom
// edge.
void Checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  const double square = 12;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.42, 0.42, 0.45);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.32, 0.32, 0.35);
  for (int j = 0; j * square < h; ++j)
    for (int i = (j % 2); i * square < w; i += 2) cairo_rectangle(cr, x + i * square, y + j * square, square, square);
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawTile(cairo_t* cr, const ImageEntry& entry, cairo_surface_t* picture, double x, double y) {
  int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
  // Small pictures are enlarged by whole steps (pixels stay sharp), the rest
  // scaled smoothly to fill the tile.
  double scale = std::min(static_cast<double>(tile) / w, static_cast<double>(tile) / h);
  // Example: a 64 × 32 picture gives min(8.75, 17.5) = 8.75, floored to 8, so it is drawn 512 ×
  // 256 and centred 24 and 152 pixels into the tile. A 1120 × 800 picture gives 0.5 and fills the
  // width at 560 × 400.
  if (scale >= 2) scale = std::floor(scale);
  double dw = w * scale, dh = h * scale;
  double px = x + (tile - dw) / 2, py = y + (tile - dh) / 2;
  Checkerboard(cr, px, py, dw, dh);
  cairo_save(cr);
  cairo_translate(cr, px, py);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), scale >= 2 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);

  // The caption reports the file's own size, not the drawn size; a scale of exactly 1 adds no
  // note.
  char caption[160];
  std::snprintf(caption, sizeof caption, "img/%s   %d x %d%s", entry.name.c_str(), w, h,
                scale > 1 ? "   (enlarged)" : scale < 1 ? "   (reduced)" : "");
  UseFace(cr, Face::Sans, 20);
  cairo_set_source_rgb(cr, 0.92, 0.9, 0.85);
  cairo_move_to(cr, x + 4, y + tile + 30);
  cairo_show_text(cr, caption);
}

}  // namespace

void WriteContactSheet(const std::filesystem::path& folder, const std::string& path) {
  const std::vector<ImageEntry>& catalog = Catalog();
  // Rounds up, so 9 entries give (9 + 3) / 4 = 3 rows and a partly filled last row.
  int rows = (static_cast<int>(catalog.size()) + columns - 1) / columns;
  Canvas sheet(gap + columns * (tile + gap), title + rows * (tile + label + gap));
  cairo_t* cr = sheet.Cr();
  cairo_set_source_rgb(cr, 0.13, 0.12, 0.12);
  cairo_paint(cr);
  UseFace(cr, Face::SansBold, 34);
  cairo_set_source_rgb(cr, 0.95, 0.62, 0.3);
  cairo_move_to(cr, gap, 52);
  cairo_show_text(cr, "Copper Kettle Engine: the show's images");

  for (size_t i = 0; i < catalog.size(); ++i) {
    // A file that cannot be read or converted throws from here, so no sheet is saved at all.
    cairo_surface_t* picture = LoadPicture((folder / catalog[i].name).string());
    double x = gap + static_cast<double>(i % columns) * (tile + gap);
    double y = title + static_cast<double>(i / columns) * (tile + label + gap);
    DrawTile(cr, catalog[i], picture, x, y);
    cairo_surface_destroy(picture);
  }
  // Creates the output's folder first, since the PNG write needs it to exist.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  sheet.SavePng(path);
}

}  // namespace Content
