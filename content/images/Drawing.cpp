/*
 * Holds the drawing helpers shared by the illustrations: path shapes, letter-by-letter centred
 * text, a procedural cardboard face, a pair of calls that composite worn ink, and a layered
 * giraffe figure. The cardboard and the ink wear are computed per pixel from TileNoise layers
 * whose seeds are offsets of one caller seed, so the same seed redraws the same texture. BeginInk
 * and EndInk must be called in pairs on the same context, because the first redirects drawing into
 * a group that the second pops. DrawGiraffe paints back to front, using a coat pattern that
 * GiraffeSkinPattern tiles from one skin picture painted on first use.
 */
#include "content/images/Drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/images/Noise.h"
#include "content/images/Sprites.h"

namespace Content {

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Traces four quarter arcs clockwise from the top right corner. Starting a new sub-path means no
// line is joined from any earlier current point.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Scales a unit circle into an ellipse. The path keeps the scaled shape after restore, because
// cairo stores paths in device space, and restoring the transform means a later stroke is not
// scaled.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void CentredText(cairo_t* cr, const char* text, Face face, double size, double cx, double baseline, double stretch,
                 double tracking) {
  UseFace(cr, face, size);
  std::vector<std::string> letters;
  for (const char* p = text; *p;) {  // UTF-8 sequences stay whole
    // A lead byte of 0xC0 or above is taken with its following byte as one letter. Every other
    // byte stands alone.
    int len = (static_cast<unsigned char>(*p) >= 0xC0) ? 2 : 1;
    letters.emplace_back(p, len);
    p += len;
  }
  double width = 0;
  for (const std::string& l : letters) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, l.c_str(), &e);
    width += e.x_advance;
  }
  // Tracking is added only between letters, n − 1 times. Example: three letters advancing 10 each
  // with tracking 2 give width 34, so the first starts at −17.
  width += tracking * (static_cast<double>(letters.size()) - 1);
  cairo_save(cr);
  cairo_translate(cr, cx, baseline);
  // The stretch is applied after the width was measured, so the centring still holds: with stretch
  // 1.5 the same text spans −25.5 to 25.5 around cx.
  cairo_scale(cr, stretch, 1);
  double x = -width / 2;
  for (const std::string& l : letters) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, l.c_str(), &e);
    cairo_move_to(cr, x, 0);
    cairo_text_path(cr, l.c_str());
    x += e.x_advance + tracking;
  }
  // All letters were added to one path, so a single fill paints them with whatever source the
  // caller set.
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintCardboard(Canvas& c, std::uint64_t seed) {
  // Each noise layer takes its own seed offset, so the layers differ from one another while the
  // whole face stays reproducible from one seed.
  TileNoise blotches(seed, 4, 4), fibres(seed + 1, 64, 3), scuffs(seed + 2, 8, 4);
  const double w = c.Width(), h = c.Height();
  // Pixels are written directly between Flush and MarkDirty, so that cairo's pending drawing lands
  // before these writes and later drawing sees them.
  c.Flush();
  for (int y = 0; y < c.Height(); ++y) {
    std::uint32_t* row = c.Row(y);
    for (int x = 0; x < c.Width(); ++x) {
      double u = x / w, v = y / h;
      double tone = 0.9 + 0.12 * blotches.Fractal(u * 4, v * 4, 4);
      // Fibres run along the sheet: stretched noise, fine across, long along.
      tone += 0.06 * (fibres.Fractal(u * 16, v * 64, 3) - 0.5);
      // The flutes inside show as faint bands.
      tone += 0.018 * std::sin(x * 2 * M_PI / 11.0);
      double scuff = SmoothStep(0.62, 0.8, scuffs.Fractal(u * 8, v * 8, 4));
      tone -= 0.07 * scuff;
      // Edges of the face are a little darker, worn by handling.
      double edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
      tone -= 0.12 * (1 - SmoothStep(0.0, 0.05, edge));
      // The tone scales one fixed brown, and alpha 1 keeps the board opaque.
      row[x] = PremultipliedPixel(0.76 * tone, 0.58 * tone, 0.38 * tone, 1);
    }
  }
  c.MarkDirty();
}

// Everything drawn after this call goes into a temporary group until EndInk pops it. Nesting other
// groups in between would change which group is popped.
void BeginInk(cairo_t* cr) { cairo_push_group(cr); }

