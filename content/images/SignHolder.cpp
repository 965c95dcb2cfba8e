// The sign holder's two pictures. The figure stands in the screen's lower
// right corner and grips the sign's stick at its own (12, 60); the sign is
// drawn so that the stick ends there when it is raised, and turns about
// (173, 188) when it swings down.
#include <cmath>

#include "content/images/Drawing.h"
#include "content/images/Pictures.h"

namespace Content {

namespace {

constexpr double grip_x = 173, grip_y = 188;  // in the sign's pixels
constexpr double stick_slope = 0.2;           // x per y: the stick leans a little
constexpr double stick_width = 10;
const Colour line{0.13, 0.10, 0.10};

double StickX(double y) { return grip_x + (y - grip_y) * stick_slope; }

void Outline(cairo_t* cr, double width) {
  SetColour(cr, line);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A sleeve: one curve stroked thick in the line colour, then thinner in the
// cloth colour on top, so it reads as an outlined arm.
void Sleeve(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
            Colour cloth) {
  for (auto [colour, width] : {std::pair{line, 10.0}, std::pair{cloth, 7.0}}) {
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }
}

}  // namespace

void PaintSign(Canvas& c) {
  cairo_t* cr = c.Cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  // Stick: behind the board, ending just below the grip.
  const double top = 96, end = 189;
  cairo_move_to(cr, StickX(top), top);
  cairo_line_to(cr, StickX(end), end);
  SetColour(cr, line);
  cairo_set_line_width(cr, stick_width + 3);
  cairo_stroke(cr);
  cairo_pattern_t* wood = cairo_pattern_create_linear(StickX(150) - 5, 150, StickX(150) + 5, 149);
  cairo_pattern_add_color_stop_rgb(wood, 0, 0.86, 0.66, 0.40);
  cairo_pattern_add_color_stop_rgb(wood, 1, 0.56, 0.36, 0.18);
  cairo_move_to(cr, StickX(top), top);
  cairo_line_to(cr, StickX(end), end);
  cairo_set_source(cr, wood);
  cairo_set_line_width(cr, stick_width);
  cairo_stroke(cr);
  cairo_pattern_destroy(wood);
  for (double y : {140.0, 158.0, 171.0}) {  // wood grain
    cairo_move_to(cr, StickX(y) - 2, y);
    cairo_line_to(cr, StickX(y + 9) - 1, y + 9);
    cairo_set_source_rgba(cr, 0.4, 0.24, 0.1, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }

  // Board: white poster card with a slightly darker rim and a soft shadow
  // along its lower edge so it reads as a card, not a hole.
  RoundedRect(cr, 4, 10, 212, 124, 6);
  cairo_pattern_t* card = cairo_pattern_create_linear(0, 10, 0, 134);
  cairo_pattern_add_color_stop_rgb(card, 0, 0.99, 0.98, 0.94);
  cairo_pattern_add_color_stop_rgb(card, 1, 0.92, 0.89, 0.82);
  cairo_set_source(cr, card);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(card);
  Outline(cr, 2.2);
  RoundedRect(cr, 8, 14, 204, 116, 4);
  cairo_set_source_rgba(cr, 0.7, 0.62, 0.5, 0.55);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void PaintDude(Canvas& c, int frame) {
  cairo_t* cr = c.Cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const Colour skin{0.97, 0.80, 0.64}, hoodie{0.13, 0.62, 0.66}, hoodie_dark{0.09, 0.45, 0.50};
  const Colour jeans{0.20, 0.27, 0.52}, hat{0.96, 0.52, 0.16};

  // Legs and shoes (facing left).
  for (double x : {37.0, 49.0}) {
    cairo_move_to(cr, x, 78);
    cairo_line_to(cr, x - 1, 100);
    SetColour(cr, line);
    cairo_set_line_width(cr, 11);
    cairo_stroke(cr);
    cairo_move_to(cr, x, 78);
    cairo_line_to(cr, x - 1, 100);
    SetColour(cr, jeans);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    RoundedRect(cr, x - 10, 100, 14, 7.5, 3.5);
    SetColour(cr, {0.22, 0.2, 0.22});
    cairo_fill_preserve(cr);
    Outline(cr, 1.4);
    cairo_move_to(cr, x - 9, 106);
    cairo_line_to(cr, x + 3, 106);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }

  // Far arm hangs by the side.
  Sleeve(cr, 53, 48, 58, 56, 58, 66, 56, 74, hoodie_dark);
  Ellipse(cr, 56, 77, 3.6, 3.6);
  SetColour(cr, skin);
  cairo_fill_preserve(cr);
  Outline(cr, 1.2);

  // Hoodie body with its pocket and strings.
  cairo_move_to(cr, 30, 46);
  cairo_curve_to(cr, 32, 38, 54, 38, 56, 46);
  cairo_curve_to(cr, 58, 60, 58, 74, 56, 84);
  cairo_line_to(cr, 29, 84);
  cairo_curve_to(cr, 27, 72, 27, 58, 30, 46);
  cairo_close_path(cr);
  SetColour(cr, hoodie);
  cairo_fill_preserve(cr);
  Outline(cr, 1.6);
  RoundedRect(cr, 33, 66, 18, 10, 3);
  SetColour(cr, hoodie_dark);
  cairo_fill(cr);
  for (double x : {39.0, 45.0}) {
    cairo_move_to(cr, x, 44);
    cairo_line_to(cr, x, 53);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.92);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }

  // Head, looking left and up at the sign.
  Ellipse(cr, 43, 25, 13, 13.5);
  SetColour(cr, skin);
  cairo_fill_preserve(cr);
  Outline(cr, 1.6);
  Ellipse(cr, 30.5, 27, 2.4, 2.8);  // nose
  SetColour(cr, skin);
  cairo_fill_preserve(cr);
  Outline(cr, 1.1);
  if (frame == 0) {
    for (double x : {35.0, 43.0}) {
      Ellipse(cr, x, 23, 2.5, 3);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill(cr);
      Ellipse(cr, x - 0.9, 22.2, 1.4, 1.6);
      SetColour(cr, line);
      cairo_fill(cr);
    }
    cairo_move_to(cr, 33, 32);
    cairo_curve_to(cr, 35, 35, 39, 35, 41, 32);
    Outline(cr, 1.3);
  } else {  // blinking, mouth open
    for (double x : {35.0, 43.0}) {
      cairo_move_to(cr, x - 2.5, 23);
      cairo_curve_to(cr, x - 1, 25, x + 1, 25, x + 2.5, 23);
      Outline(cr, 1.2);
    }
    Ellipse(cr, 37, 33, 2.5, 2);
    SetColour(cr, {0.5, 0.1, 0.1});
    cairo_fill_preserve(cr);
    Outline(cr, 1.0);
  }
  Ellipse(cr, 54, 26, 2.5, 3.5);  // ear
  SetColour(cr, skin);
  cairo_fill_preserve(cr);
  Outline(cr, 1.2);

  // Knitted hat with a pom-pom.
  cairo_move_to(cr, 29, 19);
  cairo_curve_to(cr, 29, 4, 57, 2, 57, 19);
  cairo_close_path(cr);
  SetColour(cr, hat);
  cairo_fill_preserve(cr);
  Outline(cr, 1.5);
  RoundedRect(cr, 28, 15, 30, 6, 3);
  SetColour(cr, {0.86, 0.40, 0.10});
  cairo_fill_preserve(cr);
  Outline(cr, 1.4);
  Ellipse(cr, 45, 5.5, 4.2, 4);
  cairo_set_source_rgb(cr, 0.98, 0.93, 0.82);
  cairo_fill_preserve(cr);
  Outline(cr, 1.3);

  // Near arm reaches forward to grip the stick at (12, 60).
  Sleeve(cr, 36, 47, 28, 52, 20, 58, 15, 60, hoodie);
  Ellipse(cr, 12, 60, 5, 5);
  SetColour(cr, skin);
  cairo_fill_preserve(cr);
  Outline(cr, 1.4);
  for (double y : {58.0, 61.0}) {  // fingers round the stick
    cairo_move_to(cr, 8.5, y);
    cairo_line_to(cr, 13, y + 0.5);
    Outline(cr, 0.8);
  }
}

}  // namespace Content
