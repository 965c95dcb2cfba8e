// The particle engine on a real GL: how particles age, return to their start
// and fade, how random multipliers are drawn, that the GL's copy of the
// particles follows every update, and what one particle looks like on screen.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "effects/ParticleEngine.h"
#include "support/EffectFixtures.h"
#include "support/GLContext.h"
#include "toolkit/RandomSeed.h"
#include "toolkit/StoreState.h"
#include "toolkit/Texture.h"

namespace {

using Effects::ParticleEngine;

// An engine whose base values and spans a test sets directly, as the derived
// effects do before they create their particles.
class TestEngine : public ParticleEngine {
 public:
  explicit TestEngine(int num_particles, std::shared_ptr<Utils::Texture> tex = {})
      : ParticleEngine(7, num_particles, std::move(tex)) {}
  using ParticleEngine::Load;
  void Load(const std::string&) override { Load(false, false, false, false); }

  void SetBaseLife(float v) { life = v; }
  void SetLocationSpan(const glm::vec3& from, const glm::vec3& to) { span_loc_from = from, span_loc_to = to; }
  void SetColorSpan(const glm::vec4& from, const glm::vec4& to) { span_col_from = from, span_col_to = to; }
  void SetLifeSpan(float from, float to) { span_life_from = from, span_life_to = to; }
};

void UpdateTimes(ParticleEngine& engine, int updates) {
  for (int u = 0; u < updates; ++u) engine.Update("test", 0, 1000 + 33 * u);
}

using ParticleEngineTest = TestSupport::EffectTest;

// ---------------------------------------------------------------- Ageing
TEST_F(ParticleEngineTest, AgeingMovesFadesAndRejuvenatesToTheInitialState) {
  struct Case {
    const char* what;
    float life, aging, dimfactor;
    int updates;
    float x, alpha, remaining_life;
  };
  // Start at x = 0 with alpha 0.5; the step is (1, 0, 0).
  const Case cases[] = {
      {"ages, moves and fades", 3, 1, 0.3f, 2, 2, 0.3f, 1},
      {"spent: back to start, alpha jumps back up", 3, 1, 0.3f, 3, 0, 0.5f, 3},
      {"moves on again after returning, same step", 3, 1, 0.3f, 4, 1, 0.4f, 2},
      {"without ageing and dimming it moves forever", 3, 0, 0, 100, 100, 0.5f, 3},
      {"life not above the ageing: never leaves its start", 1, 1, 0.3f, 5, 0, 0.5f, 1},
      {"alpha may go below zero", 100, 0, 100, 2, 2, -1.5f, 100},
  };
  for (const Case& c : cases) {
    TestEngine engine(3);
    engine.SetBaseLife(c.life);
    engine.SetAging(c.aging);
    engine.SetDimFactor(c.dimfactor);
    engine.SetDirection({1, 0, 0});
    engine.SetLocation({0, 2, -5});
    engine.Load("");
    UpdateTimes(engine, c.updates);
    for (int i = 0; i < 3; ++i) {
      const auto& v = engine.Particles()[i];
      EXPECT_NEAR(v.Position.x, c.x, 1e-4) << c.what;
      EXPECT_EQ(v.Position.y, 2.0f) << c.what;
      EXPECT_EQ(glm::vec3(v.Color), glm::vec3(0.33f, 0.45f, 1.0f)) << c.what << ": red, green and blue stay";
      EXPECT_NEAR(v.Color.a, c.alpha, 1e-5) << c.what;
      EXPECT_NEAR(engine.GetParticleData()[i].Life(), c.remaining_life, 1e-5) << c.what;
      EXPECT_EQ(engine.GetParticleData()[i].Dir(), glm::vec3(1, 0, 0)) << c.what;
    }
  }
}

// ---------------------------------------------------------------- Random multipliers
TEST_F(ParticleEngineTest, RandomValuesAreMultiplesOfTheBaseWithinTheSpans) {
  TestEngine engine(2000);
  engine.SetDirection({0, 0, 0});             // a zero base stays zero
  engine.SetLocation({0, 2, 0});              // only y can vary
  engine.SetSpanDirFrom({-5, -5, -5});
  engine.SetLocationSpan({1, 1, 1}, {3, 3, 3});
  engine.SetColorSpan({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f});  // from > to
  engine.SetColor({0.2f, 0.4f, 0.6f, 0.8f});
  engine.SetBaseLife(10);
  engine.SetLifeSpan(-1, 1);
  engine.Load(true, true, true, true);

  float min_y = 1e9f, max_y = -1e9f, min_life = 1e9f, max_life = -1e9f;
  for (int i = 0; i < engine.NumParticles(); ++i) {
    const auto& v = engine.Particles()[i];
    const auto& d = engine.GetParticleData()[i];
    ASSERT_EQ(d.Dir(), glm::vec3(0.0f)) << "particle " << i << ": a zero direction stays zero";
    ASSERT_EQ(v.Position.x, 0.0f);
    ASSERT_EQ(v.Position.z, 0.0f);
    ASSERT_GE(v.Position.y, 2.0f) << "factor in [1, 3)";
    ASSERT_LT(v.Position.y, 6.0f);
    for (int c = 0; c < 4; ++c) {
      const float base = engine.Color()[c];
      ASSERT_GT(v.Color[c], 0.5f * base) << "from > to gives a factor in (to, from]";
      ASSERT_LE(v.Color[c], base);
    }
    ASSERT_EQ(d.InitColor(), v.Color);
    ASSERT_EQ(d.InitPosition(), v.Position);
    min_y = std::min(min_y, v.Position.y), max_y = std::max(max_y, v.Position.y);
    min_life = std::min(min_life, d.Life()), max_life = std::max(max_life, d.Life());
  }
  EXPECT_LT(min_y, 2.1f) << "the span is used from end to end";
  EXPECT_GT(max_y, 5.9f);
  EXPECT_GE(min_life, -10.0f);
  EXPECT_LT(min_life, -9.9f);
  EXPECT_LT(max_life, 10.0f);
  EXPECT_GT(max_life, 9.9f);
}

TEST_F(ParticleEngineTest, EqualDirectionSpansGiveOneFixedFactor) {
  TestEngine engine(50);
  engine.SetDirection({1, 2, 3});
  engine.SetSpanDirFrom({2, 3, 4});
  engine.SetSpanDirTo({2, 3, 4});
  engine.Load(false, true, false, false);
  for (const auto& d : engine.GetParticleData()) ASSERT_EQ(d.Dir(), glm::vec3(2, 6, 12));
}

TEST_F(ParticleEngineTest, DrawsComeInTheOrderDirectionColourPositionLife) {
  const std::uint64_t seed = 4242;
  Utils::RandomSeed::Fix(seed);
  TestEngine engine(2);
  engine.SetDirection({1, 2, 3});
  engine.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
  engine.SetLocation({4, 5, 6});
  engine.SetBaseLife(10);
  engine.Load(true, true, true, true);

  // The same stream by hand: per particle 3 direction, 4 colour, 3 position
  // and 1 life draw, each a factor in [-1, 1).
  ParticleEngine::Uniform u(seed);
  auto factor = [&u] { return static_cast<float>(-1.0 + u.Next() * 2.0); };
  for (int i = 0; i < 2; ++i) {
    glm::vec3 dir(1, 2, 3);
    glm::vec4 col(0.1f, 0.2f, 0.3f, 0.4f);
    glm::vec3 pos(4, 5, 6);
    for (int c = 0; c < 3; ++c) dir[c] *= factor();
    for (int c = 0; c < 4; ++c) col[c] *= factor();
    for (int c = 0; c < 3; ++c) pos[c] *= factor();
    const float life = 10 * factor();
    const auto& d = engine.GetParticleData()[i];
    EXPECT_EQ(d.Dir(), dir) << "particle " << i;
    EXPECT_EQ(d.InitColor(), col) << "particle " << i;
    EXPECT_EQ(d.InitPosition(), pos) << "particle " << i;
    EXPECT_EQ(d.Life(), life) << "particle " << i;
  }

  // A flag that is off draws nothing: life alone takes the first draw.
  Utils::RandomSeed::Fix(seed);
  TestEngine life_only(1);
  life_only.SetBaseLife(10);
  life_only.Load(false, false, false, true);
  ParticleEngine::Uniform fresh(seed);
  EXPECT_EQ(life_only.GetParticleData()[0].Life(), 10 * static_cast<float>(-1.0 + fresh.Next() * 2.0));
}

TEST_F(ParticleEngineTest, UniformDrawsStayBelowOne) {
  ParticleEngine::Uniform u(1);
  double lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const double x = u.Next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    lo = std::min(lo, x), hi = std::max(hi, x);
  }
  EXPECT_LT(lo, 0.001);
  EXPECT_GT(hi, 0.999);
}

