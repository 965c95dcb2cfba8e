/*
 * Fills a whole canvas with one flat colour for the zombie and group logo pictures.
 */
#include "content/images/Pictures.h"
#include "content/images/Sprites.h"
namespace Content {
static void Flat(Canvas& c, double r, double g, double b) { cairo_set_source_rgb(c.Cr(), r, g, b); cairo_paint(c.Cr()); }
void PaintZombie(Canvas& c) { Flat(c, 0.3, 0.6, 0.3); }
void PaintGroupLogo(Canvas& c) { Flat(c, 0.9, 0.5, 0.2); }
}
