// A picture as plain bytes: rows x columns pixels of four bytes each (red,
// green, blue, alpha), row 0 first. Strings turned into pixels by the font and
// textures made from bytes use it, so both sides agree on the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Utils {

struct PixelArray {
  static constexpr int channels = 4;

  int rows = 0;
  int columns = 0;
  std::vector<std::uint8_t> bytes;  // rows * columns * channels

  PixelArray() = default;
  // All zero; negative sizes count as 0.
  PixelArray(int rows_, int columns_)
      : rows(rows_ > 0 ? rows_ : 0),
        columns(columns_ > 0 ? columns_ : 0),
        bytes(static_cast<std::size_t>(rows) * columns * channels, 0) {}

  // Byte `channel` of the pixel at (row, column); no range check, as for an array.
  std::uint8_t& At(int row, int column, int channel) { return bytes[Offset(row, column, channel)]; }
  std::uint8_t At(int row, int column, int channel) const { return bytes[Offset(row, column, channel)]; }

 private:
  std::size_t Offset(int row, int column, int channel) const {
    return (static_cast<std::size_t>(row) * columns + column) * channels + channel;
  }
};

}  // namespace Utils
