// Drawing helpers shared by the illustrations.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "content/images/Canvas.h"
#include "content/images/FontFiles.h"

namespace Content {

struct Colour {
  double r, g, b, a = 1.0;
};

void SetColour(cairo_t* cr, Colour c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// Text centred on (cx, baseline), optionally stretched horizontally and
// spaced out by `tracking` pixels between letters.
void CentredText(cairo_t* cr, const char* text, Face face, double size, double cx, double baseline,
                 double stretch = 1.0, double tracking = 0.0);

// Corrugated cardboard, opaque: fibre grain, faint flutes and scuffs.
void PaintCardboard(Canvas& c, std::uint64_t seed);

// Printing ink on cardboard: everything drawn between BeginInk and EndInk is
// multiplied onto the board through a worn, slightly patchy mask.
void BeginInk(cairo_t* cr);
void EndInk(cairo_t* cr, std::uint64_t seed, double strength = 0.92);

// A standing giraffe seen from its left side, facing left, its body centred
// on the origin, about 330 units from hooves to ossicones. `skin` fills the
// coat (a pattern of the giraffe skin picture). With `ninja` it wears a black
// eye mask and a red headband whose tails stream behind it.
void DrawGiraffe(cairo_t* cr, cairo_pattern_t* skin, bool ninja);

// The giraffe skin picture as a repeating pattern scaled by `scale`.
cairo_pattern_t* GiraffeSkinPattern(double scale);

}  // namespace Content
