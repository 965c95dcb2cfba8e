// The pictures in the run tree, decoded the way the show decodes them
// (SDL2_image): every file is there at the size its use needs, with alpha
// where the show blends by it, and the font sheets keep their glyphs inside
// the part of each cell that text quads sample.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  std::array<std::uint8_t, 4> At(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  int Alpha(int x, int y) const { return At(x, y)[3]; }
  double Luma(int x, int y) const {
    auto p = At(x, y);
    return (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
  }
};

std::string ImagePath(const std::string& name) { return std::string(KETTLE_RUN_DIR) + "/img/" + name; }

std::optional<Picture> Decode(const std::string& name) {
  SDL_Surface* loaded = IMG_Load(ImagePath(name).c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y)
    std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, p.width * 4,
                p.rgba.begin() + static_cast<std::ptrdiff_t>(y) * p.width * 4);
  SDL_FreeSurface(rgba);
  return p;
}

Picture MustDecode(const std::string& name) {
  std::optional<Picture> p = Decode(name);
  if (!p) ADD_FAILURE() << ImagePath(name) << " cannot be decoded: " << IMG_GetError();
  return p.value_or(Picture{});
}

enum class Alpha { Opaque, Blended };  // Blended: has transparent and visible pixels

struct FileCase {
  const char* name;
  int width, height;     // 0: any size, see aspect
  int aspect_w, aspect_h;  // required proportions when the size is free (0: any)
  Alpha alpha;
};

// Sizes the show relies on: the impact sheet is read as 512 x 512, the logo
// is cut into 300 x 94 particles, the sign and the figure are drawn as quads
// of exactly their pixel size. The rest may be any size in the right shape.
const FileCase files[] = {
    {"giraffpels.png", 0, 0, 1, 1, Alpha::Opaque},
    {"pebbo.png", 0, 0, 1, 1, Alpha::Blended},
    {"smoke.png", 0, 0, 1, 1, Alpha::Blended},
    {"impact.png", 512, 512, 0, 0, Alpha::Blended},
    {"verdana.png", 0, 0, 1, 1, Alpha::Blended},
    {"inkblotstuff.png", 0, 0, 1, 1, Alpha::Blended},
    {"amazonlogo.png", 0, 0, 1, 1, Alpha::Opaque},
    {"amazonpil.png", 0, 0, 1, 1, Alpha::Opaque},
    {"amazontopp.png", 0, 0, 1, 1, Alpha::Opaque},
    {"electric.jpg", 0, 0, 1, 1, Alpha::Opaque},
    {"ninja.png", 0, 0, 16, 9, Alpha::Opaque},
    {"zombie.png", 0, 0, 2, 1, Alpha::Blended},
    {"moltravn_logo_small.png", 300, 94, 0, 0, Alpha::Blended},
    {"sign.png", 223, 196, 0, 0, Alpha::Blended},
    {"dude.png0", 68, 110, 0, 0, Alpha::Blended},
    {"dude.png1", 68, 110, 0, 0, Alpha::Blended},
};

TEST(ImageFiles, EveryPictureDecodesAtItsSizeWithAlphaWhereBlended) {
  for (const FileCase& c : files) {
    SCOPED_TRACE(c.name);
    Picture p = MustDecode(c.name);
    if (p.width == 0) continue;
    if (c.width) {
      EXPECT_EQ(p.width, c.width) << "width";
      EXPECT_EQ(p.height, c.height) << "height";
    } else {
      EXPECT_EQ(p.width * c.aspect_h, p.height * c.aspect_w) << p.width << " x " << p.height << " is not "
                                                             << c.aspect_w << ":" << c.aspect_h;
      EXPECT_GE(std::min(p.width, p.height), 64) << "too small to look good on screen";
    }
    int transparent = 0, visible = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        transparent += p.Alpha(x, y) == 0;
        visible += p.Alpha(x, y) >= 128;
      }
    if (c.alpha == Alpha::Opaque) {
      EXPECT_EQ(visible, p.width * p.height) << "every pixel should be opaque";
    } else {
      EXPECT_GT(transparent, 0) << "no transparent pixel";
      EXPECT_GT(visible, 0) << "nothing visible";
    }
  }
}

