// Decoding image files into textures: orientation, colours and alpha as in
// the file, and one clear line for a file that cannot be loaded.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/TexUtil.h"
#include "toolkit/Texture.h"

namespace {

using TestSupport::NearRgba;
using TestSupport::Rgba;
using TestSupport::SampleAt;
using TexLib::TexUtil;

constexpr Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

GLint BoundTexture() {
  GLint id = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
  return id;
}

// Binds `id`, leaving it bound, and reads level 0 at pack alignment 1 so rows come back without
// padding. Callers index texels as (y * width + x) * channels, and `bytes` must be width * height
// * channels.
std::vector<std::uint8_t> ReadLevel0(GLuint id, GLenum format, int bytes) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(bytes));
  glBindTexture(GL_TEXTURE_2D, id);
  TexUtil::ScopedPixelStore pack(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

class TexUtilTest : public TestSupport::GLTest {
 protected:
  TestSupport::ScratchDir dir;
};

// Sampling at 0.25 and 0.75 lands on the centres of the 2 x 2 pixels. t = 0.25 gives the file's
// top row, so the image is not flipped vertically.
TEST_F(TexUtilTest, PngCornersSampleWithTheTopRowAtTZero) {
  const auto file = dir / "corners.png";
  TestSupport::WritePng(file, 2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? red : green) : (x == 0 ? blue : white); });

  const GLuint id = TexUtil::CreateTextureFromFile(file.string());
  // The parameter queries below read from the bound texture, so they check the texture just
  // created.
  EXPECT_EQ(BoundTexture(), static_cast<GLint>(id)) << "the new texture stays bound";
  GLint min_filter = 0, mag_filter = 0, wrap_s = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
  EXPECT_EQ(min_filter, GL_LINEAR);
  EXPECT_EQ(mag_filter, GL_LINEAR);
  EXPECT_EQ(wrap_s, GL_REPEAT) << "image textures keep the GL's default wrap";

  struct Case { float s, t; Rgba expected; const char* corner; };
  for (const Case& c : {Case{0.25f, 0.25f, red, "top-left"}, {0.75f, 0.25f, green, "top-right"},
                        {0.25f, 0.75f, blue, "bottom-left"}, {0.75f, 0.75f, white, "bottom-right"}})
    EXPECT_TRUE(NearRgba(SampleAt(id, c.s, c.t), c.expected)) << "the image's " << c.corner << " pixel";
  glDeleteTextures(1, &id);
}

// At 3 pixels x 4 bytes a row is 12 bytes. Under alignment 8 the GL would take rows to start 16
// bytes apart, so every later row would start 4 bytes late.
TEST_F(TexUtilTest, ColoursAndAlphaAreKeptAndTheCallersUnpackStateIsLeftAlone) {
  // An odd width under a caller's 8-byte alignment would shear the rows if
  // the upload trusted the caller's unpack settings.
  const auto file = dir / "alpha.png";
  // Each channel varies with x or y: alpha is 128, 88 and 48 across the first row. A swapped
  // channel or a shifted pixel therefore shows up as a mismatch.
  auto pixel = [](int x, int y) { return Rgba{std::uint8_t(10 + x), std::uint8_t(20 + y), 30, std::uint8_t(128 - 40 * x + y)}; };
  TestSupport::WritePng(file, 3, 2, pixel);
  // The loader must upload correctly under this setting and still leave it at 8 for the caller.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

  const GLuint id = TexUtil::CreateTextureFromFile(file.string());
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  // Back to the GL default so that later uploads in this test process start from it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  const auto texels = ReadLevel0(id, GL_RGBA, 3 * 2 * 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(texels[(y * 3 + x) * 4 + ch], pixel(x, y)[ch]) << "pixel (" << x << ", " << y << ") channel " << ch;
  glDeleteTextures(1, &id);
}

