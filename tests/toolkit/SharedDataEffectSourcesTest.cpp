// The isosurface and tunnel sources drawn on the real GL: one tetrahedron cut
// at the iso level, and tunnel quads faded, streamed and swung.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "support/GLContext.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"

namespace {

using Utils::ShaderProgram;
using Utils::SharedData;

// Screen box of every pixel whose green is above zero; empty when none is.
struct Box {
  int x0 = 1280, y0 = 720, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};

Box LitBox(const std::vector<std::uint8_t>& pixels) {
  Box b;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if (pixels[(static_cast<size_t>(y) * 1280 + x) * 4 + 1] > 0) {
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

class EffectSourcesTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    program = std::make_unique<ShaderProgram>();  // needs the context SetUp made current
  }
  void TearDown() override {
    glUseProgram(0);
    program->Delete();
  }
  std::unique_ptr<ShaderProgram> program;
};

// ---------------------------------------------------------------- isosurface

class IsosurfaceSourceTest : public EffectSourcesTest {
 protected:
  void SetUp() override {
    EffectSourcesTest::SetUp();
    program->LoadFromString(SharedData::isosurface_vert, GL_VERTEX_SHADER);
    program->LoadFromString(SharedData::isosurface_frag, GL_FRAGMENT_SHADER);
    program->LoadFromString(SharedData::isosurface_geom, GL_GEOMETRY_SHADER);
    program->SetAttribLocation("vPosition", 0);
    program->SetAttribLocation("vColor", 1);
    program->Link();
    ASSERT_TRUE(program->IsLinked());
    program->Use();
    program->SetUniform("modelview", glm::mat4(1.0f));
    program->SetUniform("projection", glm::mat4(1.0f));
    program->SetUniform("incolor", glm::vec4(0.2f, 0.1f, 0.0f, 1.0f));
    // At 60 degrees to the normal the diffuse term is one half.
    program->SetUniform("lightPosition", glm::vec3(std::sqrt(3.0f) / 2.0f, 0.0f, 0.5f));
  }

