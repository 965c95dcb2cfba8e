// The ninja scene's full-screen picture: a giraffe in a ninja mask hurled
// across a rising sun, faster and deadlier than the little throwing stars
// tumbling after it. The left third stays pale paper for the black words.
#include <cmath>

#include "content/images/Drawing.h"
#include "content/images/Noise.h"
#include "content/images/Pictures.h"

namespace Content {

namespace {

void Paper(Canvas& c) {
  TileNoise fibre(0x9A9E, 16, 4);
  c.Flush();
  for (int y = 0; y < c.Height(); ++y) {
    std::uint32_t* row = c.Row(y);
    for (int x = 0; x < c.Width(); ++x) {
      double u = static_cast<double>(x) / c.Width(), v = static_cast<double>(y) / c.Height();
      double warm = SmoothStep(0.25, 1.0, u);
      double grain = 0.035 * (fibre.Fractal(u * 16, v * 9, 4) - 0.5);
      double vignette = 0.06 * SmoothStep(0.4, 0.75, std::hypot(u - 0.45, v - 0.5));
      double r = 0.97 + grain - vignette, g = 0.94 - 0.07 * warm + grain - vignette;
      double b = 0.86 - 0.16 * warm + grain - vignette;
      row[x] = PremultipliedPixel(r, g, b, 1);
    }
  }
  c.MarkDirty();
}

// A throwing star: four points round a hole.
void Shuriken(cairo_t* cr, double x, double y, double r, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4, radius = i % 2 ? 0.3 * r : r;
    cairo_line_to(cr, radius * std::cos(a), radius * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.45, 0.47, 0.52);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.18);
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  Ellipse(cr, 0, 0, r * 0.12, r * 0.12);
  cairo_set_source_rgb(cr, 0.96, 0.9, 0.8);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

void PaintNinja(Canvas& c) {
  cairo_t* cr = c.Cr();
  const double s = c.Width() / 1920.0;  // drawn for 1920 x 1080
  Paper(c);
  cairo_save(cr);
  cairo_scale(cr, s, s);

  // Rising sun with a soft halo.
  cairo_pattern_t* halo = cairo_pattern_create_radial(1400, 500, 300, 1400, 500, 560);
  cairo_pattern_add_color_stop_rgba(halo, 0, 0.95, 0.55, 0.3, 0.35);
  cairo_pattern_add_color_stop_rgba(halo, 1, 0.95, 0.55, 0.3, 0);
  cairo_set_source(cr, halo);
  cairo_paint(cr);
  cairo_pattern_destroy(halo);
  Ellipse(cr, 1400, 500, 330, 330);
  cairo_pattern_t* sun = cairo_pattern_create_linear(0, 170, 0, 830);
  cairo_pattern_add_color_stop_rgb(sun, 0, 0.93, 0.33, 0.18);
  cairo_pattern_add_color_stop_rgb(sun, 1, 0.80, 0.13, 0.10);
  cairo_set_source(cr, sun);
  cairo_fill(cr);
  cairo_pattern_destroy(sun);

  // Far hills in washed ink along the bottom right.
  Rng rng(0x41115);
  for (int layer = 0; layer < 2; ++layer) {
    double base = 900 + layer * 70;
    cairo_move_to(cr, 560, 1080);
    for (double x = 560; x <= 1940; x += 40) {
      double rise = SmoothStep(560, 1000, x);  // the hills die away before the words
      double top = base - 90 * std::sin(x / (170 + 60 * layer) + layer) - rng.Range(0, 25);
      cairo_line_to(cr, x, 1080 - rise * (1080 - top));
    }
    cairo_line_to(cr, 1940, 1080);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.25 + 0.1 * layer, 0.27, 0.36, 0.35 + 0.25 * layer);
    cairo_fill(cr);
  }

  // Speed lines streaming back from the flying giraffe.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 26; ++i) {
    double y = rng.Range(330, 860), x0 = rng.Range(1330, 1520), len = rng.Range(180, 420);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x0 + len, y - len * 0.35);
    cairo_set_source_rgba(cr, 0.15, 0.1, 0.1, rng.Range(0.25, 0.6));
    cairo_set_line_width(cr, rng.Range(2, 7));
    cairo_stroke(cr);
  }

  // The weapon itself, neck first.
  cairo_pattern_t* skin = GiraffeSkinPattern(0.3);
  cairo_save(cr);
  cairo_translate(cr, 1260, 560);
  cairo_scale(cr, 1.9, 1.9);
  cairo_rotate(cr, -1.0);
  DrawGiraffe(cr, skin, true);
  cairo_restore(cr);
  cairo_pattern_destroy(skin);

  // The household throwing stars, small and unimpressive, tumbling behind.
  Shuriken(cr, 1690, 840, 34, 0.3);
  Shuriken(cr, 1790, 760, 26, 1.1);
  Shuriken(cr, 1840, 900, 22, 0.7);

  cairo_restore(cr);
}

}  // namespace Content
