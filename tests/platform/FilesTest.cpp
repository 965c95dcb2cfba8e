// The one function every file read goes through: a file on disk under the
// path wins, else the carried one serves; and the music reader that streams
// through it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "support/CarriedFiles.h"
#include "support/OddFiles.h"
#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;
using Platform::FileContents;
using Source = FileContents::Source;
using Status = FileContents::Status;
using TestSupport::CarriedFiles;
using TestSupport::InEmptyFolder;

struct ReadCase {
  std::string path;
  Status status;
  Source source;
  std::string bytes;
};

TEST(Files, ALooseFileOnDiskWinsElseTheCarriedOneServes) {
  InEmptyFolder folder;
  CarriedFiles carried({{"data/carried.txt", "carried only"},
                        {"data/both.txt", "carried copy"},
                        {"data/folder", "carried, but a folder stands in the way"},
                        {"data/dangling", "carried, the link on disk leads nowhere"},
                        {"data/empty.txt", ""}});
  folder.Write("data/both.txt", "loose copy");
  folder.Write("data/disk.txt", "disk only");
  fs::create_directories(folder.Path() / "data/folder");
  fs::create_symlink(folder.Path() / "nowhere", folder.Path() / "data/dangling");

  const std::vector<ReadCase> cases = {
      {"data/carried.txt", Status::Read, Source::Bundle, "carried only"},
      {"./data//carried.txt", Status::Read, Source::Bundle, "carried only"},
      {"data/empty.txt", Status::Read, Source::Bundle, ""},
      {"data/both.txt", Status::Read, Source::Disk, "loose copy"},
      {"data/disk.txt", Status::Read, Source::Disk, "disk only"},
      {(folder.Path() / "data/disk.txt").string(), Status::Read, Source::Disk, "disk only"},
      {"data/dangling", Status::Read, Source::Bundle, "carried, the link on disk leads nowhere"},
      {"data/folder", Status::Unreadable, Source::Disk, ""},
      {"data/nothing.txt", Status::Missing, Source::None, ""},
      {"", Status::Missing, Source::None, ""},
  };
  for (const ReadCase& c : cases) {
    const FileContents file = Platform::ReadFile(c.path);
    EXPECT_EQ(file.status, c.status) << c.path;
    EXPECT_EQ(file.source, c.source) << c.path;
    EXPECT_EQ(std::string(file.Text()), c.bytes) << c.path;
    EXPECT_EQ(file.error.empty(), c.status != Status::Unreadable) << c.path << ": " << file.error;
  }
}

TEST(Files, CarriedFilesGoWhenANewListIsRegistered) {
  InEmptyFolder folder;
  {
    CarriedFiles carried({{"data/a.txt", "a"}});
    EXPECT_TRUE(Platform::ReadFile("data/a.txt").Ok());
  }
  EXPECT_EQ(Platform::ReadFile("data/a.txt").status, Status::Missing);
}

TEST(Files, VerboseSaysWhereEachFileCameFrom) {
  InEmptyFolder folder;
  folder.Write("data/loose.txt", "x");
  for (bool verbose : {true, false}) {
    CarriedFiles carried({{"data/carried.txt", "y"}}, verbose);
    testing::internal::CaptureStdout();
    Platform::ReadFile("data/loose.txt");
    Platform::ReadFile("data/carried.txt");
    Platform::ReadFile("data/nothing.txt");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, verbose ? "data/loose.txt: from disk\ndata/carried.txt: carried\n" : "");
  }
}

// What is not a regular file is refused without being opened for reading (a
// pipe would wait for a writer, /dev/zero never end), a file above the limit
// before a byte is read, and a failed read is said with its reason. Each read
// runs on a thread of its own, so a read that hangs fails the test.
TEST(Files, PathsThatAreNoRegularFileOrTooLargeAreUnreadableWithTheReason) {
  for (const TestSupport::OddFile& odd : TestSupport::OddFiles()) {
    InEmptyFolder folder;
    CarriedFiles carried({{"data/odd", "carried: the path on disk still wins"}});
    fs::create_directories(folder.Path() / "data");
    odd.make(folder.Path() / "data/odd");
    auto done = std::make_shared<std::promise<FileContents>>();
    std::future<FileContents> result = done->get_future();
    std::thread([done] { done->set_value(Platform::ReadFile("data/odd")); }).detach();
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      std::fprintf(stderr, "%s: still reading after 20 s\n", odd.what);
      std::_Exit(1);  // the reading thread cannot be stopped
    }
    const FileContents file = result.get();
    EXPECT_EQ(file.status, Status::Unreadable) << odd.what;
    EXPECT_EQ(file.source, Source::Disk) << odd.what;
    EXPECT_EQ(file.error, odd.reason) << odd.what;
    EXPECT_TRUE(file.bytes.empty()) << odd.what;
  }
}

// Files of /proc say they are empty and are not: read to their end.
TEST(Files, AFileIsReadToItsEndWhateverItsSizeSays) {
  const FileContents file = Platform::ReadFile("/proc/self/status");
  ASSERT_TRUE(file.Ok()) << file.error;
  EXPECT_NE(file.Text().find("\nPid:"), std::string_view::npos);
}

// The music decoder reads through the same function: a carried track opens
// (its first frame is decoded to learn the format) and rewinds; a loose file
// in its place wins even when it is not music.
TEST(Files, TheMusicStreamsFromTheCarriedFileAndALooseOneWins) {
  const std::string track = TestSupport::ReadFile(std::string(KETTLE_RUN_DIR) + "/sound/p0lkadot-marrowsweep.mp3");
  ASSERT_GT(track.size(), 100000u);
  InEmptyFolder folder;
  CarriedFiles carried({{"sound/track.mp3", track}});
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  namespace Audio = Platform::Audio;
  ASSERT_TRUE(Audio::Init(Audio::default_device, Audio::output_rate));

  const std::uint32_t stream = Audio::StreamCreateFile("sound/track.mp3");
  EXPECT_NE(stream, 0u);
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::OK);
  EXPECT_TRUE(Audio::ChannelPlay(stream, true));
  EXPECT_TRUE(Audio::StreamFree(stream));

  EXPECT_EQ(Audio::StreamCreateFile("sound/none.mp3"), 0u);
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::ERROR_FILEOPEN);

  folder.Write("sound/track.mp3", std::string(4096, 'z'));
  EXPECT_EQ(Audio::StreamCreateFile("sound/track.mp3"), 0u);
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::ERROR_FILEFORM);

  Audio::Free();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
