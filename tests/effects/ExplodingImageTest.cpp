// Pictures and words made of particles on a real GL: one particle per pixel
// read back from the texture, where each lies and which way it flies, the
// colour rules, the explosion that cue 1 starts and nothing stops, and the
// picture as it shows on screen.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "effects/ExplodingImage.h"
#include "effects/ExplodingText.h"
#include "support/EffectFixtures.h"
#include "support/TextureProbe.h"
#include "toolkit/TexUtil.h"
#include "toolkit/TextureFont.h"

namespace {

using Effects::ExplodingImage;
using Effects::ExplodingText;
using TestSupport::Rgba;

// A 3 x 2 picture: white, transparent black, half-transparent red on top;
// opaque black, green and a blue-grey below.
const Rgba picture_pixels[2][3] = {{{255, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 128}},
                            {{0, 0, 0, 255}, {0, 255, 0, 255}, {51, 102, 153, 255}}};
// The picture's particle at column k, row r sits at (image_left + k * image_scale, image_top - r *
// image_scale, image_z); for example, particle 5 (row 1, column 2) lies at (0, 1.5, -3).
constexpr float image_left = -1.0f, image_top = 2.0f, image_scale = 0.5f, image_z = -3.0f;
// Centre of that picture: the middle of its extent, in the plane z = 0.
const glm::vec3 image_centre(image_left + 0.75f, image_top - 0.5f, 0.0f);
const glm::vec4 overriding_colour(0.2f, 0.4f, 0.6f, 1.0f);

// Turns bytes into the 0..1 range the particles hold, so half-transparent red's alpha of 128
// becomes about 0.502.
glm::vec4 AsColour(const Rgba& p) { return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f; }

// Absolute tolerance of 1e-5 on every component; both overloads need all components within it.
bool Near(const glm::vec4& a, const glm::vec4& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-5f))); }
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-5f))); }

// Each test gets a fresh scratch directory holding the 3 x 2 picture, plus a white sprite texture
// for the particles.
class ExplodingImageTest : public TestSupport::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    picture = (dir / "picture.png").string();
    TestSupport::WritePng(picture, 3, 2, [](int x, int y) { return picture_pixels[y][x]; });
    sprite = TestSupport::WhiteTexture();
  }
  // The picture with every random direction factor fixed at 1, so each
  // particle's step is exactly the rule's.
  std::unique_ptr<ExplodingImage> Image(int width = 3, int height = 2) {
    // The width and height must match the picture's file, or Load throws. The last argument is the
    // point size that PointSize reports.
    auto image = std::make_unique<ExplodingImage>(5, width, height, image_left, image_top, image_scale, sprite, 4.0f);
    image->SetZPos(image_z);
    image->SetSpanDirFrom(glm::vec3(1.0f));
    image->SetSpanDirTo(glm::vec3(1.0f));
    return image;
  }

  TestSupport::ScratchDir dir;
  std::string picture;
  std::shared_ptr<Utils::Texture> sprite;
};

// ---------------------------------------------------------------- Layout
TEST_F(ExplodingImageTest, EveryPixelBecomesAParticleInRowOrderFlyingAwayFromTheCentre) {
  auto image = Image();
  image->Load(picture);
  ASSERT_TRUE(image->IsLoaded());
  // Every pixel becomes a particle, whatever its alpha, so 3 x 2 gives six.
  ASSERT_EQ(image->NumParticles(), 6) << "transparent black pixels count too";
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 3; ++k) {
      const int i = r * 3 + k;
      const glm::vec3 p(image_left + k * image_scale, image_top - r * image_scale, image_z);
      EXPECT_TRUE(Near(image->Particles()[i].Position, p)) << "particle " << i;
      EXPECT_TRUE(Near(image->Particles()[i].Color, AsColour(picture_pixels[r][k]))) << "particle " << i;
      // The centre lies at z = 0, so each direction keeps z = image_z / 60 = -0.05. Particle 0 at
      // (-1, 2, -3) gives (-0.75, 0.5, -3) / 60.
      EXPECT_TRUE(Near(image->GetParticleData()[i].Dir(), (p - image_centre) / 60.0f)) << "particle " << i;
      EXPECT_NEAR(image->GetParticleData()[i].Dir().z, image_z / 60.0f, 1e-6) << "z drift from the plane's depth";
      EXPECT_EQ(image->GetParticleData()[i].Life(), 10.0f);
    }
  // A freshly loaded picture neither ages nor dims until it is updated.
  EXPECT_EQ(image->Aging(), 0.0f);
  EXPECT_EQ(image->DimFactor(), 0.0f);
  EXPECT_EQ(image->PointSize(), 4.0f);
  ASSERT_NE(image->Buffer(), nullptr);
  // Loading must leave no pending GL error behind.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  image->CleanUp();
}

