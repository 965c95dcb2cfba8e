// The capture's frame writer against the real GL and a real PNG decoder: each
// file decodes to exactly the back buffer of its own update (top row first,
// opaque), also while reads and writes overlap and when the size changes; a
// full disk is reported with the file's name and stops the writing. A sink
// (the video's encoder) that takes any pixel order gets every frame in
// order, blue first as the GL keeps it, each exactly its back buffer, and
// the writes wait for a slow sink once the queue is full.
#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "show/FrameWriter.h"
#include "support/GLContext.h"
#include "support/TextureProbe.h"

namespace {

namespace fs = std::filesystem;
using StarterKit::FrameWriter;

using Picture = std::vector<std::uint8_t>;  // RGBA, top row first

// Fills the back buffer with a picture that differs per `seed`: colour bands
// that run up the screen (so a flipped frame shows), translucent alpha (which
// the file must not keep) and a corner square of its own.
Picture DrawAndRead(int seed, int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  for (int band = 0; band < 16; ++band) {
    glColor4ub(static_cast<GLubyte>(band * 16 + seed), static_cast<GLubyte>(255 - band * 13),
               static_cast<GLubyte>(seed * 40), static_cast<GLubyte>(band * 8));
    glRectf(0, static_cast<float>(band * height / 16), static_cast<float>(width),
            static_cast<float>((band + 1) * height / 16));
  }
  glColor4ub(255, 255, 255, 255);
  glRectf(static_cast<float>(seed * 10), 0, static_cast<float>(seed * 10 + 7), 7);

  Picture bottom_first(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_first.data());
  Picture top_first(bottom_first.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&top_first[y * row], &bottom_first[(height - 1 - y) * row], row);
  for (size_t i = 3; i < top_first.size(); i += 4) top_first[i] = 255;
  glViewport(0, 0, 1280, 720);
  return top_first;
}

Picture Decode(const fs::path& file, int& width, int& height) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    ADD_FAILURE() << file << ": " << IMG_GetError();
    return {};
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  width = s->w;
  height = s->h;
  Picture p(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    std::memcpy(&p[static_cast<size_t>(y) * width * 4], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(width) * 4);
  SDL_FreeSurface(s);
  return p;
}

class FrameWriterTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    fs::create_directories(folder);
  }
  TestSupport::ScratchDir dir;
  fs::path folder = dir / "frames";
};

TEST_F(FrameWriterTest, EachFileDecodesToItsOwnFrameTopRowFirstAndOpaque) {
  struct Case {
    std::int64_t frame;
    int width, height;
  };
  // Reads overlap the writing of earlier frames; the size changes once and back.
  const Case cases[] = {{0, 1280, 720}, {7, 1280, 720}, {14, 1280, 720}, {21, 640, 360},
                        {28, 1280, 720}, {35, 1280, 720}, {42, 1280, 720}};
  std::vector<Picture> expected;
  {
    FrameWriter writer(folder.string(), 2);
    int seed = 0;
    for (const Case& c : cases) {
      expected.push_back(DrawAndRead(++seed, c.width, c.height));
      ASSERT_TRUE(writer.Write(c.frame, c.width, c.height));
    }
    GLint pack_buffer = -1;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &pack_buffer);
    EXPECT_EQ(pack_buffer, 0) << "other reads go to client memory";
    EXPECT_TRUE(writer.Finish());
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    int width = 0, height = 0;
    const Picture got = Decode(FrameWriter(folder.string()).PathFor(cases[i].frame), width, height);
    EXPECT_EQ(width, cases[i].width);
    EXPECT_EQ(height, cases[i].height);
    EXPECT_TRUE(got == expected[i]) << "frame " << cases[i].frame << " differs from its back buffer";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 7);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameWriterTest, AFullDiskIsReportedWithTheFileAndStopsTheWriting) {
  // A folder that holds a file cannot be replaced by the finished frame.
  fs::create_directories(folder / "frame_000002.png" / "in the way");
  testing::internal::CaptureStderr();
  bool all_written = true;
  {
    FrameWriter writer(folder.string(), 2);
    for (int frame = 0; frame < 12 && all_written; ++frame) {
      DrawAndRead(frame, 1280, 720);
      all_written = writer.Write(frame, 1280, 720);
    }
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Write(20, 1280, 720)) << "nothing after the end";
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("frame_000002.png: cannot write the captured frame: Is a directory"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one report: " << err;
  EXPECT_TRUE(fs::exists(folder / "frame_000000.png"));
  EXPECT_TRUE(fs::exists(folder / "frame_000001.png"));
  EXPECT_FALSE(fs::exists(folder / "frame_000011.png")) << "the writing stops";
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_NE(e.path().extension(), ".part") << e.path() << ": a frame's temporary was left";
}

// A frame as the sink got it, as RGBA top row first with its alpha kept.
Picture AsRgbaTopFirst(const FrameWriter::Frame& frame) {
  const std::size_t row = static_cast<std::size_t>(frame.width) * 4;
  Picture p(frame.pixels.size());
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(&p[y * row], &frame.pixels[(frame.height - 1 - y) * row], row);
  if (frame.order == Platform::PixelOrder::bgra)
    for (std::size_t i = 0; i < p.size(); i += 4) std::swap(p[i], p[i + 2]);
  return p;
}

TEST_F(FrameWriterTest, ASinkOfAnyOrderGetsEveryFrameInOrderBlueFirstAsItsBackBuffer) {
  std::vector<std::int64_t> indices;
  std::vector<Picture> got, expected;
  constexpr int queued = 3;
  std::atomic<int> writes_returned{0};
  {
    // A slow sink: the frames pile up to the queue's bound and the writes
    // wait. When the sink starts frame k, frames k + 1 to k + 3 may wait for
    // it, the next is in the pixel buffer, and the write after it waits.
    FrameWriter writer(
        [&](FrameWriter::Frame& frame, std::string&) {
          EXPECT_LE(writes_returned.load(), frame.index + queued + 2) << "frame " << frame.index << ": no bound";
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          indices.push_back(frame.index);
          EXPECT_EQ(frame.order, Platform::PixelOrder::bgra) << "frame " << frame.index;
          got.push_back(AsRgbaTopFirst(frame));
          return true;
        },
        {.writers = 1, .queued = queued, .any_order = true});
    for (int frame = 0; frame < 9; ++frame) {
      expected.push_back(DrawAndRead(frame + 1, 1280, 720));
      ASSERT_TRUE(writer.Write(frame, 1280, 720));
      ++writes_returned;
    }
    EXPECT_TRUE(writer.Finish());
  }
  ASSERT_EQ(indices, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (std::size_t i = 0; i < got.size(); ++i) {
    for (std::size_t a = 3; a < got[i].size(); a += 4) got[i][a] = 255;  // DrawAndRead gives it opaque
    EXPECT_TRUE(got[i] == expected[i]) << "frame " << i << " differs from its back buffer";
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
