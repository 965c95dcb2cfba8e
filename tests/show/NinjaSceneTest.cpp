// The scene "ninja" as the show builds it: the real line-up and media, played
// on the virtual clock. Its timeline starts the ninja at show time 0 rather
// than at its real mark (a whole number of second beats later, so the beats
// fall the same way within the scene), which spares the test the minute and
// a half of show before it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/ShowRun.h"

namespace {

constexpr int width = 1280, height = 720;
// Frames are kept every 4 updates (update k at k x 1000 / 30 ms). The scene
// starts at the first update, 33 ms; beats fall at 191 ... 225 ms + 416 j and
// flashes begin at 399 ... 433 ms + 832 j.
constexpr int every = 4;
constexpr std::int64_t noise_update = 4;       // 133 ms: cue 1's noise, slot 1 of the scene
constexpr std::int64_t plain_update = 16;      // 533 ms: the noise is off between its slots
constexpr std::int64_t flash_update = 64;      // 2133 ms: the third flash, at 0.45
constexpr std::int64_t half_update = 96;       // 3200 ms: eight beats in
constexpr std::int64_t complete_update = 200;  // 6667 ms: sixteen beats in, between flashes

struct Frame {
  std::vector<std::uint8_t> rgba;  // top row first

  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  double Luma(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return (p[0] + p[1] + p[2]) / (3.0 * 255);
  }
  double MeanLuma(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Luma(x, y);
    return sum / ((x1 - x0) * (y1 - y0));
  }
  // Dark pixels in the band of word i: its row, the left third's words column.
  int DarkInWordBand(int i) const {
    const int centre = static_cast<int>((100 - (-3 + (16 - i) / 16.0 * 100)) * height / 100);
    int dark = 0;
    for (int y = centre - 12; y <= centre + 12; ++y)
      for (int x = width * 5 / 100; x < width * 30 / 100; ++x)
        if (y >= 0 && y < height && Luma(x, y) < 0.25) ++dark;
    return dark;
  }
  // Pixels whose channels differ by more than 8: colour, not grey.
  int Coloured() const {
    int n = 0;
    for (int y = 0; y < height; y += 5)
      for (int x = 0; x < width; x += 5) {
        const std::uint8_t* p = At(x, y);
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 8) ++n;
      }
    return n;
  }
};

class NinjaScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new TestSupport::ShowDir();
    dir->WriteData("synchtime_dump.txt", "2\n0 0\n1 13312\n");
    dir->WriteData("scenes.synch", "0 ninja 1\n1 stop 0\n");
    const auto r = TestSupport::RunShow(*dir, {"--capture", "frames", "--capture-every", std::to_string(every),
                                               "--until", "6700", "--seed", "5"});
    status = r.status;
    err = r.err;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  static Frame Load(std::int64_t k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(k));
    Frame f;
    f.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    SDL_Surface* loaded = IMG_Load((dir->Path() / "frames" / name).c_str());
    if (!loaded) {
      ADD_FAILURE() << "no frame " << name << ": " << IMG_GetError();
      return f;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    for (int y = 0; y < height; ++y)
      std::memcpy(&f.rgba[static_cast<size_t>(y) * width * 4], static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                  width * 4);
    SDL_FreeSurface(s);
    return f;
  }

  static inline TestSupport::ShowDir* dir = nullptr;
  static inline int status = -1;
  static inline std::string err;
};

TEST_F(NinjaScene, TheSentenceIsSpelledOverThePictureWithNoiseAndFlashes) {
  ASSERT_EQ(status, 0);
  EXPECT_EQ(err, "");
  const Frame noise = Load(noise_update), plain = Load(plain_update), flash = Load(flash_update),
              half = Load(half_update), complete = Load(complete_update);

  // The picture in colour, its left side light behind the words.
  EXPECT_GT(plain.Coloured(), 5000);
  EXPECT_GT(plain.MeanLuma(width * 30 / 100, 0, width, height), 0.2) << "the picture is there";
  // The noise pass: grey all over.
  EXPECT_LT(noise.Coloured(), 50) << "grey white noise";
  // A flash: the whole frame lifted.
  EXPECT_GT(flash.MeanLuma(0, 0, width, height), plain.MeanLuma(0, 0, width, height) + 0.2);

  // Eight beats in, the first eight words at least and not the last; at
  // sixteen the whole column.
  for (int i = 0; i < 8; ++i) EXPECT_GT(half.DarkInWordBand(i), 100) << "word " << i << " half way";
  EXPECT_LT(half.DarkInWordBand(15), 5) << "the full stop is not there yet";
  for (int i = 0; i < 16; ++i) EXPECT_GT(complete.DarkInWordBand(i), 15) << "word " << i << " at the end";
}

}  // namespace