TEST_F(ExplodingImageTest, OverrideColourReplacesOrMixesEveryPixelButBlackOnes) {
  struct Case {
    const char* what;
    bool override_colour, blend;
    float factor;
  };
  const Case cases[] = {
      {"the picture's own colours", false, false, 0.0f},
      {"override without blending", true, false, 0.3f},
      {"override blended 0.7", true, true, 0.7f},
  };
  for (const Case& c : cases) {
    auto image = Image();
    if (c.override_colour) image->OverrideColor(overriding_colour, c.blend, c.factor);
    image->Load(picture);
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 3; ++k) {
        const glm::vec4 own = AsColour(picture_pixels[r][k]);
        // Black means all three colour channels are zero, with alpha ignored. Both the transparent
        // and the opaque black pixels therefore keep their own colour in every case.
        const bool black = own.r == 0 && own.g == 0 && own.b == 0;
        glm::vec4 expected = own;
        if (c.override_colour && !black)
          expected = c.blend ? c.factor * own + (1 - c.factor) * overriding_colour : overriding_colour;
        EXPECT_TRUE(Near(image->Particles()[r * 3 + k].Color, expected)) << c.what << ", pixel " << r << ", " << k;
      }
    image->CleanUp();
  }
  // The case the show relies on: white opaque with factor 0.7.
  auto image = Image();
  image->OverrideColor(overriding_colour, true, 0.7f);
  image->Load(picture);
  // Expected (0.76, 0.82, 0.88, 1): 0.7 of white plus 0.3 of (0.2, 0.4, 0.6, 1).
  EXPECT_TRUE(Near(image->Particles()[0].Color, 0.7f * glm::vec4(1) + 0.3f * overriding_colour));
  image->CleanUp();
}

// Neither the default nor the credits logo's small direction has a component of exactly +47, so
// both keep the radial step. Only the third case replaces it.
TEST_F(ExplodingImageTest, OnlyADirectionWithAComponentOfPlus47ReplacesTheRadialOne) {
  struct Case {
    const char* what;
    glm::vec3 direction;
    bool replaces;
  };
  const Case cases[] = {
      {"the default (-47, -47, -47)", glm::vec3(-47.0f), false},
      {"the credits logo's", {0.01f, -0.1f, 0.01f}, false},
      {"one component +47", {0.5f, 47.0f, -1.0f}, true},
  };
  for (const Case& c : cases) {
    auto image = Image();
    image->SetDirection(c.direction);
    image->Load(picture);
    for (int i = 0; i < 6; ++i) {
      // The radial step is recomputed from the loaded position, so the check holds for each of the
      // six particles.
      const glm::vec3 radial = (image->Particles()[i].Position - image_centre) / 60.0f;
      EXPECT_TRUE(Near(image->GetParticleData()[i].Dir(), c.replaces ? c.direction : radial)) << c.what << ", " << i;
    }
    image->CleanUp();
  }
}

TEST_F(ExplodingImageTest, APictureOfAnotherSizeIsRefusedWithItsNameAndBothSizes) {
  auto image = Image(4, 2);
  try {
    image->Load(picture);
    FAIL() << "a 3 x 2 picture loaded as 4 x 2";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(picture), std::string::npos) << message;
    EXPECT_NE(message.find("3 x 2"), std::string::npos) << message;
    EXPECT_NE(message.find("expected 4 x 2"), std::string::npos) << message;
  }
  // A refused picture leaves the effect unloaded with no particles, so nothing partial is drawn
  // later.
  EXPECT_FALSE(image->IsLoaded());
  EXPECT_EQ(image->NumParticles(), 0);

  try {
    // A file that does not exist also throws, and its message names the file.
    Image()->Load((dir / "missing.png").string());
    FAIL() << "a missing picture loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.png"), std::string::npos) << e.what();
  }
}

