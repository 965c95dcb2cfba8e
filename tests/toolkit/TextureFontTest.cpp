// The bitmap font against a 512 x 512 test font whose every pixel tells its
// own position: red and green hold x and y modulo 256, blue their high bits
// (never 0, so every pixel of the image is lit). Reading a drawn pixel back
// therefore says which font pixel the GL sampled there.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/TexUtil.h"
#include "toolkit/TextureFont.h"

namespace {

using TestSupport::Rgba;

constexpr int font_size = 512;
constexpr int window_width = 1280, window_height = 720;

Rgba FontPixel(int x, int y) {
  return {std::uint8_t(x & 255), std::uint8_t(y & 255), std::uint8_t(64 + 16 * (x >> 8) + (y >> 8)), 255};
}

// The font position a sampled colour stands for (texel centres at .5 read as whole numbers).
glm::ivec2 FontPosition(const Rgba& p) {
  return {p[0] + 256 * ((p[2] - 64) >> 4), p[1] + 256 * ((p[2] - 64) & 15)};
}

struct Bounds {
  int left = window_width, right = -1, bottom = window_height, top = -1;  // lit pixels, inclusive
};

// Lit pixels of the whole window, counted from the lower-left corner.
Bounds LitBounds(const std::vector<std::uint8_t>& pixels) {
  Bounds b;
  for (int y = 0; y < window_height; ++y)
    for (int x = 0; x < window_width; ++x) {
      const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * window_width + x) * 4];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.bottom = std::min(b.bottom, y), b.top = std::max(b.top, y);
    }
  return b;
}

glm::mat4 Matrix(GLenum pname) {
  glm::mat4 m(1.0f);
  glGetFloatv(pname, glm::value_ptr(m));
  return m;
}

// A cleared window with one unit of the model-view frame = glyph_pixels
// pixels, its origin at the middle of the window.
void ClearToCentredFrame(float glyph_pixels) {
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, window_width, 0, window_height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(window_width / 2, window_height / 2, 0);
  glScalef(glyph_pixels, glyph_pixels, 1);
}

class TextureFontTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    TestSupport::WritePng(dir / "font.png", font_size, font_size, FontPixel);
    texture = TexLib::TexUtil::CreateTextureFromFile((dir / "font.png").string());
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
  }
  void TearDown() override {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    glViewport(0, 0, window_width, window_height);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);  // the GL's default, for the tests that follow
  }

  TestSupport::ScratchDir dir;
  GLuint texture = 0;
};

TEST_F(TextureFontTest, WidthsOfTextsAndGlyphBoxes) {
  TexLib::TextureFont font(texture);
  struct Case { const char* text; double width; };
  for (const Case& c : {Case{"GIRAFFE", 5.25}, {"", 0.0}, {"\xC5\x81", 0.75} /* U+0141, one character */,
                        {"\xF0\x9F\x90\xB8", 1.5} /* beyond 16 bits: two codes */, {"a\xFFz", 2.25}})
    EXPECT_DOUBLE_EQ(font.ComputeWidth(c.text), c.width) << '"' << c.text << '"';
  for (auto [size, pixels] : {std::pair{512, 25}, {256, 12}, {0, 0}}) {
    EXPECT_EQ(font.GetCharWidth(size), pixels) << size;
    EXPECT_EQ(font.GetCharHeight(size), pixels) << size;
  }
}

TEST_F(TextureFontTest, WriteStringShowsTheGlyphBoxCentredOnTheOrigin) {
  // One glyph 256 pixels high at the middle of the window: its quad spans
  // x 544 ... 800 (it starts 0.375 of a glyph left of the origin) and y 232 ... 488.
  struct Case { const char* text; const char* name; glm::ivec2 top_left, bottom_right; };
  const Case cases[] = {
      {"A", "A (row 4, column 1)", {35, 131}, {60, 156}},
      {"\xC5\x81", "U+0141 (wraps to A)", {35, 131}, {60, 156}},
      {"z", "z (row 7, column 10)", {323, 227}, {348, 252}},
  };
  TexLib::TextureFont font(texture);
  for (const Case& c : cases) {
    ClearToCentredFrame(256);
    const glm::mat4 before = Matrix(GL_MODELVIEW_MATRIX);
    font.WriteString(c.text);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), before) << c.name;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture) << c.name << ": the font stays bound";

    const auto pixels = ReadPixels();
    const Bounds b = LitBounds(pixels);
    EXPECT_EQ(b.left, 544) << c.name;
    EXPECT_EQ(b.right, 799) << c.name;
    EXPECT_EQ(b.bottom, 232) << c.name;
    EXPECT_EQ(b.top, 487) << c.name;
    struct Corner { int x, y; glm::ivec2 font; const char* where; };
    for (const Corner& k : {Corner{544, 487, c.top_left, "top-left"},
                            {799, 487, {c.bottom_right.x, c.top_left.y}, "top-right"},
                            {544, 232, {c.top_left.x, c.bottom_right.y}, "bottom-left"},
                            {799, 232, c.bottom_right, "bottom-right"}}) {
      const glm::ivec2 got = FontPosition(ReadPixel(k.x, k.y));
      EXPECT_LE(std::abs(got.x - k.font.x), 1) << c.name << " " << k.where << ": font x " << got.x;
      EXPECT_LE(std::abs(got.y - k.font.y), 1) << c.name << " " << k.where << ": font y " << got.y;
    }
  }

  // Seven glyphs 32 pixels high, 0.75 apart: from -2.625 to 2.875 glyphs around x = 640.
  ClearToCentredFrame(32);
  font.WriteString("GIRAFFE");
  const Bounds b = LitBounds(ReadPixels());
  EXPECT_EQ(b.left, 640 - 84);
  EXPECT_EQ(b.right, 640 + 92 - 1);
}

