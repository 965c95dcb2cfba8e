// Textures on their slots: what each constructor leaves bound and active,
// textures from pixel arrays, and the empty render targets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/ColorTexture.h"
#include "toolkit/DepthTexture.h"
#include "toolkit/Texture.h"

namespace {

using TestSupport::Rgba;
using TestSupport::SampleAt;

// Reads one integer of GL state, such as the active texture unit or the 2D binding on that unit.
GLint Integer(GLenum pname) {
  GLint value = 0;
  glGetIntegerv(pname, &value);
  return value;
}

// Reads a parameter of whichever texture is bound to GL_TEXTURE_2D on the active unit, so callers
// bind the texture first.
GLint TexParameter(GLenum pname) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
  return value;
}

// Queries mip level 0 only, which is the level whose width, height and internal format the
// constructors set.
GLint LevelParameter(GLenum pname) {
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, pname, &value);
  return value;
}

// Texturing switched off and nothing bound on a unit other than 0, so later
// tests see a single textured unit.
void ResetUnit(GLenum slot) {
  // GL_TEXTURE_2D enabling and binding belong to the active unit, so the slot is made active
  // before it is cleared, and unit 0 is made active again afterwards.
  glActiveTexture(slot);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
}

class TextureTest : public TestSupport::GLTest {
 protected:
  TestSupport::ScratchDir dir;
};

TEST_F(TextureTest, FileTextureIsBoundOnItsSlotWithTexturingOnAndKeepsTheGivenSizes) {
  const auto file = dir / "grey.png";
  TestSupport::WritePng(file, 16, 16, [](int, int) { return Rgba{90, 90, 90, 255}; });
  struct Case { GLenum slot; int width, height; };
  // The 0 x 0 and 7 x 9 sizes both differ from the image's 16 x 16, so Width and Height can only
  // match if they echo the constructor's arguments.
  for (const Case& c : {Case{GL_TEXTURE0, 0, 0}, {GL_TEXTURE2, 7, 9}}) {
    glActiveTexture(c.slot);
    // Texturing is switched off first, so the enabled check below proves the file constructor
    // turns it on.
    glDisable(GL_TEXTURE_2D);
    Utils::Texture tex(file.string(), c.slot, c.width, c.height);
    const std::string label = "slot " + std::to_string(c.slot - GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), static_cast<GLint>(c.slot)) << label;
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex.Id())) << label;
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << label;
    EXPECT_EQ(tex.Slot(), c.slot) << label;
    EXPECT_EQ(tex.Width(), c.width) << label << ": the given size, not the image's 16";
    EXPECT_EQ(tex.Height(), c.height) << label;

    const GLuint id = tex.Id();
    // Delete frees the GL name, but Id keeps returning it, so a stale Id must not be reused after
    // Delete.
    tex.Delete();
    EXPECT_FALSE(glIsTexture(id)) << label;
    EXPECT_EQ(tex.Id(), id) << label << ": the name is kept after Delete";
    // For slot 0 this also disables texturing on unit 0, which the enable after the loop restores.
    ResetUnit(c.slot);
  }
  glEnable(GL_TEXTURE_2D);
}

