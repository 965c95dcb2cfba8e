#include "platform/ImageFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace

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
