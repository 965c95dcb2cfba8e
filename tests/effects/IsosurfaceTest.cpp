// The isosurface: the grid, its gradients and tetrahedra, and above all what
// the geometry stage emits, captured with transform feedback from the real
// program drawing the real buffer.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <random>
#include <string>
#include <vector>

#include "effects/Isosurface.h"
#include "effects/Metaball.h"
#include "effects/Metaballs.h"
#include "support/EffectFixtures.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/vbo/VertexBufferObjectAttrib.h"

namespace {

using Effects::Isosurface;
using Effects::Metaball;
using Effects::Metaballs;
using IsosurfaceTest = TestSupport::EffectTest;

// An isosurface whose field the test writes point by point.
class TestField : public Isosurface {
 public:
  using Isosurface::SetFieldValue;
  using Isosurface::UploadField;
  // The grid, every value from f(position), the gradients, the tetrahedra.
  template <typename F>
  void Build(const glm::vec3& dim, const glm::vec3& min, const glm::vec3& max, F f) {
    GenerateField(dim, min, max);
    Fill(f);
    TetrahedeIt();
  }
  // A 3 x 3 x 3 grid of zeros from -1 to 1, at level 0.5: the one cube
  // whose corners the tests below set.
  void BuildOneCube() {
    Build({3, 3, 3}, {-1, -1, -1}, {1, 1, 1}, [](glm::vec3) { return 0.0f; });
    SetIsoValue(0.5f);
  }
  template <typename F>
  void Fill(F f) {
    for (int i = 0; i < NumPoints(); ++i) SetFieldValue(i, f(Position(i)));
    ComputeGradients();
  }
};

// One vertex as the geometry stage emits it.
struct Emitted {
  glm::vec4 position;  // clip space; model space under identity matrices
  glm::vec3 normal;
};

// Which tetrahedra a capture sends: the whole list, or those the surface
// passes through, as Render sends them.
enum class Send { all, cut };

// Draws the surface's buffer once through its own program, relinked to record
// the stage's output, with nothing rasterised. Identity matrices, so the
// recorded positions are model positions. (The program must stay current
// while recording, so the buffer is drawn here rather than through Render,
// which switches programs.) Returns the triangles' vertices, three per
// triangle, in the order the stage emitted them.
std::vector<Emitted> Capture(Isosurface& iso, Send send = Send::all, std::size_t max_triangles = 200000) {
  Utils::ShaderProgram& program = *iso.Shader();
  const char* varyings[] = {"gl_Position", "normal"};
  glTransformFeedbackVaryings(program.Program(), 2, varyings, GL_INTERLEAVED_ATTRIBS);
  glLinkProgram(program.Program());  // uniforms start over: Update sets them again
  GLint linked = GL_FALSE;
  glGetProgramiv(program.Program(), GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  program.Use();
  iso.Buffer()->GetAttribLocations(program);
  program.DontUse();
  iso.Update();

  GLuint out = 0, query = 0;
  glGenBuffers(1, &out);
  glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, out);
  glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, max_triangles * 3 * sizeof(Emitted), nullptr, GL_STREAM_READ);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, out);
  glGenQueries(1, &query);

  program.Use();
  program.SetUniform("modelview", glm::mat4(1.0f));
  program.SetUniform("projection", glm::mat4(1.0f));
  glEnable(GL_RASTERIZER_DISCARD);
  glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
  glBeginTransformFeedback(GL_TRIANGLES);
  if (send == Send::all)
    iso.Buffer()->Render(GL_LINES_ADJACENCY);
  else
    iso.DrawCut();
  glEndTransformFeedback();
  glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  glDisable(GL_RASTERIZER_DISCARD);
  program.DontUse();

  GLuint triangles = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
  EXPECT_LT(triangles, max_triangles) << "the capture buffer was too small";
  std::vector<Emitted> emitted(static_cast<std::size_t>(triangles) * 3);
  glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, emitted.size() * sizeof(Emitted), emitted.data());
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
  glDeleteBuffers(1, &out);
  glDeleteQueries(1, &query);
  return emitted;
}

float Area(const Emitted* t) {
  return 0.5f * glm::length(glm::cross(glm::vec3(t[1].position - t[0].position), glm::vec3(t[2].position - t[0].position)));
}

