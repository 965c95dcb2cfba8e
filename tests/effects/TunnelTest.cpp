// The tunnel on a real GL with stand-in media: a wall picture of two colours
// and a mesh of one quad facing the viewer at model depth 3 (bright) and one
// at depth 16 (black, and swinging). Its cues start the drawing, the slide and
// the swing, its clock drives the program's "time", and the one-off flicker
// puts the grey smear over a cleared screen.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SignGiraffMedia.h"
#include "effects/Tunnel.h"
#include "support/EffectFixtures.h"
#include "toolkit/FBO.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"

namespace {

using Effects::Tunnel;
using TestSupport::Rgba;

constexpr std::int64_t first_update_ms = 70000;  // show time of the tunnel's first update

// A near quad (model z = -3, 8 x 8) and a far one (z = -16) facing the viewer.
const char* const mesh_text =
    "v -4 -4 -3\nv 4 -4 -3\nv 4 4 -3\nv -4 4 -3\n"
    "v -4 -4 -16\nv 4 -4 -16\nv 4 4 -16\nv -4 4 -16\n"
    "vn 0 0 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\nf 5/1/1 6/2/1 7/3/1 8/4/1\n";

class TunnelTest : public TestSupport::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    dir.Write("mesh/tube.obj", mesh_text);
    // Left half red, right half blue: the smear turns both into one grey.
    TestSupport::WritePng(std::filesystem::current_path() / "img/wall.png", 2, 2, [](int x, int) {
      return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    Utils::SharedData::Init();
    smear = Utils::FBO::BuildScreenPass(Utils::SharedData::distort_horizontal_frag,
                                        Utils::SharedData::distort_horizontal_vert);
    ASSERT_TRUE(smear->IsLinked());
    Utils::SharedData::AddShader("distort_horizontal", smear);
    TestSupport::LoadShowProjection();
    glEnable(GL_DEPTH_TEST);  // as the window leaves it

    tunnel = std::make_unique<Tunnel>(2, "img/wall.png");
    tunnel->Load("mesh/tube.obj");
  }
  void TearDown() override {
    tunnel->CleanUp();
    smear->Delete();
    Utils::SharedData::Init();
    EffectTest::TearDown();
  }

  // One update at 30 per second with the given cue.
  void Step(std::int32_t cue) { tunnel->Update("nova", cue, first_update_ms + (updates++ * 1000) / 30); }
  void Steps(std::int32_t cue, int n) {
    for (int i = 0; i < n; ++i) Step(cue);
  }
  // One frame as the scene draws it: cleared, identity model-view.
  std::vector<std::uint8_t> Frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    tunnel->Render();
    return ReadPixels();
  }
  static Rgba At(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::uint8_t* p = &px[(static_cast<size_t>(y) * 1280 + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  GLint Uniform(const char* name) const {
    GLint v = -1;
    glGetUniformiv(tunnel->Program().Program(), glGetUniformLocation(tunnel->Program().Program(), name), &v);
    return v;
  }

  TestSupport::WorkDir dir;
  std::shared_ptr<Utils::ShaderProgram> smear;
  std::unique_ptr<Tunnel> tunnel;
  int updates = 0;
};

// ---------------------------------------------------------------- waiting

TEST_F(TunnelTest, BeforeTheFirstCueThreeNothingIsDrawnAndNoStateIsTouched) {
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  for (std::int32_t cue : {0, 1, 2, 4, 5, -1}) {
    Steps(cue, 20);  // the flicker's cue too: nothing to flicker yet
    const auto px = Frame();
    EXPECT_FALSE(tunnel->Started()) << "cue " << cue;
    EXPECT_EQ(tunnel->ZPos(), Tunnel::start_z) << "cue " << cue;
    for (int x : {0, 320, 640, 960, 1279}) EXPECT_EQ(At(px, x, 360)[0] + At(px, x, 360)[2], 0) << "cue " << cue;
    GLint bound = 0, program = -1, wrap = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(static_cast<GLuint>(bound), other) << "cue " << cue;
    EXPECT_EQ(program, 0) << "cue " << cue;
    EXPECT_EQ(wrap, GL_MIRRORED_REPEAT) << "cue " << cue;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &other);
}

// ---------------------------------------------------------------- slide and swing

TEST_F(TunnelTest, TheSlideTakes103UpdatesOfCueThreeThenTheFarEndSwingsForGood) {
  Step(3);  // drawing starts, nothing moves
  EXPECT_TRUE(tunnel->Started());
  EXPECT_EQ(tunnel->ZPos(), Tunnel::start_z);
  EXPECT_EQ(tunnel->Timer().TimeNow(), 0);

  Steps(3, 102);
  EXPECT_GT(tunnel->ZPos(), -0.5f) << "one decrement still to go";
  EXPECT_FALSE(tunnel->TunnelRotate());
  Step(3);
  EXPECT_NEAR(tunnel->ZPos(), -0.6f, 0.01f);
  EXPECT_FALSE(tunnel->TunnelRotate());
  EXPECT_GT(tunnel->Timer().TimeNow(), 3000) << "the clock runs through the slide";
  Frame();
  EXPECT_EQ(Uniform("rotate"), 0);

  Step(3);  // the swing starts: the clock goes back to 0
  EXPECT_TRUE(tunnel->TunnelRotate());
  EXPECT_EQ(tunnel->Timer().TimeNow(), 0);
  const float end = tunnel->ZPos();
  for (std::int32_t cue : {3, 4, 5, 0, 3}) {
    Steps(cue, 40);
    EXPECT_EQ(tunnel->ZPos(), end) << "cue " << cue;
    Frame();
    EXPECT_EQ(Uniform("rotate"), 1) << "cue " << cue;
  }
  EXPECT_EQ(Uniform("time"), tunnel->Timer().TimeNow()) << "the program runs on the tunnel's clock";
}

TEST_F(TunnelTest, LeavingCueThreeMidSlideLeavesTheTubeWhereItIsNeverSwinging) {
  Steps(3, 61);  // the start and 60 decrements
  const float z = tunnel->ZPos();
  EXPECT_NEAR(z, 8.0f, 0.01f);
  Steps(4, 300);
  EXPECT_EQ(tunnel->ZPos(), z);
  EXPECT_FALSE(tunnel->TunnelRotate());
  Frame();
  EXPECT_EQ(Uniform("rotate"), 0);
  Steps(3, 1);  // back in cue 3 the slide goes on where it stopped
  EXPECT_NEAR(tunnel->ZPos(), z - Tunnel::slide_step, 1e-5f);
}

TEST_F(TunnelTest, TheTubeComesIntoViewOnlyLateInTheSlide) {
  struct Moment {
    int updates;  // of cue 3 so far
    bool seen;
  };
  // The near quad lies 4.5 units behind the tube's mouth: behind the eye at
  // z_pos 20 and 8, filling the view at the end of the slide. The far quad
  // is in view from the start, but black.
  int done = 0;
  for (const Moment m : {Moment{1, false}, Moment{61, false}, Moment{104, true}}) {
    Steps(3, m.updates - done);
    done = m.updates;
    const auto px = Frame();
    for (int x : {100, 640, 1180}) {
      const Rgba p = At(px, x, 360);
      if (m.seen) {
        EXPECT_GT(p[0] + p[2], 200) << "after " << m.updates << " updates, x " << x << ": the wall";
        EXPECT_EQ(p[1], 0) << "after " << m.updates << " updates, x " << x << ": only the wall's red and blue";
      } else {
        // At most the far quad: black beyond depth 5 but for a hundredth of
        // its normal (0, 0, 1).
        EXPECT_EQ(p[0] + p[1], 0) << "after " << m.updates << " updates, x " << x;
        EXPECT_LE(p[2], 3) << "after " << m.updates << " updates, x " << x;
      }
    }
  }
}

// ---------------------------------------------------------------- wall texture

TEST_F(TunnelTest, TheWallRepeatsFromItsFirstFrameAndTheRestoreLandsOnTheDefaultTexture) {
  const GLuint wall = tunnel->WallTexture()->Id();
  glBindTexture(GL_TEXTURE_2D, wall);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

  auto wraps = [](GLuint texture) {
    std::array<GLint, 2> w{};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &w[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &w[1]);
    glBindTexture(GL_TEXTURE_2D, 0);
    return w;
  };
  Steps(3, 2);
  Frame();
  EXPECT_EQ(wraps(wall), (std::array<GLint, 2>{GL_REPEAT, GL_REPEAT})) << "the wall after its first frame";
  EXPECT_EQ(wraps(0), (std::array<GLint, 2>{GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE}))
      << "the wall's former mode is applied to the default texture";
  Frame();
  EXPECT_EQ(wraps(wall), (std::array<GLint, 2>{GL_REPEAT, GL_REPEAT}));
  EXPECT_EQ(wraps(0), (std::array<GLint, 2>{GL_REPEAT, GL_REPEAT})) << "from the second frame on the saved mode repeats";
}

// ---------------------------------------------------------------- flicker

// The flicker's clock is the tunnel's: on in [0, 300), [700, 800) and
// [1300, 1500) ms after the first update of cue 5, once in the show.
TEST_F(TunnelTest, TheFlickerRunsOnceInItsThreeWindows) {
  Steps(3, 110);  // slid and swinging
  Steps(4, 30);
  std::vector<std::int64_t> on;
  std::int64_t begin = -1;
  for (int i = 0; i < 90; ++i) {
    Step(5);
    if (begin < 0) begin = tunnel->DistortTime();
    if (tunnel->Distort()) on.push_back(tunnel->Timer().TimeNow() - begin);
  }
  ASSERT_FALSE(on.empty());
  for (std::int64_t e : on)
    EXPECT_TRUE((e >= 0 && e < 300) || (e >= 700 && e < 800) || (e >= 1300 && e < 1500)) << e << " ms";
  auto count = [&](std::int64_t from, std::int64_t to) {
    return std::count_if(on.begin(), on.end(), [&](std::int64_t e) { return e >= from && e < to; });
  };
  EXPECT_EQ(count(0, 300), 9);     // 0, 33, ... 267
  EXPECT_EQ(count(700, 800), 3);   // 700, 733, 767
  EXPECT_EQ(count(1300, 1500), 6); // 1300 ... 1467

  Steps(4, 30);
  Steps(5, 60);
  EXPECT_FALSE(tunnel->Distort()) << "a second period of cue 5 does not flicker again";
  for (int i = 0; i < 60; ++i) {
    Step(5);
    ASSERT_FALSE(tunnel->Distort());
  }
}

TEST_F(TunnelTest, TheSmearClearsWhatWasDrawnBeforeAndShowsTheTunnelGrey) {
  Steps(3, 110);
  auto with_earlier_actor = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // What the disc drew earlier in the frame: a green square at the front.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
    glVertex3f(-0.2f, -0.2f, -0.99f);
    glVertex3f(0.2f, -0.2f, -0.99f);
    glVertex3f(0.2f, 0.2f, -0.99f);
    glVertex3f(-0.2f, 0.2f, -0.99f);
    glEnd();
    glColor3f(1, 1, 1);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    tunnel->Render();
    return ReadPixels();
  };
  auto plain = with_earlier_actor();
  EXPECT_EQ(At(plain, 640, 360)[1], 255) << "without the flicker the earlier drawing stays in front";
  const Rgba red_side = At(plain, 100, 360);
  EXPECT_NE(red_side[0], red_side[2]) << "the wall is in colour";

  Step(5);
  ASSERT_TRUE(tunnel->Distort());
  auto smeared = with_earlier_actor();
  const Rgba middle = At(smeared, 640, 360);
  EXPECT_EQ(middle[0], middle[1]) << "the earlier drawing is gone; the pass is grey";
  EXPECT_EQ(middle[1], middle[2]);
  for (int x : {100, 1180}) {
    const Rgba p = At(smeared, x, 360);
    EXPECT_EQ(p[0], p[1]) << x;
    EXPECT_EQ(p[1], p[2]) << x;
    EXPECT_GT(p[0], 60) << x << ": the tunnel, grey";
  }
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0) << "the pass leaves no program in use";
}

}  // namespace