// ---------------------------------------------------------------- Explosion
TEST_F(ExplodingImageTest, CueOneStartsTheExplosionForGoodAndTheStepsGrowTwoPercent) {
  struct Case {
    const char* what;
    std::vector<int> cues;
    int exploding_updates;  // updates since the explosion started, that one included
  };
  const Case cases[] = {
      {"other cues never start it", {0, 2, -1, 0, 47}, 0},
      {"cue 1 starts it", {0, 0, 1}, 1},
      {"and whatever follows keeps it going", {1, 0, 2, -1, 0}, 5},
  };
  for (const Case& c : cases) {
    auto image = Image();
    image->Load(picture);
    std::int64_t t = 5000;
    // Updates come 33 ms apart, starting at 5033, under the credits scene's name.
    for (int cue : c.cues) image->Update("credits", cue, t += 33);
    EXPECT_EQ(image->Exploding(), c.exploding_updates > 0) << c.what;
    // d x (1.02 + 1.02^2 + ... + 1.02^n)
    double growth = 0;
    for (int n = 1; n <= c.exploding_updates; ++n) growth += std::pow(1.02, n);
    for (int i = 0; i < 6; ++i) {
      const glm::vec3 start = image->GetParticleData()[i].InitPosition();
      const glm::vec3 d = (start - image_centre) / 60.0f;
      const glm::vec3 moved = image->Particles()[i].Position - start;
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(moved[axis], d[axis] * growth, 1e-5) << c.what << ", particle " << i << ", axis " << axis;
      // Exploding moves particles without fading them; colours stay at their loaded values.
      EXPECT_EQ(image->Particles()[i].Color, image->GetParticleData()[i].InitColor()) << "no fading";
    }
    if (c.exploding_updates > 0) {
      // The clock restarts at the update where cue 1 arrives. After five exploding updates it
      // reads 33 x 4 = 132.
      EXPECT_EQ(image->Timer().TimeNow(), 33 * (c.exploding_updates - 1)) << c.what << ": clock from the start";
    }
    image->CleanUp();
  }
}

// ---------------------------------------------------------------- On screen
TEST_F(ExplodingImageTest, TheParticlesShowThePictureUpright) {
  // 40 x 20: red on the top half, blue below; 4 pixels of screen apart.
  const std::string halves = (dir / "halves.png").string();
  TestSupport::WritePng(halves, 40, 20,
                        [](int, int y) { return y < 10 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; });
  // 40 x 20 pixels at 4 units each, from (-80, 40): columns run x -80..76 and rows y 40 down to
  // -36, drawn as 3-pixel points.
  ExplodingImage image(5, 40, 20, -80.0f, 40.0f, 4.0f, sprite, 3.0f);
  image.Load(halves);
  glMatrixMode(GL_PROJECTION);
  // With the 1280 x 720 window, this projection makes one world unit one window pixel.
  glOrtho(-640, 640, -360, 360, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glClear(GL_COLOR_BUFFER_BIT);
  image.Render();
  // World (x, y) is window pixel (640 + x, 360 + y).
  EXPECT_EQ(ReadPixel(640 - 60, 360 + 30), (Rgba{255, 0, 0, 255})) << "top half red";
  // World (60, -30) falls in row 17.5, which is in the bottom ten rows, so it is blue.
  EXPECT_EQ(ReadPixel(640 + 60, 360 - 30), (Rgba{0, 0, 255, 255})) << "bottom half blue";
  // x = 120 lies well past the last column at 76 plus half a point.
  EXPECT_EQ(ReadPixel(640 + 120, 360), (Rgba{0, 0, 0, 0})) << "nothing right of the picture";
  EXPECT_EQ(ReadPixel(640, 360 + 60), (Rgba{0, 0, 0, 0})) << "nothing above it";
  image.CleanUp();
}

// ---------------------------------------------------------------- Text
class ExplodingTextTest : public ExplodingImageTest {
 protected:
  void SetUp() override {
    ExplodingImageTest::SetUp();
    // The font texture is unbound at once so that later binds start clean; the fixture deletes it
    // in TearDown.
    font_texture = TexLib::TexUtil::CreateTextureFromFile(KETTLE_RUN_DIR "/img/impact.png");
    glBindTexture(GL_TEXTURE_2D, 0);
    font = std::make_shared<TexLib::TextureFont>(font_texture);
  }
  void TearDown() override {
    glDeleteTextures(1, &font_texture);
    ExplodingImageTest::TearDown();
  }
  GLuint font_texture = 0;
  std::shared_ptr<TexLib::TextureFont> font;
};

TEST_F(ExplodingTextTest, AWordIsItsGlyphBoxesSideBySideAt25PixelsEach) {
  // Two glyphs of 25 x 25 pixels each give a 50 x 25 image, one particle per pixel, 0.018 units
  // apart.
  ExplodingText word(3, "hi", font, sprite, 512, 512, -1.5f, 2.3f, 0.018f);
  word.OverrideColor({0.5f, 0.3f, 0.3f, 1.0f}, true, 0.7f);
  word.Load("");
  ASSERT_TRUE(word.IsLoaded());
  EXPECT_EQ(word.ImgWidth(), 50);
  EXPECT_EQ(word.ImgHeight(), 25);
  ASSERT_EQ(word.NumParticles(), 25 * 50);
  EXPECT_TRUE(Near(word.Particles()[0].Position, glm::vec3(-1.5f, 2.3f, 0.0f)));
  // The last particle is column 49, row 24, counted from the word's top-left anchor.
  EXPECT_TRUE(Near(word.Particles().back().Position, glm::vec3(-1.5f + 49 * 0.018f, 2.3f - 24 * 0.018f, 0.0f)));
  EXPECT_EQ(word.PointSize(), 10.0f);
  int lit = 0;
  // Only opaque particles count, so the strokes must be a real but minor share of the word's
  // image.
  for (const auto& v : word.Particles()) lit += v.Color.a > 0.5f;
  EXPECT_GT(lit, 100) << "the glyphs' strokes";
  EXPECT_LT(lit, 25 * 50 / 2) << "and the space around them";
  word.CleanUp();
}

TEST_F(ExplodingTextTest, WordsFlyAtConstantSpeed) {
  // One glyph of 25 x 25 pixels at the origin, 0.1 apart, which puts its centre at (1.25, -1.25).
  ExplodingText word(3, "o", font, sprite, 512, 512, 0.0f, 0.0f, 0.1f);
  word.SetSpanDirFrom(glm::vec3(1.0f));
  word.SetSpanDirTo(glm::vec3(1.0f));
  word.Load("");
  // Cue 0 leaves the particles at rest.
  word.Update("greetings", 0, 1000);
  EXPECT_EQ(word.Particles()[0].Position, word.GetParticleData()[0].InitPosition()) << "still before cue 1";
  // Cue 1 starts the flight on the first update, and cue 3 keeps it going for the other five.
  for (int n = 1; n <= 6; ++n) word.Update("greetings", n == 1 ? 1 : 3, 1000 + 33 * n);
  const glm::vec3 centre(1.25f, -1.25f, 0.0f);  // 25 x 25 pixels of 0.1
  for (int i : {0, 24, 300, 624}) {
    const glm::vec3 start = word.GetParticleData()[i].InitPosition();
    // Six updates move exactly six unchanged steps. Unlike the picture, a word's step does not
    // grow by 1.02.
    EXPECT_TRUE(Near(word.Particles()[i].Position - start, 6.0f * (start - centre) / 60.0f)) << "particle " << i;
    EXPECT_TRUE(Near(word.GetParticleData()[i].Dir(), (start - centre) / 60.0f)) << "no acceleration";
  }
  word.CleanUp();
}

TEST_F(ExplodingTextTest, AFontOfAnotherSizeOrAMissingFontFileIsReportedByName) {
  // The texture is 512 x 512, so cutting it as 256 x 256 is refused at Load.
  ExplodingText wrong_size(3, "hi", font, sprite, 256, 256, 0.0f, 0.0f, 0.1f);
  try {
    wrong_size.Load("");
    FAIL() << "a 512 x 512 font cut as 256 x 256";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("512 x 512 pixels, expected 256 x 256"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(wrong_size.IsLoaded());

  const std::string missing = (dir / "nofont.png").string();
  // Built from a font file path; a file that is missing is reported only when Load runs, naming
  // that path.
  ExplodingText no_file(3, "hi", missing, "", 512, 512, 0.0f, 0.0f, 0.1f);
  try {
    no_file.Load("");
    FAIL() << "loaded without a font";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }

  // From its files, the font texture is the word's own and goes with it.
  ExplodingText from_files(3, "hi", KETTLE_RUN_DIR "/img/impact.png", "", 512, 512, 0.0f, 0.0f, 0.1f);
  from_files.Load("");
  // Built from the file, "hi" gives the same 50 x 25 particles as with the shared font.
  EXPECT_EQ(from_files.NumParticles(), 25 * 50);
  from_files.CleanUp();
}

}  // namespace