// ---------------------------------------------------------------- Point size
TEST_F(ParticleEngineTest, PointSizeIsCappedAtTheLargestTheGLDraws) {
  GLfloat max_size = 0;
  glGetFloatv(GL_POINT_SIZE_MAX, &max_size);
  TestEngine engine(1);
  EXPECT_EQ(engine.PointSize(), std::min(10.0f, max_size)) << "the default";
  struct Case {
    float set, stored;
  };
  for (const Case& c : {Case{3.0f, 3.0f}, Case{max_size, max_size}, Case{max_size + 1, max_size},
                        Case{1e6f, max_size}}) {
    engine.SetPointSize(c.set);
    EXPECT_EQ(engine.PointSize(), c.stored) << "set " << c.set;
  }
}

// ---------------------------------------------------------------- The GL's copy
TEST_F(ParticleEngineTest, TheWholeArrayIsResentOnEveryUpdate) {
  TestEngine engine(500);
  engine.SetAging(0.5f);
  engine.SetDimFactor(1);
  engine.Load(true, true, true, true);
  ASSERT_NE(engine.Buffer(), nullptr);
  const GLuint buffer = engine.Buffer()->BufferIds().at(0);
  const std::size_t bytes = engine.Particles().size() * sizeof(VBO::VertexVC);
  auto gl_matches_array = [&] {
    const auto gl = TestSupport::BufferBytes(buffer, bytes);
    return std::memcmp(gl.data(), engine.Particles().data(), bytes) == 0;
  };
  EXPECT_TRUE(gl_matches_array()) << "after Load";
  const auto before = TestSupport::BufferBytes(buffer, bytes);
  for (int u = 0; u < 25; ++u) {
    engine.Update("test", 0, 33 * u);
    ASSERT_TRUE(gl_matches_array()) << "after update " << u;
  }
  EXPECT_NE(TestSupport::BufferBytes(buffer, bytes), before) << "the particles did change";
}

