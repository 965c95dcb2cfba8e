#include "platform/ImageFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Platform {

namespace {

// What the libpng callbacks report back. libpng leaves by longjmp on an
// error, so the function that sets the jump point holds no object with a
// destructor.
struct Sink {
  std::FILE* file = nullptr;
  int error = 0;            // errno of the first failed write
  char message[128] = {};   // libpng's own complaint
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, sink->file) != length) {
    sink->error = errno ? errno : EIO;
    png_error(png, "write failed");
  }
}

void Flush(png_structp png) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (std::fflush(sink->file) != 0) {
    sink->error = errno ? errno : EIO;
    png_error(png, "write failed");
  }
}

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// True when every byte reached the file's stream.
bool Encode(Sink& sink, int width, int height, png_bytepp rows, int level) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  // At the fast levels one cheap filter pays better than trying all five per row.
  if (level <= 3) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reading a PNG from memory. As with writing, the functions that set a jump
// point hold no object with a destructor; the vectors live in DecodePng.
struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
  char message[160] = {};                      // libpng's complaint that ended the read
  std::vector<std::string>* warnings = nullptr;  // its remarks on the way
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->bytes.size() - source->offset < length) png_error(png, "the file ends early");
  std::memcpy(data, source->bytes.data() + source->offset, length);
  source->offset += length;
}

void OnReadError(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", message);
  png_longjmp(png, 1);
}

void OnReadWarning(png_structp png, png_const_charp message) {
  static_cast<Source*>(png_get_error_ptr(png))->warnings->push_back(message);
}

// Reads the header and sets the transforms to 8-bit RGBA; false on an error.
bool ReadHeader(png_structp png, png_infop info, Source& source, png_uint_32& width, png_uint_32& height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadBytes);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (std::uint64_t{width} * height > kMaxPicturePixels) return false;
  png_set_expand(png);  // palette to RGB, grey to 8 bits, transparency to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == std::size_t{width} * 4;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

std::uint32_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The frame header of a JPEG: the segments up to the first start-of-frame
// marker, whose payload holds precision, height and width.
std::optional<PictureSize> JpegSize(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image end or scan before any frame
    const std::size_t length = BigEndian(&b[i + 2], 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || i + 2 + 7 > b.size()) return std::nullopt;
      return PictureSize{BigEndian(&b[i + 7], 2), BigEndian(&b[i + 5], 2)};
    }
    if (length < 2) return std::nullopt;
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

bool IsPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::optional<PictureSize> PictureHeaderSize(std::span<const std::uint8_t> bytes) {
  // The IHDR chunk comes first: signature, length, "IHDR", width, height.
  if (IsPng(bytes)) {
    if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return std::nullopt;
    return PictureSize{BigEndian(&bytes[16], 4), BigEndian(&bytes[20], 4)};
  }
  return JpegSize(bytes);
}

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes) {
  DecodedPicture picture;
  Source source;
  source.bytes = bytes;
  source.warnings = &picture.warnings;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnReadError, OnReadWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
    picture.error = "out of memory";
    return picture;
  }
  png_uint_32 width = 0, height = 0;
  bool ok = ReadHeader(png, info, source, width, height);
  if (ok) {
    picture.rgba.resize(std::size_t{width} * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 r = 0; r < height; ++r) rows[r] = picture.rgba.data() + std::size_t{r} * width * 4;
    ok = ReadRows(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (ok) {
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
  } else {
    picture.rgba.clear();
    picture.error = source.message[0] ? source.message
                    : std::uint64_t{width} * height > kMaxPicturePixels
                        ? "more pixels than a picture may have"
                        : "not 8-bit RGBA after expansion";
  }
  return picture;
}

bool SavePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
             const PngOptions& options, std::string* why) {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
    return fail("the picture is smaller than its size says");

  std::vector<png_bytep> rows(static_cast<size_t>(height));
  const size_t stride = static_cast<size_t>(width) * 4;
  auto* pixels = const_cast<std::uint8_t*>(rgba.data());  // libpng only reads them
  for (int r = 0; r < height; ++r)
    rows[static_cast<size_t>(r)] = pixels + stride * static_cast<size_t>(options.bottom_row_first ? height - 1 - r : r);

  Sink sink;
  errno = 0;
  sink.file = std::fopen(path.c_str(), "wb");
  if (!sink.file) return fail(std::strerror(errno));
  bool ok = Encode(sink, width, height, rows.data(), options.compression_level);
  // The last buffered bytes reach the disk only here, so a full disk may show
  // up no sooner than the close.
  if (ok && std::fflush(sink.file) != 0) ok = false, sink.error = errno ? errno : EIO;
  if (std::fclose(sink.file) != 0 && ok) ok = false, sink.error = errno ? errno : EIO;
  if (ok) return true;
  std::remove(path.c_str());
  if (sink.error) return fail(std::strerror(sink.error));
  return fail(sink.message[0] ? sink.message : "the picture cannot be encoded");
}

}  // namespace Platform
