#include "content/meshes/Loft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Content {

namespace {

// One cross-section as it is placed along the tube.
struct Ring {
  glm::dvec3 centre;
  glm::dvec3 tangent;
  double half_width;
  double half_depth;
};

constexpr double pole_radius = 1e-9;  // a ring this small is the tip of a round cap

bool IsPole(const Ring& r) { return r.half_width < pole_radius && r.half_depth < pole_radius; }

// Centre and half axes as one value, so a single spline carries all of them.
struct SpineValue {
  glm::dvec3 centre;
  glm::dvec2 radii;
};

SpineValue Lerp(const SpineValue& a, const SpineValue& b, double wa, double wb) {
  return {a.centre * wa + b.centre * wb, a.radii * wa + b.radii * wb};
}

// Centripetal Catmull-Rom (Barry-Goldman): it passes through every control
// point and, unlike the uniform kind, never loops where points bunch up.
SpineValue CatmullRom(const SpineValue p[4], double u) {
  double t[4] = {0.0, 0.0, 0.0, 0.0};
  for (int k = 1; k < 4; ++k)
    t[k] = t[k - 1] + std::max(std::sqrt(glm::length(p[k].centre - p[k - 1].centre)), 1e-6);
  const double x = t[1] + (t[2] - t[1]) * u;
  auto mix = [&](const SpineValue& a, const SpineValue& b, double ta, double tb) {
    return Lerp(a, b, (tb - x) / (tb - ta), (x - ta) / (tb - ta));
  };
  SpineValue a1 = mix(p[0], p[1], t[0], t[1]);
  SpineValue a2 = mix(p[1], p[2], t[1], t[2]);
  SpineValue a3 = mix(p[2], p[3], t[2], t[3]);
  SpineValue b1 = mix(a1, a2, t[0], t[2]);
  SpineValue b2 = mix(a2, a3, t[1], t[3]);
  return mix(b1, b2, t[1], t[2]);
}

std::vector<Ring> SampleSpine(const TubeShape& shape) {
  std::vector<SpineValue> pts;
  for (const SpinePoint& s : shape.spine) pts.push_back({s.centre, {s.half_width, s.half_depth}});
  // Mirror a point past each end so the first and last spans have neighbours.
  const size_t n = pts.size();
  pts.insert(pts.begin(), Lerp(pts[0], pts[1], 2.0, -1.0));
  pts.push_back(Lerp(pts[n], pts[n - 1], 2.0, -1.0));

  std::vector<SpineValue> samples;
  for (size_t span = 0; span + 1 < n; ++span)
    for (int s = 0; s < shape.per_span; ++s)
      samples.push_back(CatmullRom(&pts[span], static_cast<double>(s) / shape.per_span));
  samples.push_back(pts[n]);

  std::vector<Ring> rings;
  for (size_t i = 0; i < samples.size(); ++i) {
    const glm::dvec3 ahead = samples[std::min(i + 1, samples.size() - 1)].centre;
    const glm::dvec3 behind = samples[i == 0 ? 0 : i - 1].centre;
    rings.push_back({samples[i].centre, glm::normalize(ahead - behind),
                     std::max(samples[i].radii.x, 0.0), std::max(samples[i].radii.y, 0.0)});
  }
  return rings;
}

// A round cap: quarter-ellipse profile from the end ring to a pole.
std::vector<Ring> CapRings(const Ring& end, double direction, const TubeShape& shape) {
  std::vector<Ring> cap;
  const double length = shape.cap_length * std::min(end.half_width, end.half_depth);
  for (int k = 1; k <= shape.cap_rings; ++k) {
    const double phi = std::numbers::pi / 2.0 * k / shape.cap_rings;
    const double shrink = k == shape.cap_rings ? 0.0 : std::cos(phi);
    cap.push_back({end.centre + end.tangent * (direction * length * std::sin(phi)), end.tangent,
                   end.half_width * shrink, end.half_depth * shrink});
  }
  return cap;
}

class TubeBuilder {
 public:
  TubeBuilder(Mesh& mesh, const TubeShape& shape) : mesh(mesh), shape(shape), columns(shape.around + 1) {}

