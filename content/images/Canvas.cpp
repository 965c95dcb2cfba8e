/*
 * Wraps a cairo ARGB32 image surface and the drawing context made on it. The constructor creates
 * them together and the destructor releases the context before its surface. Pixel rows are reached
 * through the surface's stride. Both savers flush first, so pending cairo drawing is in the pixel
 * data. JPEG export lends that same buffer to SDL_image through a borrowing SDL surface.
 */
#include "content/images/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Content {

Canvas::Canvas(int width, int height)
    : width(width), height(height),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr(cairo_create(surface)) {
  // cairo reports a bad size through the surface's status rather than a null pointer, so the check
  // is needed here.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " picture");
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

std::uint32_t* Canvas::Row(int y) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are stride bytes apart, not width times four. With a stride of 2048, row 3 starts at byte
  // 6144.
  return reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface));
}

void Canvas::Flush() { cairo_surface_flush(surface); }
void Canvas::MarkDirty() { cairo_surface_mark_dirty(surface); }

void Canvas::SavePng(const std::string& path) {
  Flush();
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(path + ": cannot write the PNG file");
}

void Canvas::SaveJpeg(const std::string& path, int quality) {
  Flush();
  // cairo's ARGB32 is one native-endian 0xAARRGGBB word per pixel, which is
  // SDL's ARGB8888; a JPEG has no alpha, so the picture must be opaque.
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(surface), width, height, 32, cairo_image_surface_get_stride(surface),
      SDL_PIXELFORMAT_ARGB8888);
  if (!pixels) throw std::runtime_error(path + ": cannot wrap the picture for JPEG: " + SDL_GetError());
  int status = IMG_SaveJPG(pixels, path.c_str(), quality);
  // Freed before the status check, so it is released on failure too; freeing this wrapper leaves
  // cairo's pixels in place.
  SDL_FreeSurface(pixels);
  if (status != 0) throw std::runtime_error(path + ": cannot write the JPEG file: " + IMG_GetError());
}

std::uint32_t PremultipliedPixel(double r, double g, double b, double a) {
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  a = std::clamp(a, 0.0, 1.0);
  // Each colour channel is multiplied by the clamped alpha, then rounded. For r=1, a=0.5: alpha
  // gives 128, red gives 128, so the word is 0x80800000.
  return byte(a) << 24 | byte(r * a) << 16 | byte(g * a) << 8 | byte(b * a);
}

}  // namespace Content
