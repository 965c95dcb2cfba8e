/*
 * Reads PNG files into tightly packed RGBA rows with SDL_image, shrinks pictures by area weighting
 * and measures how far two pictures of one size differ in grey level. ReadPicture produces the
 * Picture that Cut, ScaleDown and Compare work on. All of them index pixels through At: four bytes
 * per pixel, top row first, with no bounds check, so callers must keep coordinates inside the
 * picture. ScaleDown builds a weight table for each axis with Spans and applies them rows first,
 * then columns.
 */
#include "support/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TestSupport {

Picture Picture::Cut(int x, int y, int w, int h) const {
  // Each row of the cut is one memcpy of w * 4 bytes, taken from source row y + r starting at
  // column x, so the rectangle must lie inside the picture.
  Picture part{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int r = 0; r < h; ++r)
    std::memcpy(&part.rgba[static_cast<std::size_t>(r) * w * 4], At(x, y + r), static_cast<std::size_t>(w) * 4);
  return part;
}

Picture ReadPicture(const std::filesystem::path& file) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return p;
  // Converting to RGBA32 fixes the byte order in memory as R, G, B, A whatever the file's own
  // format; on any failure p stays 0 x 0.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return p;
  p.width = s->w;
  p.height = s->h;
  p.rgba.resize(static_cast<std::size_t>(s->w) * s->h * 4);
  // Rows are copied one by one because the surface's pitch may be larger than w * 4.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&p.rgba[static_cast<std::size_t>(y) * s->w * 4], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<std::size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return p;
}

namespace {

// For each new pixel along one side, the old pixels it covers and how much of each.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

// Shrinking 10 pixels to 4 gives ratio 2.5. New pixel 0 covers [0, 2.5), so old pixels 0, 1 and 2
// weigh 0.4, 0.4 and 0.2. New pixel 1 covers [2.5, 5), starts at 2 and weighs 0.2, 0.4 and 0.4.
// Each weight is a covered length over ratio, so each span's weights sum to 1.
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * ratio, b = (i + 1) * ratio;
    Span& s = spans[static_cast<std::size_t>(i)];
    s.first = static_cast<int>(std::floor(a));
    // The k < from test keeps rounding in (i + 1) * ratio from reaching one past the last old
    // pixel.
    for (int k = s.first; k < from && k < b; ++k)
      s.weights.push_back((std::min<double>(k + 1, b) - std::max<double>(k, a)) / ratio);
  }
  return spans;
}

}  // namespace

Picture ScaleDown(const Picture& p, int w, int h) {
  const std::vector<Span> across = Spans(p.width, w), up = Spans(p.height, h);
  // Rows first, then columns, in floating point.
  std::vector<double> rows(static_cast<std::size_t>(w) * p.height * 4, 0.0);
  // The first pass leaves a w x p.height grid of doubles, so nothing is rounded between the two
  // passes.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < w; ++x) {
      const Span& s = across[static_cast<std::size_t>(x)];
      for (std::size_t k = 0; k < s.weights.size(); ++k)
        for (int c = 0; c < 4; ++c)
          rows[(static_cast<std::size_t>(y) * w + x) * 4 + c] += s.weights[k] * p.At(s.first + static_cast<int>(k), y)[c];
    }
  Picture out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    const Span& s = up[static_cast<std::size_t>(y)];
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        double v = 0;
        for (std::size_t k = 0; k < s.weights.size(); ++k)
          v += s.weights[k] * rows[((s.first + k) * w + x) * 4 + c];
        // Only the final value is rounded to the nearest level and clamped to 0..255.
        out.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      }
  }
  return out;
}

Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  // Pictures of different sizes, or an empty first picture, report a mean of 255, the largest
  // level.
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return {255, 1};
  // Grey is the plain mean of red, green and blue; alpha never counts.
  auto grey = [](const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3.0; };
  double sum = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) sum += std::fabs(grey(a.At(x, y)) - grey(b.At(x, y)));
  d.mean = sum / (static_cast<double>(a.width) * a.height);
  // Blocks cover whole 8 x 8 squares only. A picture 20 pixels wide has 2 blocks across, and its
  // last 4 columns enter the overall mean alone.
  const int n = Difference::block, across = a.width / n, up = a.height / n;
  int off = 0;
  double block_sum = 0;
  for (int by = 0; by < up; ++by)
    for (int bx = 0; bx < across; ++bx) {
      double da = 0, db = 0;
      for (int y = by * n; y < (by + 1) * n; ++y)
        for (int x = bx * n; x < (bx + 1) * n; ++x) da += grey(a.At(x, y)), db += grey(b.At(x, y));
      // Dividing the difference of the two grey sums by 64 gives the difference of the block
      // means, so changes that only move brightness around inside a block cancel out.
      block_sum += std::fabs(da - db) / (n * n);
      if (std::fabs(da - db) / (n * n) > Difference::block_levels) ++off;
    }
  d.blocks_off = static_cast<double>(off) / (across * up);
  d.block_mean = block_sum / (across * up);
  return d;
}

}  // namespace TestSupport
