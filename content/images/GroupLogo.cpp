// The group logo of the credits: a fox head and the name TUNDRAFOX in warm
// metal colours on nothing. Every pixel becomes an additive particle, so
// dark lines would vanish: shapes are told apart by gaps, and the colours
// stay below full brightness because overlapping sprites add up.
#include <cmath>

#include "content/images/Drawing.h"
#include "content/images/Pictures.h"

namespace Content {

namespace {

void FoxHead(cairo_t* cr) {
  // Head and ears in copper.
  cairo_move_to(cr, 8, 10);     // left ear tip
  cairo_line_to(cr, 30, 30);
  cairo_line_to(cr, 58, 30);
  cairo_line_to(cr, 80, 10);    // right ear tip
  cairo_line_to(cr, 78, 46);
  cairo_line_to(cr, 44, 86);    // chin
  cairo_line_to(cr, 10, 46);
  cairo_close_path(cr);
  cairo_pattern_t* fur = cairo_pattern_create_linear(0, 8, 0, 86);
  cairo_pattern_add_color_stop_rgb(fur, 0, 0.92, 0.55, 0.18);
  cairo_pattern_add_color_stop_rgb(fur, 1, 0.72, 0.26, 0.07);
  cairo_set_source(cr, fur);
  cairo_fill(cr);
  cairo_pattern_destroy(fur);
  // Inner ears and cheeks, cut apart from the copper by thin gaps.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, 44 + side * 31, 17);
    cairo_line_to(cr, 44 + side * 18, 29);
    cairo_line_to(cr, 44 + side * 29, 36);
    cairo_close_path(cr);
    cairo_move_to(cr, 44 + side * 33, 50);
    cairo_line_to(cr, 44 + side * 4, 62);
    cairo_line_to(cr, 44, 84);
    cairo_line_to(cr, 44 + side * 35, 47);
    cairo_close_path(cr);
    Ellipse(cr, 44 + side * 15, 46, 4.5, 3.2);  // eyes
  }
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, 44 + side * 31, 52);
    cairo_line_to(cr, 44 + side * 6, 63);
    cairo_line_to(cr, 44, 80);
    cairo_close_path(cr);
  }
  cairo_set_source_rgb(cr, 0.86, 0.82, 0.74);
  cairo_fill(cr);
  Ellipse(cr, 44, 80, 4, 3);  // nose
  cairo_set_source_rgb(cr, 0.35, 0.55, 0.85);
  cairo_fill(cr);
}

}  // namespace

void PaintGroupLogo(Canvas& c) {
  cairo_t* cr = c.Cr();
  FoxHead(cr);
  cairo_pattern_t* metal = cairo_pattern_create_linear(0, 18, 0, 62);
  cairo_pattern_add_color_stop_rgb(metal, 0, 0.95, 0.80, 0.42);
  cairo_pattern_add_color_stop_rgb(metal, 0.55, 0.88, 0.50, 0.16);
  cairo_pattern_add_color_stop_rgb(metal, 1, 0.70, 0.30, 0.08);
  cairo_set_source(cr, metal);
  CentredText(cr, "TUNDRAFOX", Face::SansCondensedBold, 43, 196, 58, 0.76, 0.5);
  cairo_pattern_destroy(metal);
  cairo_rectangle(cr, 98, 68, 196, 2.5);
  cairo_set_source_rgb(cr, 0.35, 0.55, 0.85);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.55, 0.75, 0.95);
  CentredText(cr, "DEMO  DIVISION", Face::SansBold, 12, 196, 86, 1.0, 3.5);
}

}  // namespace Content
