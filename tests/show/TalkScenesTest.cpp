// The greetings and the credits as the real show builds and plays them, from
// a timeline that starts with them: frames captured on the virtual clock and
// read back from their files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/ShowRun.h"

namespace {

constexpr int width = 1280, height = 720;
constexpr int every = 6;  // a frame every 200 ms
// Brighter than any single star (red at most 0.7): the words' sprites add up
// to full red where they overlap.
constexpr int word_level = 200;

// One captured frame, top row first, RGBA.
struct Frame {
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  // Share of pixels in a rectangle (top-first rows) whose red exceeds `level`.
  double Lit(int x0, int y0, int x1, int y1, int level = 60) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y)[0] > level;
    return static_cast<double>(n) / ((x1 - x0) * (y1 - y0));
  }
};

Frame Load(const std::filesystem::path& file) {
  Frame f;
  f.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    ADD_FAILURE() << "no frame " << file << ": " << IMG_GetError();
    return f;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  for (int y = 0; y < height; ++y)
    std::memcpy(&f.rgba[static_cast<std::size_t>(y) * width * 4], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                width * 4);
  SDL_FreeSurface(s);
  return f;
}

// Pixel rectangle (top-first rows) of greeting i at depth 8 in the show's
// projection: 0.45 world units high and 0.45 per letter.
struct Rect {
  int x0, y0, x1, y1;
};
Rect GreetingRect(float left, float top, int letters) {
  auto px = [](float x) { return static_cast<int>(640 + x / 5.8912f * 640); };
  auto py = [](float y) { return static_cast<int>(360 - y / 3.3137f * 360); };
  return {px(left), py(top), px(left + 0.45f * letters), py(top - 0.45f)};
}

// Greetings from the start, credits from 4 s, the end at 10 s.
class TalkScenes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new TestSupport::ShowDir();
    dir->WriteData("synchtime_dump.txt", "3\n0 0\n1 4000\n2 10000\n");
    dir->WriteData("scenes.synch", "0 greetings 0\n1 credits 0\n2 stop 0\n");
    result = TestSupport::RunShow(*dir, {"--capture", "frames", "--capture-every", std::to_string(every), "--seed",
                                         "5"});
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  // The frame of update k (a multiple of every), at show time k x 1000 / 30.
  static Frame Update(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", k);
    return Load(dir->Path() / "frames" / name);
  }

  static inline TestSupport::ShowDir* dir = nullptr;
  static inline TestSupport::RunResult result;
};

TEST_F(TalkScenes, TheNamesComeOneByOneAndTheCreditsCountTheBeat) {
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  {
    SCOPED_TRACE("greetings at 0.2 s: the first name, intact, and nothing else but stars");
    const Frame f = Update(6);
    const Rect r = GreetingRect(-1.5f, 2.3f, 12);
    EXPECT_GT(f.Lit(r.x0, r.y0, r.x1, r.y1, word_level), 0.05);
    EXPECT_LT(f.Lit(0, 300, 1000, 720, word_level), 0.001) << "the lower part, left of the sign";
  }
  {
    SCOPED_TRACE("greetings at 3 s: count 8, the fifth name intact, the three before it in pieces");
    const Frame f = Update(90);
    const Rect r = GreetingRect(-0.8455f, 0.717f, 11);
    EXPECT_GT(f.Lit(r.x0, r.y0, r.x1, r.y1, word_level), 0.05);
    const Rect first = GreetingRect(-1.5f, 2.3f, 12);
    EXPECT_LT(f.Lit(first.x0, first.y0, first.x1, first.y1, word_level), 0.01) << "the first name is gone";
  }

  // Counted beats fall on updates 131, 143, 144, 156, ... 181, 193, ...: a
  // 35 ms window is now and then seen by two updates, and counted twice.
  const Frame flash = Update(144), assembled = Update(150), five_lines = Update(186), burst = Update(294);
  {
    SCOPED_TRACE("credits: the zombie in the upper right on black");
    int green = 0;
    for (int y = 20; y < 380; y += 4)
      for (int x = 900; x < 1260; x += 4) green += assembled.At(x, y)[1] > assembled.At(x, y)[0] + 20;
    EXPECT_GT(green, 500);
    EXPECT_LT(assembled.Lit(0, 620, 400, 720, 20), 0.001) << "black in the lower left";
  }
  {
    SCOPED_TRACE("credits: the flash of count 2 lifts the black, still under way at count 3");
    EXPECT_GT(flash.At(20, 700)[0], 15);
    EXPECT_LT(assembled.At(20, 700)[0], 5);
  }
  // "Quillfox" centred on (256, 432) top-first, 58 pixels high; "m0thbell" on (461, 634).
  {
    SCOPED_TRACE("credits: the lines down the diagonal, one per count");
    EXPECT_GT(assembled.Lit(100, 410, 410, 455), 0.05) << "count 3: the first line";
    EXPECT_LT(assembled.Lit(300, 614, 620, 655), 0.001) << "not yet the fifth";
    EXPECT_GT(five_lines.Lit(300, 614, 620, 655), 0.05) << "count 7: the fifth";
  }
  {
    SCOPED_TRACE("credits: the logo, whole until the eighth count, then in pieces");
    const double whole = assembled.Lit(193, 29, 470, 216), later = burst.Lit(193, 29, 470, 216);
    EXPECT_GT(whole, 0.1);
    EXPECT_LT(later, whole / 2);
  }
}

}  // namespace
