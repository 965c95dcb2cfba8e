// The show executable end to end: options, the OpenGL refusal, capture runs.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "show/GLVersion.h"
#include "support/OddFiles.h"
#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::RunShow;
using TestSupport::ShowDir;

// Lists every entry in the folder, frame or not, in sorted order. A folder that was never made
// gives an empty list, so a run that made no capture folder counts as having written nothing.
std::vector<std::string> FramesIn(const fs::path& dir) {
  std::vector<std::string> names;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Pads to six digits so that the sorted names from FramesIn run in update order: 30 gives
// frame_000030.png, which sorts after frame_000029.png.
std::string FrameName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", n);
  return name;
}

TEST(ShowRun, OldOpenGLIsRefusedWithTheMessageAndNothingIsLoaded) {
  ShowDir dir;
  dir.EmptyFolder("data");  // loading anything would complain about the missing timeline
  // The Mesa variable makes the driver report OpenGL 3.1. The refusal text must then be the only
  // output, on standard output, with status 1.
  auto r = RunShow(dir, {"--windowed", "--capture", "frames"}, {"MESA_GL_VERSION_OVERRIDE=3.1"});
  EXPECT_EQ(r.out, std::string(StarterKit::old_gl_message) + "\n");
  EXPECT_EQ(r.err, "") << "nothing else may be read or reported";
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(FramesIn(dir.Path() / "frames").empty());
}

TEST(ShowRun, CaptureUntilOneSecondWritesOneFramePerUpdateOnTheVirtualClock) {
  ShowDir dir;
  // The leading number counts the marks that follow. Mark 1 at 60000 ms is where the scenes file
  // puts the stop, so without --until the show would play for a minute.
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 60000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  auto r = RunShow(dir, {"--capture", "frames", "--until", "1000", "--seed", "7"});
  ASSERT_EQ(r.status, 0) << r.err;

  // Update k is at round(k * 1000 / 30) ms: 0 .. 30 are at or before 1000 ms, 31 is past it.
  std::vector<std::string> expected;
  // Without --capture-every every update writes a frame, so updates 0 to 30 give 31 files.
  for (int k = 0; k <= 30; ++k) expected.push_back(FrameName(k));
  EXPECT_EQ(FramesIn(dir.Path() / "frames"), expected);

  // The last frame must decode as a PNG of 1280 by 720, the size used when --size is not given.
  SDL_Surface* frame = IMG_Load((dir.Path() / "frames" / FrameName(30)).c_str());
  ASSERT_NE(frame, nullptr) << IMG_GetError();
  EXPECT_EQ(frame->w, 1280);
  EXPECT_EQ(frame->h, 720);
  SDL_FreeSurface(frame);
}

TEST(ShowRun, CaptureEveryNthFrameKeepsUpdateNumbers) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 60000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  // Names keep the update number rather than counting the written files. With every tenth update
  // kept, updates 0, 10, 20 and 30 (the last at exactly 1000 ms) give four files.
  auto r = RunShow(dir, {"--capture", "frames", "--capture-every", "10", "--until", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FramesIn(dir.Path() / "frames"),
            (std::vector<std::string>{FrameName(0), FrameName(10), FrameName(20), FrameName(30)}));
}

