// The giraffe ring: each object placed at (-0.5 - x / 2, height, 0), then
// turned about the vertical axis through the centre point, 36 degrees after
// the one before; read from the transforms and from the pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "effects/GiraffeSwarm.h"
#include "support/EffectFixtures.h"
#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/Texture.h"

namespace {

using TestSupport::NearMatrix;

class GiraffeSwarmTest : public TestSupport::MeshEffectTest {
 protected:
  std::unique_ptr<Effects::GiraffeSwarm> Ring(int count, const glm::vec3& centre, const glm::vec3& pos) {
    auto ring = std::make_unique<Effects::GiraffeSwarm>(0, count, nullptr, mesh, centre);
    ring->Load("");
    for (int i = 0; i < count; ++i) ring->SetObjectData(i, pos, {0, 0, 0});
    return ring;
  }
};

TEST_F(GiraffeSwarmTest, TenObjectsStand36DegreesApartAboutTheCentre) {
  const glm::vec3 centre(0.0822f, -0.0765f, -0.0609f);
  const float turn = 15.0f;
  auto ring = Ring(10, centre, {0, 0, 0});
  ring->Render(turn);
  ASSERT_EQ(mesh->draws.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    glm::mat4 expected = glm::translate(glm::mat4(1), centre);
    expected = glm::rotate(expected, glm::radians(turn + 36.0f * i), glm::vec3(0, 1, 0));
    expected = glm::translate(expected, -centre);
    expected = glm::translate(expected, {-0.5f, 0, 0});
    EXPECT_TRUE(NearMatrix(mesh->draws[i], expected)) << "giraffe " << i;

    // Where the mesh's origin lands: (-0.5, 0, 0) turned about the vertical
    // axis through the centre, so all on one circle about that axis.
    const glm::vec3 at(mesh->draws[i] * glm::vec4(0, 0, 0, 1));
    const glm::vec2 from_axis(at.x - centre.x, at.z - centre.z);
    const glm::vec2 unturned(-0.5f - centre.x, -centre.z);
    EXPECT_NEAR(glm::length(from_axis), glm::length(unturned), 1e-5) << "giraffe " << i;
    EXPECT_NEAR(at.y, 0.0f, 1e-5) << "giraffe " << i;
    const float turned = glm::degrees(std::atan2(unturned.y, unturned.x) - std::atan2(from_axis.y, from_axis.x));
    EXPECT_NEAR(std::remainder(turned - (turn + 36.0f * i), 360.0f), 0.0f, 1e-3) << "giraffe " << i;
  }
}

TEST_F(GiraffeSwarmTest, PositionsPushOutAndLiftTheRestIsNotUsed) {
  const glm::vec3 centre(0, 0, 0);
  auto ring = Ring(3, centre, {2, 1.5f, 9});  // z is not used
  ring->SetObjectData(1, {2, 1.5f, 9}, {0, 0, 0}, {1, 0, 0}, 70);  // nor the object's own turn
  ring->Kill(2);                                                    // dead ones are drawn too
  ring->Render(0);
  ASSERT_EQ(mesh->draws.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 at(mesh->draws[i] * glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(std::hypot(at.x, at.z), 1.5f, 1e-5) << "0.5 + x / 2 from the axis, giraffe " << i;
    EXPECT_NEAR(at.y, 1.5f, 1e-5) << "at its height, giraffe " << i;
  }
  EXPECT_TRUE(NearMatrix(mesh->draws[0], glm::translate(glm::mat4(1), {-1.5f, 1.5f, 0}))) << "no turn at index 0";
}

TEST_F(GiraffeSwarmTest, TheRingShowsTenObjectsOnACircleFromAbove) {
  const float view = 1.0f;
  TestSupport::LoadTopDownView(view);
  auto tex = TestSupport::WhiteTexture();
  glEnable(GL_TEXTURE_2D);
  auto ring = std::make_unique<Effects::GiraffeSwarm>(0, 10, tex, mesh, glm::vec3(0));
  ring->Load("");
  for (int i = 0; i < 10; ++i) ring->SetObjectData(i, {0, 0, 0}, {0, 0, 0});
  const float turn = 10.0f;
  ring->Render(turn);

  // A turn by a about y takes (-0.5, 0, 0) to (-0.5 cos a, 0, 0.5 sin a).
  const auto white = TestSupport::Rgba{255, 255, 255, 255};
  for (int i = 0; i < 10; ++i) {
    for (float offset : {0.0f, 18.0f}) {
      const float a = glm::radians(turn + 36.0f * i + offset);
      const glm::ivec2 p = TestSupport::TopDownPixel(view, -0.5f * std::cos(a), 0.5f * std::sin(a));
      const auto pixel = ReadPixel(p.x, p.y);
      if (offset == 0)
        EXPECT_TRUE(TestSupport::NearRgba(pixel, white)) << "giraffe " << i;
      else
        EXPECT_EQ(pixel[0], 0) << "the gap after giraffe " << i;
    }
  }
  const glm::ivec2 middle = TestSupport::TopDownPixel(view, 0, 0);
  EXPECT_EQ(ReadPixel(middle.x, middle.y)[0], 0) << "the ring is hollow";
}

}  // namespace
