// Pictures of any size read back from the show's PNG files, scaled down and
// compared: for tests that put frames of different sizes side by side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace TestSupport {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first

  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  // The part of the picture from (x, y), top-first, w x h.
  Picture Cut(int x, int y, int w, int h) const;
};

// The PNG file as RGBA; an empty picture (0 x 0) when it cannot be read.
Picture ReadPicture(const std::filesystem::path& file);

// The picture shrunk to w x h, each new pixel the mean of the old ones it
// covers (fractions of a pixel weighed by their area).
Picture ScaleDown(const Picture& picture, int w, int h);

// How two pictures of the same size differ, in levels of 0 to 255 of the
// mean of red, green and blue.
struct Difference {
  double mean = 0;          // over all pixels
  double block_mean = 0;    // of the 8 x 8 blocks' means
  double blocks_off = 0;    // share of 8 x 8 blocks whose means are more than block_levels apart
  static constexpr int block = 8;
  static constexpr double block_levels = 12;
};
Difference Compare(const Picture& a, const Picture& b);

}  // namespace TestSupport
