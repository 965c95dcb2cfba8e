// State saving keeps one value per kind of state and no stack: these tests
// pin that down against the GL's own state queries.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/GLContext.h"
#include "toolkit/StoreState.h"

namespace {

using Utils::StoreState;

// Compares against GL_TRUE because glIsEnabled returns a GLboolean, so each switch case can
// compare plain bools.
bool IsOn(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

// The value starts at 0, so a query that raises a GL error and writes nothing reads as 0;
// TearDown's glGetError check then reports the error.
GLint Integer(GLenum pname) {
  GLint v = 0;
  glGetIntegerv(pname, &v);
  return v;
}

// Takes the target as well as the name, so it serves both the GL_TEXTURE_ENV mode and the
// GL_POINT_SPRITE coord-replace flag.
GLint TexEnv(GLenum target, GLenum pname) {
  GLint v = 0;
  glGetTexEnviv(target, pname, &v);
  return v;
}

// Reads from whichever texture is bound to GL_TEXTURE_2D when it is called, so a result depends on
// the current binding.
GLint Wrap(GLenum pname) {
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, pname, &v);
  return v;
}

void SetCap(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

// Runs each test with StoreState's saved values reset and two fresh texture names, then puts the
// touched GL state back to the GL's initial values.
class StoreStateTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Reset runs after the context is up, so pops made before any push apply StoreState's initial
    // values, which PopsBeforeAnyPushApplyTheInitialValues depends on.
    StoreState::Reset();
    // Two names are needed so a wrap mode saved on one texture can be applied to another.
    glGenTextures(2, textures);
  }
  void TearDown() override {
    // Leave the GL as the other tests expect to find it.
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING}) glDisable(cap);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unbinding first means no deleted name stays bound; glDeleteTextures ignores names that are
    // still 0.
    glDeleteTextures(2, textures);
    // StoreState keeps its saved values across calls, so they are cleared again here and cannot
    // leak into the next test.
    StoreState::Reset();
    // This is the one glGetError check, so an error raised anywhere in the test or in this cleanup
    // surfaces here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // Value-initialised to 0 until glGenTextures fills them.
  GLuint textures[2] = {};
};

TEST_F(StoreStateTest, EachSwitchComesBackAfterPushChangePop) {
  // A case turns each kind into bools: push's return is compared with the start value, and the
  // integer coord-replace push counts as true only when it returns 1.
  struct Case {
    const char* kind;
    std::function<bool()> is_on;
    std::function<void(bool)> set;
    std::function<bool()> push;
    std::function<void()> pop;
  };
  const Case cases[] = {
      {"blend", [] { return IsOn(GL_BLEND); }, [](bool on) { SetCap(GL_BLEND, on); }, StoreState::PushBlend,
       [] { StoreState::PopBlend(); }},
      {"depth test", [] { return IsOn(GL_DEPTH_TEST); }, [](bool on) { SetCap(GL_DEPTH_TEST, on); },
       StoreState::PushDepth, [] { StoreState::PopDepth(); }},
      {"cull face", [] { return IsOn(GL_CULL_FACE); }, [](bool on) { SetCap(GL_CULL_FACE, on); },
       StoreState::PushCullFace, StoreState::PopCullFace},
      {"lighting", [] { return IsOn(GL_LIGHTING); }, [](bool on) { SetCap(GL_LIGHTING, on); },
       StoreState::PushLighting, StoreState::PopLighting},
      {"depth mask", [] { return Integer(GL_DEPTH_WRITEMASK) == GL_TRUE; },
       [](bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }, StoreState::PushDepthMask,
       [] { StoreState::PopDepthMask(); }},
      {"coord replace", [] { return TexEnv(GL_POINT_SPRITE, GL_COORD_REPLACE) == GL_TRUE; },
       [](bool on) { glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, on ? GL_TRUE : GL_FALSE); },
       [] { return StoreState::PushTexCoordReplaceMode() == 1; }, [] { StoreState::PopTexCoordReplaceMode(); }},
  };
  for (const Case& c : cases) {
    // For start = true: switch on, push saves true, switch off, pop turns it on; switch off again,
    // and a second pop turns it on again from the same saved value. Then the same runs with false.
    for (bool start : {true, false}) {
      c.set(start);
      EXPECT_EQ(c.push(), start) << c.kind << ": push returns the current value";
      c.set(!start);
      c.pop();
      EXPECT_EQ(c.is_on(), start) << c.kind << ": pop restores " << start;
      c.set(!start);
      c.pop();
      EXPECT_EQ(c.is_on(), start) << c.kind << ": a pop keeps the saved value for the next pop";
    }
  }
  // The last round in the loop used start = false, so blend's saved value is false and the pop
  // returns it.
  EXPECT_EQ(StoreState::PopBlend(), false) << "pops return the saved value";
  EXPECT_EQ(StoreState::PopTexCoordReplaceMode(), 0);
}

