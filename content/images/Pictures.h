// The show's illustrations: the shipping box faces, the ninja picture, the
// zombie, the group logo, the sign and the figure who holds it.
#pragma once

#include "content/images/Canvas.h"

namespace Content {

void PaintBoxFront(Canvas& c);  // cardboard with the courier's logo
void PaintBoxSide(Canvas& c);   // cardboard with "this way up" arrows
void PaintBoxTop(Canvas& c);    // cardboard lid with packing tape
void PaintNinja(Canvas& c);     // 16:9, subject on the right, left side light for black words
void PaintZombie(Canvas& c);    // transparent around the zombie, subject on the right
void PaintGroupLogo(Canvas& c); // 300 x 94, light on transparent (becomes particles)
void PaintSign(Canvas& c);      // 223 x 196, the stick's end held at (173, 188)
void PaintDude(Canvas& c, int frame);  // 68 x 110, hand at (12, 60)

}  // namespace Content
