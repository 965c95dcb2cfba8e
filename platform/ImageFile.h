// Writing pictures to disk as PNG (through libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// How SavePng stores a picture.
struct PngOptions {
  // zlib's 0 (stored) to 9 (smallest, slowest); 1 is the fastest that compresses.
  int compression_level = 6;
  // Rows as the GL reads them back (bottom row first); the file still starts at the top.
  bool bottom_row_first = false;
};

// rgba: width x height pixels, 4 bytes each (red, green, blue, alpha), top row
// first unless `options` says otherwise; written as an 8-bit RGBA PNG. Returns
// false when the file cannot be written, with the reason (for example "No space
// left on device") in *why when given; a half-written file is removed.
bool SavePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
             const PngOptions& options = {}, std::string* why = nullptr);

}  // namespace Platform