TEST(ShowRun, AFullDiskStopsTheCaptureWithTheFrameAndStatusOne) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 60000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  const fs::path folder = dir.Path() / "frames";
  auto r = TestSupport::RunShowUntilTheDiskFills(
      dir, {"--capture", "frames", "--until", "20000"},
      [&] {
        // The predicate turns true once four PNG names are in the folder; the checks below rely on
        // at least that many whole frames having been written.
        const auto names = FramesIn(folder);
        return std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".png"); }) >= 4;
      },
      1024);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(": cannot write the captured frame: File too large"), std::string::npos) << r.err;
  const auto frames = FramesIn(folder);
  ASSERT_GE(frames.size(), 4u);
  // --until 20000 would give 601 frames (updates 0 to 600), so fewer than 100 shows that the run
  // stopped at the failure instead of writing on.
  EXPECT_LT(frames.size(), 100u) << "the capture stops at the failure";
  for (std::size_t k = 0; k < frames.size(); ++k) {
    // Names must run frame_000000.png, frame_000001.png and so on with no gap, and each file must
    // decode, so a half-written frame left under its final name fails here.
    EXPECT_EQ(frames[k], FrameName(static_cast<int>(k))) << "only whole frames, no temporary, are left";
    SDL_Surface* frame = IMG_Load((folder / frames[k]).c_str());
    EXPECT_NE(frame, nullptr) << frames[k] << ": " << IMG_GetError();
    SDL_FreeSurface(frame);
  }
}

// Frames of an earlier run in the folder would mix with this one's.
TEST(ShowRun, ACaptureIntoAFolderHoldingFramesIsRefusedBeforeAnythingLoads) {
  ShowDir dir;
  fs::create_directories(dir.Path() / "frames");
  // Three frame files from an earlier run sit beside one unrelated file. The refusal must count
  // only the three names that match the frame pattern.
  for (int k : {0, 1, 2}) std::ofstream(dir.Path() / "frames" / FrameName(k)) << "an earlier run's";
  std::ofstream(dir.Path() / "frames" / "notes.txt") << "not a frame";
  // The last argument is the run's time limit in seconds.
  auto r = RunShow(dir, {"--capture", "frames", "--until", "100"}, {}, 60);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tundrafox: --capture frames: the folder already holds 3 frame files (frame_000000.png to "
                   "frame_000002.png); name an empty or new folder\n");
  // The refusal changes nothing: all four entries remain and the old contents are kept.
  EXPECT_EQ(FramesIn(dir.Path() / "frames").size(), 4u);
  EXPECT_EQ(TestSupport::ReadFile(dir.Path() / "frames" / FrameName(2)), "an earlier run's");

  // A folder of other files is fine.
  fs::remove(dir.Path() / "frames" / FrameName(0));
  fs::remove(dir.Path() / "frames" / FrameName(1));
  fs::remove(dir.Path() / "frames" / FrameName(2));
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 60000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  // With only notes.txt left, the capture is accepted. Updates 0 to 3 fit in 100 ms (update 3 is
  // at 100 ms), and keeping every third gives frames 0 and 3 beside the notes.
  auto ok = RunShow(dir, {"--capture", "frames", "--capture-every", "3", "--until", "100"}, {}, 60);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(FramesIn(dir.Path() / "frames"), (std::vector<std::string>{FrameName(0), FrameName(3), "notes.txt"}));
}

// A run that fails leaves the files it was to replace as they were, and no
// temporary beside them.
TEST(ShowRun, ARunThatFailsLeavesOldOutputsAsTheyWere) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 60000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  for (const char* name : {"stats.csv", "marks.txt", "show.mp4"}) std::ofstream(dir.Path() / name) << "old " << name;
  auto r = RunShow(dir, {"--video", "show.mp4", "--stats", "stats.csv", "--record-marks", "marks.txt"},
                   {"MESA_GL_VERSION_OVERRIDE=3.1"}, 60);
  EXPECT_EQ(r.status, 1) << r.err;
  for (const char* name : {"stats.csv", "marks.txt", "show.mp4"})
    EXPECT_EQ(TestSupport::ReadFile(dir.Path() / name), std::string("old ") + name);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.Path()))
    if (e.path().extension() == ".part") left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{});

  // A time-mark file that cannot be made stops the run before it loads, with status 1.
  auto marks = RunShow(dir, {"--record-marks", "no/such/folder/marks.txt"}, {}, 60);
  EXPECT_EQ(marks.status, 1);
  EXPECT_EQ(marks.err, "tundrafox: no/such/folder/marks.txt: cannot write the time marks: No such file or directory\n");
}

