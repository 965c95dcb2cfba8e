#include "content/meshes/Giraffe.h"

#include <cmath>

namespace Content {

namespace {

using glm::dvec3;

// Skin scale: one repeat of the patch image covers 1.1 m of hide, so a patch
// is about a hand wide, as on the real animal.
constexpr double skin_repeats_per_metre = 1.0 / 1.1;

// Height of the model from the sole of the hooves to the ossicone tips.
constexpr double model_height = 5.35;

// The middle of the animal seen from above (between chest and rump, under
// the withers): the turning axis of the big one and the standing point of the
// small one.
constexpr double middle_z = 0.45;

TubeShape Tube(std::vector<SpinePoint> spine, int around, const GiraffeDetail& d, int u_repeats) {
  TubeShape s;
  s.spine = std::move(spine);
  s.around = around;
  s.per_span = d.per_span;
  s.cap_rings = d.cap_rings;
  s.u_repeats = u_repeats;
  s.v_per_unit = skin_repeats_per_metre;
  return s;
}

// Mirror image of a part across the animal's middle plane (x = 0).
std::vector<SpinePoint> AtSide(std::vector<SpinePoint> spine, double side) {
  for (SpinePoint& p : spine) p.centre.x *= side;
  return spine;
}

void AddBody(Mesh& m, const GiraffeDetail& d) {
  // Back line high at the withers and sloping to the croup; deep chest.
  struct Station { double z, top, bottom, half_width; };
  const Station stations[] = {
      {-1.10, 2.70, 2.30, 0.26}, {-0.85, 2.82, 2.08, 0.36}, {-0.45, 2.92, 1.98, 0.42}, {0.00, 3.05, 1.95, 0.44},
      {0.45, 3.22, 1.93, 0.42},  {0.80, 3.22, 2.00, 0.36},  {1.00, 3.00, 2.22, 0.27},
  };
  std::vector<SpinePoint> spine;
  for (const Station& s : stations)
    spine.push_back({dvec3(0.0, (s.top + s.bottom) / 2.0, s.z), s.half_width, (s.top - s.bottom) / 2.0});
  AddTube(m, Tube(spine, d.body_around, d, 3));
}

// Neck: deep front to back at the shoulders, narrow from side to side.
const std::vector<SpinePoint> neck = {
    {dvec3(0.0, 2.75, 0.55), 0.30, 0.50}, {dvec3(0.0, 3.30, 0.92), 0.25, 0.36}, {dvec3(0.0, 3.95, 1.22), 0.18, 0.24},
    {dvec3(0.0, 4.55, 1.47), 0.14, 0.18}, {dvec3(0.0, 4.92, 1.62), 0.12, 0.15},
};

void AddNeck(Mesh& m, const GiraffeDetail& d) {
  AddTube(m, Tube(neck, d.neck_around, d, 2));
  if (!d.mane) return;
  // The short mane runs along the back of the neck, from the withers to the
  // poll: a thin crest standing out of the neck's rear edge.
  std::vector<SpinePoint> crest;
  for (size_t i = 1; i < neck.size(); ++i) {
    const dvec3 along = glm::normalize(neck[std::min(i + 1, neck.size() - 1)].centre - neck[i - 1].centre);
    const dvec3 back = glm::normalize(glm::cross(along, dvec3(1.0, 0.0, 0.0)));
    crest.push_back({neck[i].centre + back * (neck[i].half_depth * 0.93), 0.03, 0.06});
  }
  TubeShape mane = Tube(crest, d.thin_around, d, 1);
  mane.cap_length = 2.0;
  AddTube(m, mane);
}

void AddHead(Mesh& m, const GiraffeDetail& d) {
  // From the poll forward and down to the muzzle: deep at the cheeks, a
  // bony forehead over the eyes, and soft lips at the end.
  TubeShape head = Tube({{dvec3(0.0, 5.04, 1.56), 0.12, 0.15},
                         {dvec3(0.0, 4.98, 1.70), 0.15, 0.19},
                         {dvec3(0.0, 4.86, 1.86), 0.12, 0.16},
                         {dvec3(0.0, 4.70, 2.04), 0.095, 0.12},
                         {dvec3(0.0, 4.58, 2.18), 0.10, 0.115}},
                        d.head_around, d, 1);
  AddTube(m, head);

  for (double side : {-1.0, 1.0}) {
    // Ossicones: short skin-covered pegs with a knob on top.
    TubeShape ossicone = Tube(AtSide({{dvec3(0.06, 5.05, 1.66), 0.040, 0.040},
                                      {dvec3(0.075, 5.22, 1.63), 0.030, 0.030},
                                      {dvec3(0.085, 5.30, 1.61), 0.045, 0.045}},
                                     side),
                              d.thin_around, d, 1);
    ossicone.uv_offset = {0.3 * side, 0.0};
    AddTube(m, ossicone);

    // Ears: flat leaves pointing out sideways behind the ossicones.
    TubeShape ear = Tube(AtSide({{dvec3(0.10, 5.06, 1.60), 0.020, 0.050},
                                 {dvec3(0.24, 5.12, 1.56), 0.018, 0.075},
                                 {dvec3(0.38, 5.16, 1.52), 0.008, 0.020}},
                                side),
                         d.thin_around, d, 1);
    ear.lateral = dvec3(0.0, 0.0, 1.0);  // thin from front to back
    ear.cap_length = 3.0;                // ends in a point
    AddTube(m, ear);
  }
}

// A leg from inside the body down into its hoof, and the hoof: a separate
// cone flaring to a flat sole, so a crease marks where the hoof begins.
void AddLeg(Mesh& m, const GiraffeDetail& d, std::vector<SpinePoint> spine, double side, glm::dvec2 skin_shift) {
  const dvec3 sole = spine.back().centre + dvec3(0.0, -0.10, 0.03);
  TubeShape leg = Tube(AtSide(std::move(spine), side), d.leg_around, d, 1);
  leg.uv_offset = skin_shift;
  AddTube(m, leg);

  // Straight up from the sole, so the sole lies flat on the ground.
  TubeShape hoof = Tube(AtSide({{sole + dvec3(0.0, 0.15, 0.0), 0.060, 0.065},
                                {sole + dvec3(0.0, 0.07, 0.0), 0.080, 0.092},
                                {sole, 0.092, 0.108}},
                               side),
                        d.leg_around, d, 1);
  hoof.end = Cap::Flat;
  hoof.uv_offset = skin_shift + glm::dvec2(0.5, 0.5);
  AddTube(m, hoof);
}

void AddLegs(Mesh& m, const GiraffeDetail& d) {
  // Lower leg shared by all four: cannon, fetlock and pastern, ending inside
  // the hoof; z is relative to the leg's column.
  struct Station { double y, dz, half_width, half_depth; };
  const Station lower[] = {
      {0.72, 0.00, 0.055, 0.065}, {0.30, 0.00, 0.055, 0.060}, {0.20, 0.02, 0.072, 0.078}, {0.10, 0.05, 0.052, 0.058},
  };
  auto with_lower = [&](std::vector<SpinePoint> upper, double z) {
    for (const Station& s : lower) upper.push_back({dvec3(0.21, s.y, z + s.dz), s.half_width, s.half_depth});
    return upper;
  };
  // Front legs: shoulder, forearm and a knobbly knee, nearly straight.
  const auto front = with_lower({{dvec3(0.21, 2.45, 0.62), 0.16, 0.24},
                                 {dvec3(0.21, 1.90, 0.60), 0.13, 0.17},
                                 {dvec3(0.21, 1.40, 0.64), 0.080, 0.090},
                                 {dvec3(0.21, 1.08, 0.66), 0.095, 0.110},
                                 {dvec3(0.21, 0.92, 0.66), 0.065, 0.075}},
                                0.66);
  // Hind legs: heavy thigh, then the hock set back.
  const auto hind = with_lower({{dvec3(0.21, 2.55, -0.72), 0.19, 0.32},
                                {dvec3(0.21, 2.05, -0.66), 0.16, 0.24},
                                {dvec3(0.21, 1.65, -0.72), 0.10, 0.14},
                                {dvec3(0.21, 1.22, -0.90), 0.075, 0.11},
                                {dvec3(0.21, 1.05, -0.88), 0.060, 0.075}},
                               -0.86);
  AddLeg(m, d, front, 1.0, {0.00, 0.00});
  AddLeg(m, d, front, -1.0, {0.45, 0.30});
  AddLeg(m, d, hind, 1.0, {0.20, 0.65});
  AddLeg(m, d, hind, -1.0, {0.70, 0.15});
}

void AddTail(Mesh& m, const GiraffeDetail& d) {
  // Hangs from the croup, thin, ending in a long tuft.
  AddTube(m, Tube({{dvec3(0.0, 2.70, -1.18), 0.050, 0.050},
                   {dvec3(0.0, 2.50, -1.34), 0.040, 0.040},
                   {dvec3(0.0, 2.10, -1.42), 0.030, 0.030},
                   {dvec3(0.0, 1.75, -1.42), 0.025, 0.025},
                   {dvec3(0.0, 1.58, -1.41), 0.070, 0.070},
                   {dvec3(0.0, 1.35, -1.40), 0.085, 0.085},
                   {dvec3(0.0, 1.15, -1.39), 0.045, 0.045}},
                  d.thin_around, d, 1));
}

}  // namespace

Mesh MakeGiraffe(const GiraffeDetail& detail) {
  Mesh m;
  m.corners = 3;
  AddBody(m, detail);
  AddNeck(m, detail);
  AddHead(m, detail);
  AddLegs(m, detail);
  AddTail(m, detail);
  return m;
}

Mesh MakeBigGiraffe() {
  const GiraffeDetail detail{
      .body_around = 48, .neck_around = 36, .head_around = 32, .leg_around = 24,
      .thin_around = 12, .per_span = 6, .cap_rings = 6, .mane = true,
  };
  Mesh m = MakeGiraffe(detail);
  // 8 units tall with the hooves at y = -3.5: seen from 14 units away through
  // the show's 45 degree lens the animal fills most of the frame's height and
  // stays clear of the caption along the top, at every angle of its turn.
  constexpr double height = 8.0;
  constexpr double hoof_y = -3.5;
  const double scale = height / model_height;
  Reframe(m, dvec3(0.0, -hoof_y / scale, middle_z), scale);
  return m;
}

Mesh MakeSmallGiraffe() {
  const GiraffeDetail detail{
      .body_around = 10, .neck_around = 8, .head_around = 8, .leg_around = 6,
      .thin_around = 4, .per_span = 1, .cap_rings = 2, .mane = false,
  };
  Mesh m = MakeGiraffe(detail);
  Reframe(m, dvec3(0.0, 0.0, middle_z), 1.0 / model_height);
  return m;
}

}  // namespace Content
