// A video file that fails only when it is finished: the pictures went into
// the temporary name without a complaint, and at Close the name is taken.
// Close reports it, leaves what took the name alone and removes the
// temporary file. (A disk that is full already refuses the file when it
// opens: the container's header is written at once.) And pictures handed
// over blue first make the very file that the same pictures red first make.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `frames` pictures of 64 x 48 in `order` as `name`.
void WriteVideo(const std::string& name, const std::vector<std::vector<std::uint8_t>>& frames,
                Platform::PixelOrder order) {
  Platform::VideoSettings settings;
  settings.width = 64;
  settings.height = 48;
  settings.audio_channels = 0;
  Platform::VideoFile video(name, settings);
  for (std::size_t n = 0; n < frames.size(); ++n)
    ASSERT_TRUE(video.AddFrame(frames[n].data(), 64, 48, static_cast<std::int64_t>(n), order)) << video.Error();
  ASSERT_TRUE(video.Close()) << video.Error();
}

TEST(VideoFile, PicturesBlueFirstMakeTheFileThatTheSamePicturesRedFirstMake) {
  TestSupport::InEmptyFolder folder;
  // Red across, blue down, green moving with the frame: no channel stands in for another.
  std::vector<std::vector<std::uint8_t>> rgba(3), bgra(3), swapped(3);
  for (int n = 0; n < 3; ++n)
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const std::uint8_t r = static_cast<std::uint8_t>(x * 4), g = static_cast<std::uint8_t>(n * 60 + x + y),
                           b = static_cast<std::uint8_t>(y * 5);
        rgba[n].insert(rgba[n].end(), {r, g, b, 255});
        bgra[n].insert(bgra[n].end(), {b, g, r, 255});
      }
  WriteVideo("red-first.mp4", rgba, Platform::PixelOrder::rgba);
  WriteVideo("blue-first.mp4", bgra, Platform::PixelOrder::bgra);
  WriteVideo("misread.mp4", bgra, Platform::PixelOrder::rgba);
  const std::string red_first = Bytes("red-first.mp4");
  ASSERT_FALSE(red_first.empty());
  EXPECT_TRUE(Bytes("blue-first.mp4") == red_first) << "the same pictures make the same file";
  EXPECT_FALSE(Bytes("misread.mp4") == red_first) << "red and blue swapped is another picture";
}

}  // namespace
