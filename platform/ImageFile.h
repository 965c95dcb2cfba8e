// Pictures through libpng: PNG files written to disk, PNG files decoded, and
// the size a PNG or JPEG file states in its header, read before any pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Platform {

// The most pixels a picture the show reads may have: 4096 x 4096, eight
// times the largest the show needs (1920 x 1080) and 64 MB once decoded. A
// small file can state a huge size (16384 x 16384 packs into a few dozen
// kilobytes and took gigabytes to decode), so the size is checked first.
inline constexpr std::uint32_t kMaxPictureSide = 4096;
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{kMaxPictureSide} * kMaxPictureSide;

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t Pixels() const { return std::uint64_t{width} * height; }
};

// The width and height a PNG (its IHDR) or JPEG (its frame header) file
// states, read from the header alone; nullopt for any other kind of file or
// a header cut short.
std::optional<PictureSize> PictureHeaderSize(std::span<const std::uint8_t> bytes);

// True when the bytes start with the PNG signature.
bool IsPng(std::span<const std::uint8_t> bytes);

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;     // 4 bytes a pixel (red, green, blue, alpha), top row first
  std::string error;                  // why it could not be decoded; empty on success
  std::vector<std::string> warnings;  // the decoder's remarks on a picture it did decode
};

// Decodes a PNG into 8-bit RGBA: palettes, grey and 16-bit samples are
// expanded, transparency becomes alpha, colours are not gamma-corrected.
// libpng's messages come back in the result instead of going to standard
// error. A picture of more than kMaxPicturePixels is refused unread.
DecodedPicture DecodePng(std::span<const std::uint8_t> bytes);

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
