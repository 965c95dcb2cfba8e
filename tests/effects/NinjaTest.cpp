// The ninja: words counted on the beat, flashes every second beat that never
// overlap, the noise flicker of cue 1, and what a frame shows: the upright
// picture, the black words down the left side, the flash and noise passes.
// Runs in a scratch show folder with stand-in media (a glyph is a solid block).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "SignGiraffMedia.h"
#include "effects/Ninja.h"
#include "stage/ActorTimer.h"
#include "support/GLContext.h"
#include "toolkit/StoreState.h"

namespace {

using Effects::Ninja;
using TestSupport::Rgba;

constexpr int screen_width = 1280, screen_height = 720;
// Dark enough that a flash with its glow stays below white.
constexpr Rgba top = {16, 50, 24, 255}, bottom = {12, 16, 60, 255};

// The show's update cadence: update k at show time k x 1000 / 30 ms.
std::int64_t At(int k) { return k * 100 / 3; }

// Beat windows (35 ms, centred half a period after each multiple of the
// interval): every beat at 191 ... 225 ms + 416 j, every second beat at
// 399 ... 433 ms + 832 j.
constexpr std::int64_t beat = 191, beat_period = ActorTimer::beat_period_ms;

class NinjaTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Top half green, bottom half blue: shows the picture is upright.
    TestSupport::WritePng(std::filesystem::current_path() / "img/ninja.png", 16, 16,
                          [](int, int y) { return y < 8 ? top : bottom; });
    registry = std::make_unique<TestSupport::StandInRegistry>(dir);
    ninja = std::make_unique<Ninja>(4);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
  void TearDown() override {
    ninja->CleanUp();
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Utils::StoreState::Reset();
  }

  // One frame as the plain scene draws it: cleared, identity model-view.
  std::vector<std::uint8_t> Frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    ninja->Render();
    return ReadPixels();
  }
  static Rgba Pixel(const std::vector<std::uint8_t>& pixels, int x, int y) {
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * screen_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // The middle of word i, in pixels from the lower left.
  static int WordPixelX(int i) { return static_cast<int>(Ninja::WordX(i) * screen_width / 100); }
  static int WordPixelY(int i) { return static_cast<int>(Ninja::WordY(i) * screen_height / 100); }

  TestSupport::WorkDir dir;
  std::unique_ptr<TestSupport::StandInRegistry> registry;
  std::unique_ptr<Ninja> ninja;  // made once the GL context exists
};

// ---------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------

TEST_F(NinjaTest, EveryUpdateInABeatWindowAddsAWordAndTheCountGoesOnPastTheSentence) {
  struct Case {
    std::vector<std::int64_t> times;
    std::int32_t words;
  };
  const Case cases[] = {
      {{0, 100, 190, 226, 400}, 0},                  // between the windows
      {{0, 191}, 1},                                 // the window's first millisecond
      {{0, 225}, 1},                                 // and its last
      {{0, 191, 224}, 2},                            // one window seen by two updates: two words
      {{0, 200, 607, 1023, 1050, 1439}, 5},          // four windows, the third one twice
  };
  for (const Case& c : cases) {
    Ninja n(4);
    for (std::int64_t t : c.times) n.Update("ninja", 0, t);
    EXPECT_EQ(n.TextCount(), c.words) << "last update at " << c.times.back();
  }

  Ninja n(4);
  for (int j = 0; j < 20; ++j) n.Update("ninja", 0, beat + beat_period * j);
  EXPECT_EQ(n.TextCount(), 20);
}

