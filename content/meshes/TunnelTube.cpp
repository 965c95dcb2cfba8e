#include "content/meshes/TunnelTube.h"

#include <numbers>

namespace Content {

Mesh MakeTunnelTube() {
  // Radius 1, drawn scaled by 1.5: wide enough that, with the eye 0.6 in
  // front of the mouth, the walls reach past the corners of the near plane.
  constexpr double radius = 1.0;
  // The tunnel colours rings at z >= -5 bright and deeper ones black and
  // blends between rings, so the ring spacing sets the fade: rings every
  // unit down to -5, the first black ring at -7. Rings deeper than -15 are
  // swung sideways, so the span from -13 to -16 is the bend of the swing;
  // -18 keeps the far mouth inside the far plane at the end of the slide.
  const double ring_z[] = {0.0, -1.0, -2.0, -3.0, -4.0, -5.0, -7.0, -10.0, -13.0, -16.0, -18.0};

  TubeShape tube;
  for (double z : ring_z) tube.spine.push_back({glm::dvec3(0.0, 0.0, z), radius, radius});
  tube.around = 32;
  tube.per_span = 1;  // straight: the rings are the control points
  tube.start = Cap::Open;
  tube.end = Cap::Open;
  tube.inside_out = true;
  // Two repeats around (a circumference of 2 pi) and one per pi of length:
  // square tiles that stream along the walls.
  tube.u_repeats = 2;
  tube.v_per_unit = 1.0 / std::numbers::pi;

  Mesh m;
  m.corners = 4;
  AddTube(m, tube);
  return m;
}

}  // namespace Content