// --stats: a header and one row per frame, written when the show ends.
TEST(ShowRun, StatsHaveOneRowPerFrameWithItsUpdateTimeSceneCueAndCosts) {
  ShowDir dir;
  // Mark 1 at 500 ms starts cue 2 of rariru; mark 2 at 60000 ms is the stop.
  dir.WriteData("synchtime_dump.txt", "3\n0 0\n1 500\n2 60000\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 rariru 2\n2 stop 0\n");
  // --capture-every 100 writes few frame files, yet the statistics must get a row for every
  // update, as the count below requires.
  auto r = RunShow(dir, {"--capture", "frames", "--capture-every", "100", "--until", "1000", "--stats", "stats.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream text(TestSupport::ReadFile(dir.Path() / "stats.csv"));
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line, "update,show_ms,scene,cue,update_ms,render_ms");
  int k = 0;
  for (; std::getline(text, line); ++k) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 6u) << line;
    EXPECT_EQ(fields[0], std::to_string(k));
    // Integer rounding of k x 1000 / 30: k = 1 gives 1015 / 30 = 33, and k = 2 gives 2015 / 30 =
    // 67.
    EXPECT_EQ(fields[1], std::to_string((k * 1000 + 15) / 30)) << "round(k x 1000 / 30)";
    EXPECT_EQ(fields[2], "rariru");
    // Update 15 is at exactly 500 ms and is still cue 0. Cue 2 appears from update 16 at 533 ms,
    // the first update after the mark.
    EXPECT_EQ(fields[3], k <= 15 ? "0" : "2") << line;
    // The two cost columns must parse as numbers and must not be negative; their actual size
    // depends on the machine.
    for (int cost : {4, 5}) EXPECT_GE(std::stod(fields[cost]), 0.0) << line;
  }
  EXPECT_EQ(k, 31) << "updates 0 to 30, one frame each";

  // This run uses a new capture folder because frames now holds the first run's frame_000000.png.
  // Reusing it would be refused with status 2 before the statistics path is tried.
  auto unwritable = RunShow(dir, {"--capture", "frames2", "--stats", "no/such/folder/stats.csv"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "tundrafox: no/such/folder/stats.csv: cannot write the statistics: No such file or directory\n");
}