void EndInk(cairo_t* cr, std::uint64_t seed, double strength) {
  cairo_pattern_t* ink = cairo_pop_group(cr);
  cairo_surface_t* target = cairo_get_target(cr);
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  // The wear mask is one alpha byte per pixel of the target, which must be an image surface so its
  // size can be read.
  cairo_surface_t* wear = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  TileNoise patchy(seed, 6, 4), specks(seed + 7, 96, 1);
  unsigned char* data = cairo_image_surface_get_data(wear);
  int stride = cairo_image_surface_get_stride(wear);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
      double a = strength * (0.8 + 0.2 * patchy.Fractal(u * 6, v * 6, 4));
      // Example: strength 0.92 with patchy noise at 0.5 gives 0.828, stored as 211. A speck above
      // 0.9 cuts this to 0.29, stored as 74.
      if (specks.At(u * 96, v * 96) > 0.9) a *= 0.35;  // tiny spots the ink missed
      data[y * stride + x] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    }
  cairo_surface_mark_dirty(wear);
  cairo_save(cr);
  // Multiply darkens the board by the ink's colour, so the cardboard grain shows through the
  // print.
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  cairo_set_source(cr, ink);
  cairo_mask_surface(cr, wear, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(wear);
  cairo_pattern_destroy(ink);
}

cairo_pattern_t* GiraffeSkinPattern(double scale) {
  // The skin canvas is painted once, on the first call, and lives until exit, so every pattern
  // returned here shares the same surface.
  static Canvas skin(512, 512);
  static const bool painted = [] {
    PaintGiraffeSkin(skin);
    skin.Flush();
    return true;
  }();
  (void)painted;
  // Each call creates a new pattern, which the caller must destroy.
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(skin.Surface());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // The pattern matrix maps user space to pattern space, so 1/scale enlarges the picture: scale
  // 0.5 makes each 512-pixel repeat cover 256 units.
  cairo_matrix_init_scale(&m, 1 / scale, 1 / scale);
  cairo_pattern_set_matrix(pattern, &m);
  return pattern;
}

