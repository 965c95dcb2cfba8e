#include "content/images/FontSheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/images/Noise.h"

namespace Content {

namespace {

constexpr int grid = 16;
constexpr int super = 4;           // glyphs are drawn at 4 x 4 samples per pixel
constexpr double edge_room = 1.0;  // pixels kept free for antialiasing at the box edge

std::string Utf8(int code) {
  std::string s;
  if (code < 0x80) {
    s += static_cast<char>(code);
  } else {
    s += static_cast<char>(0xC0 | (code >> 6));
    s += static_cast<char>(0x80 | (code & 0x3F));
  }
  return s;
}

// Coverage of one cell at super samples per pixel, row-major, 0..1.
struct Mask {
  int side = 0;
  std::vector<float> v;
  explicit Mask(int side) : side(side), v(static_cast<size_t>(side) * side, 0.0f) {}
  float& at(int x, int y) { return v[static_cast<size_t>(y) * side + x]; }
  float at(int x, int y) const { return v[static_cast<size_t>(y) * side + x]; }
};

struct Bounds {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < 0; }
};

// Font size and baseline shared by every glyph of a sheet.
struct Layout {
  int cell = 0;
  double size = 0;      // pixels per em
  double baseline = 0;  // from the cell's top
};

void SetGlyphFont(cairo_t* cr, const SheetStyle& style, double size, double x_scale) {
  UseFace(cr, style.face, 1.0);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, size * style.squeeze * x_scale, size);
  cairo_set_font_matrix(cr, &m);
}

// Fits the ink of the printable ASCII codes, thickened by the emboldening
// stroke, into the inner box with edge_room to spare, and centres that band.
Layout MeasureLayout(const SheetStyle& style, int cell) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  cairo_t* cr = cairo_create(scratch);
  SetGlyphFont(cr, style, 1.0, 1.0);
  double ascent = 0, descent = 0;
  for (int code = 0x21; code < 0x7F; ++code) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, Utf8(code).c_str(), &e);
    ascent = std::max(ascent, -e.y_bearing);
    descent = std::max(descent, e.y_bearing + e.height);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);

  ascent += style.embolden / 2;
  descent += style.embolden / 2;
  double room = InnerEnd(cell) - InnerBegin(cell) - 2 * edge_room;
  Layout layout;
  layout.cell = cell;
  layout.size = room / (ascent + descent);
  layout.baseline = InnerBegin(cell) + edge_room + ascent * layout.size;
  return layout;
}

// Draws one glyph into a supersampled cell mask, centred left to right on its
// ink, on the sheet's baseline. `scale` shrinks it about the baseline and
// `x_scale` narrows it, for the few glyphs that would leave the box.
Mask DrawGlyph(int code, const SheetStyle& style, const Layout& layout, double scale, double x_scale) {
  int side = layout.cell * super;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, side, side);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, super, super);
  double size = layout.size * scale;
  SetGlyphFont(cr, style, size, x_scale);
  std::string text = Utf8(code);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_move_to(cr, layout.cell / 2.0 - (e.x_bearing + e.width / 2), layout.baseline);
  cairo_text_path(cr, text.c_str());
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill_preserve(cr);
  if (style.embolden > 0) {
    cairo_set_line_width(cr, style.embolden * size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  Mask mask(side);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) mask.at(x, y) = data[y * stride + x] / 255.0f;
  cairo_surface_destroy(surface);
  return mask;
}

// One box-filter pass along x (dx = 1) or y (dy = 1), clamped at the edges.
void BlurPass(const Mask& from, Mask& to, int radius, int dx, int dy) {
  for (int y = 0; y < from.side; ++y)
    for (int x = 0; x < from.side; ++x) {
      float sum = 0;
      for (int d = -radius; d <= radius; ++d)
        sum += from.at(std::clamp(x + d * dx, 0, from.side - 1), std::clamp(y + d * dy, 0, from.side - 1));
      to.at(x, y) = sum / (2 * radius + 1);
    }
}

