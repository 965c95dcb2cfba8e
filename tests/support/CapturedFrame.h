// A frame the show wrote in a capture run, read back as RGBA, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace TestSupport {

struct CapturedFrame {
  static constexpr int width = 1280, height = 720;

  std::vector<std::uint8_t> rgba;  // top row first

  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  // Share of the pixels of a rectangle (top-first rows, x1 and y1 excluded)
  // for which `test` holds.
  template <typename Test>
  double Share(int x0, int y0, int x1, int y1, Test test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (test(At(x, y))) ++n;
    return static_cast<double>(n) / ((x1 - x0) * (y1 - y0));
  }
  // Mean of (r + g + b) / 3 over a rectangle, 0 to 1.
  double Brightness(int x0, int y0, int x1, int y1) const;
};

// frames/frame_NNNNNN.png of a capture run for update k; a missing or
// unreadable frame is a test failure and reads as black.
CapturedFrame ReadCapturedFrame(const std::filesystem::path& frames, std::int64_t update);

}  // namespace TestSupport
