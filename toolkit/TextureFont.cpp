#include "toolkit/TextureFont.h"

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "toolkit/TexUtil.h"
#include "toolkit/TextFile.h"

namespace TexLib {

namespace {

constexpr int grid_cells = 16;  // glyphs per row and rows per image
constexpr char16_t replacement_char = 0xFFFD;

// The text's 16-bit character codes, as a UTF-16 string holds them.
std::u16string CodeUnits(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utils::Utf8Char c = Utils::DecodeUtf8(text, i);
    i += c.length;
    if (!c.valid) {
      units.push_back(replacement_char);
    } else if (c.code < 0x10000) {
      units.push_back(static_cast<char16_t>(c.code));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((c.code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c.code - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

// The drawn part of a glyph's cell in texture coordinates: s0 ... s1 from
// left to right, t0 (top of the glyph) ... t1 (bottom).
struct GlyphBox {
  double s0, s1, t0, t1;
};

GlyphBox BoxOf(char16_t code, double box_width, double box_height) {
  const int b = code & 0xFF;  // codes above 255 wrap
  const int row = b / grid_cells, col = b % grid_cells;
  const double s_c = (col + 0.5) * TextureFont::Sixteenth, t_c = (row + 0.5) * TextureFont::Sixteenth;
  const double hw = box_width * TextureFont::Sixteenth / 2, hh = box_height * TextureFont::Sixteenth / 2;
  return {s_c - hw, s_c + hw, t_c - hh, t_c + hh};
}

}  // namespace

TextureFont::TextureFont(GLuint textureId_) : textureId(textureId_) {}

double TextureFont::ComputeWidth(std::string_view text) const {
  return static_cast<double>(CodeUnits(text).size()) * AdvanceWidth;
}

int TextureFont::GetCharWidth(int font_img_width) const {
  return static_cast<int>(CharacterBoundingBoxWidth * Sixteenth * font_img_width);
}

int TextureFont::GetCharHeight(int font_img_height) const {
  return static_cast<int>(CharacterBoundingBoxHeight * Sixteenth * font_img_height);
}

void TextureFont::WriteString(std::string_view text) const {
  glBindTexture(GL_TEXTURE_2D, textureId);
  glPushMatrix();
  DrawGlyphs(text);
  glPopMatrix();
}

void TextureFont::WriteString2(std::string_view text) const {
  glBindTexture(GL_TEXTURE_2D, textureId);
  DrawGlyphs(text);
}

void TextureFont::DrawGlyphs(std::string_view text) const {
  const std::u16string codes = CodeUnits(text);
  glTranslated(-static_cast<double>(codes.size()) * AdvanceWidth / 2, -0.5, 0);
  // Each glyph is a 1 x 1 quad from top-left clockwise; the quad's top edge
  // (y = 1) shows the top of the glyph box. Quads overlap by 1 - AdvanceWidth.
  glBegin(GL_QUADS);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const GlyphBox box = BoxOf(codes[i], CharacterBoundingBoxWidth, CharacterBoundingBoxHeight);
    const double x = static_cast<double>(i) * AdvanceWidth;
    glTexCoord2d(box.s0, box.t0);
    glVertex2d(x, 1);
    glTexCoord2d(box.s1, box.t0);
    glVertex2d(x + 1, 1);
    glTexCoord2d(box.s1, box.t1);
    glVertex2d(x + 1, 0);
    glTexCoord2d(box.s0, box.t1);
    glVertex2d(x, 0);
  }
  glEnd();
}

void TextureFont::WriteStringAt(std::string_view text, double heightPercent, double xPercent, double yPercent,
                                double degreesCounterClockwise) const {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 100, 0, 100, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glTranslated(xPercent, yPercent, 0);
  // Glyphs square in pixels: x percent are worth height / width of y percent.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float aspect = viewport[2] > 0 ? static_cast<float>(viewport[3]) / static_cast<float>(viewport[2]) : 0.0f;
  glScaled(aspect * heightPercent, heightPercent, heightPercent);
  glRotated(degreesCounterClockwise, 0, 0, 1);
  WriteString(text);

  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

Utils::PixelArray TextureFont::GetStringAsByteTexture(std::string_view text, int font_img_width,
                                                      int font_img_height) const {
  const int cw = GetCharWidth(font_img_width), ch = GetCharHeight(font_img_height);
  const std::u16string codes = CodeUnits(text);
  const std::int64_t columns = static_cast<std::int64_t>(cw > 0 ? cw : 0) * static_cast<std::int64_t>(codes.size());
  if (columns > INT_MAX) throw std::length_error("text too long for a pixel array: " + std::to_string(columns));

  glBindTexture(GL_TEXTURE_2D, textureId);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  // Read the font image at its real size, whatever the caller says it is, so
  // that the read-back never writes past the array.
  GLint real_width = 0, real_height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &real_width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &real_height);
  Utils::PixelArray font(real_height, real_width);  // row 0: the image's top row
  if (!font.bytes.empty()) {
    TexUtil::ScopedPixelStore alignment(GL_PACK_ALIGNMENT, 4);
    TexUtil::ScopedPixelStore row_length(GL_PACK_ROW_LENGTH, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, font.bytes.data());
  }

  Utils::PixelArray result(ch, static_cast<int>(columns));
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const GlyphBox box = BoxOf(codes[k], CharacterBoundingBoxWidth, CharacterBoundingBoxHeight);
    const int x0 = static_cast<int>(box.s0 * font_img_width), y0 = static_cast<int>(box.t0 * font_img_height);
    for (int r = 0; r < result.rows; ++r) {
      const int y = y0 + r;
      if (y < 0 || y >= font.rows) continue;  // clipped: outside the real image
      for (int c = 0; c < cw; ++c) {
        const int x = x0 + c;
        if (x < 0 || x >= font.columns) continue;
        for (int channel = 0; channel < Utils::PixelArray::channels; ++channel)
          result.At(r, static_cast<int>(k) * cw + c, channel) = font.At(y, x, channel);
      }
    }
  }
  return result;
}

}  // namespace TexLib