  // One tetrahedron in clip space facing the viewer; every gradient points at the viewer.
  void Draw(std::array<float, 4> field, float isovalue) {
    static const float corners[4][3] = {{0.0f, 0.0f, 0.5f}, {-0.8f, -0.8f, 0.0f}, {0.8f, -0.8f, 0.0f},
                                        {0.0f, 0.8f, 0.0f}};
    glClear(GL_COLOR_BUFFER_BIT);
    program->SetUniform("isovalue", isovalue);
    glBegin(GL_LINES_ADJACENCY);
    for (int v = 0; v < 4; ++v) {
      glVertexAttrib4f(1, 0.0f, 0.0f, 1.0f, field[v]);
      glVertexAttrib3f(0, corners[v][0], corners[v][1], corners[v][2]);
    }
    glEnd();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
};

TEST_F(IsosurfaceSourceTest, CutsTheTetrahedronWhereTheFieldCrossesTheLevel) {
  struct Case {
    const char* what;
    std::array<float, 4> field;
    float isovalue;
    Box box;  // x0 y0 x1 y1 of the cut, empty for none
  };
  // Corner 0 alone above: a triangle through the edge points 0-1, 0-3, 0-2;
  // halfway at level 0.5 (x and y within +-0.4), a quarter of the way at 0.75.
  // Corners 0 and 1 above: a quad from (0.4, -0.4) down to (0, -0.8).
  const Case cases[] = {
      {"corner 0 above, level 0.5", {1, 0, 0, 0}, 0.5f, {384, 216, 895, 503}},
      {"all but corner 0 above, level 0.5", {0, 1, 1, 1}, 0.5f, {384, 216, 895, 503}},
      {"corner 0 above, level 0.75", {1, 0, 0, 0}, 0.75f, {512, 288, 767, 431}},
      {"all but corner 0 above, level 0.25", {0, 1, 1, 1}, 0.25f, {512, 288, 767, 431}},
      {"corners 0 and 1 above", {1, 1, 0, 0}, 0.5f, {384, 72, 895, 503}},
      {"corners 2 and 3 above", {0, 0, 1, 1}, 0.5f, {384, 72, 895, 503}},
      {"all below", {0, 0, 0, 0}, 0.5f, {}},
      {"all above", {1, 1, 1, 1}, 0.5f, {}},
      {"level equal to every value is not above it", {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f, {}},
  };
  for (const Case& c : cases) {
    Draw(c.field, c.isovalue);
    const Box b = LitBox(ReadPixels());
    if (c.box.Empty()) {
      EXPECT_TRUE(b.Empty()) << c.what;
      continue;
    }
    EXPECT_NEAR(b.x0, c.box.x0, 2) << c.what;
    EXPECT_NEAR(b.y0, c.box.y0, 2) << c.what;
    EXPECT_NEAR(b.x1, c.box.x1, 2) << c.what;
    EXPECT_NEAR(b.y1, c.box.y1, 2) << c.what;
  }
}

TEST_F(IsosurfaceSourceTest, ColourIsTheInputColourLiftedByTheDiffuseTerm) {
  Draw({1, 0, 0, 0}, 0.5f);
  const auto p = ReadPixel(640, 300);
  EXPECT_NEAR(p[0], 0.7 * 255, 1.5);
  EXPECT_NEAR(p[1], 0.6 * 255, 1.5);
  EXPECT_NEAR(p[2], 0.5 * 255, 1.5);
}

// ---------------------------------------------------------------- tunnel

class TunnelSourceTest : public EffectSourcesTest {
 protected:
  void SetUp() override {
    EffectSourcesTest::SetUp();
    program->LoadFromString(SharedData::tunnel_vert, GL_VERTEX_SHADER);
    program->LoadFromString(SharedData::tunnel_frag, GL_FRAGMENT_SHADER);
    program->SetAttribLocation("vPosition", 0);
    program->SetAttribLocation("vTexCoord", 3);
    program->SetAttribLocation("vNormal", 2);
    program->Link();
    ASSERT_TRUE(program->IsLinked());

    // Two texels: red on the left half, green on the right; repeating.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    program->Use();
    program->SetUniform("modelview", glm::mat4(1.0f));
    program->SetUniform("projection", glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -100.0f, 100.0f));
  }
  void TearDown() override {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    EffectSourcesTest::TearDown();
  }

  // A 2 x 2 square about (0, 0) at model depth z; the texture spans it once.
  void Square(float z, float normal, int time, int rotate) {
    glClear(GL_COLOR_BUFFER_BIT);
    program->SetUniform("time", time);
    program->SetUniform("rotate", rotate);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
      glVertexAttrib3f(2, normal, normal, normal);
      glVertexAttrib2f(3, (c[0] + 1) / 2, (c[1] + 1) / 2);
      glVertexAttrib3f(0, c[0], c[1], z);
    }
    glEnd();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  GLuint texture = 0;
};

TEST_F(TunnelSourceTest, NearWallsShowTheStreamingTextureAndFarWallsAreBlack) {
  Square(0.0f, 0.0f, 0, 0);
  EXPECT_EQ(ReadPixel(620, 360)[0], 255) << "left half red";
  EXPECT_EQ(ReadPixel(660, 360)[1], 255) << "right half green";

  Square(0.0f, 0.0f, 750, 0);  // half a repeat later the halves have swapped
  EXPECT_EQ(ReadPixel(620, 360)[1], 255);
  EXPECT_EQ(ReadPixel(660, 360)[0], 255);

  Square(-6.0f, 0.0f, 0, 0);
  const auto far = ReadPixel(640, 360);
  EXPECT_EQ(far[0] + far[1] + far[2], 0) << "beyond depth 5 the walls are black";

  Square(-6.0f, 50.0f, 0, 0);  // the normal term adds a hundredth of the normal
  EXPECT_NEAR(ReadPixel(640, 360)[2], 128, 1);
}

TEST_F(TunnelSourceTest, FarEndSwingsOnACircleOfRadiusSixAboutMinusOneZero) {
  struct Case {
    const char* what;
    float z;
    int time, rotate;
    glm::vec2 centre;  // in model units: 64 pixels across and 36 up per unit
  };
  const float quarter_turn_ms = 1500.0f * 3.14159265f / 2.0f;
  const Case cases[] = {
      {"no swing", -20.0f, 0, 0, {0, 0}},
      {"swinging, time 0", -20.0f, 0, 1, {5, 0}},
      {"swinging, a quarter turn", -20.0f, static_cast<int>(quarter_turn_ms), 1, {-1, 6}},
      {"swinging, but not the far end", -10.0f, 0, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    Square(c.z, 100.0f, c.time, c.rotate);  // far walls are lit by the normal term only
    const Box b = LitBox(ReadPixels());
    ASSERT_FALSE(b.Empty()) << c.what;
    EXPECT_NEAR((b.x0 + b.x1 + 1) / 2.0, 640 + 64 * c.centre.x, 1.5) << c.what;
    EXPECT_NEAR((b.y0 + b.y1 + 1) / 2.0, 360 + 36 * c.centre.y, 1.5) << c.what;
  }
}

}  // namespace
