// The sign holder: its sign's state machine driven by cue sequences, and the
// raised sign, its text and the figure read back from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "SignGiraffMedia.h"
#include "effects/SubtitleDude.h"
#include "support/GLContext.h"
#include "toolkit/SharedData.h"

namespace {

using Effects::SubtitleDude;
using TestSupport::Rgba;

// Find assumes ReadPixels returns exactly 1280 × 720 RGBA pixels; the same size is passed to every
// SubtitleDude.
constexpr int screen_width = 1280, screen_height = 720;
// 33 ms is about 30 updates per second; the sequences below are timed on this step.
constexpr std::int64_t update_ms = 33;  // 30 updates per second

// Red, green and blue pictures are far enough apart that Near, with its tolerance of 8, tells them
// apart.
constexpr Rgba sign_colour = {230, 20, 20, 255};
constexpr Rgba dude_colour = {20, 230, 20, 255};
// The second figure frame gets its own colour, so drawing it at all can be detected.
constexpr Rgba second_frame_colour = {20, 20, 230, 255};

// The key rariru--1 lets a cue of -1 find a text if it were looked up. storgiraff-1 shares cue 1
// with rariru-1 for the scene-change sequence. nova-4 has an empty text.
const char* const signs =
    "rariru-1: HELLO\n"
    "rariru-2: <EMPTY>\n"
    "rariru-3: SECOND\\LINE\n"
    "rariru--1: NEVER\n"
    "storgiraff-1: OTHER\n"
    "storgiraff-4: GIRAFFE\n"
    "nova-4:\n";

// What the sign is doing, in one word.
std::string Motion(const SubtitleDude& dude) {
  const SubtitleDude::Motion m = dude.State();
  // Flags are counted so that two motions set at once yield "mixed" and fail the expectation,
  // rather than matching whichever is checked first.
  const int flags = m.is_down_and_stay_down + m.is_up_and_stay_up + m.move_down + m.move_up;
  if (flags > 1) return "mixed";
  if (m.is_down_and_stay_down) return "lowered";
  if (m.is_up_and_stay_up) return "raised";
  if (m.move_down) return "lowering";
  if (m.move_up) return "rising";
  // None of the four flags is set.
  return "still";
}

class SubtitleDudeTest : public TestSupport::GLTest {
 protected:
  // The order matters: the GL context first, then the files, then the registry (which needs the
  // WorkDir current), then the sign holder, which fetches "verdana" from the registry.
  void SetUp() override {
    GLTest::SetUp();
    dir.Write("data/signs.txt", signs);
    dir.Picture("img/sign.png", 223, 196, sign_colour);
    dir.Picture("img/dude.png0", 68, 110, dude_colour);
    dir.Picture("img/dude.png1", 68, 110, second_frame_colour);
    registry = std::make_unique<TestSupport::StandInRegistry>(dir);
    // The font is fetched only after the registry has added it.
    dude = std::make_unique<SubtitleDude>(47, screen_width, screen_height, Utils::SharedData::GetFont("verdana"));
    dude->Load("");
  }
  void TearDown() override {
    // CleanUp runs here, before the members are destroyed in reverse order: dude, then registry,
    // then dir. The sign holder is therefore released before the font texture is deleted and
    // before the working directory is restored.
    dude->CleanUp();
    // Resets the texture environment mode after each test, whatever the drawing left behind.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }

  // Raises the sign with the text of this cue and draws one frame.
  static std::vector<std::uint8_t> DrawRaised(SubtitleDude& d, std::int32_t cue) {
    // 22 updates, from 1000 to 1693. The first sequence shows the sign reaching 0 degrees at 1528,
    // so it is fully raised by the last update.
    for (std::int64_t t = 1000; t <= 1700; t += update_ms) d.Update("rariru", cue, t);
    EXPECT_EQ(d.rot_angle, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d.Render();
    return ReadPixels();
  }

  TestSupport::WorkDir dir;
  std::unique_ptr<TestSupport::StandInRegistry> registry;
  std::unique_ptr<SubtitleDude> dude;
};

// ---------------------------------------------------------------------------
// The state machine
// ---------------------------------------------------------------------------

struct CueAt {
  // This cue holds from this time until the next entry's time.
  std::int64_t at;  // show time from which the cue holds
  const char* scene;
  std::int32_t cue;
};

struct Expect {
  std::int64_t at;  // checked after the first update at or after this time
  // An inclusive angle range in degrees; equal bounds demand an exact angle.
  float min_angle, max_angle;
  // The key of the sign text expected from ShownSign, or "" before any text.
  const char* shown;
  const char* motion;
};

struct Sequence {
  const char* name;
  std::vector<CueAt> cues;
  std::vector<Expect> expects;
};

// Updates every 33 ms from 1000 ms: 1000, 1033, ... 1528 (16th), 2023 (31st), ...
const Sequence sequences[] = {
    {"a text cue raises the resting sign with its text",
     {{1000, "rariru", 1}},
     {{1000, 163, 163, "rariru-1", "rising"},
      {1264, 76.9f, 77.0f, "rariru-1", "rising"},
      {1495, 1.6f, 1.7f, "rariru-1", "rising"},
      {1528, 0, 0, "rariru-1", "raised"}}},
    {"a first cue of -1 is no cue change, so its key is not looked up",
     {{1000, "rariru", -1}},
     {{1000, 163, 163, "", "lowered"}, {2000, 163, 163, "", "lowered"}}},
    {"a cue without an entry leaves the resting sign alone",
     {{1000, "rariru", 0}, {1500, "rariru", 5}},
     {{1000, 163, 163, "", "lowered"}, {1600, 163, 163, "", "lowered"}}},
    {"<EMPTY> while resting lowered changes nothing; a later text raises the sign",
     {{1000, "rariru", 2}, {1500, "rariru", 1}},
     {{1400, 163, 163, "", "lowered"}, {1500, 163, 163, "rariru-1", "rising"}, {2100, 0, 0, "rariru-1", "raised"}}},
    {"<EMPTY> while resting raised lowers the sign for good, text unchanged",
     {{1000, "rariru", 1}, {2000, "rariru", 2}},
     {{2000, 0, 0, "rariru-1", "lowering"},
      {2287, 86.0f, 86.1f, "rariru-1", "lowering"},
      {2551, 163, 163, "rariru-1", "lowered"},
      {3500, 163, 163, "rariru-1", "lowered"}}},
    {"a text cue while resting raised changes the text at once, dips and comes back",
     {{1000, "rariru", 1}, {2000, "rariru", 3}},
     {{2000, 0, 0, "rariru-3", "lowering"},
      {2287, 86.0f, 86.1f, "rariru-3", "lowering"},
      {2551, 163, 163, "rariru-3", "rising"},
      {3079, 0, 0, "rariru-3", "raised"}}},
    {"a text cue while lowering snaps the sign up, lowers it again, then raises it",
     {{1000, "rariru", 1}, {2000, "rariru", 2}, {2200, "rariru", 3}},
     {{2188, 53.7f, 53.9f, "rariru-1", "lowering"},
      {2200, 0, 0, "rariru-3", "lowering"},
      {2749, 163, 163, "rariru-3", "rising"},
      {3300, 0, 0, "rariru-3", "raised"}}},
    {"<EMPTY> while lowering with a text pending: lowering goes on and the sign stays down",
     {{1000, "rariru", 1}, {2000, "rariru", 3}, {2200, "rariru", 2}},
     {{2200, 64.5f, 64.6f, "rariru-3", "lowering"}, {2551, 163, 163, "rariru-3", "lowered"},
      {3500, 163, 163, "rariru-3", "lowered"}}},
    {"a cue without an entry while lowering drops the pending return",
     {{1000, "rariru", 1}, {2000, "rariru", 3}, {2200, "rariru", 0}},
     {{2200, 64.5f, 64.6f, "rariru-3", "lowering"}, {2551, 163, 163, "rariru-3", "lowered"},
      {3500, 163, 163, "rariru-3", "lowered"}}},
    {"a text cue while rising snaps the sign down and it rises again",
     {{1000, "rariru", 1}, {1200, "rariru", 3}},
     {{1198, 98.4f, 98.5f, "rariru-1", "rising"},
      {1200, 163, 163, "rariru-3", "rising"},
      {1759, 0, 0, "rariru-3", "raised"}}},
    {"<EMPTY> while rising turns the sign back down from where it is",
     {{1000, "rariru", 1}, {1200, "rariru", 2}},
     {{1198, 98.4f, 98.5f, "rariru-1", "rising"},
      {1200, 98.3f, 98.6f, "rariru-1", "lowering"},
      {1462, 163, 163, "rariru-1", "lowered"},
      {3000, 163, 163, "rariru-1", "lowered"}}},
    {"a new scene with the same cue is no cue change: the sign keeps its text",
     {{1000, "rariru", 1}, {2000, "storgiraff", 1}, {3000, "storgiraff", 4}},
     {{2100, 0, 0, "rariru-1", "raised"}, {3000, 0, 0, "storgiraff-4", "lowering"}}},
    {"an empty text raises a blank sign",
     {{1000, "nova", 4}},
     {{1000, 163, 163, "nova-4", "rising"}, {1600, 0, 0, "nova-4", "raised"}}},
};

TEST_F(SubtitleDudeTest, CueSequencesMoveTheSignAndChangeItsText) {
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    SubtitleDude d(47, screen_width, screen_height, Utils::SharedData::GetFont("verdana"));
    d.Load("");
    // 163 degrees is the lowered angle every sequence starts from.
    EXPECT_EQ(d.rot_angle, 163.0f) << "a new sign holder starts lowered";
    auto next = s.expects.begin();
    // Time starts at the first cue and advances 33 ms per update until every expectation has been
    // checked, so the last expectation sets the run's length.
    for (std::int64_t t = s.cues.front().at; next != s.expects.end(); t += update_ms) {
      // Finds the first cue that starts after t and steps back to the one in force. For example,
      // with cues at 1000 and 1500 and t = 1495, find_if stops at the 1500 cue and std::prev
      // yields the 1000 cue. Since t starts at the first cue's time, std::prev never steps before
      // begin.
      const CueAt& c = *std::prev(std::find_if(s.cues.begin(), s.cues.end(), [t](const CueAt& x) { return x.at > t; }));
      d.Update(c.scene, c.cue, t);
      // Each expectation is checked after the first update at or past its time; one at 1500 is
      // checked after the update at 1528.
      for (; next != s.expects.end() && next->at <= t; ++next) {
        EXPECT_GE(d.rot_angle, next->min_angle) << "at " << t << " ms";
        EXPECT_LE(d.rot_angle, next->max_angle) << "at " << t << " ms";
        EXPECT_EQ(d.ShownSign(), next->shown) << "at " << t << " ms";
        EXPECT_EQ(Motion(d), next->motion) << "at " << t << " ms";
      }
    }
    // Each sequence builds its own sign holder and releases it here.
    d.CleanUp();
  }
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

TEST_F(SubtitleDudeTest, LoadsOnceAndReleasesOnce) {
  EXPECT_TRUE(dude->IsLoaded());
  // The seven keys of the fixture's sign file, including the empty text.
  EXPECT_EQ(dude->SignTxt().size(), 7u);
  dir.Write("data/signs.txt", "rariru-9: CHANGED\n");
  dude->Load("");  // the next scene's call
  EXPECT_FALSE(dude->SignTxt().contains("rariru-9")) << "only the first Load reads the file";

  dude->CleanUp();
  dude->CleanUp();  // once per scene that holds it
  // GL errors are checked after both CleanUp calls.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A missing sign file is reported and leaves the sign down; a missing picture
// stops loading with the picture's name, as every picture of the show does.
TEST_F(SubtitleDudeTest, MissingSignFileIsReportedAndMissingPicturesStopLoading) {
  // This WorkDir saved the fixture's folder as its previous directory. Its img and data folders
  // start empty, and the fixture's folder becomes current again when it goes out of scope.
  TestSupport::WorkDir empty;
  // The fixture's registry is still alive, so the font lookup works from the empty folder.
  SubtitleDude d(47, screen_width, screen_height, Utils::SharedData::GetFont("verdana"));
  testing::internal::CaptureStderr();
  try {
    d.Load("");
    ADD_FAILURE() << "loading went on without the figure";
  } catch (const std::exception& e) {
    // The error must name the first figure frame, the picture that stopped loading.
    EXPECT_NE(std::string(e.what()).find("img/dude.png0"), std::string::npos) << e.what();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // The sign file problem is reported on stderr, prefixed with the file's name.
  EXPECT_NE(err.find("data/signs.txt: "), std::string::npos) << err;
  EXPECT_FALSE(d.IsLoaded());
  // CleanUp is called on a sign holder that never finished loading.
  d.CleanUp();
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

// Inclusive bounds of the matching pixels in the centred pixel space
// (x -640 ... 639, y -360 ... 359, y up).
struct Box {
  // The bounds start inverted so that the first match sets all four. With no match, count stays 0
  // and the bounds stay inverted.
  int left = screen_width, right = -screen_width, bottom = screen_height, top = -screen_height;
  int count = 0;
};

template <typename Match>
Box Find(const std::vector<std::uint8_t>& pixels, Match match) {
  Box b;
  for (int row = 0; row < screen_height; ++row)
    for (int col = 0; col < screen_width; ++col) {
      // Pixels are 4 bytes each, row after row. Row 0 maps to y = -360 and column 1279 to x = 639.
      const std::uint8_t* p = &pixels[(static_cast<size_t>(row) * screen_width + col) * 4];
      if (!match(Rgba{p[0], p[1], p[2], p[3]})) continue;
      const int x = col - screen_width / 2, y = row - screen_height / 2;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.bottom = std::min(b.bottom, y), b.top = std::max(b.top, y);
      ++b.count;
    }
  return b;
}

bool Near(const Rgba& p, const Rgba& c) {
  // Only red, green and blue are compared, each within 8; alpha is ignored.
  for (int i = 0; i < 3; ++i)
    if (std::abs(p[i] - c[i]) > 8) return false;
  return true;
}
// Black at 80 % over the red sign.
bool IsText(const Rgba& p) { return p[0] >= 40 && p[0] <= 62 && p[1] < 12 && p[2] < 12; }

TEST_F(SubtitleDudeTest, TheRaisedSignAndTheFigureSitInTheLowerRightCorner) {
  // This new sign holder reads only "AB"; the fixture's dude has already loaded the seven-entry
  // file.
  dir.Write("data/signs.txt", "rariru-1: AB\n");
  SubtitleDude d(47, screen_width, screen_height, Utils::SharedData::GetFont("verdana"));
  d.Load("");
  const std::vector<std::uint8_t> pixels = DrawRaised(d, 1);

  const Box sign = Find(pixels, [](const Rgba& p) { return Near(p, sign_colour); });
  // 411 to 633 is 223 pixels across, the width of img/sign.png.
  EXPECT_EQ(sign.left, 411);
  EXPECT_EQ(sign.right, 633);  // the quad's right edge, 634, is not a pixel of it
  EXPECT_EQ(sign.bottom, -318);
  // -318 to -123 is 196 rows, the height of img/sign.png.
  EXPECT_EQ(sign.top, -123);
  const Box figure = Find(pixels, [](const Rgba& p) { return Near(p, dude_colour); });
  // 572 to 639 is 68 pixels and -360 to -251 is 110 rows: the whole 68 × 110 figure sits flush in
  // the bottom-right corner.
  EXPECT_EQ(figure.left, 572);
  EXPECT_EQ(figure.right, 639);
  EXPECT_EQ(figure.bottom, -360);
  EXPECT_EQ(figure.top, -251);
  EXPECT_EQ(Find(pixels, [](const Rgba& p) { return Near(p, second_frame_colour); }).count, 0)
      << "the figure shows frame 0 only";

  // "AB": glyphs 2 % of the screen (14.4 px) high and square, centred on
  // the anchor by their advance (the last quad reaches 0.25 glyph further).
  const Box text = Find(pixels, IsText);
  // 0.02 × 720 = 14.4 px.
  const double glyph = 0.02 * screen_height;
  // Inclusive bounds give the centre as (left + right + 1) / 2; adding 640 returns to screen x.
  // The expected value is 0.90 × 1280 + 0.125 × 14.4 = 1153.8.
  EXPECT_NEAR((text.left + text.right + 1) / 2.0 + screen_width / 2, 0.90 * screen_width + 0.125 * glyph, 1.0)
      << "text centre x";
  // The expected value is 0.26 × 720 = 187.2 px from the bottom.
  EXPECT_NEAR((text.bottom + text.top + 1) / 2.0 + screen_height / 2, 0.26 * screen_height, 1.0) << "text centre y";
  EXPECT_NEAR(text.top - text.bottom + 1, glyph, 1.0);
  // Two glyphs advance 0.75 each, plus the last quad's extra 0.25: 1.75 × 14.4 = 25.2 px.
  EXPECT_NEAR(text.right - text.left + 1, 1.75 * glyph, 1.0);
  d.CleanUp();
}

TEST_F(SubtitleDudeTest, ABackslashStacksTheSignsLinesOneLineHeightDown) {
  // "SECOND\LINE": the second line's centre 2 % lower, its glyphs the same
  // size, so the text reaches one line height further down.
  const std::vector<std::uint8_t> pixels = DrawRaised(*dude, 3);
  const Box text = Find(pixels, IsText);
  const double glyph = 0.02 * screen_height;
  // The first line's top is 0.26 × 720 + 7.2 = 194.4.
  EXPECT_NEAR(text.top + 1 + screen_height / 2, 0.26 * screen_height + glyph / 2, 1.0);
  // The second line's centre is 0.24 × 720 = 172.8, so its bottom is 172.8 - 7.2 = 165.6.
  EXPECT_NEAR(text.bottom + screen_height / 2, 0.24 * screen_height - glyph / 2, 1.0);
  // SECOND has six letters: (4.5 + 0.25) × 14.4 = 68.4 px.
  EXPECT_NEAR(text.right - text.left + 1, (0.75 * 6 + 0.25) * glyph, 1.0) << "the longer line, SECOND";
}

TEST_F(SubtitleDudeTest, TheLoweredSignHangsBelowTheHandWithoutText) {
  // After this single update the first sequence still expects exactly 163 degrees.
  dude->Update("rariru", 1, 1000);  // rising: still at 163 degrees in this update
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  dude->Render();
  const std::vector<std::uint8_t> pixels = ReadPixels();
  const Box sign = Find(pixels, [](const Rgba& p) { return Near(p, sign_colour); });
  EXPECT_GT(sign.count, 0) << "a corner of the sign stays in the figure's hand";
  EXPECT_LT(sign.top, -280) << "turned counter-clockwise about the hand, out of the picture";
  // No text is drawn while the sign is down.
  EXPECT_EQ(Find(pixels, IsText).count, 0);
}

TEST_F(SubtitleDudeTest, DrawingPutsBackTheStateItChanges) {
  // Each value set here is read back after drawing; any that the drawing changes and fails to
  // restore makes the test fail.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_ONE, GL_ZERO);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -5, 5);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The translation makes the modelview non-identity, so a drawing that merely reloads identity is
  // caught.
  glTranslatef(1, 2, 3);
  GLfloat projection_before[16], modelview_before[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection_before);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview_before);

  // DrawRaised also runs the updates that raise the sign and clears the buffers; the returned
  // pixels are not needed here.
  DrawRaised(*dude, 1);

  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint src = 0, dst = 0, env = 0, mode = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(dst, GL_ZERO);
  EXPECT_EQ(env, GL_MODULATE);
  EXPECT_EQ(mode, GL_MODELVIEW);
  GLfloat projection_after[16], modelview_after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection_after);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview_after);
  EXPECT_TRUE(std::equal(std::begin(projection_before), std::end(projection_before), projection_after));
  EXPECT_TRUE(std::equal(std::begin(modelview_before), std::end(modelview_before), modelview_after));
  // Also checks that nothing in the set-up or the drawing raised a GL error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
