// A video file that fails only when it is finished: the pictures went into
// the temporary name without a complaint, and at Close the name is taken.
// Close reports it, leaves what took the name alone and removes the
// temporary file. (A disk that is full already refuses the file when it
// opens: the container's header is written at once.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/VideoFile.h"
#include "support/CarriedFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(VideoFile, ANameTakenByCloseTimeIsReportedAndTheTemporaryFileRemoved) {
  TestSupport::InEmptyFolder folder;
  Platform::VideoSettings settings;
  settings.width = 64;
  settings.height = 48;
  settings.audio_channels = 0;
  Platform::VideoFile video("show.mp4", settings);
  const std::vector<std::uint8_t> grey(64 * 48 * 4, 128);
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(video.AddFrame(grey.data(), 64, 48, n)) << video.Error();
  const std::string temporary = video.TemporaryPath();
  ASSERT_TRUE(fs::is_regular_file(temporary)) << temporary;
  EXPECT_EQ(fs::path(temporary).parent_path(), fs::path("")) << "beside the target";

  // Meanwhile a folder with a file in it took the name.
  fs::create_directories(folder.Path() / "show.mp4");
  folder.Write("show.mp4/keep.txt", "mine");

  EXPECT_FALSE(video.Close());
  EXPECT_EQ(video.Error().rfind("show.mp4: cannot write the video: ", 0), 0u) << video.Error();
  EXPECT_FALSE(fs::exists(temporary)) << "the temporary file is gone";
  EXPECT_TRUE(fs::is_regular_file(folder.Path() / "show.mp4/keep.txt")) << "what took the name is left alone";
  EXPECT_FALSE(video.Close()) << "a second Close says the same";
}

}  // namespace
