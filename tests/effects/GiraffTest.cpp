// The labelled giraffe: labels and turns counted on the beat, the flash and
// the flicker sharing one start time, and what a frame leaves on the screen
// and in the GL state. Runs in a scratch show folder with stand-in media.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "SignGiraffMedia.h"
#include "effects/Giraff.h"
#include "support/GLContext.h"
#include "toolkit/StoreState.h"

namespace {

using Effects::Giraff;
using TestSupport::Rgba;

constexpr int screen_width = 1280, screen_height = 720;
constexpr Rgba skin_colour = {200, 60, 40, 255};
constexpr Rgba caption = {247, 237, 184, 255};  // (0.97, 0.93, 0.72) on white glyphs
constexpr std::uint8_t label_grey = 230;        // 0.9

// Every second beat's window starts at show time 399 + 832 j: 416 ms beats,
// a 35 ms window centred half a period after each multiple of two beats.
constexpr std::int64_t second_beat = 399, two_beats = 832;

// A square from (3, 0, 0) to (5, 2, 0) facing the viewer, off the labels' axis.
const char* const mesh_text =
    "v 3 0 0\nv 5 0 0\nv 5 2 0\nv 3 2 0\n"
    "vn 0 0 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";

// Seven short vertical labels on the model's turning axis (x = z = 0), so
// they stay put while the giraffe turns; label 0's middle text is blank.
const char* const labels_text =
    "0 -2.6 0/0 -2.2 0@A/ /C\n"
    "0 -1.6 0/0 -1.2 0@L/L/L\n"
    "0 -0.6 0/0 -0.2 0@L/L/L\n"
    "0 0.4 0/0 0.8 0@L/L/L\n"
    "0 1.4 0/0 1.8 0@L/L/L\n"
    "0 2.4 0/0 2.8 0@L/L/L\n"
    "0 3.4 0/0 3.8 0@L/L/L\n";

class GiraffTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    dir.Write("mesh/giraff.obj", mesh_text);
    dir.Write("data/giraff_labels.txt", labels_text);
    dir.Picture("img/giraffpels.png", 8, 8, skin_colour);
    registry = std::make_unique<TestSupport::StandInRegistry>(dir);
    giraff = std::make_unique<Giraff>(1);
    // One model unit is 80 pixels; the model's origin lands 80 pixels below
    // the middle of the screen (the giraffe stands at y = -1).
    glMatrixMode(GL_PROJECTION);
    glOrtho(-8, 8, -4.5, 4.5, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
  void TearDown() override {
    giraff->CleanUp();
    glDisable(GL_LIGHT2);
    glDisable(GL_LIGHT3);
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
  }

  // One frame as a plain scene draws it: cleared, identity model-view.
  std::vector<std::uint8_t> Frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    giraff->Render();
    return ReadPixels();
  }
  static Rgba At(const std::vector<std::uint8_t>& pixels, int x, int y) {
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * screen_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  TestSupport::WorkDir dir;
  std::unique_ptr<TestSupport::StandInRegistry> registry;
  std::unique_ptr<Giraff> giraff;  // made once the GL context exists
};

// ---------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------

TEST_F(GiraffTest, EverySecondBeatAddsALabelWhileTheCueIsNotNegativeAndTurnsTheGiraffe) {
  struct Case {
    std::int32_t cue;
    std::int32_t labels;
  };
  // 399 and 433 are both in one window (two updates see it); 1231 is in the
  // next; 0, 398, 434 and 1664 are outside.
  const std::vector<std::int64_t> times = {0, 398, 399, 433, 434, 1231, 1664};
  for (const Case c : {Case{0, 3}, Case{2, 3}, Case{-1, 0}}) {
    Giraff g(1);
    for (std::int64_t t : times) g.Update("storgiraff", c.cue, t);
    EXPECT_EQ(g.RenderLabelNum(), c.labels) << "cue " << c.cue;
    EXPECT_EQ(g.RotAngleGiraffe(), 7 * 1.0f + 3 * 30.0f) << "cue " << c.cue << ": 1 per update, 30 per window";
  }
}

// Cue 0 from 1000 ms, cue 1 from 1396 ms; updates every 33 ms. The first
// beat window in cue 1 is seen at 1462 ms (1462 mod 416 = 214).
void PlayUntilFlash(Giraff& g, std::int64_t until) {
  for (std::int64_t t = 1000; t <= until; t += 33) g.Update("storgiraff", t < 1396 ? 0 : 1, t);
}

TEST_F(GiraffTest, ACueOneFlashBrightensForThreeHundredMillisecondsOnEveryBeat) {
  struct Step {
    std::int64_t at;
    bool blink;
    float brightness;
  };
  const Step steps[] = {
      {1429, false, 0.0f},  // cue 1, between beats
      {1462, true, 0.05f},  // the beat: the flash starts
      {1495, true, 0.10f},
      {1726, true, 0.45f},
      {1759, true, 0.50f},  // ten updates within the 300 ms
      {1792, false, 0.0f},  // 330 ms: over, ready for the next beat
      {1825, false, 0.0f},
      {1858, true, 0.05f},  // the next beat (1858 mod 416 = 194) starts from 0 again
  };
  for (const Step& s : steps) {
    Giraff g(1);
    PlayUntilFlash(g, s.at);
    EXPECT_EQ(g.Blink(), s.blink) << "at " << s.at;
    EXPECT_NEAR(g.Brightness(), s.brightness, 1e-5) << "at " << s.at;
    EXPECT_FALSE(g.Distort()) << "at " << s.at;
  }
}

TEST_F(GiraffTest, ACueThreeFlickerIsTimedFromAPendingFlashAndNeedsACompletedFlashToReturn) {
  Giraff g(1);
  PlayUntilFlash(g, 1462);
  ASSERT_TRUE(g.Blink());
  const std::int64_t flash_start = g.DistortTime();

  // Cue 3 entered 100 ms after the flash started: on for the first 200 ms,
  // off until 600, on until 700, off until 1200, on until 1400, then off;
  // all counted from the flash's start.
  const std::int64_t cue3 = 1462 + 100;
  auto expected = [](std::int64_t ms) { return ms < 200 || (ms >= 600 && ms < 700) || (ms >= 1200 && ms < 1400); };
  for (std::int64_t ms = 0; ms <= 1700; ms += 10) {
    g.Update("storgiraff", 3, cue3 + ms);
    ASSERT_EQ(g.Distort(), expected(ms)) << ms << " ms into cue 3";
    ASSERT_FALSE(g.Blink());
  }
  EXPECT_EQ(g.DistortTime(), flash_start) << "the flicker keeps the flash's start time";

  // Back to cue 3 after cue 0: the start time is still pending, no flicker.
  std::int64_t t = cue3 + 1800;
  for (; t < cue3 + 2400; t += 33) g.Update("storgiraff", t < cue3 + 2100 ? 0 : 3, t);
  EXPECT_FALSE(g.Distort());

  // A flash completed in cue 1 clears it; then cue 3 flickers from its own start.
  bool flashed = false;
  for (; !(flashed && !g.Blink()); t += 33) {
    g.Update("storgiraff", 1, t);
    flashed = flashed || g.Blink();
  }
  ASSERT_EQ(g.DistortTime(), 0);
  g.Update("storgiraff", 3, t);
  EXPECT_TRUE(g.Distort()) << "a new flicker starts";
  g.Update("storgiraff", 3, t + 350);
  EXPECT_FALSE(g.Distort()) << "and is off 350 ms later";
}

// ---------------------------------------------------------------------------
// Render
// ---------------------------------------------------------------------------

TEST_F(GiraffTest, AFrameDrawsTheLitSkinnedModelAndTheCaptionAndLeavesDecalAndTheLightsOn) {
  giraff->Load("mesh/giraff.obj");
  giraff->Update("storgiraff", 0, 1000);  // turned by 1 degree
  glColor4f(0, 0, 0, 1);  // unlit, the model would come out black
  const std::vector<std::uint8_t> pixels = Frame();

  // The square's middle: model (4, 1) is pixel (640 + 4 x 80, 360 + 0 x 80).
  EXPECT_TRUE(TestSupport::NearRgba(At(pixels, 640 + 320, 360), skin_colour, 6)) << "lit and textured";

  // "THIS HERE IS YOUR BASIC GIRAFFE": 31 glyphs 36 pixels high (5 %),
  // centred at (50 %, 95 %): x 221.5 ... 1067.5, y 666 ... 702.
  int left = screen_width, right = -1, bottom = screen_height, top = -1;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) {
      const Rgba p = At(pixels, x, y);
      if (std::abs(p[0] - caption[0]) > 3 || std::abs(p[1] - caption[1]) > 3 || std::abs(p[2] - caption[2]) > 3)
        continue;
      left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
    }
  EXPECT_NEAR(left, 222, 1);
  EXPECT_NEAR(right, 1067, 1);
  EXPECT_NEAR(bottom, 666, 1);
  EXPECT_NEAR(top, 701, 1);

  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(env, GL_DECAL) << "the next actor draws with the giraffe's decal mode";
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint two_sided = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &two_sided);
  EXPECT_EQ(two_sided, GL_TRUE);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GiraffTest, TheShownLabelsAreTheFirstOnesAndTheirTextForTheCueDecides) {
  std::filesystem::remove("mesh/giraff.obj");  // a missing mesh: labels and caption still draw

  struct Case {
    int windows;  // second beats seen in cue 0
    std::int32_t cue;
    const char* shown;  // per label, '+' drawn
  };
  const Case cases[] = {
      {3, 0, "+++----"},   // three labels so far, the first three
      {3, 1, "-++----"},   // label 0 has no text for cue 1
      {3, 2, "+++----"},
      {3, 5, "-------"},   // past every label's last text
      {20, 0, "+++++++"},  // more windows than labels: all of them
  };
  for (const Case& c : cases) {
    Giraff g(1);
    testing::internal::CaptureStdout();
    g.Load("mesh/giraff.obj");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File mesh/giraff.obj not found.\n");
    for (int j = 0; j < c.windows; ++j) g.Update("storgiraff", 0, second_beat + two_beats * j);
    g.Update("storgiraff", c.cue, second_beat + two_beats * (c.windows - 1) + 100);  // between beats
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    g.Render();
    const std::vector<std::uint8_t> pixels = ReadPixels();
    std::string shown;
    for (int i = 0; i < 7; ++i) {
      // Label i's line crosses model y = -2.5 + i, pixel row 80 + 80 i, on
      // the middle column (either neighbour of the boundary at 640).
      const int y = 80 + 80 * i;
      const bool lit = At(pixels, 639, y)[0] == label_grey || At(pixels, 640, y)[0] == label_grey;
      shown += lit ? '+' : '-';
    }
    EXPECT_EQ(shown, c.shown) << c.windows << " windows, cue " << c.cue;
    g.CleanUp();
  }
}