TEST_F(ParticleEngineTest, ASeedGivesTheSameParticlesEveryRun) {
  auto make = [] {
    Utils::RandomSeed::Fix(99);
    auto e = std::make_unique<TestEngine>(100);
    e->Load(true, true, true, true);
    return e;
  };
  const auto a = make();
  const auto b = make();
  EXPECT_EQ(std::memcmp(a->Particles().data(), b->Particles().data(), 100 * sizeof(VBO::VertexVC)), 0);
}

TEST_F(ParticleEngineTest, CleanUpReleasesTheBufferAndTextureOnce) {
  auto tex = TestSupport::WhiteTexture();
  TestEngine engine(10, tex);
  engine.Load("");
  const GLuint buffer = engine.Buffer()->BufferIds().at(0);
  ASSERT_TRUE(glIsBuffer(buffer));
  engine.CleanUp();
  EXPECT_FALSE(glIsBuffer(buffer));
  EXPECT_FALSE(glIsTexture(tex->Id())) << "a handed-in texture goes too: this runs at show end";
  EXPECT_EQ(engine.Buffer(), nullptr);
  engine.CleanUp();  // shared actors are released once per scene
  engine.Update("test", 0, 0);
  engine.Render();
  EXPECT_THROW(engine.CreateParticle(10, false, false, false, false), std::out_of_range);
}

// ---------------------------------------------------------------- On screen
class ParticlePixelsTest : public ParticleEngineTest {
 protected:
  void SetUp() override {
    ParticleEngineTest::SetUp();
    TestSupport::LoadShowProjection();
    glEnable(GL_TEXTURE_2D);
  }
};

TEST_F(ParticlePixelsTest, OneParticleIsAnAdditiveAttenuatedSprite) {
  TestEngine engine(1, TestSupport::WhiteTexture());
  engine.SetLocation({0, 0, -5});
  engine.SetDirection({0, 0, 0});
  engine.Load("");
  engine.Update("test", 0, 0);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  engine.Render();

  // Base colour (0.33, 0.45, 1) times alpha 0.5 added to black.
  const auto centre = TestSupport::GLTest::ReadPixel(640, 360);
  EXPECT_NEAR(centre[0], 42, 2);
  EXPECT_NEAR(centre[1], 57, 2);
  EXPECT_NEAR(centre[2], 127, 2);
  // Size 10 at eye distance 5: 10 / sqrt(0.5 + 0.01 x 25), about 11.5 pixels.
  const auto row = ReadPixels();
  int lit = 0;
  for (int x = 600; x < 680; ++x) lit += row[(360 * 1280 + x) * 4 + 2] > 0;
  EXPECT_GE(lit, 11);
  EXPECT_LE(lit, 12);

  // Drawn twice over itself, the sprite adds up.
  engine.Render();
  EXPECT_NEAR(TestSupport::GLTest::ReadPixel(640, 360)[2], 254, 2);
}