TEST_F(TextureTest, PixelArrayTextureIsColumnsWideClampedInSAndRepeatedInT) {
  // 3 rows of 5 columns: red tells the column, green the row.
  Utils::PixelArray data(3, 5);
  // Red 50 * c runs 0 to 200 across the columns, and green 100 * r runs 0 to 200 down the rows, so
  // each sample names its texel.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      data.At(r, c, 0) = static_cast<std::uint8_t>(50 * c);
      data.At(r, c, 1) = static_cast<std::uint8_t>(100 * r);
      data.At(r, c, 3) = 255;
    }
  glDisable(GL_TEXTURE_2D);
  Utils::Texture tex(data, GL_TEXTURE0);
  // Unlike the file constructor, the pixel-array constructor leaves the texturing switch as it
  // found it.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "the texturing switch is left alone";
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex.Id()));
  EXPECT_EQ(LevelParameter(GL_TEXTURE_WIDTH), 5);
  EXPECT_EQ(LevelParameter(GL_TEXTURE_HEIGHT), 3);
  EXPECT_EQ(LevelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(tex.Width(), 0);

  struct Case { float s, t; float same_s, same_t; const char* why; };
  // With 5 columns and 3 rows, s = 1.2 clamps to the edge like s = 1.0, and t = 1.2 wraps to 0.2
  // under repeat.
  for (const Case& c : {Case{1.2f, 0.5f, 1.0f, 0.5f, "s is clamped"}, {0.5f, 1.2f, 0.5f, 0.2f, "t repeats"},
                        {-0.3f, 0.5f, 0.0f, 0.5f, "s is clamped below 0"}})
    EXPECT_EQ(SampleAt(tex.Id(), c.s, c.t), SampleAt(tex.Id(), c.same_s, c.same_t))
        << c.why << ": (" << c.s << ", " << c.t << ") against (" << c.same_s << ", " << c.same_t << ")";
  // s = 0.1 and t = 1/6 are texel centres (column width 0.2, row height 1/3), so linear filtering
  // returns that texel unblended.
  EXPECT_TRUE(TestSupport::NearRgba(SampleAt(tex.Id(), 0.1f, 1.0f / 6), {0, 0, 0, 255})) << "array row 0 at t = 0";
  // s = 0.9 is the centre of column 4 (red 200), and t = 5/6 is the centre of row 2 (green 200).
  EXPECT_TRUE(TestSupport::NearRgba(SampleAt(tex.Id(), 0.9f, 5.0f / 6), {200, 200, 0, 255})) << "row 2, column 4";
  tex.Delete();

  Utils::PixelArray short_data(3, 5);
  // One byte short of the 3 * 5 * 4 = 60 bytes that the rows and columns call for.
  short_data.bytes.pop_back();
  EXPECT_THROW(Utils::Texture(short_data, GL_TEXTURE0), std::invalid_argument);
}

TEST_F(TextureTest, UnbindLeavesUnitZeroActiveWhateverTheSlot) {
  for (GLenum slot : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE5}) {
    const std::string label = "slot " + std::to_string(slot - GL_TEXTURE0);
    // An empty file name with sizes 0 still yields a texture name bound on the slot.
    Utils::Texture tex("", slot, 0, 0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), static_cast<GLint>(slot)) << label;
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex.Id())) << label << ": empty texture bound";
    // Another unit is made active, so that Bind has to switch back to the texture's own slot.
    Utils::Texture::ActivateSlot(GL_TEXTURE3);
    tex.Bind();
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), static_cast<GLint>(slot)) << label << ": Bind activates the slot";
    tex.Unbind();
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << label;
    // The slot is made active again to check that Unbind bound name 0 there, not on unit 0.
    glActiveTexture(slot);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << label << ": name 0 bound on the slot";
    tex.Delete();
    if (slot != GL_TEXTURE0) ResetUnit(slot);
  }
  glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureTest, RenderTargetsAreEmptyClampedLinearAndLeftUnbound) {
  Utils::ColorTexture color(64, 32);
  Utils::DepthTexture depth(64, 32, GL_DEPTH_COMPONENT32);
  struct Case { const Utils::Texture& tex; GLint internal_format; const char* name; };
  for (const Case& c : {Case{color, GL_RGBA8, "colour"}, Case{depth, GL_DEPTH_COMPONENT32, "depth"}}) {
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << c.name;
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << c.name;
    EXPECT_EQ(c.tex.Width(), 0) << c.name;
    // Binding is needed because LevelParameter and TexParameter read the texture bound on the
    // active unit.
    glBindTexture(GL_TEXTURE_2D, c.tex.Id());
    EXPECT_EQ(LevelParameter(GL_TEXTURE_WIDTH), 64) << c.name;
    EXPECT_EQ(LevelParameter(GL_TEXTURE_HEIGHT), 32) << c.name;
    EXPECT_EQ(LevelParameter(GL_TEXTURE_INTERNAL_FORMAT), c.internal_format) << c.name;
    for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) EXPECT_EQ(TexParameter(p), GL_CLAMP_TO_EDGE) << c.name;
    for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) EXPECT_EQ(TexParameter(p), GL_LINEAR) << c.name;
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  color.Delete();
  depth.Delete();
}

}  // namespace