// An empty data folder leaves no timeline: the show ends with status 0, writes no frame, and names
// the scenes file it could not read.
TEST(ShowRun, EmptyTimelineEndsAtOnceAndSaysWhichFileWasMissing) {
  ShowDir dir;
  dir.EmptyFolder("data");
  auto r = RunShow(dir, {"--capture", "frames"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("data/scenes.synch: cannot be read"), std::string::npos) << r.err;
  EXPECT_TRUE(FramesIn(dir.Path() / "frames").empty());
}

TEST(ShowRun, RecordedMarksAreWrittenWhenTheShowEnds) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n5 100\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n5 stop 0\n");
  auto r = RunShow(dir, {"--capture", "frames", "--record-marks", "marks.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each mark is written back with a third field; 100 ms appears there as 0:0:100.
  EXPECT_EQ(TestSupport::ReadFile(dir.Path() / "marks.txt"), "2\n0 0 0:0:0\n5 100 0:0:100\n");
}

TEST(ShowRun, TheTimeMarkFileIsReadOnceForTheTimelineAndTheMarkRecorder) {
  ShowDir dir;
  // Mark 5 at -100 ms is on the file's third line. The timeline refuses it, yet it is kept in the
  // recorded file.
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n5 -100\n6 100\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n6 stop 0\n");
  auto r = RunShow(dir, {"--capture", "frames", "--record-marks", "marks.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string message = "data/synchtime_dump.txt:3: expected a time of at least 0 ms";
  const auto first = r.err.find(message);
  EXPECT_NE(first, std::string::npos) << r.err;
  // A second search starts just past the first hit. A second match would mean the file was read
  // and reported twice.
  EXPECT_EQ(r.err.find(message, first + 1), std::string::npos) << "reported twice:\n" << r.err;
  // The recorder starts from the marks the timeline read.
  EXPECT_EQ(TestSupport::ReadFile(dir.Path() / "marks.txt"), "3\n5 -100 0:0:-100\n0 0 0:0:0\n6 100 0:0:100\n");
}

TEST(ShowRun, EachMeshIsCheckedAgainstThePrimitiveItIsDrawnAs) {
  ShowDir dir;
  dir.EmptyFolder("mesh");
  const std::string head = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
  const std::string quad = head + "f 1/1/1 2/1/1 3/1/1 4/1/1\n", triangle = head + "f 1/1/1 2/1/1 3/1/1\n";
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.Path() / "mesh" / name, std::ios::binary) << text;
  };
  write("giraff.obj", quad);        // the big giraffe: triangles
  write("giraff_small.obj", quad);  // the swarms' giraffe: triangles
  write("sylinder3.obj", triangle); // the tunnel: quads
  // Only update 0 is captured, because the checks are on the reports. Status 0 shows that a wrong
  // mesh does not stop the show.
  auto r = RunShow(dir, {"--capture", "frames", "--capture-every", "1000", "--until", "100"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* message : {"mesh/giraff.obj:7: expected 3 corners (drawn as triangles), found 4\n",
                              "mesh/giraff_small.obj:7: expected 3 corners (drawn as triangles), found 4\n",
                              "mesh/sylinder3.obj:7: expected 4 corners (drawn as quads), found 3\n"})
    EXPECT_NE(r.err.find(message), std::string::npos) << message << " in\n" << r.err;
}

// Every random generator is seeded from --seed: two captures with one seed
// are the same files byte for byte, here over the supernova's first three
// seconds, whose particles fill the middle of the screen; another seed
// scatters them elsewhere.
TEST(ShowRun, CapturesWithOneSeedAreByteIdenticalThroughTheParticles) {
  ShowDir dir;
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 60000\n");
  dir.WriteData("scenes.synch", "0 nova 0\n1 stop 0\n");
  auto capture = [&](const std::string& folder, const std::string& seed) {
    // Keeping every 30th update up to 3000 ms gives updates 0, 30, 60 and 90, the last at exactly
    // 3000 ms.
    auto r = RunShow(dir, {"--capture", folder, "--capture-every", "30", "--until", "3000", "--seed", seed});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> frames;
    for (const std::string& name : FramesIn(dir.Path() / folder))
      frames.push_back(TestSupport::ReadFile(dir.Path() / folder / name));
    return frames;
  };
  const std::vector<std::string> first = capture("first", "13"), again = capture("again", "13"),
                                 other = capture("other", "14");
  ASSERT_EQ(FramesIn(dir.Path() / "first"), (std::vector<std::string>{FrameName(0), FrameName(30), FrameName(60),
                                                                      FrameName(90)}));
  ASSERT_EQ(again.size(), first.size());
  ASSERT_EQ(other.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // EXPECT_TRUE on the comparison keeps a failure from printing the bytes of both PNG files;
    // only the frame name is reported.
    EXPECT_TRUE(first[i] == again[i]) << FramesIn(dir.Path() / "first")[i] << " differs under the same seed";
    EXPECT_FALSE(first[i] == other[i]) << FramesIn(dir.Path() / "first")[i] << " does not depend on the seed";
  }

  // The stretch holds particles: at 3 s the burst's band across the middle
  // outshines the starry sky above it.
  SDL_Surface* frame = IMG_Load((dir.Path() / "first" / FrameName(90)).c_str());
  ASSERT_NE(frame, nullptr) << IMG_GetError();
  // Converting to RGBA32 puts red, green and blue in bytes 0 to 2 of each pixel, whatever format
  // the PNG was decoded into.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(frame);
  // Returns the mean of the colour channels over rows y0 to y1 - 1, scaled to 0..1, so an
  // all-white stretch would give 1. Rows are stepped by pitch, which may exceed width x 4.
  auto brightness = [rgba](int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < rgba->w; ++x) {
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        sum += p[0] + p[1] + p[2];
      }
    return sum / ((y1 - y0) * rgba->w * 3 * 255.0);
  };
  const double band = brightness(300, 420), sky = brightness(60, 180);
  SDL_FreeSurface(rgba);
  // Rows 300 to 419 straddle the middle of the 720-row frame, while rows 60 to 179 lie in the sky
  // above it.
  EXPECT_GT(band, 20 * sky) << "band " << band << ", sky " << sky;
}

TEST(ShowRun, BadOptionsGetOneLineAndStatusTwo) {
  ShowDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--until"}, {"--until", "soon"}, {"--capture-every", "0"}, {"--seed", "-1"},
      {"--start", "-1"}, {"--start", "1000", "--scene", "nova"}, {"--scene", "no-such-scene"},
      {"--scene", "Nova"}, {"--start", "163100"}, {"--start", "5000", "--until", "4999"},
      {"--video", "show.avi"}, {"--video", "mp4"}, {"--stats"},
      {"--capture", "frames", "--capture-every", "4294967296"}};
  for (const auto& args : cases) {
    auto r = RunShow(dir, args);
    // The last argument of each case labels a failure.
    EXPECT_EQ(r.status, 2) << args.back();
    // Exactly one newline means a single line on standard error. The next check uses rfind at
    // position 0 to test that this line begins with the program name.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("tundrafox: ", 0), 0u) << r.err;
  }
  // --help ends with status 0 and must name every option on standard output.
  auto help = RunShow(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--windowed", "--capture", "--capture-every", "--until", "--seed", "--record-marks",
                             "--gl-debug", "--help", "--start", "--scene", "--video", "--stats"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace

namespace {

TEST(ShowRun, AMissingPictureEndsTheShowWithStatusOneAndItsName) {
  ShowDir dir;
  dir.EmptyFolder("img");
  // With the picture folder empty, only one line may be reported, and it must name giraffpels.png,
  // so loading stops at that first missing picture.
  auto r = RunShow(dir, {"--capture", "frames"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("img/giraffpels.png"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A media path that leads to no regular file, or to one far too large, costs
// the show its contents, said with the reason, and nothing else: no wait, no
// exhausted memory, no crash.
TEST(ShowRun, MediaPathsThatAreNoRegularFileAreSaidAndTheShowPlaysOn) {
  // Each odd kind of path from the support list is tried in a fresh folder.
  for (const TestSupport::OddFile& odd : TestSupport::OddFiles()) {
    ShowDir dir;
    dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 60000\n");
    dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
    // The real signs file is removed so that the odd entry can be made at its path.
    fs::remove(dir.Path() / "data/signs.txt");
    odd.make(dir.Path() / "data/signs.txt");
    // Updates 0 to 3 fit in 100 ms and every tenth update is kept, so one frame is expected. The
    // 60 s limit catches a read that blocks.
    const auto r = RunShow(dir, {"--capture", "frames", "--capture-every", "10", "--until", "100"}, {}, 60);
    EXPECT_FALSE(r.timed_out) << odd.what << ": still running after 60 s";
    EXPECT_EQ(r.status, 0) << odd.what << "\n" << r.err;
    // The report must be exactly this one line, carrying that kind's own reason. Status 0 shows
    // that only the signs are lost.
    EXPECT_EQ(r.err, "data/signs.txt: cannot be read: " + odd.reason +
                         "; expected the sign texts (\"scene-cue: text\" per line), the sign stays down\n")
        << odd.what;
    EXPECT_EQ(FramesIn(dir.Path() / "frames").size(), 1u) << odd.what;
  }
}

}  // namespace