namespace {

const Colour outline{0.24, 0.12, 0.04};
const Colour hoof{0.16, 0.10, 0.06};
const Colour mane{0.42, 0.22, 0.08};

// Torso, Neck and Head only build paths in the giraffe's own coordinates; the caller fills and
// strokes them.
void Torso(cairo_t* cr) {
  cairo_move_to(cr, -40, -38);
  cairo_curve_to(cr, -10, -44, 30, -34, 55, -26);
  cairo_curve_to(cr, 70, -20, 76, -4, 70, 12);
  cairo_line_to(cr, 60, 30);
  cairo_curve_to(cr, 30, 38, -10, 38, -42, 30);
  cairo_curve_to(cr, -60, 26, -70, 8, -67, -14);
  cairo_close_path(cr);
}

void Neck(cairo_t* cr) {
  cairo_move_to(cr, -67, -10);
  cairo_curve_to(cr, -86, -60, -104, -128, -121, -176);
  cairo_line_to(cr, -100, -194);
  cairo_curve_to(cr, -88, -140, -66, -82, -36, -40);
  cairo_close_path(cr);
}

void Head(cairo_t* cr) {
  cairo_move_to(cr, -94, -196);
  cairo_curve_to(cr, -98, -216, -124, -218, -140, -206);
  cairo_curve_to(cr, -152, -198, -168, -188, -168, -176);
  cairo_curve_to(cr, -168, -165, -153, -162, -140, -167);
  cairo_curve_to(cr, -128, -171, -118, -176, -110, -178);
  cairo_curve_to(cr, -101, -180, -92, -186, -94, -196);
  cairo_close_path(cr);
}

// A leg from hip or shoulder (x0, y0) to the hoof at (x1, 170), bending at
// the knee (kx, ky); tapering from `top` to `bottom` units wide.
void Leg(cairo_t* cr, double x0, double y0, double kx, double ky, double x1, double top, double bottom) {
  // The leg's path runs down its left side, across the hoof line and back up the right side.
  const double y1 = 162;
  cairo_move_to(cr, x0 - top / 2, y0);
  cairo_curve_to(cr, x0 - top / 2, y0 + 30, kx - bottom * 0.9, ky - 20, kx - bottom * 0.8, ky);
  cairo_line_to(cr, x1 - bottom / 2, y1);
  cairo_line_to(cr, x1 + bottom / 2, y1);
  cairo_line_to(cr, kx + bottom * 0.8, ky);
  cairo_curve_to(cr, kx + bottom * 0.9, ky - 20, x0 + top / 2, y0 + 30, x0 + top / 2, y0);
  cairo_close_path(cr);
}

// Spans 161 to 171, overlapping the leg's lower end so no gap shows between leg and hoof. It is
// filled at once.
void Hoof(cairo_t* cr, double x, double width) {
  cairo_move_to(cr, x - width / 2, 161);
  cairo_line_to(cr, x + width / 2, 161);
  cairo_line_to(cr, x + width / 2 + 1.5, 171);
  cairo_line_to(cr, x - width / 2 - 2.5, 171);
  cairo_close_path(cr);
  SetColour(cr, hoof);
  cairo_fill(cr);
}

// The preserves keep the path for the outline stroke, which consumes it. A darken above 0 lays a
// translucent brown over the coat.
void FillCoat(cairo_t* cr, cairo_pattern_t* skin, double darken) {
  cairo_set_source(cr, skin);
  cairo_fill_preserve(cr);
  if (darken > 0) {
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.0, darken);
    cairo_fill_preserve(cr);
  }
  SetColour(cr, outline);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Called twice, first for the far pair behind the body and later for the near pair in front. Far
// legs get 0.28 darkening and a weaker cream fade, which reads as depth.
void DrawLegs(cairo_t* cr, cairo_pattern_t* skin, bool far_side) {
  struct LegSpec { double x0, y0, kx, ky, x1; bool far; };
  const LegSpec legs[] = {
      {-34, 16, -30, 96, -26, true}, {44, 10, 52, 92, 46, true},     // far front, far hind
      {-50, 14, -52, 98, -54, false}, {58, 8, 66, 90, 60, false},    // near front, near hind
  };
  for (const LegSpec& l : legs) {
    if (l.far != far_side) continue;
    Leg(cr, l.x0, l.y0, l.kx, l.ky, l.x1, 22, 8);
    cairo_save(cr);
    // The clip keeps the cream gradient inside the leg. The gradient is clear at y = 90, cream at
    // y = 150, and stays cream below that.
    cairo_clip_preserve(cr);
    // Giraffes' lower legs are pale: fade the coat to cream towards the hoof.
    FillCoat(cr, skin, l.far ? 0.28 : 0.0);
    cairo_pattern_t* pale = cairo_pattern_create_linear(0, 90, 0, 150);
    cairo_pattern_add_color_stop_rgba(pale, 0, 0.93, 0.86, 0.68, 0);
    cairo_pattern_add_color_stop_rgba(pale, 1, 0.93, 0.86, 0.68, l.far ? 0.7 : 0.9);
    cairo_set_source(cr, pale);
    cairo_paint(cr);
    cairo_pattern_destroy(pale);
    cairo_restore(cr);
    // FillCoat's stroke ran under the clip, which shows only the inner half of the line, so the
    // path is rebuilt and stroked again unclipped once the clip is restored.
    Leg(cr, l.x0, l.y0, l.kx, l.ky, l.x1, 22, 8);
    SetColour(cr, outline);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Hoof(cr, l.x1, 8);
  }
}

void DrawNinjaGear(cairo_t* cr) {
  // Headband tails stream back along the neck, as if flying.
  cairo_set_source_rgb(cr, 0.80, 0.08, 0.06);
  // The two tails are one path, filled and outlined together before the band, so the band and knot
  // cover their roots.
  cairo_move_to(cr, -100, -208);
  cairo_curve_to(cr, -84, -196, -86, -170, -58, -158);
  cairo_curve_to(cr, -70, -152, -94, -170, -98, -198);
  cairo_close_path(cr);
  cairo_move_to(cr, -98, -204);
  cairo_curve_to(cr, -78, -200, -70, -182, -44, -178);
  cairo_curve_to(cr, -58, -170, -80, -182, -97, -196);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  SetColour(cr, outline);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Band round the forehead, and its knot.
  cairo_move_to(cr, -97, -212);
  cairo_curve_to(cr, -112, -218, -128, -216, -142, -208);
  cairo_line_to(cr, -146, -200);
  cairo_curve_to(cr, -130, -208, -112, -209, -96, -202);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.85, 0.1, 0.07);
  cairo_fill(cr);
  Ellipse(cr, -98, -204, 5, 6);
  cairo_set_source_rgb(cr, 0.7, 0.05, 0.04);
  cairo_fill(cr);
  // Black mask over the eyes with a narrow slit.
  cairo_move_to(cr, -104, -200);
  cairo_curve_to(cr, -120, -206, -140, -202, -152, -192);
  cairo_line_to(cr, -156, -184);
  cairo_curve_to(cr, -140, -192, -120, -194, -104, -188);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
  cairo_fill(cr);
  // The white slit and its pupil go on after the mask so they show on top of it.
  Ellipse(cr, -127, -195, 6.5, 2.6);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  Ellipse(cr, -129, -195, 2.2, 2.2);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_fill(cr);
}

}  // namespace