// Cue 1 from show time 0 at the show's cadence. The flashes begin in the
// second-beat windows at 400 ms (seen again at 433) and 1233 ms; the noise
// follows the 100-ms slots of the time since the running flash began, or of
// the timer's time while none runs.
TEST_F(NinjaTest, TheNoiseFlickersInCueOneOnlyAndTheFlashesRunThreeFramesEverySecondBeat) {
  struct Step {
    int k;  // update number
    bool noise;
    bool blink;
    float brightness;
  };
  const Step steps[] = {
      {0, true, false, 0},       // slot 0 of the timer
      {5, true, false, 0},       // 166 ms: slot 1
      {9, false, false, 0},      // 300 ms: slot 3 is off
      {12, true, true, 0.15f},   // 400: the flash begins, slot 0 of the flash
      {13, true, true, 0.30f},   // 433: the same window again does not restart it
      {14, true, true, 0.45f},
      {15, true, false, 0},      // 500: 100 ms into the flash, slot 1; the flash ends
      {16, false, false, 0},     // 533 ms of the timer: slot 5
      {21, true, false, 0},      // 700: slot 7
      {24, false, false, 0},     // 800: slot 8
      {37, true, true, 0.15f},   // 1233: the next second beat
      {40, true, false, 0},      // 100 ms into it: slot 1, and over
      {41, true, false, 0},      // 1366: slot 13 of the timer
      {44, true, false, 0},      // 1466: slot 14
      {45, false, false, 0},     // 1500: never again from here on the timer's time
      {62, true, true, 0.15f},   // 2066: the flash's own first slots still go through the noise
      {66, false, false, 0},
  };
  for (std::int32_t cue : {1, 0, 2, -1}) {
    Ninja n(4);
    int k = 0;
    for (const Step& s : steps) {
      for (; k <= s.k; ++k) n.Update("ninja", cue, At(k));
      EXPECT_EQ(n.Distort(), s.noise && cue == 1) << "cue " << cue << ", update " << s.k;
      EXPECT_EQ(n.Blink(), s.blink) << "cue " << cue << ", update " << s.k;
      EXPECT_NEAR(n.Brightness(), s.brightness, 1e-5) << "cue " << cue << ", update " << s.k;
    }
  }
}

TEST_F(NinjaTest, AFlashCannotStartWhileAnotherRunsNotEvenOneThatBeganAtTheTimersStart) {
  // The timer starts inside a second-beat window, so the flash begins at its
  // time 0; the next update falls in the same window.
  Ninja n(4);
  const float expected[] = {0.15f, 0.30f, 0.45f, 0.0f};
  const std::int64_t times[] = {399, 432, 465, 499};
  for (int i = 0; i < 4; ++i) {
    n.Update("ninja", 0, times[i]);
    EXPECT_NEAR(n.Brightness(), expected[i], 1e-5) << "at " << times[i];
    EXPECT_EQ(n.Blink(), i < 3) << "at " << times[i];
  }

  // A flash ends at its first update 100 ms or more after it began, even
  // inside the next window; that window's next update starts the next flash.
  Ninja next(4);
  next.Update("ninja", 0, 0);
  next.Update("ninja", 0, 400);
  ASSERT_EQ(next.DistortTime(), 400);
  next.Update("ninja", 0, 1232);
  EXPECT_FALSE(next.Blink());
  EXPECT_EQ(next.DistortTime(), 0);
  next.Update("ninja", 0, 1264);
  EXPECT_TRUE(next.Blink());
  EXPECT_EQ(next.DistortTime(), 1264);
}

// ---------------------------------------------------------------------------
// Render
// ---------------------------------------------------------------------------

