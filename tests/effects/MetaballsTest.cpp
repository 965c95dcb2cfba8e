// The four blobs: their field, their steps along the circles (per update,
// not per millisecond), and what each update sends to the GL: the field block
// and the settings, nothing else.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <vector>

#include "effects/Metaball.h"
#include "effects/Metaballs.h"
#include "support/EffectFixtures.h"
#include "toolkit/vbo/VertexBufferObjectAttrib.h"

namespace {

using Effects::Metaball;
using Effects::Metaballs;
using MetaballsTest = TestSupport::EffectTest;

TEST(Metaball, ValueFallsWithTheSquaredDistanceAndIsOneAtTheCentre) {
  const Metaball ball({1, 2, 3}, 0.2f);
  struct Case {
    glm::vec3 at;
    float value;
  };
  const Case cases[] = {{{1, 2, 3}, 1.0f},  // not a division by zero
                        {{2, 2, 3}, 0.2f},
                        {{1, 2, 3.5f}, 0.8f},
                        {{1, 4, 3}, 0.05f},
                        {{0, 1, 2}, 0.2f / 3}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ball.GetValue(c.at.x, c.at.y, c.at.z), c.value) << c.at.x << c.at.y << c.at.z;
}

TEST_F(MetaballsTest, BallsStepAlongTheirCirclesOncePerUpdate) {
  Metaballs balls(0);
  const glm::vec3 start[4] = {{0.5f, 0, 1}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {-0.5f, -0.5f, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(balls.Balls()[i].Center(), start[i]) << "ball " << i;
    EXPECT_EQ(balls.Balls()[i].Diam(), 0.2f) << "ball " << i;
  }
  EXPECT_FLOAT_EQ(balls.GetValue(0.5f, 0, 1), 1.0f + 0.2f / 2.0f + 0.2f / 1.5f + 0.2f / 2.25f);
  balls.Load("");

  // The same time twice moves twice; then 1.5 s later, one step at the new phase.
  balls.Update("egg", 0, 0);
  balls.Update("egg", 0, 0);
  balls.Update("egg", 0, 1500);
  for (int i = 0; i < 4; ++i) {
    const double a0 = 2 * i, a1 = 2 * i + 1.5;
    const glm::vec3 c = balls.Balls()[i].Center();
    EXPECT_NEAR(c.x, start[i].x + 2 * std::cos(a0) / 50 + std::cos(a1) / 50, 1e-6) << "ball " << i;
    EXPECT_NEAR(c.y, start[i].y + 2 * std::sin(a0) / 50 + std::sin(a1) / 50, 1e-6) << "ball " << i;
    EXPECT_EQ(c.z, start[i].z) << "ball " << i;
  }

  // The field follows the balls.
  for (int index : {0, 12345, balls.getVind(20, 20, 10), 31999}) {
    const glm::vec3 p = balls.Position(index);
    EXPECT_FLOAT_EQ(balls.FieldRecord(index).w, balls.GetValue(p.x, p.y, p.z)) << "point " << index;
  }
  balls.CleanUp();
}

TEST_F(MetaballsTest, UpdateResendsTheFieldBlockOnly) {
  Metaballs balls(0);
  balls.Load("");
  const GLuint vertex_buffer = balls.Buffer()->BufferIds().at(0);
  const GLuint index_buffer = balls.Buffer()->BufferIds().at(1);
  const std::size_t position_bytes = 3 * 32000 * sizeof(float), field_bytes = 4 * 32000 * sizeof(float);
  const std::size_t index_bytes = 623808 * sizeof(std::uint16_t);

  // Marks in the GL's positions and indices: an update that re-sent them would wipe them.
  const std::vector<std::uint8_t> mark_positions(position_bytes, 0xA5), mark_indices(index_bytes, 0x5A);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, position_bytes, mark_positions.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, mark_indices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  const std::vector<float> before(balls.Vertices().begin() + 96000, balls.Vertices().end());
  balls.Update("egg", 0, 0);
  const std::vector<float> after(balls.Vertices().begin() + 96000, balls.Vertices().end());
  ASSERT_NE(before, after) << "the balls moved, so the field changed";

  const auto vertex_bytes = TestSupport::BufferBytes(vertex_buffer, position_bytes + field_bytes);
  EXPECT_EQ(std::memcmp(vertex_bytes.data(), mark_positions.data(), position_bytes), 0) << "positions re-sent";
  EXPECT_EQ(std::memcmp(vertex_bytes.data() + position_bytes, after.data(), field_bytes), 0)
      << "the GL does not hold the new field";
  const auto indices = TestSupport::BufferBytes(index_buffer, index_bytes);
  EXPECT_EQ(std::memcmp(indices.data(), mark_indices.data(), index_bytes), 0) << "indices re-sent";
  balls.CleanUp();
}

TEST_F(MetaballsTest, SettingsShowFromTheNextUpdate) {
  // A colour set after an update waits for the next one.
  Metaballs balls(0);
  balls.Load("");
  balls.SetLightPos({0, 0, -1});  // away from the viewer: no diffuse term
  TestSupport::LoadShowProjection();
  auto centre = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -10);
    balls.Render();
    return ReadPixel(640, 360);
  };
  balls.SetColor({0.0f, 0.5f, 0.0f, 1.0f});
  balls.Update("egg", 0, 0);
  balls.SetColor({0.0f, 0.0f, 0.5f, 1.0f});
  auto p = centre();
  EXPECT_NEAR(p[1], 128, 1);
  EXPECT_EQ(p[2], 0);
  balls.Update("egg", 0, 33);
  p = centre();
  EXPECT_EQ(p[1], 0);
  EXPECT_NEAR(p[2], 128, 1);
  balls.CleanUp();
}

}  // namespace
