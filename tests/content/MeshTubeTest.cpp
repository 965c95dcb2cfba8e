// The tunnel's tube against the way the tunnel draws it: scaled by 1.5 and
// slid along z until its mouth is 0.6 in front of the eye, coloured bright
// down to model depth 5 and black beyond, its far end (z < -15) swung
// sideways, its texture streamed along the walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "content/MeshTestFiles.h"

namespace {

class MeshTube : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh = MeshTest::ReadObj(std::string(KETTLE_RUN_DIR) + "/mesh/sylinder3.obj");
    ASSERT_TRUE(mesh.problems.empty()) << mesh.problems.front();
    ASSERT_FALSE(mesh.positions.empty());
  }
  MeshTest::ObjMesh mesh;
};

TEST_F(MeshTube, RunsAlongZFromTheMouthAtZeroToBeyondMinusFifteen) {
  float lo = 0.0f, hi = -1e9f;
  for (glm::vec3 p : mesh.positions) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
  EXPECT_NEAR(hi, 0.0f, 1e-4f) << "the mouth";
  EXPECT_LT(lo, -15.0f) << "the far end must reach the swinging zone";
  // The far mouth stays inside the far plane (30) once the slide ends at 0.6
  // in front of the eye, so the swinging opening is seen.
  EXPECT_GT(-0.6f + 1.5f * lo, -30.0f);
  // Rings on both sides of the swing's threshold, so the far end bends.
  EXPECT_TRUE(std::any_of(mesh.positions.begin(), mesh.positions.end(), [](glm::vec3 p) { return p.z >= -15 && p.z < -5; }));
  // A ring bright (z >= -5) and the next black, so the walls fade with depth.
  EXPECT_TRUE(std::any_of(mesh.positions.begin(), mesh.positions.end(), [](glm::vec3 p) { return p.z == -5.0f; }));
}

// Open tube, seen from inside: every vertex on the wall, normals inward, and
// wide enough (1.5 x radius) that from 0.6 in front of the mouth the walls
// already cover the corners of the near plane (1 unit away, 45 degree lens,
// 16:9: half diagonal 0.845).
TEST_F(MeshTube, IsAnOpenWallFacingItsAxisAndWideEnoughToFillTheScreen) {
  const float radius = glm::length(glm::vec2(mesh.positions[0]));
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    ASSERT_NEAR(glm::length(glm::vec2(mesh.positions[i])), radius, 1e-3f) << "position " << i + 1 << " is off the wall";
  for (const auto& f : mesh.faces)
    for (const MeshTest::Corner& c : f) {
      const glm::vec2 outward = glm::normalize(glm::vec2(mesh.Position(c)));
      ASSERT_LT(glm::dot(glm::vec2(mesh.Normal(c)), outward), -0.99f) << "normals must face the viewer inside";
    }
  const float half_diagonal = std::tan(glm::radians(22.5f)) * std::sqrt(1.0f + (16.0f / 9.0f) * (16.0f / 9.0f));
  EXPECT_GT(1.5f * radius, half_diagonal);
}

// The texture repeats: whole repeats around (the seam matches) and several
// along, growing steadily from the mouth inwards.
TEST_F(MeshTube, TextureRepeatsAroundAndAlong) {
  std::set<float> u_at_seam_start, u_at_seam_end;
  float v_mouth = 1e9f, v_far = -1e9f;
  for (const auto& f : mesh.faces)
    for (const MeshTest::Corner& c : f) {
      const glm::vec3 p = mesh.Position(c);
      const glm::vec2 t = mesh.TexCoord(c);
      if (p.z == 0.0f) v_mouth = std::min(v_mouth, t.y);
      v_far = std::max(v_far, t.y);
      if (std::abs(p.y) < 1e-4f && p.x > 0) (t.x < 0.5f ? u_at_seam_start : u_at_seam_end).insert(t.x);
    }
  EXPECT_GE(v_far - v_mouth, 3.0f) << "the texture should repeat several times along the tube";
  ASSERT_FALSE(u_at_seam_start.empty());
  ASSERT_FALSE(u_at_seam_end.empty());
  const float repeats = *u_at_seam_end.begin() - *u_at_seam_start.begin();
  EXPECT_GE(repeats, 1.0f);
  EXPECT_NEAR(repeats, std::round(repeats), 1e-4f) << "a whole number of repeats around, or the seam shows";
}

}  // namespace