  void Build() {
    std::vector<Ring> rings = SampleSpine(shape);
    if (shape.start == Cap::Round) {
      std::vector<Ring> cap = CapRings(rings.front(), -1.0, shape);
      rings.insert(rings.begin(), cap.rbegin(), cap.rend());
    }
    if (shape.end == Cap::Round) {
      std::vector<Ring> cap = CapRings(rings.back(), 1.0, shape);
      rings.insert(rings.end(), cap.begin(), cap.end());
    }
    const size_t base = mesh.vertices.size();
    AddWall(rings);
    if (shape.start == Cap::Flat) AddDisc(base, rings.front(), -1.0, 0.0);
    if (shape.end == Cap::Flat)
      AddDisc(base + (rings.size() - 1) * columns, rings.back(), 1.0, mesh.vertices[base + (rings.size() - 1) * columns].uv.y);
  }

 private:
  // From the ring's centre to its rim point in column j (the seam column
  // lands exactly on column 0).
  glm::dvec3 RimOffset(const Ring& r, int j) const {
    const double theta = 2.0 * std::numbers::pi * (j % shape.around) / shape.around;
    const glm::dvec3 side = glm::normalize(shape.lateral - r.tangent * glm::dot(shape.lateral, r.tangent));
    const glm::dvec3 up = glm::cross(r.tangent, side);
    return side * (r.half_width * std::cos(theta)) + up * (r.half_depth * std::sin(theta));
  }

  void AddWall(const std::vector<Ring>& rings) {
    const size_t base = mesh.vertices.size();
    double v = 0.0;
    for (size_t i = 0; i < rings.size(); ++i) {
      std::vector<glm::dvec3> rim(columns);
      for (int j = 0; j < columns; ++j) rim[j] = rings[i].centre + RimOffset(rings[i], j);
      if (i > 0) {  // the skin follows the surface, so caps do not squash it
        double sum = 0.0;
        for (int j = 0; j < shape.around; ++j) sum += glm::length(rim[j] - mesh.vertices[base + (i - 1) * columns + j].pos);
        v += sum / shape.around * shape.v_per_unit;
      }
      // A cap's tip is one point per column, each drawn by one triangle of
      // the fan: its u is the middle of that triangle's column.
      double tip_shift = 0.0;
      if (IsPole(rings[i])) tip_shift = i == 0 ? 0.5 : -0.5;
      for (int j = 0; j < columns; ++j) {
        const double u = (j + tip_shift) / shape.around * shape.u_repeats;
        mesh.vertices.push_back({rim[j], glm::dvec3(0.0), glm::dvec2(u, v) + shape.uv_offset});
      }
    }

    // Area-weighted face normals, gathered across the seam column.
    std::vector<glm::dvec3> sums(rings.size() * shape.around, glm::dvec3(0.0));
    auto at = [&](size_t i, int j) { return base + i * columns + j; };
    auto gather = [&](size_t i, int j, glm::dvec3 n) { sums[i * shape.around + j % shape.around] += n; };
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
      for (int j = 0; j < shape.around; ++j) {
        const size_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
        const glm::dvec3 n1 = TriangleNormal(a, b, c), n2 = TriangleNormal(a, c, d);
        for (auto [ii, jj] : {std::pair{i, j}, {i, j + 1}, {i + 1, j + 1}}) gather(ii, jj, n1);
        for (auto [ii, jj] : {std::pair{i, j}, {i + 1, j + 1}, {i + 1, j}}) gather(ii, jj, n2);
        EmitFace(a, b, c, d, n1, n2);
      }
    }
    for (size_t i = 0; i < rings.size(); ++i) {
      const bool pole = IsPole(rings[i]);
      glm::dvec3 ring_sum(0.0);
      for (int j = 0; j < shape.around; ++j) ring_sum += sums[i * shape.around + j];
      for (int j = 0; j < columns; ++j) {
        const glm::dvec3 n = pole ? ring_sum : sums[i * shape.around + j % shape.around];
        mesh.vertices[at(i, j)].normal = Facing(glm::normalize(n));
      }
    }
  }