TEST_F(ParticlePixelsTest, RenderPutsBackTheStateItChanged) {
  TestEngine engine(4, TestSupport::WhiteTexture());
  engine.Load("");
  struct Case {
    bool blend, depth_mask;
    GLenum env;
    GLint replace;
  };
  for (const Case& c : {Case{false, true, GL_MODULATE, GL_FALSE}, Case{true, false, GL_REPLACE, GL_TRUE},
                        Case{true, true, GL_DECAL, GL_FALSE}}) {
    c.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glDepthMask(c.depth_mask ? GL_TRUE : GL_FALSE);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(c.env));
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, c.replace);
    glTranslatef(1, 2, 3);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    engine.Render();

    GLint v = 0;
    EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, c.depth_mask);
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_DST_COLOR);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(static_cast<GLenum>(v), c.env);
    glGetTexEnviv(GL_POINT_SPRITE, GL_COORD_REPLACE, &v);
    EXPECT_EQ(v, c.replace);
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ(v, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    glLoadIdentity();
  }
}

}  // namespace

// Sprites that cannot change a pixel are left out of the draw, and only
// those: 600 copies of one faint sprite (each adds 1 of 255 where it lies) at
// a, 200 at b, and two faded ones (alpha 0 and below) at c. Every pixel must
// be what drawing all 802 gives, under each blending and lighting.
TEST_F(ParticlePixelsTest, SpritesThatChangeNoPixelAreLeftOutAndOnlyThose) {
  constexpr float half = 1.0f;
  const glm::vec4 faint(1.2f / 255, 1.2f / 255, 1.2f / 255, 1.0f);
  const glm::vec3 a(-0.5f, 0, 0), b(0.5f, 0, 0), c(0, 0, 0.5f), still(0);
  TestEngine engine(802, TestSupport::WhiteTexture());
  engine.SetColor(faint);
  engine.SetLocation(a);
  engine.SetDirection(still);
  engine.Load("");  // all at their start: as the never-living particles stay
  for (int i = 600; i < 800; ++i) engine.CreateParticle(i, b, still, faint, false, false, false, false);
  engine.CreateParticle(800, c, still, {1, 1, 1, 0}, false, false, false, false);
  engine.CreateParticle(801, c, still, {1, 1, 1, -0.2f}, false, false, false, false);
  engine.Update("test", 0, 0);  // sends them; without ageing or dimming nobody moves

  struct Case {
    const char* what;
    GLenum equation;
    bool lit;
    float clear;
    int at_a, at_b, at_c;  // -1: lit, any value above 0
    std::size_t drawn;
  };
  const Case cases[] = {
      {"summed: a saturates, b counts its copies, the faded add nothing", GL_FUNC_ADD, false, 0, 255, 200, 0, 455},
      // Sprite minus target, clamped at 0: over white, an even number of
      // copies ends at 1, an odd number at 0; the faded ones clear it.
      {"sprite minus target: every copy counts", GL_FUNC_SUBTRACT, false, 1, 1, 1, 0, 802},
      // Lit, the material gives every sprite its colour and alpha, the
      // faded ones too (the disc after the depth view).
      {"lit: the faded ones show", GL_FUNC_ADD, true, 0, 255, 255, -1, 457},
  };
  TestSupport::LoadTopDownView(half);
  for (const Case& k : cases) {
    glBlendEquation(k.equation);
    if (k.lit) glEnable(GL_LIGHTING);
    glClearColor(k.clear, k.clear, k.clear, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine.Render();
    glDisable(GL_LIGHTING);
    glBlendEquation(GL_FUNC_ADD);
    const auto pixel = [&](const glm::vec3& p) {
      const glm::ivec2 w = TestSupport::TopDownPixel(half, p.x, p.z);
      return int(TestSupport::GLTest::ReadPixel(w.x, w.y)[0]);
    };
    EXPECT_EQ(pixel(a), k.at_a) << k.what;
    EXPECT_EQ(pixel(b), k.at_b) << k.what;
    if (k.at_c < 0)
      EXPECT_GT(pixel(c), 0) << k.what;
    else
      EXPECT_EQ(pixel(c), k.at_c) << k.what;
    EXPECT_EQ(engine.DrawnParticles().size(), k.drawn) << k.what;
  }

  // A target with depth only, as the depth view's: no sprite has anything to
  // change (depth writes are off), so none is drawn.
  GLuint fbo = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1280, 720);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  engine.Render();
  EXPECT_TRUE(engine.DrawnParticles().empty());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}
