// The credits' zombie: a cartoon ghoul in a green haze, reaching towards the
// credit lines. Shown 800 x 400 in the screen's upper right over black, with
// the group logo's particles over its left part, so that part stays empty
// and the bust fades out at the bottom instead of being cut off.
#include <cmath>

#include "content/images/Drawing.h"
#include "content/images/Pictures.h"

namespace Content {

namespace {

const Colour line{0.07, 0.09, 0.06};
const Colour skin_colour{0.56, 0.69, 0.45};
const Colour skin_dark{0.36, 0.48, 0.30};
const Colour shirt{0.42, 0.36, 0.48};

void StrokeLine(cairo_t* cr, double width) {
  SetColour(cr, line);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void FillAndOutline(cairo_t* cr, Colour fill, double width) {
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  StrokeLine(cr, width);
}

void Arm(cairo_t* cr) {
  // Sleeve from the shoulder, torn at the elbow.
  cairo_move_to(cr, 520, 300);
  cairo_curve_to(cr, 470, 276, 430, 262, 400, 258);
  cairo_line_to(cr, 392, 272);
  cairo_line_to(cr, 404, 282);
  cairo_line_to(cr, 396, 296);
  cairo_curve_to(cr, 430, 304, 470, 320, 500, 350);
  cairo_close_path(cr);
  FillAndOutline(cr, shirt, 3);
  // Forearm and limp hand.
  cairo_move_to(cr, 398, 262);
  cairo_curve_to(cr, 360, 256, 330, 254, 300, 256);
  cairo_line_to(cr, 302, 282);
  cairo_curve_to(cr, 330, 284, 360, 288, 396, 292);
  cairo_close_path(cr);
  FillAndOutline(cr, skin_colour, 3);
  cairo_move_to(cr, 306, 250);
  cairo_curve_to(cr, 280, 246, 262, 252, 256, 262);
  cairo_curve_to(cr, 262, 280, 282, 292, 306, 288);
  cairo_close_path(cr);
  FillAndOutline(cr, skin_colour, 3);
  const double fingers[][4] = {{262, 256, 228, 270}, {260, 266, 226, 288}, {264, 276, 234, 304}, {274, 284, 252, 312}};
  for (const auto& f : fingers) {
    cairo_move_to(cr, f[0], f[1]);
    cairo_curve_to(cr, (f[0] + f[2]) / 2, f[1] + 2, f[2] + 4, (f[1] + f[3]) / 2, f[2], f[3]);
    SetColour(cr, line);
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    SetColour(cr, skin_colour);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
  }
}

void Head(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 600, 175);
  cairo_rotate(cr, 0.12);
  // Skull with a lumpy crown.
  cairo_move_to(cr, -92, -10);
  cairo_curve_to(cr, -100, -90, -50, -128, 6, -124);
  cairo_curve_to(cr, 60, -122, 100, -86, 96, -6);
  cairo_curve_to(cr, 94, 50, 70, 104, 10, 112);
  cairo_curve_to(cr, -50, 112, -88, 60, -92, -10);
  cairo_close_path(cr);
  cairo_pattern_t* skin = cairo_pattern_create_radial(-20, -40, 10, 0, 0, 130);
  cairo_pattern_add_color_stop_rgb(skin, 0, 0.66, 0.78, 0.54);
  cairo_pattern_add_color_stop_rgb(skin, 1, 0.40, 0.52, 0.32);
  cairo_set_source(cr, skin);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(skin);
  StrokeLine(cr, 3.5);

  // Ear with a bite out of it.
  cairo_move_to(cr, 92, -20);
  cairo_curve_to(cr, 118, -30, 124, 10, 104, 22);
  cairo_curve_to(cr, 108, 10, 100, 6, 104, -2);
  cairo_curve_to(cr, 100, -6, 96, -8, 94, 10);
  FillAndOutline(cr, skin_colour, 3);

  // Sunken sockets; one big staring eye, one half shut.
  Ellipse(cr, -38, -18, 30, 26);
  Ellipse(cr, 36, -12, 24, 20);
  SetColour(cr, skin_dark);
  cairo_fill(cr);
  Ellipse(cr, -38, -18, 22, 21);
  FillAndOutline(cr, {0.95, 0.93, 0.78}, 2.5);
  Ellipse(cr, -42, -14, 5, 5);
  SetColour(cr, line);
  cairo_fill(cr);
  for (double a : {-0.6, 0.4, 1.9}) {  // red veins
    cairo_move_to(cr, -38 + 21 * std::cos(a), -18 + 20 * std::sin(a));
    cairo_line_to(cr, -38 + 13 * std::cos(a + 0.2), -18 + 12 * std::sin(a + 0.2));
    cairo_set_source_rgb(cr, 0.75, 0.2, 0.2);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  Ellipse(cr, 36, -10, 15, 12);
  FillAndOutline(cr, {0.92, 0.9, 0.7}, 2.5);
  Ellipse(cr, 33, -8, 4, 4);
  SetColour(cr, line);
  cairo_fill(cr);
  cairo_move_to(cr, 19, -16);  // drooping lid
  cairo_curve_to(cr, 28, -26, 46, -24, 52, -12);
  cairo_line_to(cr, 52, -8);
  cairo_curve_to(cr, 40, -14, 28, -12, 19, -6);
  cairo_close_path(cr);
  FillAndOutline(cr, skin_dark, 2.5);

  // Nose holes and a gaping mouth with crooked teeth.
  Ellipse(cr, -4, 24, 4, 6);
  Ellipse(cr, 8, 24, 4, 6);
  SetColour(cr, line);
  cairo_fill(cr);
  cairo_move_to(cr, -46, 50);
  cairo_curve_to(cr, -20, 40, 22, 42, 46, 50);
  cairo_curve_to(cr, 40, 84, 12, 96, -6, 94);
  cairo_curve_to(cr, -30, 92, -46, 76, -46, 50);
  cairo_close_path(cr);
  FillAndOutline(cr, {0.22, 0.06, 0.08}, 3);
  const double teeth[][3] = {{-34, 48, 10}, {-18, 45, 12}, {2, 44, 9}, {20, 46, 11}, {-10, 88, 9}, {12, 86, 8}};
  for (const auto& t : teeth) {
    double down = t[1] > 60 ? -1 : 1;
    cairo_move_to(cr, t[0], t[1]);
    cairo_line_to(cr, t[0] + t[2], t[1] + 1);
    cairo_line_to(cr, t[0] + t[2] * 0.6, t[1] + down * 13);
    cairo_line_to(cr, t[0] + 1, t[1] + down * 11);
    cairo_close_path(cr);
    FillAndOutline(cr, {0.93, 0.88, 0.6}, 1.5);
  }

  // Stitched scar across the forehead.
  cairo_move_to(cr, -60, -70);
  cairo_curve_to(cr, -20, -86, 30, -84, 70, -60);
  cairo_set_source_rgb(cr, 0.45, 0.22, 0.22);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (int i = 0; i < 7; ++i) {
    double x = -50 + i * 18;
    double y = -76 - 6 * std::sin((i + 0.5) / 7.0 * M_PI);
    cairo_move_to(cr, x - 2, y - 8);
    cairo_line_to(cr, x + 2, y + 8);
    StrokeLine(cr, 2);
  }
  // A few surviving hairs.
  const double hairs[][6] = {{-30, -118, -50, -150, -36, -168}, {-6, -124, 0, -156, 20, -170}, {20, -122, 40, -140, 62, -146}};
  for (const auto& h : hairs) {
    cairo_move_to(cr, h[0], h[1]);
    cairo_curve_to(cr, h[2], h[3], h[2], h[3], h[4], h[5]);
    StrokeLine(cr, 3);
  }
  cairo_restore(cr);
}

}  // namespace

void PaintZombie(Canvas& c) {
  cairo_t* cr = c.Cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_push_group(cr);

  // Sickly haze behind the head.
  cairo_pattern_t* haze = cairo_pattern_create_radial(600, 200, 40, 600, 210, 300);
  cairo_pattern_add_color_stop_rgba(haze, 0, 0.35, 0.6, 0.3, 0.55);
  cairo_pattern_add_color_stop_rgba(haze, 1, 0.35, 0.6, 0.3, 0.0);
  cairo_set_source(cr, haze);
  cairo_paint(cr);
  cairo_pattern_destroy(haze);

  // Shoulders and neck in a ragged shirt.
  cairo_move_to(cr, 420, 420);
  cairo_curve_to(cr, 440, 330, 500, 300, 560, 290);
  cairo_line_to(cr, 660, 290);
  cairo_curve_to(cr, 730, 300, 780, 340, 790, 420);
  cairo_close_path(cr);
  FillAndOutline(cr, shirt, 3.5);
  cairo_move_to(cr, 560, 250);
  cairo_line_to(cr, 570, 310);
  cairo_line_to(cr, 650, 310);
  cairo_line_to(cr, 656, 250);
  cairo_close_path(cr);
  FillAndOutline(cr, skin_dark, 3);
  cairo_move_to(cr, 556, 292);  // torn collar
  cairo_line_to(cr, 590, 340);
  cairo_line_to(cr, 612, 318);
  cairo_line_to(cr, 630, 344);
  cairo_line_to(cr, 664, 292);
  StrokeLine(cr, 3);

  Arm(cr);
  Head(cr);

  // The bust fades out towards the bottom edge.
  cairo_pattern_t* picture = cairo_pop_group(cr);
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 300, 0, 398);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
  cairo_set_source(cr, picture);
  cairo_mask(cr, fade);
  cairo_pattern_destroy(fade);
  cairo_pattern_destroy(picture);
}

}  // namespace Content