// JPEG is lossy, so the uniform fill is only expected within a tolerance of 6 per channel.
TEST_F(TexUtilTest, JpegDecodes) {
  const auto file = dir / "plain.jpg";
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
  // IMG_SaveJPG returns 0 on success; on failure the assert stops the test and prints SDL_image's
  // reason.
  ASSERT_EQ(IMG_SaveJPG(surface, file.c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(surface);

  const GLuint id = TexUtil::CreateTextureFromFile(file.string());
  EXPECT_TRUE(NearRgba(SampleAt(id, 0.5f, 0.5f), {200, 100, 50, 255}, 6));
  glDeleteTextures(1, &id);
}

// A PNG of any kind libpng writes: rows of packed samples as the colour type
// and bit depth lay them out, with an optional palette and transparency.
struct PngKind {
  const char* name;
  // `interlace` takes PNG_INTERLACE_NONE or PNG_INTERLACE_ADAM7. `trans` is used with a palette,
  // and `trans_colour` only when `has_trans_colour` is set.
  int color_type, bit_depth, interlace;
  std::vector<png_color> palette;
  std::vector<png_byte> trans;      // palette alphas
  png_color_16 trans_colour{};      // the transparent grey or RGB value
  bool has_trans_colour = false;
};

// Each row must already be packed as the bit depth lays it out; this function writes the bytes as
// given. If the file cannot be opened, ASSERT_NE returns from the function before anything is
// written.
void WriteRawPng(const std::string& path, int width, int height, const PngKind& kind,
                 const std::vector<std::vector<png_byte>>& rows) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, kind.bit_depth, kind.color_type, kind.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!kind.palette.empty()) png_set_PLTE(png, info, kind.palette.data(), static_cast<int>(kind.palette.size()));
  // tRNS carries either the palette alphas or a single transparent colour, whichever the kind
  // sets.
  if (!kind.trans.empty() || kind.has_trans_colour)
    png_set_tRNS(png, info, kind.trans.empty() ? nullptr : kind.trans.data(), static_cast<int>(kind.trans.size()),
                 kind.has_trans_colour ? &kind.trans_colour : nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // libpng's signature takes non-const row pointers.
  for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  // With Adam7 set, png_write_image makes the interlace passes itself, so `rows` stay in plain
  // order.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// The pixels as SDL2_image decodes them, in red, green, blue, alpha order.
std::vector<std::uint8_t> DecodedBySdlImage(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  // An empty result fails the caller's size assert, which then prints IMG_GetError.
  if (!loaded) return {};
  // RGBA32 is R, G, B, A in byte order on any endianness, which matches a GL_RGBA,
  // GL_UNSIGNED_BYTE readback.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < rgba->h; ++y) {
    // The pitch can exceed w * 4, so each row is copied on its own.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    pixels.insert(pixels.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return pixels;
}

// Our own reader takes the place of the one in SDL2_image: every colour type
// the show might meet must come out as that one decodes it.
TEST_F(TexUtilTest, EveryKindOfPngLoadsAsSdlImageDecodesIt) {
  // A width of 5 makes sub-byte rows end inside a byte. At 1 bit, five samples fill one byte with
  // 3 padding bits; at 4 bits they fill 3 bytes with half a byte unused.
  constexpr int w = 5, h = 3;
  // The largest value is 4 * 50 + 2 * 20 = 240, which fits a byte.
  auto grey = [](int x, int y) { return static_cast<png_byte>(x * 50 + y * 20); };
  const PngKind kinds[] = {
      {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}},
      {"RGB 8", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, {}},
      {"RGB 16", PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, {}, {}},
      {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, {}, {0, 50, 110, 170, 0}, true},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, {}, {}},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, {}, {}},
      {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}},
      {"palette 4 with alphas", PNG_COLOR_TYPE_PALETTE, 4, PNG_INTERLACE_NONE,
       {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 99, 199}}, {255, 128, 0}},
      {"RGBA 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, {}, {}},
  };
  for (const PngKind& kind : kinds) {
    // Samples per pixel and their bytes, row by row, as the kind packs them.
    const int channels = kind.color_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : kind.color_type == PNG_COLOR_TYPE_RGB     ? 3
                         : kind.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
    std::vector<std::vector<png_byte>> rows(h);
    for (int y = 0; y < h; ++y) {
      std::vector<int> samples;
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < channels; ++c)
          samples.push_back(kind.color_type == PNG_COLOR_TYPE_PALETTE ? (x + y) % 4
                            : kind.bit_depth == 1                     ? (x + y) % 2
                            : c == 3 || (channels == 2 && c == 1)     ? 255 - grey(x, y)
                                                                      : (grey(x, y) + 60 * c) % 256);
      // At 16 bits each sample is written high byte first, with (sample * 3) truncated as the low
      // byte. Below 8 bits, samples are packed from the top bit down and a short last byte is
      // filled with zeros. For example, at 4 bits samples 1 and 2 become 0x12.
      for (std::size_t i = 0; i < samples.size();) {
        if (kind.bit_depth == 16) {
          rows[y].push_back(static_cast<png_byte>(samples[i]));
          rows[y].push_back(static_cast<png_byte>(samples[i++] * 3));
        } else {
          png_byte b = 0;
          for (int bit = 8 - kind.bit_depth; bit >= 0; bit -= kind.bit_depth)
            b |= static_cast<png_byte>((i < samples.size() ? samples[i++] : 0) << bit);
          rows[y].push_back(b);
        }
      }
    }
    // Each kind overwrites the same file.
    const std::string path = (dir / "kind.png").string();
    WriteRawPng(path, w, h, kind, rows);
    const std::vector<std::uint8_t> expected = DecodedBySdlImage(path);
    // 5 x 3 pixels x 4 bytes = 60.
    ASSERT_EQ(expected.size(), std::size_t{w * h * 4}) << kind.name << ": " << IMG_GetError();
    // Guards the transparent cases: if SDL_image produced no alpha below 255, the case would not
    // be testing transparency at all.
    if (kind.has_trans_colour || !kind.trans.empty()) {
      bool see_through = false;
      for (std::size_t i = 3; i < expected.size(); i += 4) see_through |= expected[i] < 255;
      EXPECT_TRUE(see_through) << kind.name << ": the transparency is part of the case";
    }

    const GLuint id = TexUtil::CreateTextureFromFile(path);
    // The comparison is byte for byte, with no tolerance.
    EXPECT_EQ(ReadLevel0(id, GL_RGBA, w * h * 4), expected) << kind.name;
    glDeleteTextures(1, &id);
  }
}

// A small file may state a huge picture (this 16384 x 16384 one packs into
// 32 KB and took gigabytes to decode): the size is read from the header and a
// picture over the budget is refused before its pixels are decoded.
TEST_F(TexUtilTest, PicturesOverThePixelBudgetAreRefusedFromTheirHeader) {
  // Follows the PNG chunk layout: a big-endian data length, the type, the data, then a CRC-32 over
  // type and data.
  auto chunk = [](const char* type, const std::string& data) {
    std::string c;
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>(data.size() >> shift);
    const std::string body = type + data;
    c += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>(crc >> shift);
    return c;
  };
  // Writes the low `bytes` bytes of v, most significant first.
  auto be = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
    return s;
  };
  // A whole, valid grey picture of one bit a pixel, all black.
  auto grey_png = [&](std::uint32_t width, std::uint32_t height) {
    // Each row is a filter byte of 0 and then (width + 7) / 8 bytes of samples. At 16384 wide that
    // is 2049 bytes, times 16384 rows of zeros, which compress to little.
    const std::string raw_row = std::string(1, '\0') + std::string((width + 7) / 8, '\0');
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) raw += raw_row;
    // The buffer is sized by compressBound and then cut down to the length compress2 reports.
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    uLongf packed_size = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packed_size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be(width, 4) + be(height, 4) + std::string("\x01\0\0\0\0", 5)) +
           chunk("IDAT", packed) + chunk("IEND", "");
  };
  // The start of a JPEG: its frame header states the size; no pixels follow.
  auto jpeg_head = [&](std::uint32_t width, std::uint32_t height) {
    // Only the width and height fields vary between cases, and no image data follows. A refusal
    // therefore has to come from the size in the frame header.
    return std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) + "\xFF\xC0" + be(17, 2) +
           "\x08" + be(height, 2) + be(width, 2) + std::string("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10);
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* size;  // "" when it loads
  };
  // The budget is 4096 * 4096 = 16777216 pixels. 4097 * 4096 = 16781312 is just over it. 65535 *
  // 257 = 16842495 is over it too, so it is the product that counts. 1920 * 1080 = 2073600 loads.
  const Case cases[] = {
      {"huge.png", grey_png(16384, 16384), "16384 x 16384"},
      {"just_over.png", grey_png(4097, 4096), "4097 x 4096"},
      {"huge.jpg", jpeg_head(16384, 16384), "16384 x 16384"},
      {"wide.jpg", jpeg_head(65535, 257), "65535 x 257"},
      {"screen.png", grey_png(1920, 1080), ""},  // the largest the show needs
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    // Any decoder output on stderr fails the check at the end of the loop.
    testing::internal::CaptureStderr();
    try {
      const GLuint id = TexUtil::CreateTextureFromFile(path);
      // Reaching this line means the file loaded, which is right only for a case with an empty
      // size.
      EXPECT_STREQ(c.size, "") << c.name << " loaded";
      glDeleteTextures(1, &id);
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), path + ": cannot load the image: it is " + c.size +
                              " pixels, more than the 16777216 (4096 x 4096) a picture may have");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
  }
}

// missing.png and folder.png are never written as files; folder.png exists only as the directory
// made below.
TEST_F(TexUtilTest, UnloadableImagesThrowOneLineNamingTheFileAndMakeNoTexture) {
  const auto valid = dir / "valid.png";
  TestSupport::WritePng(valid, 8, 8, [](int, int) { return red; });
  std::ifstream in(valid, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case { const char* name; std::string content; bool create; };
  // `damaged` keeps the full length but XORs the byte at offset 45 with 0x55. `truncated` keeps
  // only the first half of the file.
  const Case cases[] = {
      {"missing.png", "", false},
      {"empty.png", "", true},
      {"garbage.png", "this is not a picture at all", true},
      {"truncated.png", png.substr(0, png.size() / 2), true},
      {"damaged.png", png.substr(0, 45) + std::string(1, static_cast<char>(png[45] ^ 0x55)) + png.substr(46), true},
      {"folder.png", "", false},
  };
  // The decoder's own complaints are part of the one line, never lines of their own.
  testing::internal::CaptureStderr();
  std::filesystem::create_directory(dir / "folder.png");
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    if (c.create) std::ofstream(path, std::ios::binary) << c.content;
    // The file is loaded both through CreateTextureFromFile and by constructing a Utils::Texture,
    // and each path must throw a message of the same form.
    for (bool through_texture : {false, true}) {
      // Unbinding first lets the check after the try block see whether a failed load left a
      // texture bound.
      glBindTexture(GL_TEXTURE_2D, 0);
      try {
        if (through_texture)
          [[maybe_unused]] Utils::Texture texture(path, GL_TEXTURE0, 0, 0);
        else
          TexUtil::CreateTextureFromFile(path);
        ADD_FAILURE() << c.name << " loaded";
      } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        // The message starts with the path and ": ", and the size check after it requires text
        // beyond that.
        EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << c.name << ": " << what;
        EXPECT_GT(what.size(), path.size() + 2) << c.name << ": the message gives a reason";
        EXPECT_EQ(what.find_first_of("\r\n"), std::string::npos) << c.name << ": " << what;
      }
      EXPECT_EQ(BoundTexture(), 0) << c.name << ": no texture was made";
    }
  }
  // This one capture spans every case and both load paths.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// With alignment 4, a 1 x 2 RGB image has 3-byte rows spaced 4 bytes apart, so it needs 4 + 3 = 7
// bytes (the last row is not padded) and 6 is refused. At alignment 1, 6 bytes are enough. With
// alignment 8, 3 x 2 RGBA has 12-byte rows spaced 16 apart, so it needs 16 + 12 = 28 bytes. A 0 x
// 0 image with 0 bytes is accepted.
TEST_F(TexUtilTest, PackedBytesFollowTheUnpackAlignmentAndShortDataIsRefused) {
  struct Case { GLint alignment; int width, height, bytes_per_pixel; size_t size; bool accepted; };
  const Case cases[] = {
      {4, 1, 2, 3, 7, true},  {4, 1, 2, 3, 6, false}, {1, 1, 2, 3, 6, true},
      {8, 3, 2, 4, 28, true}, {8, 3, 2, 4, 24, false}, {4, 0, 0, 4, 0, true},
  };
  for (const Case& c : cases) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, c.alignment);
    std::vector<std::uint8_t> data(c.size);
    // Each byte holds its index + 1, so a texel's value shows which input byte it came from.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i + 1);
    auto create = [&] {
      return c.bytes_per_pixel == 3 ? TexUtil::CreateRGBTexture(c.width, c.height, data)
                                    : TexUtil::CreateRGBATexture(c.width, c.height, data);
    };
    const std::string label = std::to_string(c.width) + " x " + std::to_string(c.height) + " x " +
                              std::to_string(c.bytes_per_pixel) + " from " + std::to_string(c.size) +
                              " bytes at alignment " + std::to_string(c.alignment);
    if (!c.accepted) {
      EXPECT_THROW(create(), std::invalid_argument) << label;
      continue;
    }
    const GLuint id = create();
    // A 0 x 0 texture has no texels to read back.
    if (c.width > 0 && c.height > 0) {
      const GLenum format = c.bytes_per_pixel == 3 ? GL_RGB : GL_RGBA;
      const auto texels = ReadLevel0(id, format, c.width * c.height * c.bytes_per_pixel);
      // The second row starts after the first row's padding.
      const size_t row = static_cast<size_t>(c.width) * c.bytes_per_pixel;
      // Rounds the row up to the alignment. For 3-byte rows at alignment 4, (3 + 3) / 4 * 4 = 4,
      // so texels[3] must equal data[4], which is 5.
      const size_t stride = (row + c.alignment - 1) / c.alignment * c.alignment;
      EXPECT_EQ(texels[0], 1) << label;
      EXPECT_EQ(texels[row], data[stride]) << label;
    }
    glDeleteTextures(1, &id);
  }
  // Puts back the GL default unpack alignment for later tests.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace
