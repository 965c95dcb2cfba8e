// Starting the show part-way in (--start, --scene), end to end: the frames
// after the start are the frames a run from the beginning draws there.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::RunShow;
using TestSupport::ShowDir;

std::string FrameName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", n);
  return name;
}

// The frame's RGBA pixels, or empty when it cannot be read.
std::vector<std::uint8_t> Pixels(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    bytes.insert(bytes.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return bytes;
}

// Frame k of the run from the beginning ("whole") and of the started run
// ("started"), pixel for pixel.
void ExpectSameFrames(const ShowDir& dir, const std::vector<int>& frames) {
  for (int k : frames) {
    const auto expected = Pixels(dir.Path() / "whole" / FrameName(k));
    const auto seen = Pixels(dir.Path() / "started" / FrameName(k));
    ASSERT_EQ(expected.size(), 1280u * 720u * 4u) << k;
    ASSERT_EQ(seen.size(), expected.size()) << k;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) differing += seen[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "frame " << k;
  }
}

// The giraffe over three bars: labels hang in cue 0, cue 1 flashes on the
// beat, and cue 3's flicker starts from the flash under way at its bar line.
// A start inside cue 3 draws what the updates before it left behind.
void GiraffeTimeline(const ShowDir& dir) {
  dir.WriteData("synchtime_dump.txt", "4\n0 0\n1 1664\n2 3328\n3 60000\n");
  dir.WriteData("scenes.synch", "0 storgiraff 0\n1 storgiraff 1\n2 storgiraff 3\n3 stop 0\n");
}

TEST(ShowStart, FramesAfterAStartEqualTheFramesOfARunFromTheBeginning) {
  ShowDir dir;
  GiraffeTimeline(dir);
  // Update 102 is at 3400 ms, inside cue 3; every third frame is written.
  auto whole = RunShow(dir, {"--capture", "whole", "--capture-every", "3", "--until", "3500", "--seed", "5"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  auto started = RunShow(dir, {"--capture", "started", "--capture-every", "3", "--until", "3500", "--seed", "5",
                               "--start", "3390"});
  ASSERT_EQ(started.status, 0) << started.err;

  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(dir.Path() / "started")) written.push_back(e.path().filename());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{FrameName(102), FrameName(105)}))
      << "the first frame is the first update at or after the start";

  ExpectSameFrames(dir, {102, 105});
  // The frames hold a picture, not a blank screen that would match anything.
  const auto frame = Pixels(dir.Path() / "started" / FrameName(102));
  std::size_t lit = 0;
  for (std::size_t i = 0; i < frame.size(); i += 4) lit += frame[i] + frame[i + 1] + frame[i + 2] > 60;
  EXPECT_GT(lit, frame.size() / 4 / 20);
}

// What a scene's drawing leaves in the GL, later scenes meet: the labelled
// giraffe leaves a light on and a texture environment that the egg's
// giraffes are drawn with. A start skips the drawing of the scenes before
// it, but not what that drawing leaves behind.
TEST(ShowStart, AStartedSceneMeetsTheGLTheScenesBeforeItLeft) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "3\n0 0\n1 1664\n2 3328\n");
  dir.WriteData("scenes.synch", "0 storgiraff 0\n1 egg 0\n2 stop 0\n");
  auto whole = RunShow(dir, {"--capture", "whole", "--capture-every", "10", "--seed", "5"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  auto started = RunShow(dir, {"--capture", "started", "--capture-every", "10", "--seed", "5", "--scene", "egg"});
  ASSERT_EQ(started.status, 0) << started.err;
  // Update 50 (1667 ms) is the egg's first.
  ExpectSameFrames(dir, {60, 70, 80, 90});
}

TEST(ShowStart, SceneStartsAtTheFirstUpdateOfItsFirstEntry) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "3\n0 0\n1 500\n2 800\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 storgiraff 0\n2 stop 0\n");
  auto r = RunShow(dir, {"--capture", "frames", "--scene", "storgiraff", "--stats", "stats.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Update 16 (533 ms) is the first past the 500 ms mark; 24 (800 ms) the last before the stop.
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(dir.Path() / "frames")) written.push_back(e.path().filename());
  std::sort(written.begin(), written.end());
  ASSERT_EQ(written.size(), 9u);
  EXPECT_EQ(written.front(), FrameName(16));
  EXPECT_EQ(written.back(), FrameName(24));
  // The statistics count the frames shown, from the start on.
  const std::string stats = TestSupport::ReadFile(dir.Path() / "stats.csv");
  EXPECT_EQ(stats.rfind("update,show_ms,scene,cue,update_ms,render_ms\n16,533,storgiraff,0,", 0), 0u) << stats;
  EXPECT_EQ(std::count(stats.begin(), stats.end(), '\n'), 1 + 9);
}