TEST_F(TextureFontTest, WriteStringAtPlacesTextInPercentOfTheViewport) {
  struct Case {
    std::array<GLint, 4> viewport;
    double height, x, y, degrees;
    Bounds expected;
    const char* name;
  };
  // "A" is one glyph quad: 1 high, from -0.375 to 0.625 across its anchor.
  const Case cases[] = {
      {{0, 0, 1280, 720}, 5, 50, 95, 0, {627, 662, 666, 701}, "36 pixels, 5 % below the top, centred"},
      {{0, 0, 640, 720}, 5, 50, 95, 0, {307, 342, 666, 701}, "narrow viewport: still square"},
      {{100, 50, 640, 360}, 10, 50, 50, 0, {407, 442, 212, 247}, "offset viewport"},
      {{0, 0, 1280, 720}, 5, 50, 95, 90, {622, 657, 671, 706}, "turned counter-clockwise"},
  };
  TexLib::TextureFont font(texture);
  for (const Case& c : cases) {
    glViewport(0, 0, window_width, window_height);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3, 4, 5);
    glMatrixMode(GL_PROJECTION);  // left here on purpose: the call ends in model-view
    glScalef(2, 2, 2);
    const glm::mat4 projection = Matrix(GL_PROJECTION_MATRIX), modelview = Matrix(GL_MODELVIEW_MATRIX);

    font.WriteStringAt("A", c.height, c.x, c.y, c.degrees);

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW) << c.name;
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection) << c.name;
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview) << c.name;
    const Bounds b = LitBounds(ReadPixels());
    EXPECT_NEAR(b.left, c.expected.left, 1) << c.name;
    EXPECT_NEAR(b.right, c.expected.right, 1) << c.name;
    EXPECT_NEAR(b.bottom, c.expected.bottom, 1) << c.name;
    EXPECT_NEAR(b.top, c.expected.top, 1) << c.name;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
}

TEST_F(TextureFontTest, StringAsBytesCutsTheGlyphBoxesSideBySide) {
  TexLib::TextureFont font(texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  const Utils::PixelArray ab = font.GetStringAsByteTexture("AB", font_size, font_size);
  GLint pack = 0, unpack = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  EXPECT_EQ(pack, 8) << "the read-back leaves the caller's pack alignment";
  EXPECT_EQ(unpack, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  ASSERT_EQ(ab.rows, 25);
  ASSERT_EQ(ab.columns, 50);
  // A: font pixels x 35-59, y 131-155; B: x 67-91, same rows. Row 0 is the glyphs' top.
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 50; ++c) {
      const Rgba expected = FontPixel(c < 25 ? 35 + c : 67 + c - 25, 131 + r);
      for (int ch = 0; ch < 4; ++ch)
        ASSERT_EQ(ab.At(r, c, ch), expected[ch]) << "row " << r << ", column " << c << ", channel " << ch;
    }

  EXPECT_EQ(font.GetStringAsByteTexture("\xC5\x81", font_size, font_size).bytes,
            font.GetStringAsByteTexture("A", font_size, font_size).bytes)
      << "U+0141 cuts the glyph of A";
  const Utils::PixelArray empty = font.GetStringAsByteTexture("", font_size, font_size);
  EXPECT_EQ(empty.rows, 25);
  EXPECT_EQ(empty.columns, 0);
}

TEST_F(TextureFontTest, StringAsBytesWithAWrongFontSizeStaysInsideTheImage) {
  TexLib::TextureFont font(texture);
  // Told 1024: boxes are 51 pixels and the last cell (U+00FF) lies past the real 512.
  const Utils::PixelArray big = font.GetStringAsByteTexture("A\xC3\xBF", 1024, 1024);
  ASSERT_EQ(big.rows, 51);
  ASSERT_EQ(big.columns, 102);
  EXPECT_EQ(big.At(0, 0, 0), FontPixel(70, 262)[0]) << "A's box at its 1024 place, inside the image";
  for (int r = 0; r < big.rows; ++r)
    for (int c = 51; c < 102; ++c) ASSERT_EQ(big.At(r, c, 3), 0) << "row " << r << ", column " << c << " is clipped";

  const Utils::PixelArray small = font.GetStringAsByteTexture("A", 256, 256);
  ASSERT_EQ(small.rows, 12);
  ASSERT_EQ(small.columns, 12);
  EXPECT_EQ(small.At(11, 11, 1), FontPixel(17 + 11, 65 + 11)[1]);
}

}  // namespace