// ---------------------------------------------------------------- grid and tetrahedra

TEST_F(IsosurfaceTest, ShowGridSpansTheBoxAndIsCutIntoTetrahedraInCubeOrder) {
  Metaballs balls(0);
  balls.Load("");
  ASSERT_EQ(balls.NumPoints(), 32000);
  EXPECT_EQ(balls.getVind(1, 2, 3), (1 * 40 + 2) * 20 + 3) << "z varies fastest";
  struct Point {
    int x, y, z;
    glm::vec3 position;
  };
  const Point points[] = {{0, 0, 0, {-2.5f, -2.5f, -2.5f}},
                          {39, 39, 19, {2.5f, 2.5f, 2.5f}},
                          {1, 2, 3, {-2.5f + 5.0f / 39, -2.5f + 10.0f / 39, -2.5f + 15.0f / 19}}};
  for (const Point& p : points) {
    const glm::vec3 at = balls.Position(balls.getVind(p.x, p.y, p.z));
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(at[a], p.position[a], 1e-5) << p.x << " " << p.y << " " << p.z;
  }

  // 38 x 38 x 18 cubes of six tetrahedra; the first cube's lowest corner is (1, 1, 1).
  const auto indices = balls.Indices();
  ASSERT_EQ(indices.size(), 623808u);
  auto c = [&](int dx, int dy, int dz) { return balls.getVind(1 + dx, 1 + dy, 1 + dz); };
  const int c0 = c(0, 0, 0), c1 = c(1, 0, 0), c2 = c(1, 1, 0), c3 = c(0, 1, 0);
  const int c4 = c(0, 0, 1), c5 = c(1, 0, 1), c6 = c(1, 1, 1), c7 = c(0, 1, 1);
  const std::vector<int> first_cube = {c0, c2, c3, c7, c0, c2, c6, c7, c0, c4, c6, c7,
                                       c0, c6, c1, c2, c0, c6, c1, c4, c5, c6, c1, c4};
  EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 24), first_cube);
  EXPECT_EQ(indices[24], balls.getVind(1, 1, 2)) << "the next cube is one step up in z";
  EXPECT_EQ(indices[24 * 18], balls.getVind(1, 2, 1)) << "after 18 cubes in z, one step in y";
  // The last cube's lowest corner is (38, 38, 18); its last tetrahedron is c5 c6 c1 c4.
  EXPECT_EQ(std::vector<int>(indices.end() - 4, indices.end()),
            (std::vector<int>{balls.getVind(39, 38, 19), balls.getVind(39, 39, 19), balls.getVind(39, 38, 18),
                              balls.getVind(38, 38, 19)}))
      << "the last cube reaches the last layers";

  // What the GL holds is the same list.
  const GLuint index_buffer = balls.Buffer()->BufferIds().at(1);
  const auto bytes = TestSupport::BufferBytes(index_buffer, indices.size() * 2);
  EXPECT_EQ(std::memcmp(bytes.data(), indices.data(), bytes.size()), 0);
  balls.CleanUp();
}

TEST_F(IsosurfaceTest, GradientsAreCentralDifferencesOverPointFourAndZeroOnTheBorder) {
  TestField field;
  // f = x + 2y + 3z^2 on a 4 x 5 x 6 grid with steps 1, 0.5, 2.
  field.Build({4, 5, 6}, {0, 0, 0}, {3, 2, 10}, [](glm::vec3 p) { return p.x + 2 * p.y + 3 * p.z * p.z; });
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 5; ++y)
      for (int z = 0; z < 6; ++z) {
        const glm::vec4 r = field.FieldRecord(field.getVind(x, y, z));
        const bool border = x == 0 || y == 0 || z == 0 || x == 3 || y == 4 || z == 5;
        const float pz = 2.0f * z;
        // 0.5 (f(i-1) - f(i+1)) / 0.4, pointing toward lower values.
        const glm::vec3 expected =
            border ? glm::vec3(0) : glm::vec3(-1.0f / 0.4f, -1.0f / 0.4f, 0.5f * 3 * (-8 * pz) / 0.4f);
        for (int a = 0; a < 3; ++a)
          EXPECT_NEAR(r[a], expected[a], 1e-3) << "point " << x << " " << y << " " << z << " axis " << a;
      }
  field.CleanUp();
}