TEST(ImageFiles, ParticlePicturesAreBlackWhereTransparent) {
  // Logo and glyph pixels become additive particles with their own colour;
  // an invisible pixel must add nothing, so its colour is black too.
  for (const char* name : {"moltravn_logo_small.png", "impact.png", "verdana.png", "inkblotstuff.png"}) {
    Picture p = MustDecode(name);
    int coloured = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        auto px = p.At(x, y);
        coloured += px[3] == 0 && (px[0] || px[1] || px[2]);
      }
    EXPECT_EQ(coloured, 0) << name << ": transparent pixels with colour";
  }
}

TEST(ImageFiles, SpritesFadeToNothingAtTheirEdges) {
  for (const char* name : {"pebbo.png", "smoke.png"}) {
    Picture p = MustDecode(name);
    int edge_max = 0;
    for (int i = 0; i < p.width; ++i)
      edge_max = std::max({edge_max, p.Alpha(i, 0), p.Alpha(i, p.height - 1), p.Alpha(0, i), p.Alpha(p.width - 1, i)});
    EXPECT_EQ(edge_max, 0) << name << ": the square's border shows";
    EXPECT_GT(p.Alpha(p.width / 2, p.height / 2), 150) << name << ": the centre is too faint";
  }
}

TEST(ImageFiles, TilingTexturesMatchAcrossTheirEdges) {
  // The skin and the tunnel wall repeat: the last column must continue into
  // the first as smoothly as neighbouring columns continue into each other.
  for (const char* name : {"giraffpels.png", "electric.jpg"}) {
    Picture p = MustDecode(name);
    if (p.width == 0) continue;
    auto column_step = [&](int a, int b, bool rows) {
      double sum = 0;
      for (int i = 0; i < p.width; ++i) {
        auto pa = rows ? p.At(i, a) : p.At(a, i), pb = rows ? p.At(i, b) : p.At(b, i);
        for (int k = 0; k < 3; ++k) sum += std::abs(pa[k] - pb[k]);
      }
      return sum / p.width;
    };
    for (bool rows : {false, true}) {
      double inside = 0;
      for (int i = 1; i < p.width; ++i) inside += column_step(i - 1, i, rows);
      inside /= p.width - 1;
      EXPECT_LT(column_step(p.width - 1, 0, rows), 2.5 * inside + 4)
          << name << ": a seam where the " << (rows ? "bottom row meets the top" : "right column meets the left");
    }
  }
}

TEST(ImageFiles, SignStickEndsInTheFiguresHand) {
  // The sign turns about (173, 188) from its top-left corner, where the figure
  // (drawn 68 x 110 at the screen's corner) holds it at its own (12, 60).
  Picture sign = MustDecode("sign.png");
  Picture dude = MustDecode("dude.png0");
  if (sign.width != 223 || dude.width != 68) return;
  EXPECT_EQ(sign.Alpha(173, 188), 255) << "the stick does not reach the pivot";
  int lowest = -1;
  for (int y = 0; y < sign.height; ++y)
    for (int x = 160; x <= 186; ++x)
      if (sign.Alpha(x, y) > 0) lowest = y;
  EXPECT_GE(lowest, 188);
  EXPECT_LE(lowest, 195) << "the stick runs on far below the hand";
  EXPECT_EQ(dude.Alpha(12, 60), 255) << "no hand where the stick is held";
  for (int frame = 0; frame < 2; ++frame) {
    Picture d = MustDecode("dude.png" + std::to_string(frame));
    if (d.width == 0) continue;
    EXPECT_EQ(d.Alpha(0, 0) + d.Alpha(67, 0), 0) << "frame " << frame << ": the figure fills its corners";
  }
}

TEST(ImageFiles, SignBoardIsLightWhereTheBlackTextGoes) {
  // Text lines are centred about (101, 51) downwards in 14-pixel steps, up to
  // about 18 characters of 11 pixels wide.
  Picture sign = MustDecode("sign.png");
  if (sign.width == 0) return;
  for (int y = 44; y <= 116; y += 4)
    for (int x = 10; x <= 192; x += 4) {
      ASSERT_EQ(sign.Alpha(x, y), 255) << "board missing at (" << x << ", " << y << ")";
      ASSERT_GT(sign.Luma(x, y), 0.6) << "board too dark for black text at (" << x << ", " << y << ")";
    }
}

