// The star field: where its stars lie and how they shine, that every load
// scatters new stars into a new buffer, and that they show on screen.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "effects/Stars.h"
#include "support/EffectFixtures.h"
#include "support/GLContext.h"
#include "toolkit/Texture.h"

namespace {

// The star field lives in a unique_ptr so that it is built in SetUp rather than when the fixture
// is constructed.
class StarsTest : public TestSupport::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();  // the context comes first
    // The second argument is the star count; the test expects 1000 stars.
    star_field = std::make_unique<Effects::Stars>(666, 1000, TestSupport::WhiteTexture());
  }
  std::unique_ptr<Effects::Stars> star_field;
  Effects::Stars& stars() { return *star_field; }
};

TEST_F(StarsTest, StarsFillTheirSlabWithGreyBlueColours) {
  stars().Load("");
  EXPECT_EQ(stars().PointSize(), 5.5f);
  EXPECT_EQ(stars().Aging(), 0.005f);
  EXPECT_EQ(stars().DimFactor(), 0.1f);
  ASSERT_EQ(stars().Particles().size(), 1000u);
  int steady = 0;
  for (std::size_t i = 0; i < stars().Particles().size(); ++i) {
    const auto& v = stars().Particles()[i];
    const auto& d = stars().GetParticleData()[i];
    const glm::vec3& p = v.Position;
    // Stars lie in a slab with x and y in [-8, 8) and z in (-30, -6].
    ASSERT_TRUE(p.x >= -8 && p.x < 8 && p.y >= -8 && p.y < 8 && p.z > -30 && p.z <= -6)
        << "star " << i << " at " << p.x << ", " << p.y << ", " << p.z;
    const glm::vec4& c = v.Color;
    // Every channel stays below 0.7, with blue starting highest (0.56) and red lowest (0.21);
    // alpha lies in [0.5, 1).
    ASSERT_TRUE(c.r >= 0.21f && c.r < 0.7f && c.g >= 0.49f && c.g < 0.7f && c.b >= 0.56f && c.b < 0.7f &&
                c.a >= 0.5f && c.a < 1.0f)
        << "star " << i << " colour " << c.r << ", " << c.g << ", " << c.b << ", " << c.a;
    ASSERT_EQ(d.Dir(), glm::vec3(0.0f)) << "stars never move";
    ASSERT_TRUE(d.Life() >= -10 && d.Life() < 10);
    // A star whose life is at most the ageing step counts as steady. Between 400 and 600 of the
    // 1000 stars should be steady.
    steady += d.Life() <= stars().Aging();
  }
  EXPECT_GT(steady, 400) << "about half shine steadily";
  EXPECT_LT(steady, 600);
}

TEST_F(StarsTest, SteadyStarsKeepShiningTheOthersFadeInPlace) {
  stars().Load("");
  // These are copies, so the starting state survives the updates that change the field in place.
  const std::vector<VBO::VertexVC> start = stars().Particles();
  const std::vector<Effects::ParticleData> start_data = stars().GetParticleData();
  const int updates = 40;
  // 40 updates, spaced 33 ms apart, run from show time 0 to 1287.
  for (int u = 0; u < updates; ++u) stars().Update("rariru", 0, 33 * u);
  int steady = 0, fading = 0;
  for (std::size_t i = 0; i < start.size(); ++i) {
    const auto& now = stars().Particles()[i];
    const float life = start_data[i].Life();
    ASSERT_EQ(now.Position, start[i].Position) << "star " << i;
    // A life of at most 0.005, the ageing step, means the star shines steadily.
    if (life <= 0.005f) {
      ++steady;
      ASSERT_EQ(now.Color, start[i].Color) << "star " << i << " of life " << life << " shines steadily";
    } else if (life > updates * 0.005f) {
      ++fading;
      // After 40 updates, alpha should be 40 × 0.01 = 0.4 below its starting value.
      ASSERT_NEAR(now.Color.a, start[i].Color.a - updates * 0.01f, 1e-4) << "star " << i << " fades 0.01 per update";
    }
  }
  EXPECT_GT(steady, 0);
  EXPECT_GT(fading, 0);
}

TEST_F(StarsTest, EveryLoadScattersNewStarsIntoANewBuffer) {
  stars().Load("");
  const std::vector<VBO::VertexVC> first = stars().Particles();
  // The first buffer id is kept so the test can check it has been deleted after the reload.
  const GLuint first_buffer = stars().Buffer()->BufferIds().at(0);
  stars().Load("");  // the second scene that holds the star field
  const GLuint second_buffer = stars().Buffer()->BufferIds().at(0);
  EXPECT_FALSE(glIsBuffer(first_buffer)) << "the previous buffer is released";
  EXPECT_TRUE(glIsBuffer(second_buffer));
  EXPECT_NE(stars().Particles()[0].Position, first[0].Position);
  EXPECT_EQ(stars().PointSize(), 5.5f);
}

TEST_F(StarsTest, StarsShowAsSmallDots) {
  // The show projection must be in place before Render for the dots to land on screen.
  TestSupport::LoadShowProjection();
  glEnable(GL_TEXTURE_2D);
  stars().Load("");
  stars().Update("rariru", 0, 0);
  stars().Render();
  const auto pixels = ReadPixels();
  int lit = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // Byte i + 2 is blue in RGBA order; pixels with no blue are background.
    if (pixels[i + 2] == 0) continue;
    ++lit;
    // Blue at least 0.56 times alpha at least 0.49: each dot is a whole star.
    ASSERT_GE(pixels[i + 2], 68) << "pixel " << i / 4;
  }
  // Between 300 and 20000 lit pixels, out of the whole screen.
  EXPECT_GT(lit, 300);
  EXPECT_LT(lit, 20000) << "small dots, not a haze";
}

}  // namespace
