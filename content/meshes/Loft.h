// Swept tubes: a cross-section ellipse carried along a smooth spine curve.
// Every mesh of the show is built from these: the giraffes' body, neck, head,
// legs and tail, and the tunnel's tube.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Content {

struct MeshVertex {
  glm::dvec3 pos;
  glm::dvec3 normal;
  glm::dvec2 uv;
};

// Faces all have the same number of corners (3 for the giraffes, 4 for the tube).
struct Mesh {
  int corners = 3;
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // corners * face count
};

// One control point of a spine: the centre of a cross-section and its two
// half axes, across the tube (along `lateral`) and within the spine's plane.
struct SpinePoint {
  glm::dvec3 centre;
  double half_width;
  double half_depth;
};

enum class Cap {
  Open,   // the tube simply ends (the tunnel's mouths)
  Round,  // a half-ellipsoid closes the end (muzzle, rump, tail tuft)
  Flat,   // a flat disc with a sharp rim (the sole of a hoof)
};

struct TubeShape {
  std::vector<SpinePoint> spine;     // at least two points; the curve passes through all
  glm::dvec3 lateral{1.0, 0.0, 0.0}; // which way half_width is measured (made perpendicular to the spine)
  int around = 16;                   // segments around the tube
  int per_span = 4;                  // rings from one control point to the next
  Cap start = Cap::Round;
  Cap end = Cap::Round;
  int cap_rings = 4;                 // rings of a round cap, its pole included
  double cap_length = 1.0;           // round cap length as a share of the end's smaller half axis
  int u_repeats = 1;                 // texture repeats around: whole numbers, so the seam matches
  double v_per_unit = 1.0;           // texture repeats per unit of length along the surface
  glm::dvec2 uv_offset{0.0, 0.0};    // shifts the skin so twin parts do not look cloned
  bool inside_out = false;           // seen from inside: normals point in, winding reversed
};

// Appends the tube's vertices and faces to mesh (triangles or quads as
// mesh.corners says). Faces wind counter-clockwise seen from the visible side.
void AddTube(Mesh& mesh, const TubeShape& shape);

// Moves and scales every vertex: pos' = (pos - origin) * scale.
void Reframe(Mesh& mesh, glm::dvec3 origin, double scale);

}  // namespace Content
