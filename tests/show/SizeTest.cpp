// --size end to end: the show drawn at another creation size is the same
// picture, only sharper, and a size of another shape shows all of it with
// black bars.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/Picture.h"
#include "support/ShowRun.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::Picture;
using TestSupport::RunShow;
using TestSupport::ShowDir;

// The frame of the first update at or after `ms`, drawn at `size`.
Picture FrameAt(const ShowDir& dir, std::int64_t ms, const std::string& size) {
  const std::string folder = "frames_" + size + "_" + std::to_string(ms);
  auto r = RunShow(dir, {"--size", size, "--capture", folder, "--start", std::to_string(ms), "--until",
                         std::to_string(ms), "--seed", "7"});
  EXPECT_EQ(r.status, 0) << size << " at " << ms << " ms: " << r.err;
  for (const auto& entry : fs::directory_iterator(dir.Path() / folder)) return TestSupport::ReadPicture(entry.path());
  ADD_FAILURE() << "no frame at " << ms << " ms, " << size;
  return {};
}

// Two moments of every scene: the room and the giraffes rising, the labelled
// giraffe and its flash, the disc with stars and the tunnel, two names of
// the greetings, the ninja's noise and a word, the egg's blobs and its
// flicker, the credits' lines and the logo bursting.
struct Moment {
  std::int64_t ms;
  bool noise;  // grey noise over the picture
};
const Moment moments[] = {{12000, false},  {20100, false},  {28000, false},  {40333, false}, {58500, false},
                          {77500, false},  {99000, false},  {104000, false}, {110000, true}, {115000, false},
                          {128000, false}, {143700, false}, {153000, false}, {157500, false}};

// The tolerance, in levels of 0 to 255 of the mean of red, green and blue,
// over 8 x 8 blocks of the 720p frame: edges fall on other pixels at 1080
// rows, and scaled down they differ by a few levels along the edges only (the
// blocks' means differ by 0.4 at most, under 0.3 % of blocks by more than 12).
// A point sprite drawn at its 720p size in 1080 rows covers 4/9 of its area:
// the stars, smoke and particles alone put 2 to 6 % of the blocks off and
// their mean differences at 1.2 to 2.4.
constexpr double most_block_mean = 0.75, most_blocks_off = 0.01;
// Noise is random per cell, so its pattern cannot match, only the picture
// under it: compared over 16 x 16 blocks, whose means the noise moves by
// a few levels. Its grain is the layout's pixel: at 1080 rows a cell is 1.5
// pixels, so about one pair of neighbours in three shares its noise (and,
// the picture under it being smooth, its colour); noise drawn per pixel
// leaves next to no pair alike.
constexpr double least_alike_at_1080 = 0.2, most_alike_at_720 = 0.1;

// Share of the pairs of horizontal neighbours whose colours are the same.
double AlikeNeighbours(const Picture& p) {
  long alike = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x + 1 < p.width; ++x) {
      const std::uint8_t *a = p.At(x, y), *b = p.At(x + 1, y);
      alike += a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
  return static_cast<double>(alike) / (static_cast<double>(p.width - 1) * p.height);
}
constexpr int noise_blocks_across = 80, noise_blocks_up = 45;
constexpr double most_noise_block_mean = 4;

void PrintTo(const Moment& m, std::ostream* os) { *os << m.ms << " ms" << (m.noise ? ", noise" : ""); }

class SizeAt1080p : public testing::TestWithParam<Moment> {};

TEST_P(SizeAt1080p, ScaledDownIsThe720pFrame) {
  const Moment m = GetParam();
  ShowDir dir;
  const Picture small = FrameAt(dir, m.ms, "1280x720");
  const Picture large = FrameAt(dir, m.ms, "1920x1080");
  ASSERT_EQ(small.width, 1280);
  ASSERT_EQ(small.height, 720);
  ASSERT_EQ(large.width, 1920);
  ASSERT_EQ(large.height, 1080);
  const Picture shrunk = TestSupport::ScaleDown(large, 1280, 720);
  if (m.noise) {
    const auto d = TestSupport::Compare(TestSupport::ScaleDown(shrunk, noise_blocks_across, noise_blocks_up),
                                        TestSupport::ScaleDown(small, noise_blocks_across, noise_blocks_up));
    EXPECT_LE(d.mean, most_noise_block_mean);
    EXPECT_GE(AlikeNeighbours(large), least_alike_at_1080);
    EXPECT_LE(AlikeNeighbours(small), most_alike_at_720);
  } else {
    const auto d = TestSupport::Compare(shrunk, small);
    EXPECT_LE(d.block_mean, most_block_mean);
    EXPECT_LE(d.blocks_off, most_blocks_off);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SizeAt1080p, testing::ValuesIn(moments),
                         [](const testing::TestParamInfo<Moment>& info) { return std::to_string(info.param.ms) + "ms"; });

// Wider than 16:9 (21:9) and narrower (4:3), at 720 rows of picture: the
// 1280 x 720 frame, whole and unscaled, between black bars.
TEST(Size, AnotherShapeShowsTheWholePictureBetweenBlackBars) {
  struct Case {
    const char* size;
    int x, y;  // where the picture lies, top-first
  };
  const Case cases[] = {{"1680x720", 200, 0}, {"1280x960", 0, 120}};
  ShowDir dir;
  // Stars spilling over the picture's edges, the glow's flash, a full-screen picture with words.
  for (std::int64_t ms : {12000, 40333, 115000}) {
    const Picture plain = FrameAt(dir, ms, "1280x720");
    for (const Case& c : cases) {
      const Picture framed = FrameAt(dir, ms, c.size);
      ASSERT_EQ(framed.width, 1280 + 2 * c.x) << c.size;
      ASSERT_EQ(framed.height, 720 + 2 * c.y) << c.size;
      const auto d = TestSupport::Compare(framed.Cut(c.x, c.y, 1280, 720), plain);
      EXPECT_LT(d.mean, 0.01) << c.size << " at " << ms << " ms";
      // The bars: everything outside the picture is black.
      int lit = 0;
      for (int y = 0; y < framed.height; ++y)
        for (int x = 0; x < framed.width; ++x) {
          const bool inside = x >= c.x && x < c.x + 1280 && y >= c.y && y < c.y + 720;
          const std::uint8_t* p = framed.At(x, y);
          if (!inside && (p[0] || p[1] || p[2])) ++lit;
        }
      EXPECT_EQ(lit, 0) << c.size << " at " << ms << " ms: pixels lit in the bars";
    }
  }
}

}  // namespace