TEST_F(IsosurfaceTest, GridsThatCannotBeSampledOrIndexedAreRefused) {
  TestField field;
  EXPECT_THROW(field.GenerateField({1, 5, 5}, {0, 0, 0}, {1, 1, 1}), std::invalid_argument);
  EXPECT_THROW(field.GenerateField({41, 40, 41}, {0, 0, 0}, {1, 1, 1}), std::invalid_argument)
      << "67240 points are more than 16-bit indices reach";
  EXPECT_NO_THROW(field.GenerateField({64, 32, 32}, {0, 0, 0}, {1, 1, 1})) << "65536 points are the most";
  field.CleanUp();
}

// ---------------------------------------------------------------- the geometry stage

// The case table: for each code 1 .. 14, the four edges (a, b) in the order
// the stage emits them; complementary codes share a row.
const std::array<std::array<std::array<int, 2>, 4>, 15> edges = [] {
  std::array<std::array<std::array<int, 2>, 4>, 15> t{};
  const std::array<std::array<int, 2>, 4> rows[8] = {
      {},
      {{{0, 1}, {0, 3}, {0, 2}, {0, 2}}},  // 1, 14
      {{{0, 1}, {1, 3}, {1, 2}, {1, 2}}},  // 2, 13
      {{{1, 2}, {1, 3}, {0, 2}, {0, 3}}},  // 3, 12
      {{{0, 2}, {2, 3}, {1, 2}, {1, 2}}},  // 4, 11
      {{{0, 3}, {2, 3}, {0, 1}, {1, 2}}},  // 5, 10
      {{{0, 2}, {2, 3}, {0, 1}, {1, 3}}},  // 6, 9
      {{{0, 3}, {2, 3}, {1, 3}, {1, 3}}},  // 7, 8
  };
  for (int code = 1; code < 15; ++code) t[code] = rows[code < 8 ? code : 15 - code];
  return t;
}();

// A 3 x 3 x 3 grid holds one cube, (1, 1, 1) to (2, 2, 2): six tetrahedra.
constexpr int cube[6][4] = {{0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 6, 7}, {0, 6, 1, 2}, {0, 6, 1, 4}, {5, 6, 1, 4}};
constexpr int corner[8][3] = {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {1, 2, 1}, {1, 1, 2}, {2, 1, 2}, {2, 2, 2}, {1, 2, 2}};

TEST_F(IsosurfaceTest, EveryTetrahedronIsCutOnItsCaseEdgesAtTheInterpolatedLevel) {
  // Random values at the cube's corners, many times over: every case code
  // turns up in every one of the six tetrahedra. What the stage emits must
  // be, tetrahedron after tetrahedron, the strip through the case's edges
  // at alpha p(a) + (1 - alpha) p(b).
  TestField field;
  field.BuildOneCube();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(0.0f, 1.0f);
  std::array<int, 16> seen{};
  for (int round = 0; round < 60; ++round) {
    float corner_value[8];
    for (float& v : corner_value) v = value(random);
    for (int c = 0; c < 8; ++c)
      field.SetFieldValue(field.getVind(corner[c][0], corner[c][1], corner[c][2]), corner_value[c]);
    field.UploadField();

    std::vector<glm::vec3> expected;  // the strips, four vertices each
    for (const auto& tetra : cube) {
      int code = 0;
      for (int v = 0; v < 4; ++v)
        if (corner_value[tetra[v]] > 0.5f) code |= 1 << v;
      ++seen[code];
      if (code == 0 || code == 15) continue;
      for (const auto& edge : edges[code]) {
        const int a = tetra[edge[0]], b = tetra[edge[1]];
        const float alpha = (0.5f - corner_value[b]) / (corner_value[a] - corner_value[b]);
        const glm::vec3 pa = glm::vec3(corner[a][0], corner[a][1], corner[a][2]) - 1.0f;
        const glm::vec3 pb = glm::vec3(corner[b][0], corner[b][1], corner[b][2]) - 1.0f;
        expected.push_back(alpha * pa + (1 - alpha) * pb);
      }
    }

    const std::vector<Emitted> out = Capture(field);
    ASSERT_EQ(out.size(), expected.size() / 4 * 6) << "two triangles per cut tetrahedron, round " << round;
    for (std::size_t s = 0; s < expected.size() / 4; ++s) {
      // A four-vertex strip is recorded as triangles (0, 1, 2) and (2, 1, 3).
      const Emitted* t = &out[6 * s];
      const glm::vec4 strip[4] = {t[0].position, t[1].position, t[2].position, t[5].position};
      EXPECT_EQ(t[3].position, t[2].position);
      EXPECT_EQ(t[4].position, t[1].position);
      for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(strip[v].w, 1.0f);
        for (int a = 0; a < 3; ++a)
          ASSERT_NEAR(strip[v][a], expected[4 * s + v][a], 1e-5)
              << "round " << round << ", cut " << s << ", strip vertex " << v << ", axis " << a;
      }
    }
  }
  for (int code = 1; code < 15; ++code) EXPECT_GT(seen[code], 0) << "code " << code << " never came up";
  field.CleanUp();
}

