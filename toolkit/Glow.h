// The glow of "blink_screen" as numbers: which cells of a picture need the
// glow gathered, and the gathered sums worked out on the processor from the
// picture read back. A software GL spends a flash frame's time on the glow's
// texture fetches; the same sums over a picture in memory run as plain
// vector arithmetic on every core. (The square, the threshold on the pixel's
// red and the flash stay with the GL: the threshold must see the pixel's
// value exactly as the GL's filtering gives it.)
//
// The picture is RGBA, one byte a channel, rows from the bottom, as GL reads
// it back. The sum is the single pass's: 16 rows by 6 columns of bilinear
// samples of a quarter, 0.004 of the picture apart (from -8 rows and -3
// columns on).
#pragma once

#include <cstdint>
#include <vector>

namespace Utils {

class Glow {
 public:
  // What each cell of the picture needs, one byte a cell, rows from the
  // bottom.
  struct Plan {
    std::vector<std::uint8_t> column_sums;  // its columns' sums are read by a gathering cell
    std::vector<std::uint8_t> gather;       // the glow must be gathered
    std::vector<std::uint8_t> plain;        // the glow adds nothing: the picture and the flash
    std::vector<std::uint8_t> white;        // every channel lifted past 1 whatever the sum
  };

  // Each cell's largest and smallest of red, green and blue, then its largest
  // and smallest alpha: four bytes a cell of `cell_size` pixels a side (the
  // last row and column of cells cut by the picture's edges).
  static std::vector<std::uint8_t> CellValues(const std::uint8_t* picture, int width, int height, int cell_size);
  // The plan from those values, for a flash of `brightness`. A cell's taps
  // reach one cell either way across and two up and down, clamped at the
  // picture's edges, so long as the cells grow with the picture's rows.
  static Plan PlanCells(const std::vector<std::uint8_t>& cells, int across, int up, float brightness);

  // The glow's sums, four floats a pixel (red, green, blue, alpha; rows from
  // the bottom, `width` pixels a row), into `sums` for the pixels of the
  // cells that `plan.gather` marks; the rest of `sums` is left as it is.
  // Each pixel samples the picture `shift` pixels below and left of its
  // centre (0 ... 1), as the glow's quad lies off the pixel grid. Uses every
  // core; the scratch space stays for the next call.
  void Sum(const std::uint8_t* picture, int width, int height, int cell_size, float shift, const Plan& plan,
           float* sums);

 private:
  // One worker's rows in progress.
  struct Scratch {
    std::vector<float> column_sums;  // a row of them, padded on both sides by the clamped edge's values
    std::vector<const std::uint8_t*> rows;  // the picture's rows the taps of the row in progress read
    std::vector<float> row_weights;
  };
  std::vector<Scratch> scratch;
};

}  // namespace Utils
