// Small textures shared by many effects: the giraffe skin wrapped round every
// giraffe, the two particle sprites and the tunnel's electric wall.
#pragma once

#include "content/images/Canvas.h"

namespace Content {

void PaintGiraffeSkin(Canvas& c);     // seamless: irregular brown patches on cream
void PaintParticleSphere(Canvas& c);  // white, soft round alpha falloff
void PaintSmokePuff(Canvas& c);       // grey-white, ragged soft alpha
void PaintElectricWall(Canvas& c);    // seamless plasma with bright filaments, opaque

}  // namespace Content