TEST_F(NinjaTest, AFrameShowsThePictureUprightWithTheWordsSoFarInBlackDownTheLeftSide) {
  ninja->Load("img/ninja.png");
  ninja->Load("");  // the scene's Load after the window's does nothing
  for (int j = 0; j < 5; ++j) ninja->Update("ninja", 0, beat + beat_period * j);
  ninja->Update("ninja", 0, beat + beat_period * 4 + 100);
  ASSERT_EQ(ninja->TextCount(), 5);
  ASSERT_FALSE(ninja->Blink());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  const std::vector<std::uint8_t> pixels = Frame();

  EXPECT_TRUE(TestSupport::NearRgba(Pixel(pixels, 1000, 600), top)) << "the image's top row at the top";
  EXPECT_TRUE(TestSupport::NearRgba(Pixel(pixels, 1000, 100), bottom));
  for (int i = 0; i < Ninja::num_words; ++i) {
    // Black at 80 % over the picture leaves a fifth of it (less where two
    // glyph quads overlap).
    const Rgba under = WordPixelY(i) >= screen_height / 2 ? top : bottom;
    const Rgba p = Pixel(pixels, WordPixelX(i), WordPixelY(i));
    if (i < 5) {
      for (int c = 0; c < 3; ++c) EXPECT_LE(p[c], std::lround(under[c] * 0.2) + 2) << "word " << i << ", channel " << c;
    } else {
      EXPECT_TRUE(TestSupport::NearRgba(p, under)) << "no word " << i << " yet";
    }
  }
  // "A", word 4, a single glyph 36 pixels wide, stands at 20 % across.
  const Rgba under_a = WordPixelY(4) >= screen_height / 2 ? top : bottom;
  EXPECT_TRUE(TestSupport::NearRgba(Pixel(pixels, WordPixelX(4) - 25, WordPixelY(4)), under_a));
  EXPECT_TRUE(TestSupport::NearRgba(Pixel(pixels, WordPixelX(4) + 35, WordPixelY(4)), under_a));
  EXPECT_EQ(WordPixelX(4), 256);

  // What the frame leaves for the next actor: as before it.
  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(env, GL_DECAL);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NinjaTest, AfterSixteenWordsTheColumnIsCompleteAndMoreBeatsChangeNothing) {
  ninja->Load("img/ninja.png");
  auto column_after = [&](int windows) {
    Ninja n(4);
    n.Load("img/ninja.png");
    for (int j = 0; j < windows; ++j) n.Update("ninja", 0, beat + beat_period * j);
    n.Update("ninja", 0, beat + beat_period * (windows - 1) + 100);
    while (n.Blink()) n.Update("ninja", 0, beat + beat_period * (windows - 1) + 150);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    n.Render();
    n.CleanUp();
    return ReadPixels(screen_width / 3, screen_height);  // the words' third of the screen
  };
  const std::vector<std::uint8_t> sixteen = column_after(16);
  for (int i = 0; i < Ninja::num_words; ++i) {
    const std::uint8_t* p = &sixteen[(static_cast<size_t>(WordPixelY(i)) * (screen_width / 3) + WordPixelX(i)) * 4];
    EXPECT_LT(p[0] + p[1] + p[2], 60) << "word " << i << " is dark";
  }
  // ".", the last word, a single glyph at 15 % across, 3.25 % up.
  const auto at = [&](int x, int y) { return sixteen[(static_cast<size_t>(y) * (screen_width / 3) + x) * 4 + 2]; };
  EXPECT_EQ(WordPixelX(15), 192);
  EXPECT_EQ(WordPixelY(15), 23);
  EXPECT_NEAR(at(192 - 25, 23), bottom[2], 2);
  EXPECT_NEAR(at(192 + 35, 23), bottom[2], 2);
  EXPECT_EQ(column_after(20), sixteen);
}

TEST_F(NinjaTest, AFlashLiftsTheFrameByItsBrightnessAndHidesTheNoiseOfTheSameFrame) {
  ninja->Load("img/ninja.png");
  auto brightness_at = [](const std::vector<std::uint8_t>& pixels, int x, int y) {
    const Rgba p = Pixel(pixels, x, y);
    return (p[0] + p[1] + p[2]) / 3.0;
  };
  // The picture's top half, away from the words, sampled on a grid.
  auto spread = [&](const std::vector<std::uint8_t>& pixels) {
    double lo = 255, hi = 0;
    for (int y = 400; y < screen_height - 40; y += 9)
      for (int x = 620; x < screen_width - 40; x += 9) {
        lo = std::min(lo, brightness_at(pixels, x, y));
        hi = std::max(hi, brightness_at(pixels, x, y));
      }
    return hi - lo;
  };

  ninja->Update("ninja", 1, At(0));
  ASSERT_TRUE(ninja->Distort());
  ASSERT_FALSE(ninja->Blink());
  EXPECT_GT(spread(Frame()), 60) << "white noise";

  int k = 1;
  for (; k <= 9; ++k) ninja->Update("ninja", 1, At(k));
  ASSERT_FALSE(ninja->Distort());
  const std::vector<std::uint8_t> plain = Frame();
  EXPECT_LT(spread(plain), 3) << "the plain picture";

  for (; k <= 12; ++k) ninja->Update("ninja", 1, At(k));
  ASSERT_TRUE(ninja->Blink() && ninja->Distort());
  const std::vector<std::uint8_t> first = Frame();
  EXPECT_LT(spread(first), 3) << "the flash pass clears what the noise pass drew";
  for (; k <= 14; ++k) ninja->Update("ninja", 1, At(k));
  ASSERT_NEAR(ninja->Brightness(), 0.45f, 1e-5);
  const std::vector<std::uint8_t> third = Frame();

  EXPECT_GT(brightness_at(first, 1000, 600), brightness_at(plain, 1000, 600) + 0.15 * 255 - 2);
  EXPECT_NEAR(brightness_at(third, 1000, 600) - brightness_at(first, 1000, 600), 0.30 * 255, 2)
      << "0.45 against 0.15";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