TEST_F(IsosurfaceTest, ComplementaryCasesEmitTheSameEdgesInTheSameOrder) {
  // f and 1 - f at level 0.5 give codes c and 15 - c with the same alphas.
  TestField field;
  field.BuildOneCube();
  const float values[8] = {0.9f, 0.2f, 0.7f, 0.1f, 0.3f, 0.8f, 0.05f, 0.6f};
  std::vector<Emitted> out[2];
  for (int flip = 0; flip < 2; ++flip) {
    for (int c = 0; c < 8; ++c)
      field.SetFieldValue(field.getVind(corner[c][0], corner[c][1], corner[c][2]),
                          flip ? 1.0f - values[c] : values[c]);
    field.UploadField();
    out[flip] = Capture(field);
  }
  ASSERT_FALSE(out[0].empty());
  ASSERT_EQ(out[0].size(), out[1].size());
  for (std::size_t v = 0; v < out[0].size(); ++v)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(out[0][v].position[a], out[1][v].position[a], 1e-6) << v;
  field.CleanUp();
}

// Bit for bit, vertex after vertex: leaving out the tetrahedra with nothing
// to emit must leave every other one where it was in the sequence.
void ExpectSameEmission(const std::vector<Emitted>& all, const std::vector<Emitted>& cut, const std::string& what) {
  ASSERT_EQ(cut.size(), all.size()) << what;
  for (std::size_t v = 0; v < all.size(); ++v)
    ASSERT_EQ(std::memcmp(&cut[v], &all[v], sizeof(Emitted)), 0) << what << ", vertex " << v;
}

TEST_F(IsosurfaceTest, CutEmitsWhatTheWholeListEmitsWithCornersExactlyAtTheLevel) {
  // Corner values 0.25, 0.5 and 0.75 at level 0.5: a corner at the level
  // counts as below it, on the CPU as in the stage.
  TestField field;
  field.BuildOneCube();
  std::mt19937 random(5);
  std::uniform_int_distribution<int> step(1, 3);
  int at_level_cut = 0;
  for (int round = 0; round < 40; ++round) {
    for (int c = 0; c < 8; ++c)
      field.SetFieldValue(field.getVind(corner[c][0], corner[c][1], corner[c][2]), 0.25f * step(random));
    field.UploadField();
    const std::vector<Emitted> all = Capture(field, Send::all);
    ExpectSameEmission(all, Capture(field, Send::cut), "round " + std::to_string(round));
    at_level_cut += !all.empty();
  }
  EXPECT_GT(at_level_cut, 10) << "most rounds should cut something";
  field.CleanUp();
}

TEST_F(IsosurfaceTest, CutFollowsEveryUploadOfTheFieldAndTheLevel) {
  // The show's blobs at levels from the floor to well above the pulse; every
  // other level comes with an update of the field, the rest alone (the
  // capture hands it to the program).
  Metaballs balls(0);
  balls.Load("");
  const float levels[] = {0.15f, 0.4f, 0.4f, 1.5f, 0.15f, 0.8f, 0.3f, 0.2f};
  std::int64_t time = 0;
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    balls.SetIsoValue(levels[i]);
    if (i % 2 == 0) balls.Update("egg", 0, time += 400);
    const std::string what = "level " + std::to_string(levels[i]) + ", time " + std::to_string(time);
    const std::vector<Emitted> all = Capture(balls, Send::all);
    ASSERT_FALSE(all.empty()) << what;
    ExpectSameEmission(all, Capture(balls, Send::cut), what);
  }
  balls.CleanUp();
}

