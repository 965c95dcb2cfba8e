// The smoke: all puffs start at one source and drift upwards, short-lived for
// the first five seconds of its own clock and ten times longer-lived after.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <stdexcept>
#include <string>

#include "effects/Smoke.h"
#include "support/EffectFixtures.h"
#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/Texture.h"

namespace {

// The fixture writes a 4 x 4 grey PNG at alpha 128, after the base set-up has run.
class SmokeTest : public TestSupport::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    TestSupport::WritePng(image, 4, 4, [](int, int) { return TestSupport::Rgba{200, 200, 200, 128}; });
  }
  TestSupport::ScratchDir dir;
  // The path is built from dir, which is declared first and is therefore constructed before this
  // initialiser runs.
  const std::string image = (dir / "smoke.png").string();
};

TEST_F(SmokeTest, PuffsStartAtTheSourceAndDriftUpwards) {
  // The second argument is the puff count; the test expects 3000 particles.
  Effects::Smoke smoke(0, 3000, image);
  // The particle texture comes from the file given to the constructor, not from the string passed
  // to Load.
  smoke.Load("ignored");
  EXPECT_TRUE(smoke.IsLoaded());
  ASSERT_NE(smoke.ParticleTexture(), nullptr) << "made from the constructor's file";
  EXPECT_TRUE(glIsTexture(smoke.ParticleTexture()->Id()));
  EXPECT_EQ(smoke.PointSize(), 40.0f);
  EXPECT_EQ(smoke.DimFactor(), 0.0001f);
  EXPECT_EQ(smoke.Aging(), 0.1f);
  const glm::vec3 source(-0.5f, -0.376f, -0.76f);
  ASSERT_EQ(smoke.Particles().size(), 3000u);
  float max_rise = 0;
  for (std::size_t i = 0; i < smoke.Particles().size(); ++i) {
    const auto& v = smoke.Particles()[i];
    const auto& d = smoke.GetParticleData()[i];
    ASSERT_EQ(v.Position, source) << "puff " << i;
    ASSERT_EQ(v.Color, glm::vec4(0.1f)) << "puff " << i;
    const glm::vec3& s = d.Dir();
    // Each puff drifts almost straight up: x and z stay within ±0.001, and y lies in [0, 0.024).
    ASSERT_TRUE(s.x >= -0.001f && s.x < 0.001f && s.y >= 0 && s.y < 0.024f && s.z >= -0.001f && s.z < 0.001f)
        << "puff " << i << " drifts " << s.x << ", " << s.y << ", " << s.z;
    ASSERT_TRUE(d.Life() >= -10 && d.Life() < 10);
    max_rise = std::max(max_rise, s.y);
  }
  // A largest rise above 0.023 shows the upward speeds spread over nearly the whole range.
  EXPECT_GT(max_rise, 0.023f);
}

TEST_F(SmokeTest, AgeingSlowsTenfoldOnceItsClockIsPastFiveSeconds) {
  Effects::Smoke smoke(0, 10, image);
  smoke.Load("");
  struct Step {
    std::int64_t show_time;
    float aging;
  };
  // Its clock starts at its first update (show time 20000).
  for (const Step& s : {Step{20000, 0.1f}, Step{23000, 0.1f}, Step{25000, 0.1f}, Step{25001, 0.01f},
                        Step{30000, 0.01f}, Step{25002, 0.01f}}) {
    smoke.Update("rariru", 0, s.show_time);
    EXPECT_EQ(smoke.Aging(), s.aging) << "at show time " << s.show_time;
  }
}

TEST_F(SmokeTest, AMissingImageIsReportedWithItsName) {
  Effects::Smoke smoke(0, 10, (dir / "no_such_smoke.png").string());
  try {
    smoke.Load("");
    FAIL() << "loading without the image went on";
  } catch (const std::runtime_error& e) {
    // The error message must name the missing file.
    EXPECT_NE(std::string(e.what()).find("no_such_smoke.png"), std::string::npos) << e.what();
  }
}

}  // namespace
