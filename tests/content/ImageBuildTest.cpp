// The image tool itself: two runs give the same bytes (so a rebuild never
// changes the show's media), the build's run tree holds exactly that output,
// and a folder it cannot write is reported, not ignored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The tool is built beside the run tree's parent, under content/images.
const fs::path tool = fs::path(KETTLE_RUN_DIR).parent_path() / "content" / "images" / "make_images";

// A fresh folder under the system temporary directory, deleted with everything in it when the
// object leaves scope.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device rd;
    // The process id plus a random number keeps concurrent test processes, and two scratch folders
    // in one process, from sharing a folder.
    path = fs::temp_directory_path() / ("kettle_images_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    fs::remove_all(path, ec);
  }
  fs::path path;
};

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Maps each regular file directly in dir, by name, to its bytes; subfolders are not entered.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = Bytes(e.path());
  return files;
}

int RunTool(const std::string& args, const fs::path& log) {
  // The tool's standard output and error both go to log, so an assertion can print what it said;
  // the result is std::system's raw status, zero on success.
  std::string command = "'" + tool.string() + "' " + args + " >'" + log.string() + "' 2>&1";
  return std::system(command.c_str());
}

TEST(ImageBuild, TwoRunsWriteTheSameBytesAsTheBuild) {
  ScratchDir scratch;
  const fs::path a = scratch.path / "a", b = scratch.path / "b";
  // Two runs into separate folders with separate contact sheets, so every output can be compared
  // byte for byte.
  ASSERT_EQ(RunTool("'" + a.string() + "' '" + (scratch.path / "sheet_a.png").string() + "'", scratch.path / "a.log"), 0)
      << Bytes(scratch.path / "a.log");
  ASSERT_EQ(RunTool("'" + b.string() + "' '" + (scratch.path / "sheet_b.png").string() + "'", scratch.path / "b.log"), 0)
      << Bytes(scratch.path / "b.log");

  auto first = FilesIn(a), second = FilesIn(b), built = FilesIn(fs::path(KETTLE_RUN_DIR) / "img");
  // Only the first run's names are checked below, so this count is what keeps a short or empty run
  // from passing.
  EXPECT_EQ(first.size(), 16u) << "pictures written";
  for (const auto& [name, bytes] : first) {
    EXPECT_TRUE(second.count(name) && second[name] == bytes) << name << " differs between two runs";
    EXPECT_TRUE(built.count(name) && built[name] == bytes) << name << " in the run tree is not the tool's output";
  }
  EXPECT_EQ(Bytes(scratch.path / "sheet_a.png"), Bytes(scratch.path / "sheet_b.png")) << "contact sheet differs";
}

TEST(ImageBuild, UnwritableFolderIsReportedWithItsName) {
  ScratchDir scratch;
  const fs::path blocker = scratch.path / "not_a_folder";
  // A regular file where the output folder should be makes creating that folder fail.
  std::ofstream(blocker) << "a file where the folder should go";
  int status = RunTool("'" + blocker.string() + "'", scratch.path / "log");
  EXPECT_NE(status, 0) << "failure reported as success";
  EXPECT_NE(Bytes(scratch.path / "log").find("not_a_folder"), std::string::npos) << Bytes(scratch.path / "log");
}

TEST(ImageBuild, WrongArgumentsPrintUsage) {
  ScratchDir scratch;
  EXPECT_NE(RunTool("", scratch.path / "log"), 0);
  EXPECT_NE(Bytes(scratch.path / "log").find("usage:"), std::string::npos) << Bytes(scratch.path / "log");
}

}  // namespace
