// Real flash frames of "storgiraff" and "ninja": the show's own shared
// resources and media, the actor played into a beat flash, drawn once
// through the two-pass glow the show uses and once through the single-pass
// "blink_screen". The two frames may differ by one step of 255 per channel
// at most.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "effects/Giraff.h"
#include "effects/Ninja.h"
#include "show/SharedResources.h"
#include "support/EffectFixtures.h"
#include "toolkit/FBO.h"
#include "toolkit/SharedData.h"

namespace {

using Utils::SharedData;

class FlashFrames : public TestSupport::EffectTest {
 protected:
  // One frame of `actor` as its scene draws it.
  std::vector<std::uint8_t> Frame(Actor& actor) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    actor.Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return ReadPixels();
  }
};

// The largest difference of any channel of any pixel, and where.
void ExpectWithinOneStep(const std::vector<std::uint8_t>& one, const std::vector<std::uint8_t>& two) {
  int most = 0;
  size_t where = 0;
  for (size_t i = 0; i < one.size(); ++i)
    if (std::abs(int(one[i]) - int(two[i])) > most) most = std::abs(int(one[i]) - int(two[i])), where = i;
  EXPECT_LE(most, 1) << "channel " << where % 4 << " at " << (where / 4) % 1280 << ", " << (where / 4) / 1280;
}

TEST_F(FlashFrames, StorgiraffsTwoPassGlowIsTheSinglePassFrameWithinOneStep) {
  TestSupport::ScopedWorkingDir run(KETTLE_RUN_DIR);
  StarterKit::LoadSharedResources();
  ASSERT_TRUE(SharedData::GetShader(Utils::FBO::blink_vertical_pass));
  ASSERT_TRUE(SharedData::GetShader(Utils::FBO::blink_horizontal_pass));
  TestSupport::LoadShowProjection();
  Effects::Giraff giraffe(1);
  giraffe.Load("mesh/giraff.obj");

  // As in the show: labels hang on cue 0 for a while, then cue 1 flashes on
  // the beat; the frame is taken well into a flash, with labels on screen.
  std::int64_t t = 26624;
  for (; t < 36608; t += 33) giraffe.Update("storgiraff", 0, t);
  for (; !(giraffe.Blink() && giraffe.Brightness() >= 0.2f); t += 33) {
    ASSERT_LT(t, 40000) << "no flash in cue 1";
    giraffe.Update("storgiraff", 1, t);
  }
  ASSERT_GT(giraffe.RenderLabelNum(), 3);

  const std::vector<std::uint8_t> two = Frame(giraffe);
  SharedData::Init();  // the giraffe keeps its programs; the two-pass pair is gone
  const std::vector<std::uint8_t> one = Frame(giraffe);
  giraffe.CleanUp();

  ExpectWithinOneStep(one, two);

  // The frame holds a real picture: glowing parts and parts the flash only lifts.
  int saturated = 0, lifted = 0;
  for (size_t i = 0; i < one.size(); i += 4) {
    saturated += one[i] == 255 && one[i + 1] == 255;
    lifted += one[i] < 200;
  }
  EXPECT_GT(saturated, 1000);
  EXPECT_GT(lifted, 100000);
}

// The ninja's light picture: most of it turns white under the glow, which
// the two passes draw without gathering; the sun and the giraffe keep their
// colours.
TEST_F(FlashFrames, TheNinjasTwoPassGlowIsTheSinglePassFrameWithinOneStep) {
  TestSupport::ScopedWorkingDir run(KETTLE_RUN_DIR);
  StarterKit::LoadSharedResources();
  TestSupport::LoadShowProjection();
  Effects::Ninja ninja(4);
  ninja.Load("img/ninja.png");
  std::int64_t t = 0;
  for (; !(ninja.Blink() && ninja.Brightness() >= 0.1f); t += 33) {
    ASSERT_LT(t, 5000) << "no flash";
    ninja.Update("ninja", 1, t);
  }

  const std::vector<std::uint8_t> two = Frame(ninja);
  SharedData::Init();
  const std::vector<std::uint8_t> one = Frame(ninja);
  ninja.CleanUp();
  ExpectWithinOneStep(one, two);

  int white = 0, coloured = 0;
  for (size_t i = 0; i < one.size(); i += 4) {
    white += one[i] == 255 && one[i + 1] == 255 && one[i + 2] == 255;
    coloured += one[i + 2] < 128;
  }
  EXPECT_GT(white, 1280 * 720 / 2) << "most of it white";
  EXPECT_GT(coloured, 10000) << "the sun and the giraffe";
}

}  // namespace
