// The first two scenes of the real show, played on the virtual clock from the
// real timeline and media: what the audience must see at chosen moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/CapturedFrame.h"
#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;

constexpr int every = 15;  // a frame every half second of show time
constexpr int width = 1280, height = 720;

using Frame = TestSupport::CapturedFrame;

// Plays the real show once (half a minute on a software renderer) and keeps
// a frame every half second by update number. The checks below share the run,
// so they are parts of one test rather than tests of their own, each of which
// would play the show again in its own process.
class ShowScenes : public ::testing::Test {
 protected:
  static void PlayOnce() {
    dir = new TestSupport::ShowDir();
    auto r = TestSupport::RunShow(*dir, {"--capture", "frames", "--capture-every", std::to_string(every),
                                         "--until", "47000", "--seed", "11"});
    status = r.status;
    err = r.err;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }


 public:
  void PlaysWithoutComplaint();
  void FigureAndRaisedSignInTheLowerRightCorner();
  void BoxRoomShowsTheBoxAndTheRisenGiraffes();
  void GiraffeUnderItsCaption();
  void BeatFlashesInCueOneOnly();

  static Frame At(std::int64_t show_ms) {
    return TestSupport::ReadCapturedFrame(dir->Path() / "frames", show_ms * 30 / 1000 / every * every);
  }

  static inline TestSupport::ShowDir* dir = nullptr;
  static inline int status = -1;
  static inline std::string err;
};

void ShowScenes::PlaysWithoutComplaint() {
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err, "") << "the show's own media and data must load without a report";
}

// The figure stands in the lower-right corner with the sign raised beside it
// once the first text has come (the sign rests lowered at the very start).
void ShowScenes::FigureAndRaisedSignInTheLowerRightCorner() {
  for (std::int64_t t : {3000, 12000, 30000}) {
    Frame f = At(t);
    EXPECT_GT(f.Brightness(1212, 610, 1280, 720), 0.15) << "figure at " << t << " ms";
    // The board: x 411..634, y -318..-122 of the centred pixel space.
    EXPECT_GT(f.Brightness(1060, 490, 1265, 670), 0.5) << "raised sign at " << t << " ms";
    EXPECT_LT(f.Brightness(0, 490, 200, 670), 0.1) << "nothing like it on the left at " << t << " ms";
  }
}

// "rariru": the box sits in the middle of a dark star field; by 12 s the
// giraffes have risen above it.
void ShowScenes::BoxRoomShowsTheBoxAndTheRisenGiraffes() {
  Frame start = At(1000), risen = At(12000);
  EXPECT_GT(start.Brightness(540, 300, 740, 500), 0.1) << "the box in the middle";
  EXPECT_LT(start.Brightness(0, 0, 300, 300), 0.05) << "dark sky in the corner";
  EXPECT_GT(risen.Brightness(400, 30, 880, 260), start.Brightness(400, 30, 880, 260) + 0.02)
      << "giraffes and smoke above the box";
}

// "storgiraff": the caption band across the top and the giraffe in the middle.
void ShowScenes::GiraffeUnderItsCaption() {
  Frame f = At(30000);
  EXPECT_GT(f.Brightness(222, 20, 1067, 52), 0.08) << "caption band";
  EXPECT_LT(f.Brightness(0, 20, 200, 52), 0.02) << "the band is centred";
  EXPECT_GT(f.Brightness(500, 250, 780, 650), 0.06) << "the giraffe";
  EXPECT_LT(f.Brightness(0, 250, 280, 650), 0.02) << "dark beside it";
}

// Cue 1 flashes on every beat: some frames of it are much brighter than every
// frame of cue 0, and others are back to cue 0's level.
void ShowScenes::BeatFlashesInCueOneOnly() {
  double darkest = 1, brightest = 0;
  for (std::int64_t t = 28000; t < 39500; t += 500)
    brightest = std::max(brightest, At(t).Brightness(0, 0, width, height));
  int flashes = 0, dark = 0;
  for (std::int64_t t = 40000; t < 46500; t += 500) {
    double b = At(t).Brightness(0, 0, width, height);
    darkest = std::min(darkest, b);
    if (b > brightest + 0.1) ++flashes;
    if (b < brightest + 0.02) ++dark;
  }
  EXPECT_GE(flashes, 3) << "cue 0 peaks at " << brightest;
  EXPECT_GE(dark, 1) << "between the flashes the picture is as in cue 0 (darkest " << darkest << ")";
}

TEST_F(ShowScenes, RariruAndStorgiraffShowWhatTheyMust) {
  PlayOnce();
  for (auto [name, check] : std::initializer_list<std::pair<const char*, void (ShowScenes::*)()>>{
           {"plays without complaint", &ShowScenes::PlaysWithoutComplaint},
           {"figure and sign", &ShowScenes::FigureAndRaisedSignInTheLowerRightCorner},
           {"box room", &ShowScenes::BoxRoomShowsTheBoxAndTheRisenGiraffes},
           {"labelled giraffe", &ShowScenes::GiraffeUnderItsCaption},
           {"beat flashes", &ShowScenes::BeatFlashesInCueOneOnly}}) {
    SCOPED_TRACE(name);
    (this->*check)();
  }
}

}  // namespace
