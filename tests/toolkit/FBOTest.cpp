// The off-screen framebuffer: a picture drawn off screen comes back upright
// and pixel-exact, the caller's viewport survives the round trip, and the
// depth-only picture keeps its depth in a texture.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>

#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/FBO.h"
#include "toolkit/ShaderProgram.h"

namespace {

using TestSupport::NearRgba;
using TestSupport::Rgba;

// These are the size of both the window and the off-screen picture. DrawRect's projection and
// every pixel position below assume them.
constexpr int width = 1280, height = 720;

// A post-processing program of the same shape as the show's (position on
// attribute 0, texture coordinate on 3), which swaps red and blue so that its
// use shows in the picture.
constexpr const char* swap_vert = R"(#version 150
uniform mat4 modelview;
uniform mat4 projection;
in vec3 vPosition;
in vec2 vTexCoord;
out vec2 texcoord;
void main() {
  texcoord = vTexCoord;
  gl_Position = projection * modelview * vec4(vPosition, 1.0);
}
)";
// The .bgra swizzle swaps red and blue, so the red lower-left mark comes back blue when drawn
// through this program.
constexpr const char* swap_frag = R"(#version 150
uniform sampler2D rendered_texture;
in vec2 texcoord;
out vec4 color;
void main() { color = texture(rendered_texture, texcoord).bgra; }
)";

GLint Integer(GLenum pname) {
  GLint value = 0;
  glGetIntegerv(pname, &value);
  return value;
}

std::array<GLint, 4> Viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// Starts from identity so a matrix that is never written reads as identity.
glm::mat4 Matrix(GLenum pname) {
  glm::mat4 m(1.0f);
  glGetFloatv(pname, glm::value_ptr(m));
  return m;
}

// Untextured rectangles in window pixels, counted from the lower-left corner.
void DrawRect(int x0, int y0, int x1, int y1, Rgba colour) {
  // Both matrices are pushed and replaced with a pixel-sized orthographic frame, so the
  // rectangle's coordinates are window pixels. The pops at the end restore the caller's matrices
  // and leave the mode at GL_MODELVIEW.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Unbinding the texture makes the rectangle a plain colour.
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4ub(colour[0], colour[1], colour[2], colour[3]);
  glRecti(x0, y0, x1, y1);
  // The colour is reset to white so later draws that use the current colour are not tinted.
  glColor4f(1, 1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

class FBOTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // With blending and the depth test off, and textures replacing rather than modulating the
    // colour, drawn pixels land with exact values.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    program = Utils::FBO::BuildScreenPass(swap_frag, swap_vert);  // needs the context SetUp made current
    ASSERT_TRUE(program->IsLinked());
  }
  void TearDown() override {
    // The program built in SetUp is released here. The texture mode goes back to the GL default
    // because SetUp changed it.
    program->Delete();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);  // the GL's default, for the tests that follow
  }

  std::shared_ptr<Utils::ShaderProgram> program;
  Utils::ShaderProgram& swap() { return *program; }
};

TEST_F(FBOTest, PictureComesBackUprightWithCornersOnTheCornerPixels) {
  constexpr Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
  struct Case { const char* draw; Rgba lower_left, upper_right; };
  // Each case draws the same picture to the screen in a different way. Only the lower-left colour
  // differs, because the program swaps red and blue.
  for (const Case& c : {Case{"plain quad", red, green}, Case{"program", blue, green}}) {
    Utils::FBO fbo(width, height);
    fbo.Init(true, false, true, GL_COLOR_ATTACHMENT0);
    fbo.RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
      // Two-pixel marks: with the 0.375 shift a corner pixel samples only its mark.
      DrawRect(0, 0, 2, 2, red);
      DrawRect(width - 2, height - 2, width, height, green);
    fbo.RenderToScreen(true);
    // c.draw is a const char*, so it is wrapped in std::string to compare the text rather than the
    // pointer.
    if (c.draw == std::string("plain quad")) {
      fbo.DrawFramebuffer();
    } else {
      // The order is Use, bind, draw, unbind, DontUse. DrawFramebuffer is handed the program that
      // is already in use.
      swap().Use();
        fbo.BindColorTexture();
          fbo.DrawFramebuffer(swap());
        fbo.UnbindColorTexture();
      swap().DontUse();
    }
    // After either path, the test expects texture unit 0 to be active and no 2D texture to be
    // bound.
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << c.draw;
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << c.draw << ": the picture is unbound afterwards";
    EXPECT_TRUE(NearRgba(ReadPixel(0, 0), c.lower_left)) << c.draw << ": lower-left pixel";
    EXPECT_TRUE(NearRgba(ReadPixel(width - 1, height - 1), c.upper_right)) << c.draw << ": upper-right pixel";
    // (4, 4) and (width - 5, height - 5) lie just past the marks, and (0, height - 1) is the
    // upper-left corner. A vertical flip would put red there.
    for (auto [x, y] : {std::pair{4, 4}, {width / 2, height / 2}, {width - 5, height - 5}, {0, height - 1}})
      EXPECT_TRUE(NearRgba(ReadPixel(x, y), clear)) << c.draw << ": pixel (" << x << ", " << y << ") stays clear";
  }
}

TEST_F(FBOTest, DrawingThroughAProgramLeavesItInUseAndTheMatricesAsTheyWere) {
  Utils::FBO fbo(width, height);
  fbo.Init(true, false, true, GL_COLOR_ATTACHMENT0);
  glMatrixMode(GL_PROJECTION);
  // Non-identity matrices are set up, so restoring them is detectable.
  glFrustum(-1, 1, -1, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(1, 2, -3);
  const glm::mat4 projection = Matrix(GL_PROJECTION_MATRIX), modelview = Matrix(GL_MODELVIEW_MATRIX);

  swap().Use();
  fbo.BindColorTexture();
  fbo.DrawFramebuffer(swap());
  fbo.UnbindColorTexture();

  // The program stays current: DrawFramebuffer does not stop using it.
  EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(swap().Program()));
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);

  // The program was given the full-screen frame: centred on the origin, one
  // unit per pixel, shifted by three eighths of a pixel.
  struct Case { const char* uniform; glm::mat4 expected; };
  // The expected projection spans width/2 = 640 and height/2 = 360 on each side of the origin. The
  // expected modelview shifts by 0.375 in x and y.
  for (const Case& c : {Case{"projection", glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f, -1.0f, 1.0f)},
                        Case{"modelview", glm::translate(glm::mat4(1.0f), glm::vec3(0.375f, 0.375f, 0.0f))}}) {
    glm::mat4 got(0.0f);
    // The uniforms are read back by name from the linked program, which must still exist at this
    // point.
    glGetUniformfv(swap().Program(), glGetUniformLocation(swap().Program(), c.uniform), glm::value_ptr(got));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], c.expected[i][j], 1e-6) << c.uniform << "[" << i << "][" << j << "]";
  }
  swap().DontUse();
}

TEST_F(FBOTest, ViewportIsRestoredAndASecondReturnToTheScreenOnlyClears) {
  // Three viewports are tried: one the size of the off-screen picture, a smaller offset one, and
  // one larger than the picture.
  for (std::array<GLint, 4> before : {std::array<GLint, 4>{0, 0, width, height}, {10, 20, 300, 200}, {0, 0, 1920, 1080}}) {
    const std::string label = "viewport " + std::to_string(before[2]) + " x " + std::to_string(before[3]);
    glViewport(before[0], before[1], before[2], before[3]);
    Utils::FBO fbo(width, height);
    fbo.Init(true, false, true, GL_COLOR_ATTACHMENT0);
    fbo.RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
      // While drawing off screen, the viewport is the off-screen picture's size, whatever it was
      // before.
      EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, width, height})) << label;
      EXPECT_NE(Integer(GL_DRAW_FRAMEBUFFER_BINDING), 0) << label;
      EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0) << label;
    fbo.RenderToScreen(true);
    EXPECT_EQ(Viewport(), before) << label;
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), 0) << label;

    // What the first pass left on the screen is erased by a second return.
    glViewport(0, 0, width, height);
    // The screen is filled with white so that the clear done by the second RenderToScreen can be
    // seen at (50, 50).
    DrawRect(0, 0, width, height, {255, 255, 255, 255});
    glViewport(before[0], before[1], before[2], before[3]);
    fbo.RenderToScreen(true);
    EXPECT_EQ(Viewport(), before) << label << ": nothing to restore the second time";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << label;
    EXPECT_TRUE(NearRgba(ReadPixel(50, 50), {0, 0, 0, 0})) << label << ": the screen is cleared again";
  }
  // The viewport is put back to the full window for later tests.
  glViewport(0, 0, width, height);
}

TEST_F(FBOTest, DepthOnlyPictureKeepsItsDepthInTheTexture) {
  Utils::FBO fbo(width, height);
  // Depth only: no colour texture is made, so GetRenderedColorTexture returns nullptr.
  fbo.Init(false, true, true, GL_COLOR_ATTACHMENT0);
  ASSERT_NE(fbo.GetDeptTex(), 0u);
  EXPECT_EQ(fbo.GetRenderedColorTexture(), nullptr);

  fbo.RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
    GLint type = 0, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(type, GL_TEXTURE) << "the depth texture replaces the renderbuffer";
    EXPECT_EQ(static_cast<GLuint>(name), fbo.GetDeptTex());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // A quad over the left half at depth 0.25 (z = -0.5 in clip space).
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // With the default depth range, the window depth is (z + 1) / 2, so z = -0.5 gives 0.25.
    glBegin(GL_QUADS);
    for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 1.0f}}) glVertex3f(x, y, -0.5f);
    glEnd();
    glDisable(GL_DEPTH_TEST);
  fbo.RenderToScreen(true);

  // One float per pixel, bottom row first. Index 360 * width + 100 lies under the quad (x < 640);
  // x = 1000 is in the cleared right half, where the depth is 1.0.
  std::vector<float> depth(static_cast<size_t>(width) * height);
  fbo.BindDepthTexture();
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  fbo.UnbindDepthTexture();
  EXPECT_NEAR(depth[360 * width + 100], 0.25f, 1e-4) << "under the quad";
  EXPECT_NEAR(depth[360 * width + 1000], 1.0f, 1e-4) << "cleared";

  // Shown as a full-screen picture, depth reads as grey.
  fbo.DrawDepthbuffer();
  // A depth of 0.25 shown as grey is 0.25 × 255 ≈ 64, with a tolerance of 3.
  EXPECT_TRUE(NearRgba(ReadPixel(100, 360), {64, 64, 64, 255}, 3));
  EXPECT_TRUE(NearRgba(ReadPixel(1000, 360), {255, 255, 255, 255}, 3));
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

}  // namespace
