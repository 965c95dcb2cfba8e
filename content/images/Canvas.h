// A picture being drawn: a cairo ARGB surface with its drawing context, and
// the two ways it leaves the tool (PNG with alpha, JPEG without).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace Content {

class Canvas {
 public:
  Canvas(int width, int height);  // fully transparent
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width; }
  int Height() const { return height; }
  cairo_t* Cr() const { return cr; }
  cairo_surface_t* Surface() const { return surface; }

  // Direct pixel access (premultiplied 0xAARRGGBB words, rows Stride() bytes
  // apart). Call Flush() before and MarkDirty() after writing.
  std::uint32_t* Row(int y);
  void Flush();
  void MarkDirty();

  // Both throw std::runtime_error naming the file when it cannot be written.
  void SavePng(const std::string& path);
  void SaveJpeg(const std::string& path, int quality);

 private:
  int width;
  int height;
  cairo_surface_t* surface;
  cairo_t* cr;
};

// Packs straight (not premultiplied) colour into the surface's pixel format.
std::uint32_t PremultipliedPixel(double r, double g, double b, double a);

}  // namespace Content
