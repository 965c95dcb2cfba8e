// The real single file: copied alone into an empty folder it plays the show
// from what it carries, frame for frame as the media tree on disk does; a
// loose file beside it overrides the one it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::RunProgram;
using TestSupport::ShowDir;

std::vector<std::string> FramesIn(const fs::path& dir) {
  std::vector<std::string> names;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The executable alone in an empty folder, as a downloaded release.
std::string CopyAlone(const ShowDir& dir) {
  const fs::path exe = dir.Path() / "tundrafox";
  fs::copy_file(KETTLE_SHOW_EXE, exe);
  return exe.string();
}

// The opening of the box room, a frame every two seconds (every file of the
// show is read while it loads).
const std::vector<std::string> capture_args = {"--capture", "frames", "--capture-every", "60",
                                               "--until", "8000", "--seed", "7"};

TEST(SingleFile, PlaysFromAnEmptyFolderFrameForFrameAsFromTheMediaTree) {
  ShowDir on_disk;
  const auto disk_run = TestSupport::RunShow(on_disk, capture_args);
  ASSERT_EQ(disk_run.status, 0) << disk_run.err;

  ShowDir alone(false);
  const auto carried_run = RunProgram(CopyAlone(alone), alone, capture_args, {"MONO_BUNDLED_OPTIONS=--verbose"});
  ASSERT_EQ(carried_run.status, 0) << carried_run.err;
  EXPECT_EQ(carried_run.err, disk_run.err);
  // Every file came from the executable.
  for (const char* file : {"data/scenes.synch", "img/giraffpels.png", "mesh/giraff.obj", "data/giraff_labels.txt"})
    EXPECT_NE(carried_run.out.find(std::string(file) + ": carried\n"), std::string::npos) << file;
  EXPECT_EQ(carried_run.out.find(": from disk\n"), std::string::npos) << carried_run.out;

  const std::vector<std::string> frames = FramesIn(on_disk.Path() / "frames");
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(FramesIn(alone.Path() / "frames"), frames);
  for (const std::string& frame : frames)
    EXPECT_TRUE(ReadFile(alone.Path() / "frames" / frame) == ReadFile(on_disk.Path() / "frames" / frame))
        << frame << " differs between the single file and the media tree";
}

TEST(SingleFile, ALooseFileBesideItOverridesTheCarriedOne) {
  ShowDir dir(false);
  const std::string exe = CopyAlone(dir);
  fs::create_directory(dir.Path() / "data");
  dir.WriteData("synchtime_dump.txt", "2\n0 0\n1 100\n");
  dir.WriteData("scenes.synch", "0 rariru 0\n1 stop 0\n");
  const auto r = RunProgram(exe, dir, {"--capture", "frames", "--until", "2000"}, {"MONO_BUNDLED_OPTIONS=--verbose"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("data/scenes.synch: from disk\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("img/giraffpels.png: carried\n"), std::string::npos) << r.out;
  // Stop at the first update past 100 ms (update 4, at 133 ms), not at the carried timeline's end.
  EXPECT_EQ(FramesIn(dir.Path() / "frames").size(), 4u);
}

}  // namespace
