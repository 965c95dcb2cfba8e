// The giraffe, as swept tubes: body, neck with mane, head with ossicones and
// ears, four legs ending in hooves, and a tail with a tuft. Modelled in
// metres of a 5.35 m animal standing on y = 0, facing +z, then framed for
// its use.
#pragma once

#include "content/meshes/Loft.h"

namespace Content {

// How finely the tubes are cut: the big giraffe fills the screen, the small
// one is drawn forty times over at a few dozen pixels.
struct GiraffeDetail {
  int body_around;
  int neck_around;
  int head_around;
  int leg_around;
  int thin_around;  // tail, ears, ossicones, mane
  int per_span;     // rings between control points
  int cap_rings;
  bool mane;
};

// The big giraffe of the labelled-giraffe scene: 8 units from hoof to
// ossicone, centred on the y axis so it turns on the spot, its origin at
// the body's middle so label texts pushed out from the origin clear it.
Mesh MakeBigGiraffe();

// The small giraffe of the herds and the box: one unit tall, standing on
// the origin, facing +z (side-on after a 90 degree turn about y).
Mesh MakeSmallGiraffe();

// The animal in its modelling frame (metres, hooves on y = 0).
Mesh MakeGiraffe(const GiraffeDetail& detail);

}  // namespace Content
