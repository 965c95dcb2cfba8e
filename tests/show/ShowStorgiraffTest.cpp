// "storgiraff" in the real show with its real media, on a timeline of its own
// that plays the scene's cues from the start of the show, each for one or two
// bars (on bar lines, as in the show, so the beats fall the same way): the
// beat flashes of cue 1 with the sign drawn over them, the flicker of cue 3,
// timed from the flash under way at its bar line, and cue -1, which raises
// the sign again and neither flashes nor flickers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "support/CapturedFrame.h"
#include "support/ShowRun.h"

namespace {

using TestSupport::CapturedFrame;

constexpr int every = 3;  // a frame every 100 ms of show time; update k is at round(k x 1000 / 30) ms
// Cue 0 from 0, cue 1 from 3328 ms, cue 3 from 6656 ms, cue -1 from 9984 ms, stop at 11648 ms.
const char* const marks = "5\n0 0\n1 3328\n2 6656\n3 9984\n4 11648\n";
const char* const scenes = "0 storgiraff 0\n1 storgiraff 1\n2 storgiraff 3\n3 storgiraff -1\n4 stop 0\n";
// The first update of each cue is the first past its mark.
constexpr int cue1_update = 100, cue3_update = 200, cue_minus1_update = 300, stop_update = 350;

std::int64_t UpdateMs(int k) { return std::llround(k * 1000.0 / 30.0); }
// The first update at or after k that has a frame.
int FramedFrom(int k) { return (k + every - 1) / every * every; }

struct Rect {
  int x0, y0, x1, y1;
};
constexpr Rect board{1065, 500, 1255, 605};  // inside the raised sign's board
constexpr Rect left_strip{0, 250, 200, 650};  // dark in the plain scene

// The board's cream: bright whatever the flash adds.
bool Cream(const std::uint8_t* p) { return p[0] + p[1] + p[2] > 3 * 180; }

double Share(const CapturedFrame& f, const Rect& r, bool (*test)(const std::uint8_t*)) {
  return f.Share(r.x0, r.y0, r.x1, r.y1, test);
}
// Grey noise: grey pixels that differ clearly from their right neighbour. A
// flash lifts the dark strip to an even grey, which this does not count.
double Noise(const CapturedFrame& f) {
  int n = 0;
  for (int y = left_strip.y0; y < left_strip.y1; ++y)
    for (int x = left_strip.x0; x < left_strip.x1; ++x) {
      const std::uint8_t *p = f.At(x, y), *q = f.At(x + 1, y);
      const bool grey = std::abs(p[0] - p[1]) <= 2 && std::abs(p[1] - p[2]) <= 2;
      n += grey && std::abs(p[0] - q[0]) > 20;
    }
  return static_cast<double>(n) / ((left_strip.x1 - left_strip.x0) * (left_strip.y1 - left_strip.y0));
}
double Brightness(const CapturedFrame& f) { return f.Brightness(0, 0, CapturedFrame::width, CapturedFrame::height); }

TEST(ShowStorgiraff, FlashesUnderTheSignThenTheFlickerThenTheSignAgain) {
  TestSupport::ShowDir dir;
  dir.WriteData("synchtime_dump.txt", marks);
  dir.WriteData("scenes.synch", scenes);
  auto r = TestSupport::RunShow(dir, {"--capture", "frames", "--capture-every", std::to_string(every), "--seed", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto frame = [&](int k) { return TestSupport::ReadCapturedFrame(dir.Path() / "frames", k); };

  // Cue 1: flashes on the beat, and the sign, raised again with its new text
  // by 4.4 s, stays on top of every one of them.
  int flashes = 0, plain = 0;
  for (int k = FramedFrom(cue1_update + 30); k < cue3_update; k += every) {
    const CapturedFrame f = frame(k);
    const double b = Brightness(f);
    flashes += b > 0.15;
    plain += b < 0.06;
    EXPECT_GT(Share(f, board, Cream), 0.8) << "the sign at update " << k << " (brightness " << b << ")";
    EXPECT_LT(Noise(f), 0.01) << "noise in cue 1 at update " << k;
  }
  EXPECT_GE(flashes, 8);
  EXPECT_GE(plain, 5) << "the picture falls back between the flashes";

  // Cue 3: the flash under way at the bar line started at the last beat
  // window of cue 1 (6431 ... 6465 ms: update 193), and the flicker is timed
  // from it: noise in [0, 300), [700, 800) and [1300, 1500) ms of it, then
  // none. The sign is down for cue 3.
  const int flash_start = 193;
  std::set<int> expected_noise, seen_noise;
  for (int k = FramedFrom(cue3_update); k < cue_minus1_update; k += every) {
    const std::int64_t e = UpdateMs(k) - UpdateMs(flash_start);
    if (e < 300 || (e >= 700 && e < 800) || (e >= 1300 && e < 1500)) expected_noise.insert(k);
    const CapturedFrame f = frame(k);
    if (Noise(f) > 0.2) seen_noise.insert(k);
    if (k >= cue3_update + 30) {
      EXPECT_LT(Share(f, board, Cream), 0.05) << "the sign is down at update " << k;
    }
  }
  EXPECT_EQ(seen_noise, expected_noise) << "frames with grey noise in cue 3";
  EXPECT_EQ(expected_noise.size(), 4u) << "three runs of noise as this test samples them";

  // Cue -1: no flash and no noise; the sign comes up again with its text.
  for (int k = FramedFrom(cue_minus1_update); k < stop_update; k += every) {
    const CapturedFrame f = frame(k);
    EXPECT_LT(Brightness(f), 0.06) << "a flash in cue -1 at update " << k;
    EXPECT_LT(Noise(f), 0.01) << "noise in cue -1 at update " << k;
    if (k >= cue_minus1_update + 18) {
      EXPECT_GT(Share(f, board, Cream), 0.8) << "the sign at update " << k;
    }
  }
}

}  // namespace