TEST_F(IsosurfaceTest, SingleBallIsASphereOfRadiusRootHalfWithOutwardNormals) {
  // diam 0.2 at level 0.4: 0.2 / r^2 = 0.4 at r = sqrt(0.5), on the show's grid.
  TestField field;
  const Metaball ball({0, 0, 0}, 0.2f);
  field.Build(Metaballs::grid_dim, Metaballs::grid_min, Metaballs::grid_max,
              [&](glm::vec3 p) { return ball.GetValue(p.x, p.y, p.z); });
  const std::vector<Emitted> out = Capture(field);
  ASSERT_GT(out.size(), 3000u);

  const float radius = std::sqrt(0.5f), z_step = 5.0f / 19;
  glm::vec3 lo(10), hi(-10);
  double area = 0, mean_radius = 0;
  for (std::size_t v = 0; v < out.size(); ++v) {
    const glm::vec3 p(out[v].position);
    ASSERT_NEAR(glm::length(p), radius, z_step) << "vertex " << v;
    mean_radius += glm::length(p) / static_cast<double>(out.size());
    // The gradient points out of the blob, and so does the normal.
    EXPECT_GT(glm::dot(glm::normalize(out[v].normal), glm::normalize(p)), 0.9f) << "vertex " << v;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
    if (v % 3 == 0) area += Area(&out[v]);
  }
  // Interpolating 1 / r^2 linearly along an edge misplaces a vertex a little
  // (most along the long z edges), but not on average.
  EXPECT_NEAR(mean_radius, radius, 0.02);
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], -radius, 0.05f) << "axis " << a;
    EXPECT_NEAR(hi[a], radius, 0.05f) << "axis " << a;
  }
  // A closed sphere: the triangles cover 4 pi r^2 (a little less, being chords).
  EXPECT_NEAR(area, 4 * M_PI * 0.5, 0.1 * 4 * M_PI * 0.5);
  field.CleanUp();
}

// ---------------------------------------------------------------- drawing

TEST_F(IsosurfaceTest, SurfaceIsDrawnInItsColourLitByTheLightDirectionAndBlendingIsLeftOff) {
  TestField field;
  const Metaball ball({0, 0, 0}, 0.2f);
  field.Build(Metaballs::grid_dim, Metaballs::grid_min, Metaballs::grid_max,
              [&](glm::vec3 p) { return ball.GetValue(p.x, p.y, p.z); });
  field.SetColor({0.25f, 0.1f, 0.0f, 1.0f});
  field.SetLightPos({2, 0, 0});  // an eye-space direction: from the right
  field.Update();
  TestSupport::LoadShowProjection();
  glLoadIdentity();
  glTranslatef(0, 0, -10);
  glEnable(GL_BLEND);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  field.Render();
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  // The radius 0.707 at distance 10 spans about 61 pixels (869 per unit at
  // distance 1). Every channel is the colour's plus the same diffuse term.
  struct Probe {
    const char* what;
    int x;
    float diffuse_min, diffuse_max;  // -1: background
  };
  const Probe probes[] = {
      {"centre, facing the viewer", 640, 0.0f, 0.05f},
      {"left side, turned from the light", 640 - 50, 0.0f, 0.0f},
      {"right side, facing the light", 640 + 50, 0.6f, 0.8f},
      {"outside the silhouette", 640 + 70, -1, -1},
  };
  for (const Probe& p : probes) {
    const auto px = ReadPixel(p.x, 360);
    if (p.diffuse_min < 0) {
      EXPECT_EQ(px[0] + px[1] + px[2], 0) << p.what;
      continue;
    }
    const float d = px[2] / 255.0f;
    EXPECT_GE(d, p.diffuse_min - 0.01f) << p.what;
    EXPECT_LE(d, p.diffuse_max + 0.01f) << p.what;
    EXPECT_NEAR(px[0], std::min(255.0f, (0.25f + d) * 255), 1.5) << p.what;
    EXPECT_NEAR(px[1], std::min(255.0f, (0.1f + d) * 255), 1.5) << p.what;
  }
  field.CleanUp();
}

}  // namespace
