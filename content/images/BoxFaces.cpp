// The faces of the shipping box in the opening scene, printed for an
// invented courier, Longneck Logistics. The front carries its logo, the
// sides the "this way up" arrows, the lid a taped seam and a warning stamp.
#include <cmath>

#include "content/images/Drawing.h"
#include "content/images/Pictures.h"

namespace Content {

namespace {

const Colour ink{0.13, 0.15, 0.24};
const Colour stamp_red{0.78, 0.13, 0.10};

// Giraffe head and neck in profile, facing left, for the courier's emblem:
// one ink shape with its coat patches cut out. Fits a circle of radius 1.
void EmblemGiraffe(cairo_t* cr) {
  cairo_move_to(cr, -0.10, 1.0);
  cairo_curve_to(cr, -0.08, 0.5, -0.12, 0.1, -0.20, -0.18);     // front of the neck
  cairo_curve_to(cr, -0.35, -0.12, -0.50, -0.06, -0.64, -0.12); // jaw
  cairo_curve_to(cr, -0.76, -0.16, -0.76, -0.28, -0.68, -0.34); // muzzle
  cairo_curve_to(cr, -0.56, -0.42, -0.38, -0.52, -0.24, -0.58); // nose to forehead
  cairo_line_to(cr, -0.22, -0.80);                              // ossicones
  cairo_line_to(cr, -0.14, -0.80);
  cairo_line_to(cr, -0.14, -0.60);
  cairo_line_to(cr, -0.08, -0.62);
  cairo_line_to(cr, -0.04, -0.82);
  cairo_line_to(cr, 0.04, -0.82);
  cairo_line_to(cr, 0.02, -0.60);
  cairo_curve_to(cr, 0.14, -0.66, 0.30, -0.66, 0.40, -0.58);    // ear
  cairo_curve_to(cr, 0.28, -0.50, 0.16, -0.48, 0.08, -0.46);
  cairo_curve_to(cr, 0.16, 0.0, 0.30, 0.5, 0.38, 1.0);          // back of the neck
  cairo_close_path(cr);
  cairo_fill(cr);
  Ellipse(cr, -0.18, -0.83, 0.07, 0.07);  // ossicone knobs
  Ellipse(cr, 0.0, -0.85, 0.07, 0.07);
  cairo_fill(cr);
  // Patches, cut out so the cardboard shows through.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  const struct { double x, y, rx, ry, a; } spots[] = {
      {0.08, 0.72, 0.10, 0.12, 0.2}, {0.10, 0.40, 0.09, 0.10, -0.3}, {0.00, 0.10, 0.07, 0.09, 0.4},
      {0.26, 0.66, 0.05, 0.09, 0.0}, {0.20, 0.22, 0.04, 0.07, 0.1}, {-0.06, -0.22, 0.05, 0.06, 0.0}};
  for (const auto& s : spots) {
    cairo_save(cr);
    cairo_translate(cr, s.x, s.y);
    cairo_rotate(cr, s.a);
    Ellipse(cr, 0, 0, s.rx, s.ry);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  Ellipse(cr, -0.30, -0.42, 0.055, 0.045);  // eye
  Ellipse(cr, -0.66, -0.24, 0.03, 0.02);    // nostril
  cairo_fill(cr);
  cairo_restore(cr);
}

void Wordmark(cairo_t* cr, double cx, double baseline, double scale) {
  SetColour(cr, ink);
  CentredText(cr, "LONGNECK", Face::SansCondensedBold, 74 * scale, cx, baseline, 1.0, 2 * scale);
  cairo_rectangle(cr, cx - 150 * scale, baseline + 14 * scale, 300 * scale, 5 * scale);
  cairo_fill(cr);
  CentredText(cr, "LOGISTICS", Face::SansBold, 25 * scale, cx, baseline + 48 * scale, 1.0, 11 * scale);
}

// Two upright arrows over a bar: the handling mark for "this way up".
void UpArrows(cairo_t* cr, double cx, double top, double height) {
  const double shaft = height * 0.16, head = height * 0.42, gap = height * 0.5;
  for (double x : {cx - gap / 2, cx + gap / 2}) {
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + head / 2, top + head * 0.8);
    cairo_line_to(cr, x + shaft / 2, top + head * 0.8);
    cairo_line_to(cr, x + shaft / 2, top + height * 0.86);
    cairo_line_to(cr, x - shaft / 2, top + height * 0.86);
    cairo_line_to(cr, x - shaft / 2, top + head * 0.8);
    cairo_line_to(cr, x - head / 2, top + head * 0.8);
    cairo_close_path(cr);
  }
  cairo_rectangle(cr, cx - gap / 2 - head / 2, top + height * 0.92, gap + head, height * 0.08);
  cairo_fill(cr);
}

}  // namespace