// The first row after a start holds its own update only, not the unseen ones before it.
TEST(ShowStart, TheFirstStatisticsRowAfterAStartHoldsOnlyItsOwnUpdate) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 600000\n");
  dir.WriteData("scenes.synch", "0 nova 0\n1 stop 0\n");
  auto r = RunShow(dir, {"--capture", "frames", "--capture-every", "100", "--start", "20000", "--until", "20500",
                         "--stats", "stats.csv"}, {}, 120);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream text(TestSupport::ReadFile(dir.Path() / "stats.csv"));
  std::string line;
  std::getline(text, line);
  std::vector<double> update_ms;
  while (std::getline(text, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 6u) << line;
    update_ms.push_back(std::stod(fields[4]));
  }
  ASSERT_EQ(update_ms.size(), 16u) << "updates 600 to 615";
  const double most_later = *std::max_element(update_ms.begin() + 1, update_ms.end());
  // The 600 updates before the start cost far more than any one of them.
  EXPECT_LE(update_ms[0], 3 * most_later + 2.0) << "first " << update_ms[0] << " ms, later at most " << most_later;
}

struct BoundCase {
  const char* what;
  std::string marks, entries;
  std::vector<std::string> args;
  int status;
  std::string err_line;  // a line standard error must hold exactly once
  std::size_t err_lines;  // how many lines it has
};

// Nothing in the timeline or the options makes the show run without end: each
// run ends (or is refused) well within its time limit, and says each timeline
// fault once, also when --start reads the timeline before the show does.
TEST(ShowStart, TimelinesAndStartsThatWouldRunWithoutEndAreBoundedOrRefused) {
  const std::string far_stop = "3\n0 0\n1 200\n2 9223372036854775807\n";
  const std::string far_stop_line =
      "data/synchtime_dump.txt:4: expected a time of at most 86400000 ms (24 hours), found 9223372036854775807; the "
      "show does not reach this mark";
  const std::string no_stop = "2\n0 0\n1 200\n";
  const std::string entries = "0 rariru 0\n1 storgiraff 0\n2 stop 0\n";
  const std::string endless = "0 rariru 0\n1 storgiraff 0\n";
  const std::vector<BoundCase> cases = {
      {"a stop a digit too far", far_stop, entries, {"--capture", "frames", "--until", "300"}, 0, far_stop_line, 1},
      {"the same with a start: the fault is said once", far_stop, entries,
       {"--capture", "frames", "--start", "250", "--until", "300"}, 0, far_stop_line, 1},
      {"--scene past a far stop: said once", far_stop, entries, {"--capture", "frames", "--scene", "storgiraff",
       "--until", "300"}, 0, far_stop_line, 1},
      {"--scene that is never reached: the fault, then why", far_stop, entries, {"--scene", "nova"}, 2,
       "tundrafox: --scene \"nova\": the timeline (data/scenes.synch) does not reach such a scene", 2},
      {"--start far out", far_stop, entries, {"--start", "9223372036854775807"}, 2,
       "tundrafox: --start expects a whole number from 0 to 86400000 (24 hours), not \"9223372036854775807\"", 1},
      {"no stop: --start far out", no_stop, endless, {"--capture", "frames", "--start", "100000000000"}, 2,
       "tundrafox: --start expects a whole number from 0 to 86400000 (24 hours), not \"100000000000\"", 1},
      {"no stop: a start at the end of the day", no_stop, endless, {"--capture", "frames", "--start", "86400000"}, 2,
       "tundrafox: --start 86400000: the show ends at 86400000 ms", 1},
      {"a start past the stop", "3\n0 0\n1 200\n2 400\n", entries, {"--start", "500"}, 2,
       "tundrafox: --start 500: the show stops at 433 ms", 1},
      {"--scene stop", no_stop, endless, {"--scene", "stop"}, 2,
       "tundrafox: --scene \"stop\" is where the show ends; name a scene to begin at", 1},
  };
  for (const BoundCase& c : cases) {
    ShowDir dir;
    dir.WriteData("synchtime_dump.txt", c.marks);
    dir.WriteData("scenes.synch", c.entries);
    const auto r = RunShow(dir, c.args, {}, 60);
    EXPECT_FALSE(r.timed_out) << c.what << ": still running after 60 s";
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    std::size_t seen = 0, lines = 0;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line); ++lines) seen += line == c.err_line;
    EXPECT_EQ(seen, 1u) << c.what << "\n" << r.err;
    EXPECT_EQ(lines, c.err_lines) << c.what << "\n" << r.err;
  }
}

}  // namespace