// Two rounds of box filters: close enough to a Gaussian for ink bleed.
void BoxBlur(Mask& m, int radius) {
  Mask tmp(m.side);
  for (int round = 0; round < 2; ++round) {
    BlurPass(m, tmp, radius, 1, 0);
    BlurPass(tmp, m, radius, 0, 1);
  }
}

Bounds InkBounds(const Mask& m, float threshold) {
  Bounds b;
  for (int y = 0; y < m.side; ++y)
    for (int x = 0; x < m.side; ++x)
      if (m.at(x, y) > threshold) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

void StampDisc(Mask& m, double cx, double cy, double r) {
  int x0 = std::max(0, static_cast<int>(cx - r - 1)), x1 = std::min(m.side - 1, static_cast<int>(cx + r + 1));
  int y0 = std::max(0, static_cast<int>(cy - r - 1)), y1 = std::min(m.side - 1, static_cast<int>(cy + r + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      m.at(x, y) = std::max(m.at(x, y), static_cast<float>(std::clamp(r - d + 0.5, 0.0, 1.0)));
    }
}

// Wet ink: the outline bleeds into a wobbly edge, the paint is a little
// uneven, some strokes drip and a few drops land beside the letter. All of it
// stays inside the cell's inner box (in supersampled pixels: [lo, hi)).
void Ink(Mask& m, int code, const SheetStyle& style, int lo, int hi) {
  TileNoise edge(style.seed * 977 + static_cast<std::uint64_t>(code), 6, 3);
  Rng rng(style.seed * 7919 + static_cast<std::uint64_t>(code));
  const double period = m.side;

  BoxBlur(m, super);
  for (int y = 0; y < m.side; ++y)
    for (int x = 0; x < m.side; ++x) {
      double wobble = edge.Fractal(x / period * 6, y / period * 6, 3) - 0.5;
      double threshold = 0.42 + 0.35 * wobble;
      m.at(x, y) = static_cast<float>(SmoothStep(threshold - 0.06, threshold + 0.06, m.at(x, y)));
    }

  // Drips hang from the lower edges of strokes in the bottom half of the ink.
  Bounds ink = InkBounds(m, 0.5f);
  if (ink.Empty()) return;
  int drips = rng.Uniform() < 0.55 ? 1 + (rng.Uniform() < 0.3) : 0;
  for (int i = 0; i < drips; ++i) {
    std::vector<std::pair<int, int>> spots;
    for (int y = (ink.top + ink.bottom) / 2; y < m.side - 1; ++y)
      for (int x = 0; x < m.side; ++x)
        if (m.at(x, y) > 0.9f && m.at(x, y + 1) < 0.1f) spots.emplace_back(x, y);
    if (spots.empty()) break;
    auto [x, y] = spots[static_cast<size_t>(rng.Below(static_cast<int>(spots.size())))];
    double width = rng.Range(0.55, 0.9) * super;
    double drop = width * 1.35;
    double room = hi - 1 - y - 2 * drop;
    double length = std::min(rng.Range(1.5, 5.0) * super, room);
    if (length < super) continue;
    for (double t = 0; t <= length; t += 0.5) StampDisc(m, x + 0.5, y + t, width * (1.0 - 0.25 * t / length));
    StampDisc(m, x + 0.5, y + length + drop * 0.6, drop);
  }

  int dots = rng.Below(3);
  for (int i = 0; i < dots; ++i) {
    double r = rng.Range(0.35, 0.8) * super;
    double cx = rng.Range(ink.left - 2.5 * super, ink.right + 2.5 * super);
    double cy = rng.Range(ink.top, ink.bottom + 1.5 * super);
    cx = std::clamp(cx, lo + r + 1, hi - r - 2);
    cy = std::clamp(cy, lo + r + 1, hi - r - 2);
    StampDisc(m, cx, cy, r);
  }

  TileNoise grain(style.seed * 31 + static_cast<std::uint64_t>(code), 16, 2);
  for (int y = 0; y < m.side; ++y)
    for (int x = 0; x < m.side; ++x)
      m.at(x, y) *= static_cast<float>(0.8 + 0.2 * grain.Fractal(x / period * 16, y / period * 16, 2));
}

// Averages super x super samples into one alpha per pixel.
std::vector<float> Downsample(const Mask& m, int cell) {
  std::vector<float> alpha(static_cast<size_t>(cell) * cell, 0.0f);
  for (int y = 0; y < m.side; ++y)
    for (int x = 0; x < m.side; ++x) alpha[(y / super) * cell + x / super] += m.at(x, y);
  for (float& a : alpha) a /= super * super;
  return alpha;
}

Bounds PixelBounds(const std::vector<float>& alpha, int cell) {
  Bounds b;
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x)
      if (std::lround(alpha[y * cell + x] * 255) > 0) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// The glyph's alpha per cell pixel, shrunk as far as needed to keep inside the box.
std::vector<float> FittedGlyph(int code, const SheetStyle& style, const Layout& layout) {
  const int lo = InnerBegin(layout.cell), hi = InnerEnd(layout.cell);
  double scale = 1.0, x_scale = 1.0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    Mask mask = DrawGlyph(code, style, layout, scale, x_scale);
    if (style.inked) Ink(mask, code, style, lo * super, hi * super);
    std::vector<float> alpha = Downsample(mask, layout.cell);
    Bounds b = PixelBounds(alpha, layout.cell);
    if (b.Empty()) throw std::logic_error("code " + std::to_string(code) + " has no glyph in the font");
    if (b.left >= lo && b.right < hi && b.top >= lo && b.bottom < hi) return alpha;
    double width = b.right - b.left + 1, room = hi - lo - 1;
    if (width > room) x_scale *= room / width * 0.98;
    double above = layout.baseline - b.top, below = b.bottom + 1 - layout.baseline;
    double shrink = 1.0;
    if (b.top < lo) shrink = std::min(shrink, (layout.baseline - lo - 0.5) / above);
    if (b.bottom >= hi) shrink = std::min(shrink, (hi - 0.5 - layout.baseline) / below);
    scale *= shrink < 1.0 ? shrink * 0.98 : 1.0;
    if (width <= room && shrink >= 1.0) x_scale *= 0.97;  // off-centre ink: just narrow it
  }
  throw std::logic_error("code " + std::to_string(code) + " does not fit its glyph box");
}

}  // namespace

bool IsBlankCode(int code) { return code < 0x21 || (code >= 0x7F && code <= 0xA0); }

int InnerBegin(int cell) { return static_cast<int>(std::ceil(cell * 0.1 - 1e-9)); }
int InnerEnd(int cell) { return static_cast<int>(std::floor(cell * 0.9 + 1e-9)); }

void PaintFontSheet(Canvas& sheet, const SheetStyle& style) {
  if (sheet.Width() != sheet.Height() || sheet.Width() % grid != 0)
    throw std::logic_error("a font sheet must be square with a side divisible by 16");
  const int cell = sheet.Width() / grid;
  Layout layout = MeasureLayout(style, cell);

  sheet.Flush();
  for (int code = 0; code < grid * grid; ++code) {
    if (IsBlankCode(code)) continue;
    std::vector<float> alpha = FittedGlyph(code, style, layout);
    int ox = (code % grid) * cell, oy = (code / grid) * cell;
    for (int y = 0; y < cell; ++y) {
      std::uint32_t* row = sheet.Row(oy + y);
      for (int x = 0; x < cell; ++x) row[ox + x] = PremultipliedPixel(1, 1, 1, alpha[y * cell + x]);
    }
  }
  sheet.MarkDirty();
}

}  // namespace Content