void PaintBoxFront(Canvas& c) {
  cairo_t* cr = c.Cr();
  PaintCardboard(c, 101);
  BeginInk(cr);
  SetColour(cr, ink);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 256, 176, 104, 0, 2 * M_PI);
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_arc(cr, 256, 176, 92, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_translate(cr, 272, 190);
  cairo_scale(cr, 100, 100);
  EmblemGiraffe(cr);
  cairo_restore(cr);
  Wordmark(cr, 256, 366, 1.0);
  CentredText(cr, "we stick our necks out for your parcels", Face::SerifBoldItalic, 17, 256, 470);
  EndInk(cr, 201);
}

void PaintBoxSide(Canvas& c) {
  cairo_t* cr = c.Cr();
  PaintCardboard(c, 102);
  BeginInk(cr);
  SetColour(cr, ink);
  RoundedRect(cr, 146, 70, 220, 230, 16);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  UpArrows(cr, 256, 94, 180);
  CentredText(cr, "THIS WAY UP", Face::SansCondensedBold, 46, 256, 370, 1.0, 3);
  CentredText(cr, "longneck logistics", Face::SansBold, 20, 256, 452, 1.0, 2);
  EndInk(cr, 202);
}

void PaintBoxTop(Canvas& c) {
  cairo_t* cr = c.Cr();
  PaintCardboard(c, 103);
  // Drawn as the camera sees the lid (front edge at the bottom); the lid's
  // texture coordinates run from front to back along the picture's x axis
  // and from left to right down its y axis.
  cairo_matrix_t view;
  cairo_matrix_init(&view, 0, 1, -1, 0, c.Width(), 0);
  cairo_save(cr);
  cairo_transform(cr, &view);
  const double w = c.Height(), h = c.Width();  // in view coordinates

  // The seam where the two flaps meet, under the tape.
  cairo_move_to(cr, w / 2, 0);
  cairo_line_to(cr, w / 2, h);
  cairo_set_source_rgba(cr, 0.25, 0.15, 0.07, 0.8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);

  // Warning stamp on the left flap, slightly crooked.
  BeginInk(cr);
  cairo_save(cr);
  cairo_translate(cr, 108, 300);
  cairo_rotate(cr, -0.16);
  SetColour(cr, stamp_red);
  RoundedRect(cr, -84, -60, 168, 120, 10);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  RoundedRect(cr, -76, -52, 152, 104, 6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  CentredText(cr, "CONTAINS", Face::SansBold, 17, 0, -24, 1.0, 4);
  CentredText(cr, "GIRAFFES", Face::SansCondensedBold, 29, 0, 12, 1.0, 1);
  CentredText(cr, "keep lid closed", Face::SerifBoldItalic, 15, 0, 40);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 396, 120);
  cairo_scale(cr, 0.45, 0.45);
  SetColour(cr, ink);
  UpArrows(cr, 0, -90, 180);
  cairo_restore(cr);
  EndInk(cr, 203, 0.85);

  // Packing tape along the seam: translucent, with the courier's name and a
  // couple of glossy streaks.
  const double tape = 104;
  cairo_rectangle(cr, w / 2 - tape / 2, 0, tape, h);
  cairo_set_source_rgba(cr, 0.80, 0.62, 0.36, 0.55);
  cairo_fill(cr);
  for (double x : {w / 2 - tape / 2 + 2, w / 2 + tape / 2 - 2}) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, h);
    cairo_set_source_rgba(cr, 0.45, 0.30, 0.12, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, -M_PI / 2);
  cairo_set_source_rgba(cr, 0.12, 0.14, 0.24, 0.75);
  for (double x : {-h * 0.31, h * 0.31})
    CentredText(cr, "LONGNECK LOGISTICS", Face::SansCondensedBold, 24, x, 9, 1.0, 2);
  cairo_restore(cr);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(w / 2 - tape / 2, 0, w / 2 + tape / 2, 0);
  cairo_pattern_add_color_stop_rgba(gloss, 0.15, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(gloss, 0.25, 1, 1, 1, 0.28);
  cairo_pattern_add_color_stop_rgba(gloss, 0.35, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(gloss, 0.7, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(gloss, 0.78, 1, 1, 1, 0.18);
  cairo_pattern_add_color_stop_rgba(gloss, 0.86, 1, 1, 1, 0);
  cairo_rectangle(cr, w / 2 - tape / 2, 0, tape, h);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);
}

}  // namespace Content