TEST(ImageFiles, NinjaPictureLeavesTheLeftSideLightForTheWords) {
  // The words are black and stacked down the left, centred at 15 % and 20 %.
  Picture p = MustDecode("ninja.png");
  if (p.width == 0) return;
  double sum = 0;
  int n = 0;
  for (int y = 0; y < p.height; y += 4)
    for (int x = p.width * 5 / 100; x < p.width * 30 / 100; x += 4, ++n) sum += p.Luma(x, y);
  EXPECT_GT(sum / n, 0.6) << "mean brightness behind the words";
}

// ---------------------------------------------------------------------------
// Font sheets: 16 x 16 cells, code = row * 16 + column; glyph quads sample
// the middle 80 % of a cell, so a glyph pixel must lie wholly inside it.

bool IsBlank(int code) { return code <= 0x20 || (code >= 0x7F && code <= 0xA0); }

struct Cell {
  int left, top, right, bottom;  // ink bounds, inclusive; right < 0 when empty
  int max_alpha;
};

Cell InkOf(const Picture& p, int code) {
  int cell = p.width / 16, ox = code % 16 * cell, oy = code / 16 * cell;
  Cell c{1 << 20, 1 << 20, -1, -1, 0};
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x) {
      int a = p.Alpha(ox + x, oy + y);
      if (a == 0) continue;
      c.left = std::min(c.left, x), c.right = std::max(c.right, x);
      c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
      c.max_alpha = std::max(c.max_alpha, a);
    }
  return c;
}

const char* const sheets[] = {"impact.png", "verdana.png", "inkblotstuff.png"};

TEST(ImageFontSheets, GlyphsStayInsideTheSampledBox) {
  for (const char* name : sheets) {
    Picture p = MustDecode(name);
    if (p.width == 0) continue;
    ASSERT_EQ(p.width % 16, 0) << name;
    int cell = p.width / 16;
    // Pixel i covers [i, i + 1); the box runs from 0.1 to 0.9 of the cell.
    for (int code = 0; code < 256; ++code) {
      Cell c = InkOf(p, code);
      if (c.right < 0) continue;
      EXPECT_GE(c.left, 0.1 * cell) << name << " code " << code;
      EXPECT_GE(c.top, 0.1 * cell) << name << " code " << code;
      EXPECT_LE(c.right + 1, 0.9 * cell) << name << " code " << code;
      EXPECT_LE(c.bottom + 1, 0.9 * cell) << name << " code " << code;
    }
  }
}

TEST(ImageFontSheets, PrintableCodesHaveVisibleWhiteGlyphsAndOthersNone) {
  for (const char* name : sheets) {
    Picture p = MustDecode(name);
    if (p.width == 0) continue;
    for (int code = 0; code < 256; ++code) {
      Cell c = InkOf(p, code);
      if (IsBlank(code)) {
        EXPECT_LT(c.right, 0) << name << ": code " << code << " should be empty";
      } else {
        EXPECT_GE(c.max_alpha, 200) << name << ": code " << code << " has no solid glyph";
      }
    }
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
      if (p.rgba[i + 3] < 32) continue;
      ASSERT_TRUE(p.rgba[i] >= 248 && p.rgba[i + 1] >= 248 && p.rgba[i + 2] >= 248)
          << name << ": glyph pixel " << i / 4 << " is not white";
    }
  }
}

TEST(ImageFontSheets, LettersShareOneBaselineAndCapHeight) {
  // Text is a row of equal quads: letters only line up if every glyph sits
  // on the same baseline of its cell (dripping ink may hang below it).
  const std::string flat_capitals = "EFHIKLMNTXZ";
  for (const char* name : sheets) {
    Picture p = MustDecode(name);
    if (p.width == 0) continue;
    const bool drips = std::string(name) == "inkblotstuff.png";
    Cell first = InkOf(p, 'E');
    for (char ch : flat_capitals + "xzmnu") {
      Cell c = InkOf(p, static_cast<unsigned char>(ch));
      if (!drips) {
        EXPECT_NEAR(c.bottom, first.bottom, 1) << name << ": '" << ch << "' is off the baseline";
      }
      if (ch >= 'A' && ch <= 'Z') {
        EXPECT_NEAR(c.top, first.top, 2) << name << ": '" << ch << "' top";
      } else {
        EXPECT_GT(c.top, first.top + 2) << name << ": '" << ch << "' reaches cap height";
      }
    }
  }
}

}  // namespace
