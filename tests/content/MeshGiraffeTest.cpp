// The two giraffes' size, placement and build, checked against how their
// scenes place them: the big one turning in front of the camera, the small
// one standing in the box's ring and flying side-on in the herd.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MeshTestFiles.h"

namespace {

std::string RunFile(const std::string& name) { return std::string(KETTLE_RUN_DIR) + "/" + name; }

struct Box {
  glm::vec3 lo{1e9f}, hi{-1e9f};
  glm::vec3 Size() const { return hi - lo; }
};

Box Bounds(const std::vector<glm::vec3>& points) {
  Box b;
  for (glm::vec3 p : points) b.lo = glm::min(b.lo, p), b.hi = glm::max(b.hi, p);
  return b;
}

MeshTest::ObjMesh Load(const char* file) {
  MeshTest::ObjMesh m = MeshTest::ReadObj(RunFile(file));
  EXPECT_TRUE(m.problems.empty()) << file;
  return m;
}

// What makes it a giraffe and not a horse: much taller than long, the head
// high above the front, four separate hooves, a thin neck above the body and
// a tail hanging at the back. Holds for both sizes.
void ExpectGiraffeBuild(const MeshTest::ObjMesh& m, const char* which) {
  const Box b = Bounds(m.positions);
  const glm::vec3 size = b.Size();
  EXPECT_GT(size.y, 1.2f * size.z) << which << ": a giraffe is taller than it is long";
  EXPECT_GT(size.z, 2.0f * size.x) << which << ": and longer than it is wide (it faces along z)";

  glm::vec3 top = m.positions[0];
  for (glm::vec3 p : m.positions)
    if (p.y > top.y) top = p;
  const float middle_z = (b.lo.z + b.hi.z) / 2.0f;
  EXPECT_GT(top.z, middle_z) << which << ": the head stands over the front, facing +z";

  // Hooves: the lowest tenth of the height splits into four quarters around
  // the middle, none empty.
  int quarters[4] = {0, 0, 0, 0};
  for (glm::vec3 p : m.positions)
    if (p.y < b.lo.y + 0.03f * size.y) ++quarters[(p.x > 0) * 2 + (p.z > middle_z)];
  for (int q = 0; q < 4; ++q) EXPECT_GT(quarters[q], 0) << which << ": hoof " << q << " is missing";

  // The neck at two thirds of the height is far narrower than the body.
  auto width_at = [&](float y) {
    float lo = 1e9f, hi = -1e9f;
    for (glm::vec3 p : m.positions)
      if (std::abs(p.y - y) < 0.01f * size.y) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
    return hi - lo;
  };
  EXPECT_LT(width_at(b.lo.y + 0.72f * size.y), 0.25f * size.z) << which << ": the neck is too thick";
}

TEST(MeshGiraffe, BothSizesAreBuiltLikeAGiraffe) {
  ExpectGiraffeBuild(Load("mesh/giraff.obj"), "giraff.obj");
  ExpectGiraffeBuild(Load("mesh/giraff_small.obj"), "giraff_small.obj");
}

// Labelled-giraffe scene: the model turns about its own y axis at
// (0, -1, -14) in front of the eye; 45 degree lens, 16:9. Every vertex stays
// in the picture at every angle, under the caption along the top.
TEST(MeshGiraffe, BigOneFillsMostOfTheFrameAtEveryTurn) {
  const MeshTest::ObjMesh m = Load("mesh/giraff.obj");
  const float tan_half = std::tan(glm::radians(22.5f)), aspect = 1280.0f / 720.0f;
  float lowest = 1.0f, highest = -1.0f;
  for (int degrees = 0; degrees < 360; degrees += 3) {
    const glm::mat4 view = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, -14)),
                                       glm::radians(float(degrees)), glm::vec3(0, 1, 0));
    for (glm::vec3 p : m.positions) {
      const glm::vec3 e = glm::vec3(view * glm::vec4(p, 1.0f));
      const float x = e.x / (-e.z * tan_half * aspect), y = e.y / (-e.z * tan_half);
      ASSERT_TRUE(x > -0.95f && x < 0.95f && y > -0.97f && y < 0.85f)
          << "at " << degrees << " degrees a vertex lands at (" << x << ", " << y << ")";
      lowest = std::min(lowest, y), highest = std::max(highest, y);
    }
  }
  EXPECT_GT(highest - lowest, 1.4f) << "the hero of the scene should fill most of the frame's height";
  // It turns on the spot: the turning axis runs through the animal.
  const Box b = Bounds(m.positions);
  EXPECT_TRUE(b.lo.x < 0 && b.hi.x > 0 && b.lo.z < 0 && b.hi.z > 0);
}