// The first push saves true and the second saves false over it, so the pop applies false and
// blending stays off.
TEST_F(StoreStateTest, SecondPushOfAKindReplacesTheFirstSavedValue) {
  glEnable(GL_BLEND);
  EXPECT_TRUE(StoreState::PushBlend());
  glDisable(GL_BLEND);
  EXPECT_FALSE(StoreState::PushBlend());
  EXPECT_FALSE(StoreState::PopBlend());
  EXPECT_FALSE(IsOn(GL_BLEND)) << "no stack: the outer value is lost";
}

// Trace: outer pushes save blend off, factors (ONE, ZERO) and MODULATE; inner pushes save blend
// on, (SRC_ALPHA, ONE) and REPLACE. The inner pops apply those, and the outer pops apply them
// again instead of off, (ONE, ZERO) and MODULATE.
TEST_F(StoreStateTest, NestedUseOfAKindMakesTheOuterPopApplyWhatTheInnerPushSaved) {
  // Outer drawing: blending off on entry, switched on, additive.
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Push returns the value it saved, so the caller enables blending only when it was off.
  if (!StoreState::PushBlend()) glEnable(GL_BLEND);
  StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (StoreState::PushTexEnvMode() != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

  // Inner drawing pushes and pops the same kinds.
  StoreState::PushBlend();
  StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StoreState::PushTexEnvMode();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  StoreState::PopTexEnvMode();
  StoreState::PopBlendingFactor();
  StoreState::PopBlend();

  // The outer pops, out of order, apply the inner saved values.
  StoreState::PopTexEnvMode();
  StoreState::PopBlend();
  StoreState::PopBlendingFactor();
  EXPECT_TRUE(IsOn(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE), GL_REPLACE);
}

// Every state is set away from StoreState's initial values first, so each value checked afterwards
// can only have come from a pop.
TEST_F(StoreStateTest, PopsBeforeAnyPushApplyTheInitialValues) {
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
  // A new texture repeats by default, so CLAMP_TO_EDGE in the S and T checks below can only come
  // from PopTexWrapMode.
  glBindTexture(GL_TEXTURE_2D, textures[0]);  // a new texture repeats in both directions

  EXPECT_FALSE(StoreState::PopBlend());
  EXPECT_FALSE(StoreState::PopDepth());
  // These two pops return nothing that is checked; their effect is read back from the GL below.
  StoreState::PopCullFace();
  StoreState::PopLighting();
  EXPECT_FALSE(StoreState::PopDepthMask());
  StoreState::PopBlendingFactor();
  EXPECT_EQ(StoreState::PopTexEnvMode(), static_cast<GLenum>(GL_MODULATE));
  EXPECT_EQ(StoreState::PopTexCoordReplaceMode(), 0);
  EXPECT_EQ(StoreState::PopTexWrapMode(), static_cast<GLenum>(GL_CLAMP_TO_EDGE));

  for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING}) EXPECT_FALSE(IsOn(cap)) << cap;
  // StoreState's initial depth mask is off, unlike the GL's own initial GL_TRUE.
  EXPECT_EQ(Integer(GL_DEPTH_WRITEMASK), GL_FALSE) << "depth writes off";
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ZERO);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE), GL_MODULATE);
  EXPECT_EQ(TexEnv(GL_POINT_SPRITE, GL_COORD_REPLACE), GL_FALSE);
  EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
}

// Push reads only the S mode; pop writes it to both S and T of the texture bound at that moment.
TEST_F(StoreStateTest, WrapModePopGivesBothDirectionsTheSavedSModeOnTheTextureBoundAtPop) {
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // T is CLAMP_TO_EDGE here but is never saved; only S's REPEAT is.
  EXPECT_EQ(StoreState::PushTexWrapMode(), static_cast<GLenum>(GL_REPEAT));
  EXPECT_EQ(StoreState::PopTexWrapMode(), static_cast<GLenum>(GL_REPEAT));
  EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_T), GL_REPEAT) << "T takes the saved S mode";

  // Saved on one texture, applied to another: the one bound at the pop.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  // The save is taken from textures[0], with S at MIRRORED_REPEAT and T still at REPEAT.
  StoreState::PushTexWrapMode();
  glBindTexture(GL_TEXTURE_2D, textures[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  // textures[1] is bound now, so both of its directions receive MIRRORED_REPEAT.
  StoreState::PopTexWrapMode();
  EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_S), GL_MIRRORED_REPEAT);
  EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
  glBindTexture(GL_TEXTURE_2D, textures[0]);
  EXPECT_EQ(Wrap(GL_TEXTURE_WRAP_T), GL_REPEAT) << "the texture the mode came from is untouched";
}

TEST_F(StoreStateTest, TexEnvModeAndBlendFactorsRoundTrip) {
  // MODULATE is left out because it is the value written between push and pop, so each mode's
  // return is visible.
  for (GLenum mode : {GL_REPLACE, GL_DECAL, GL_ADD, GL_BLEND}) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(mode));
    EXPECT_EQ(StoreState::PushTexEnvMode(), mode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    EXPECT_EQ(StoreState::PopTexEnvMode(), mode);
    EXPECT_EQ(TexEnv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE), static_cast<GLint>(mode));
  }
  // Push saves both factors at once, and pop restores source and destination together.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  StoreState::PushBlendingFactor();
  glBlendFunc(GL_ONE, GL_ONE);
  StoreState::PopBlendingFactor();
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace
