// Decoding image files into textures: orientation, colours and alpha as in
// the file, and one clear line for a file that cannot be loaded.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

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

TEST_F(TexUtilTest, PngCornersSampleWithTheTopRowAtTZero) {
  const auto file = dir / "corners.png";
  TestSupport::WritePng(file, 2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? red : green) : (x == 0 ? blue : white); });

  const GLuint id = TexUtil::CreateTextureFromFile(file.string());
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

TEST_F(TexUtilTest, ColoursAndAlphaAreKeptAndTheCallersUnpackStateIsLeftAlone) {
  // An odd width under a caller's 8-byte alignment would shear the rows if
  // the upload trusted the caller's unpack settings.
  const auto file = dir / "alpha.png";
  auto pixel = [](int x, int y) { return Rgba{std::uint8_t(10 + x), std::uint8_t(20 + y), 30, std::uint8_t(128 - 40 * x + y)}; };
  TestSupport::WritePng(file, 3, 2, pixel);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

  const GLuint id = TexUtil::CreateTextureFromFile(file.string());
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  const auto texels = ReadLevel0(id, GL_RGBA, 3 * 2 * 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(texels[(y * 3 + x) * 4 + ch], pixel(x, y)[ch]) << "pixel (" << x << ", " << y << ") channel " << ch;
  glDeleteTextures(1, &id);
}

TEST_F(TexUtilTest, JpegDecodes) {
  const auto file = dir / "plain.jpg";
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
  ASSERT_EQ(IMG_SaveJPG(surface, file.c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(surface);

  const GLuint id = TexUtil::CreateTextureFromFile(file.string());
  EXPECT_TRUE(NearRgba(SampleAt(id, 0.5f, 0.5f), {200, 100, 50, 255}, 6));
  glDeleteTextures(1, &id);
}

TEST_F(TexUtilTest, UnloadableImagesThrowOneLineNamingTheFileAndMakeNoTexture) {
  const auto valid = dir / "valid.png";
  TestSupport::WritePng(valid, 8, 8, [](int, int) { return red; });
  std::ifstream in(valid, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case { const char* name; std::string content; bool create; };
  const Case cases[] = {
      {"missing.png", "", false},
      {"empty.png", "", true},
      {"garbage.png", "this is not a picture at all", true},
      {"truncated.png", png.substr(0, png.size() / 2), true},
      {"folder.png", "", false},
  };
  std::filesystem::create_directory(dir / "folder.png");
  for (const Case& c : cases) {
    const std::string path = (dir / c.name).string();
    if (c.create) std::ofstream(path, std::ios::binary) << c.content;
    for (bool through_texture : {false, true}) {
      glBindTexture(GL_TEXTURE_2D, 0);
      try {
        if (through_texture)
          [[maybe_unused]] Utils::Texture texture(path, GL_TEXTURE0, 0, 0);
        else
          TexUtil::CreateTextureFromFile(path);
        ADD_FAILURE() << c.name << " loaded";
      } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << c.name << ": " << what;
        EXPECT_GT(what.size(), path.size() + 2) << c.name << ": the message gives a reason";
        EXPECT_EQ(what.find_first_of("\r\n"), std::string::npos) << c.name << ": " << what;
      }
      EXPECT_EQ(BoundTexture(), 0) << c.name << ": no texture was made";
    }
  }
}

TEST_F(TexUtilTest, PackedBytesFollowTheUnpackAlignmentAndShortDataIsRefused) {
  struct Case { GLint alignment; int width, height, bytes_per_pixel; size_t size; bool accepted; };
  const Case cases[] = {
      {4, 1, 2, 3, 7, true},  {4, 1, 2, 3, 6, false}, {1, 1, 2, 3, 6, true},
      {8, 3, 2, 4, 28, true}, {8, 3, 2, 4, 24, false}, {4, 0, 0, 4, 0, true},
  };
  for (const Case& c : cases) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, c.alignment);
    std::vector<std::uint8_t> data(c.size);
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
    if (c.width > 0 && c.height > 0) {
      const GLenum format = c.bytes_per_pixel == 3 ? GL_RGB : GL_RGBA;
      const auto texels = ReadLevel0(id, format, c.width * c.height * c.bytes_per_pixel);
      // The second row starts after the first row's padding.
      const size_t row = static_cast<size_t>(c.width) * c.bytes_per_pixel;
      const size_t stride = (row + c.alignment - 1) / c.alignment * c.alignment;
      EXPECT_EQ(texels[0], 1) << label;
      EXPECT_EQ(texels[row], data[stride]) << label;
    }
    glDeleteTextures(1, &id);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace
