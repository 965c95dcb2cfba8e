// Texture animations: frame files named by appending the frame number to the
// whole base name, and a current frame that only takes valid numbers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/TexAnim.h"

namespace {

using TestSupport::NearRgba;
using TestSupport::Rgba;

constexpr Rgba frame_colours[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};

GLint Bound() {
  GLint id = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
  return id;
}

// What the animation's current frame shows.
Rgba Shown(const Utils::TexAnim& anim) {
  anim.Bind();
  return TestSupport::SampleAt(static_cast<GLuint>(Bound()), 0.5f, 0.5f);
}

class TexAnimTest : public TestSupport::GLTest {
 protected:
  TestSupport::ScratchDir dir;
};

TEST_F(TexAnimTest, FramesAreTheBaseNameFollowedByTheirNumber) {
  // No file is called dude.png itself: the number goes after the extension.
  for (int i = 0; i < 2; ++i)
    TestSupport::WritePng(dir / ("dude.png" + std::to_string(i)), 4, 4, [i](int, int) { return frame_colours[i]; });
  Utils::TexAnim anim;
  anim.LoadFromFile((dir / "dude.png").string(), 2);
  EXPECT_EQ(anim.FrameCount(), 2);
  EXPECT_EQ(anim.Slot(), static_cast<GLenum>(GL_TEXTURE0));
  EXPECT_EQ(Bound(), 0) << "each frame is unbound after loading";

  EXPECT_EQ(anim.CurFrame(), 0);
  EXPECT_TRUE(NearRgba(Shown(anim), frame_colours[0])) << "frame 0 is dude.png0";
  anim.SetCurFrame(1);
  EXPECT_TRUE(NearRgba(Shown(anim), frame_colours[1])) << "frame 1 is dude.png1";
  for (int invalid : {2, -1}) {
    anim.SetCurFrame(invalid);
    EXPECT_EQ(anim.CurFrame(), 1) << "CurFrame " << invalid << " is ignored";
  }
  anim.Unbind();
  EXPECT_EQ(Bound(), 0);
  anim.Delete();
}

TEST_F(TexAnimTest, AMissingFrameStopsTheLoadAndLeavesNoFrames) {
  TestSupport::WritePng(dir / "walk.png0", 4, 4, [](int, int) { return frame_colours[0]; });
  Utils::TexAnim anim;
  const std::string base = (dir / "walk.png").string();
  try {
    anim.LoadFromFile(base, 2);
    ADD_FAILURE() << "loaded without walk.png1";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(base + "1: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(anim.FrameCount(), 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  anim.Bind();
  EXPECT_EQ(Bound(), 0) << "Bind without frames does nothing";
}

}  // namespace