TEST(MeshGiraffe, SmallOneIsOneUnitTallStandingOnTheOrigin) {
  const Box b = Bounds(Load("mesh/giraff_small.obj").positions);
  EXPECT_NEAR(b.Size().y, 1.0f, 0.05f);
  EXPECT_NEAR(b.lo.y, 0.0f, 1e-3f) << "hooves on y = 0, so a placed giraffe stands on its position";
  EXPECT_NEAR(b.lo.x + b.hi.x, 0.0f, 0.02f) << "centred across";
  EXPECT_NEAR(b.lo.z + b.hi.z, 0.0f, 0.1f) << "centred along, so it spins about its middle";
}

// The box room draws its ring of ten inside a cube of side 2: translate to
// the floor's centre c + (0, 0.3, 0), scale 0.8, then each giraffe i turned
// by 36 i degrees about the vertical through c and set 0.5 out. Before they
// rise (position 0) all ten stand within the box's walls and below its rim.
TEST(MeshGiraffe, SmallOnesStandInsideTheBoxBeforeTheyRise) {
  const MeshTest::ObjMesh m = Load("mesh/giraff_small.obj");
  const glm::vec3 c(0.0822f, -0.0765f, -0.0609f);  // the floor's centre
  const glm::vec3 walls_lo(-0.9178f, -0.0765f, -1.0609f), walls_hi(1.0822f, 1.9235f, 0.9391f);
  for (int turn = 0; turn < 360; turn += 10)
    for (int i = 0; i < 10; ++i) {
      glm::mat4 t = glm::translate(glm::mat4(1.0f), c + glm::vec3(0, 0.3f, 0));
      t = glm::scale(t, glm::vec3(0.8f));
      t = glm::translate(t, c);
      t = glm::rotate(t, glm::radians(turn + i * 36.0f), glm::vec3(0, 1, 0));
      t = glm::translate(t, -c);
      t = glm::translate(t, glm::vec3(-0.5f, 0, 0));
      for (glm::vec3 p : m.positions) {
        const glm::vec3 w = glm::vec3(t * glm::vec4(p, 1.0f));
        ASSERT_TRUE(glm::all(glm::greaterThan(w, walls_lo)) && glm::all(glm::lessThan(w, walls_hi)))
            << "giraffe " << i << " at turn " << turn << " pokes through the box at (" << w.x << ", " << w.y << ", " << w.z << ")";
      }
    }
}

// The herd's leader ends its flight turned by exactly 90 degrees about y and
// should then be seen side-on: its length runs across the screen.
TEST(MeshGiraffe, SmallOneIsSideOnAfterAQuarterTurn) {
  const MeshTest::ObjMesh m = Load("mesh/giraff_small.obj");
  const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0));
  std::vector<glm::vec3> turned;
  for (glm::vec3 p : m.positions) turned.push_back(glm::vec3(turn * glm::vec4(p, 1.0f)));
  const glm::vec3 size = Bounds(turned).Size();
  EXPECT_GT(size.x, 2.0f * size.z) << "length across the screen, thin towards the viewer";
}

}  // namespace