TEST_F(GiraffTest, TheFlickerAndTheFlashReplaceTheWholeScreenThroughTheirPasses) {
  giraff->Load("mesh/giraff.obj");
  // Something an earlier actor drew this frame: a red screen.
  auto red_then_giraffe = [](Giraff& g) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 0, 0, 1);
    glRectf(-8, -4.5f, 8, 4.5f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    g.Render();
    return ReadPixels();
  };
  giraff->Update("storgiraff", 0, 1000);
  std::vector<std::uint8_t> pixels = red_then_giraffe(*giraff);
  EXPECT_EQ(At(pixels, 100, 100), (Rgba{255, 0, 0, 255})) << "no pass: the red stays";

  giraff->Update("storgiraff", 3, 1100);
  ASSERT_TRUE(giraff->Distort());
  pixels = red_then_giraffe(*giraff);
  int lowest = 255, highest = 0;
  for (int y = 0; y < screen_height; y += 7)
    for (int x = 0; x < screen_width; x += 7) {
      const Rgba p = At(pixels, x, y);
      ASSERT_LE(std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]), 2) << "grey at " << x << ", " << y;
      lowest = std::min<int>(lowest, p[0]), highest = std::max<int>(highest, p[0]);
    }
  EXPECT_GT(highest - lowest, 60) << "white noise";

  // A flash at 0.5: the black background is lifted to half grey.
  Giraff g(1);
  g.Load("mesh/giraff.obj");
  PlayUntilFlash(g, 1759);
  ASSERT_TRUE(g.Blink());
  pixels = red_then_giraffe(g);
  g.CleanUp();
  const int lifted = static_cast<int>(std::lround(0.5 * 255));
  EXPECT_NEAR(At(pixels, 100, 100)[0], lifted, 2) << "the red screen was cleared, then brightened";
  EXPECT_NEAR(At(pixels, 100, 100)[1], lifted, 2);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
