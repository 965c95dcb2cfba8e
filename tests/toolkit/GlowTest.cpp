// The glow's sums on the processor against the sum written out as the single
// pass states it: 96 bilinear samples of a quarter, clamped at the edges,
// from a place shifted off the pixel grid. Pictures of odd widths put the
// last cells' spans off the vector width (the plain loops), the others run
// the vector ones; the cells' values are each cell's own extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/Glow.h"

namespace {

using Utils::Glow;

struct Picture {
  int width, height;
  std::vector<std::uint8_t> rgba;  // bottom row first
  std::uint8_t At(int x, int y, int c) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
  }
};

// Dark noise with a bright block: some cells gather, some are plain.
Picture Make(int width, int height, unsigned seed) {
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        const bool block = std::abs(x - width / 3) < 40 && std::abs(y - height / 2) < 30;
        const bool dark = x > width / 2 && x < width * 3 / 4;  // nothing to gather there but near the noise
        p.rgba[(static_cast<size_t>(y) * width + x) * 4 + c] =
            dark ? 0 : static_cast<std::uint8_t>(block ? 200 + random() % 56 : random() % 40);
      }
  return p;
}

// The single pass's sum at pixel (x, y), channel c, in doubles.
double Reference(const Picture& p, int x, int y, int c, double shift) {
  auto bilinear = [&](double u, double v) {
    const double fu = std::floor(u), fv = std::floor(v), a = u - fu, b = v - fv;
    const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
    return ((1 - a) * (1 - b) * p.At(x0, y0, c) + a * (1 - b) * p.At(x0 + 1, y0, c) +
            (1 - a) * b * p.At(x0, y0 + 1, c) + a * b * p.At(x0 + 1, y0 + 1, c)) /
           255.0;
  };
  double sum = 0;
  for (int i = -8; i < 8; ++i)
    for (int j = -3; j < 3; ++j)
      sum += 0.25 * bilinear(x - shift + j * 0.004 * p.width, y - shift + i * 0.004 * p.height);
  return sum;
}

TEST(Glow, SumsAreTheSinglePassSumWhereCellsGather) {
  struct Case {
    int width, height, cell_size;
    float shift;
  };
  const Case cases[] = {
      {1280, 720, 16, 0.375f},  // the show's layout, the screen pass's shift
      {1001, 333, 16, 0.375f},  // the last column of cells 9 pixels wide
      {643, 361, 16, 0.0f},     // on the pixel grid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", shift " + std::to_string(c.shift));
    const Picture p = Make(c.width, c.height, static_cast<unsigned>(c.width));
    const int across = (c.width + c.cell_size - 1) / c.cell_size, up = (c.height + c.cell_size - 1) / c.cell_size;
    const Glow::Plan plan = Glow::PlanCells(Glow::CellValues(p.rgba.data(), c.width, c.height, c.cell_size), across,
                                            up, 0.0f);
    const auto gathering = std::count(plan.gather.begin(), plan.gather.end(), 1);
    ASSERT_GT(gathering, 0);
    ASSERT_LT(gathering, across * up) << "the dark part needs no gathering";

    std::vector<float> sums(p.rgba.size(), -1.0f);
    Glow glow;
    glow.Sum(p.rgba.data(), c.width, c.height, c.cell_size, c.shift, plan, sums.data());
    double worst = 0;
    int checked = 0, untouched = 0, elsewhere = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool gathers = plan.gather[static_cast<size_t>(y / c.cell_size) * across + x / c.cell_size] != 0;
        const size_t at = (static_cast<size_t>(y) * c.width + x) * 4;
        if (!gathers) {
          ++elsewhere;
          untouched += sums[at] == -1.0f;
          continue;
        }
        // Every third pixel's reference: the sums are exact or wrong in runs.
        if ((x + y) % 3 != 0 && x != c.width - 1 && y != 0) continue;
        for (int ch = 0; ch < 4; ++ch)
          worst = std::max(worst, std::abs(sums[at + ch] - Reference(p, x, y, ch, c.shift)));
        ++checked;
      }
    EXPECT_GT(checked, 1000);
    EXPECT_LT(worst, 1e-4) << "largest difference of a sum (which reaches 24)";
    EXPECT_EQ(untouched, elsewhere) << "the sums elsewhere are left as they were";
  }
}

TEST(Glow, EachCellHoldsItsOwnExtremes) {
  const Picture p = Make(1001, 333, 3);
  const int cell = 16, across = (p.width + cell - 1) / cell, up = (p.height + cell - 1) / cell;
  const std::vector<std::uint8_t> cells = Glow::CellValues(p.rgba.data(), p.width, p.height, cell);
  ASSERT_EQ(cells.size(), static_cast<size_t>(across) * up * 4);
  for (int cy = 0; cy < up; ++cy)
    for (int cx = 0; cx < across; ++cx) {
      int high = 0, low = 255, high_a = 0, low_a = 255;
      for (int y = cy * cell; y < std::min(p.height, (cy + 1) * cell); ++y)
        for (int x = cx * cell; x < std::min(p.width, (cx + 1) * cell); ++x) {
          for (int c = 0; c < 3; ++c) {
            high = std::max<int>(high, p.At(x, y, c));
            low = std::min<int>(low, p.At(x, y, c));
          }
          high_a = std::max<int>(high_a, p.At(x, y, 3));
          low_a = std::min<int>(low_a, p.At(x, y, 3));
        }
      const std::uint8_t* v = &cells[(static_cast<size_t>(cy) * across + cx) * 4];
      ASSERT_EQ((std::vector<int>{v[0], v[1], v[2], v[3]}), (std::vector<int>{high, low, high_a, low_a}))
          << "cell " << cx << ", " << cy;
    }
}

}  // namespace