void DrawGiraffe(cairo_t* cr, cairo_pattern_t* skin, bool ninja) {
  cairo_save(cr);
  // The surrounding save and restore return line cap, width, dash and source to the caller's
  // settings.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  DrawLegs(cr, skin, true);

  // Tail, with its dark tuft.
  cairo_move_to(cr, 68, -12);
  cairo_curve_to(cr, 80, 10, 78, 40, 80, 62);
  SetColour(cr, outline);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  Ellipse(cr, 80, 70, 4.5, 10);
  SetColour(cr, hoof);
  cairo_fill(cr);

  Neck(cr);
  FillCoat(cr, skin, 0.0);
  // Short mane along the back of the neck.
  cairo_move_to(cr, -40, -44);
  cairo_curve_to(cr, -70, -86, -90, -146, -102, -198);
  SetColour(cr, mane);
  cairo_set_line_width(cr, 6);
  const double tufts[] = {3, 2.5};
  // The dash of 3 on, 2.5 off breaks the thick stroke into tufts. It is cleared straight after so
  // later strokes stay solid.
  cairo_set_dash(cr, tufts, 2, 0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);

  // The torso path is built three times because each fill or stroke consumes it: coat, then
  // shading, then outline.
  Torso(cr);
  FillCoat(cr, skin, 0.0);
  // Light from above: the belly falls into shade.
  Torso(cr);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, -40, 0, 36);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 0.95, 0.8, 0.12);
  cairo_pattern_add_color_stop_rgba(shade, 0.5, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.1, 0.04, 0, 0.3);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  Torso(cr);
  SetColour(cr, outline);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);

  DrawLegs(cr, skin, false);

  // Ossicones: short horns with dark knobs.
  for (double dx : {0.0, -9.0}) {
    cairo_move_to(cr, -110 + dx, -210);
    // The second horn starts 9 units left and leans 10.8, so the pair splay apart.
    cairo_line_to(cr, -108 + dx * 1.2, -230);
    SetColour(cr, {0.55, 0.36, 0.18});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Ellipse(cr, -108 + dx * 1.2, -232, 4.5, 4.5);
    SetColour(cr, hoof);
    cairo_fill(cr);
  }
  // Ear, pointing back.
  cairo_save(cr);
  cairo_translate(cr, -94, -208);
  cairo_rotate(cr, -0.35);
  // The path keeps its rotation after restore, since paths are stored in device space, and the
  // fill and stroke below use the unrotated transform.
  Ellipse(cr, 6, 0, 12, 4.5);
  cairo_restore(cr);
  SetColour(cr, {0.85, 0.66, 0.40});
  cairo_fill_preserve(cr);
  SetColour(cr, outline);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);

  Head(cr);
  cairo_save(cr);
  // The clip keeps the radial pale patch inside the head. Restoring removes the clip but not the
  // path, so the outline below still has it.
  cairo_clip_preserve(cr);
  cairo_set_source(cr, skin);
  cairo_fill_preserve(cr);
  // The face is paler towards the muzzle.
  cairo_pattern_t* pale = cairo_pattern_create_radial(-158, -176, 4, -150, -182, 34);
  cairo_pattern_add_color_stop_rgba(pale, 0, 0.93, 0.84, 0.66, 0.95);
  cairo_pattern_add_color_stop_rgba(pale, 1, 0.93, 0.84, 0.66, 0.0);
  cairo_set_source(cr, pale);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pale);
  cairo_restore(cr);
  SetColour(cr, outline);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Nostril and mouth.
  Ellipse(cr, -161, -181, 2.5, 1.6);
  SetColour(cr, outline);
  cairo_fill(cr);
  cairo_move_to(cr, -166, -170);
  cairo_curve_to(cr, -160, -168, -154, -168, -148, -170);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);

  // The ninja gear draws its own eye inside the mask's slit, so the plain eye is drawn only
  // without it.
  if (ninja) {
    DrawNinjaGear(cr);
  } else {
    Ellipse(cr, -127, -196, 3.6, 3.6);
    cairo_set_source_rgb(cr, 0.05, 0.04, 0.03);
    cairo_fill(cr);
    Ellipse(cr, -128.2, -197.2, 1.2, 1.2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

}  // namespace Content