  // A flat end: the rim again, with the disc's own normal, and a centre.
  void AddDisc(size_t rim_first, const Ring& end, double direction, double v) {
    const glm::dvec3 n = end.tangent * direction;
    const size_t rim = mesh.vertices.size();
    for (int j = 0; j < columns; ++j) {
      MeshVertex vert = mesh.vertices[rim_first + j];
      vert.normal = Facing(n);
      mesh.vertices.push_back(vert);
    }
    const size_t centre = mesh.vertices.size();
    const double radius_v = std::max(end.half_width, end.half_depth) * shape.v_per_unit;
    for (int j = 0; j < columns; ++j) {
      const double u = (j + 0.5) / shape.around * shape.u_repeats;
      mesh.vertices.push_back({end.centre, Facing(n), glm::dvec2(u, v + radius_v) + shape.uv_offset});
    }
    for (int j = 0; j < shape.around; ++j) {
      size_t a = rim + j, b = rim + j + 1, c = centre + j;
      if (glm::dot(glm::cross(mesh.vertices[b].pos - mesh.vertices[a].pos, mesh.vertices[c].pos - mesh.vertices[a].pos), n) < 0.0)
        std::swap(b, c);
      EmitTriangle(a, b, c);
    }
  }

  glm::dvec3 TriangleNormal(size_t a, size_t b, size_t c) const {
    return glm::cross(mesh.vertices[b].pos - mesh.vertices[a].pos, mesh.vertices[c].pos - mesh.vertices[a].pos);
  }

  glm::dvec3 Facing(glm::dvec3 n) const { return shape.inside_out ? -n : n; }

  void EmitTriangle(size_t a, size_t b, size_t c) {
    if (shape.inside_out) std::swap(b, c);
    for (size_t k : {a, b, c}) mesh.indices.push_back(static_cast<std::uint32_t>(k));
  }

  // One grid cell: a quad, or two triangles of which a degenerate one (at a
  // cap's pole) is left out.
  void EmitFace(size_t a, size_t b, size_t c, size_t d, glm::dvec3 n1, glm::dvec3 n2) {
    if (mesh.corners == 4) {
      if (shape.inside_out) std::swap(b, d);
      for (size_t k : {a, b, c, d}) mesh.indices.push_back(static_cast<std::uint32_t>(k));
      return;
    }
    constexpr double degenerate = 1e-14;
    if (glm::length(n1) > degenerate) EmitTriangle(a, b, c);
    if (glm::length(n2) > degenerate) EmitTriangle(a, c, d);
  }

  Mesh& mesh;
  const TubeShape& shape;
  const int columns;  // around + 1: the seam column repeats the first with u at its end
};

// A fan around a cap's tip leaves one of the tip's column points unused;
// the file should hold only what is drawn.
void DropUnusedVertices(Mesh& mesh, size_t first) {
  std::vector<bool> used(mesh.vertices.size() - first, false);
  for (std::uint32_t k : mesh.indices)
    if (k >= first) used[k - first] = true;
  std::vector<std::uint32_t> renumber(used.size());
  size_t kept = first;
  for (size_t k = 0; k < used.size(); ++k) {
    renumber[k] = static_cast<std::uint32_t>(kept);
    if (used[k]) mesh.vertices[kept++] = mesh.vertices[first + k];
  }
  mesh.vertices.resize(kept);
  for (std::uint32_t& k : mesh.indices)
    if (k >= first) k = renumber[k - first];
}

}  // namespace

void AddTube(Mesh& mesh, const TubeShape& shape) {
  const size_t first = mesh.vertices.size();
  TubeBuilder(mesh, shape).Build();
  DropUnusedVertices(mesh, first);
}

void Reframe(Mesh& mesh, glm::dvec3 origin, double scale) {
  for (MeshVertex& v : mesh.vertices) v.pos = (v.pos - origin) * scale;
}

}  // namespace Content
