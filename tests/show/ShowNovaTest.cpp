// "nova" in the real show with its real media, on a timeline of its own that
// runs the scene's cues close together from the start of the show: frames
// at chosen moments show the disc, the herd, the depth picture, the tunnel
// and its grey smear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/CapturedFrame.h"
#include "support/ShowRun.h"

namespace {

constexpr int width = 1280, height = 720;
constexpr int every = 5;

// Cues of "nova" at these show times (ms); each needs its phase's length:
// the tunnel's slide takes 3.4 s of cue 3, the flicker 1.5 s of cue 5.
const char* const marks = "7\n0 0\n1 6000\n2 10000\n3 11000\n4 15500\n5 16000\n6 17700\n";
const char* const scenes = "0 nova 0\n1 nova 1\n2 nova 2\n3 nova 3\n4 nova 4\n5 nova 5\n6 stop 0\n";

using Frame = TestSupport::CapturedFrame;

class ShowNova : public ::testing::Test {
 protected:
  // The frame drawn after update k (k a multiple of every).
  Frame At(int k) const { return TestSupport::ReadCapturedFrame(dir.Path() / "frames", k); }

  TestSupport::ShowDir dir;
};

bool Purple(const std::uint8_t* p) { return p[2] > p[1] + 30 && p[0] > p[1] + 10; }
bool Grey(const std::uint8_t* p) { return std::abs(p[0] - p[1]) <= 1 && std::abs(p[1] - p[2]) <= 1; }
bool Skin(const std::uint8_t* p) { return p[0] > p[2] + 30 && p[0] > 60; }
bool Lit(const std::uint8_t* p) { return p[0] + p[1] + p[2] > 150; }

TEST_F(ShowNova, TheSceneShowsDiscHerdDepthPictureTunnelAndSmear) {
  dir.WriteData("synchtime_dump.txt", marks);
  dir.WriteData("scenes.synch", scenes);
  auto r = TestSupport::RunShow(dir, {"--capture", "frames", "--capture-every", std::to_string(every), "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // Update k is at round(k x 1000 / 30) ms; a cue's first update is the first past its mark.
  {
    SCOPED_TRACE("the disc at 2.5 s, purple in the middle, dark at the edges");
    const Frame f = At(75);
    EXPECT_GT(f.Share(340, 300, 940, 420, Purple), 0.2);
    EXPECT_LT(f.Share(0, 0, 200, 200, Lit), 0.01);
  }
  {
    SCOPED_TRACE("the herd at 9.5 s: giraffe skin over and around the disc");
    const Frame f = At(285);
    EXPECT_GT(f.Share(0, 0, width, height, Skin), 0.005);
  }
  {
    SCOPED_TRACE("the depth picture in the first frames of cue 2 (updates 301 to 314)");
    for (int k : {305, 310}) {
      const Frame f = At(k);
      EXPECT_GT(f.Share(0, 0, 900, height, Grey), 0.999) << k << ": grey everywhere left of the sign holder";
      EXPECT_GT(f.Share(0, 0, 900, height, [](const std::uint8_t* p) { return p[0] == 255; }), 0.5)
          << k << ": mostly the far plane, white";
      EXPECT_GT(f.Share(0, 0, 900, height, [](const std::uint8_t* p) { return p[0] < 230; }), 0.003)
          << k << ": the herd darker";
    }
    EXPECT_LT(At(320).Share(0, 0, 900, height, Grey), 0.99) << "over after 14 frames";
  }
  {
    SCOPED_TRACE("the tunnel at 15 s: its walls round the edges, its dark far end in the middle");
    const Frame f = At(450);
    EXPECT_GT(f.Share(0, 0, 300, height, Lit), 0.5);
    EXPECT_GT(f.Share(980, 0, width, 500, Lit), 0.5);
    EXPECT_LT(f.Share(0, 0, 300, height, Grey), 0.5) << "in colour";
  }
  {
    SCOPED_TRACE("the smear in the flicker's first 300 ms of cue 5 (updates 481 to 489)");
    const Frame f = At(485);
    EXPECT_GT(f.Share(0, 0, 900, height, Grey), 0.999);
    EXPECT_GT(f.Share(0, 0, 300, height, Lit), 0.3) << "the tunnel, grey";
    EXPECT_LT(At(500).Share(0, 0, 900, height, Grey), 0.9) << "the tunnel in colour between the flashes";
  }
}

}  // namespace
