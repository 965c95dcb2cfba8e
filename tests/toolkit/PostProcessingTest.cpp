// The three full-screen passes on known pictures. Each picture is uploaded
// with raw GL to unit 0 and drawn back as the full-screen draw does it: one
// quad, texture coordinate on attribute 3, position on attribute 0, the
// orthographic frame of the window shifted by 0.375, into an RGBA8 target of
// the window's size so that alpha is kept.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "support/GLContext.h"
#include "toolkit/FBO.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"

namespace {

using Utils::FBO;
using Utils::ShaderProgram;
using Utils::SharedData;

constexpr int screen_width = 1280;
constexpr int screen_height = 720;

using Rgba = std::array<std::uint8_t, 4>;
using Picture = std::vector<std::uint8_t>;  // RGBA, bottom row first

Picture MakePicture(const std::function<Rgba(int x, int y)>& at) {
  Picture p(static_cast<size_t>(screen_width) * screen_height * 4);
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) {
      const Rgba c = at(x, y);
      for (int i = 0; i < 4; ++i) p[(static_cast<size_t>(y) * screen_width + x) * 4 + i] = c[i];
    }
  return p;
}

Picture Uniform(Rgba c) {
  return MakePicture([c](int, int) { return c; });
}

class PostProcessingTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &target);
    glBindRenderbuffer(GL_RENDERBUFFER, target);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screen_width, screen_height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    // The off-screen picture's texture: linear filters, clamped at the edges.
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, screen_width, screen_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }

  void TearDown() override {
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &picture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &target);
    for (auto& p : programs) p->Delete();
  }

  // Built as the window builds the shared passes.
  ShaderProgram& Build(const char* frag, const char* vert) {
    programs.push_back(FBO::BuildScreenPass(frag, vert));
    EXPECT_TRUE(programs.back()->IsLinked());
    return *programs.back();
  }

  void Upload(const Picture& p) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  }

  // One pass over the whole target; set_uniforms runs with the program in use.
  Picture Pass(ShaderProgram& shader, const Picture& input,
               const std::function<void(ShaderProgram&)>& set_uniforms = [](ShaderProgram&) {}) {
    Upload(input);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);  // nothing of it may survive the pass
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    shader.Use();
    shader.SetUniform("rendered_texture", GLint{0});
    set_uniforms(shader);
    const glm::mat4 projection =
        glm::ortho(-screen_width / 2.0f, screen_width / 2.0f, -screen_height / 2.0f, screen_height / 2.0f, -1.0f, 1.0f);
    shader.SetUniform("projection", projection);
    shader.SetUniform("modelview", glm::translate(glm::mat4(1.0f), glm::vec3(0.375f, 0.375f, 0.0f)));
    const float corners[4][4] = {{0, 0, -screen_width / 2.0f, -screen_height / 2.0f},
                                 {1, 0, screen_width / 2.0f, -screen_height / 2.0f},
                                 {1, 1, screen_width / 2.0f, screen_height / 2.0f},
                                 {0, 1, -screen_width / 2.0f, screen_height / 2.0f}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
      glVertexAttrib2f(FBO::texcoord_attrib, c[0], c[1]);
      glVertexAttrib3f(FBO::position_attrib, c[2], c[3], 0.0f);
    }
    glEnd();
    shader.DontUse();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    Picture out(static_cast<size_t>(screen_width) * screen_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, screen_width, screen_height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
  }

  static Rgba At(const Picture& p, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * screen_width + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
  }

  GLuint fbo = 0, target = 0, picture = 0;
  std::vector<std::shared_ptr<ShaderProgram>> programs;
};

// ---------------------------------------------------------------- distort_whitenoise

TEST_F(PostProcessingTest, WhiteNoiseMixesTheGreyPictureHalfAndHalfWithNoise) {
  ShaderProgram& shader = Build(SharedData::distort_whitenoise_frag, SharedData::distort_whitenoise_vert);

  // On a black picture the pass shows n / 2 alone.
  const Picture noise = Pass(shader, Uniform({0, 0, 0, 255}));
  double sum = 0;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) {
      const Rgba c = At(noise, x, y);
      ASSERT_EQ(c[0], c[1]);
      ASSERT_EQ(c[1], c[2]);
      ASSERT_LE(c[0], 128) << "n lies in [0, 1)";
      ASSERT_EQ(c[3], 255) << "alpha is 1";
      sum += c[0];
    }
  EXPECT_NEAR(sum / (screen_width * screen_height), 255 * 0.25, 2.0) << "n spread evenly over [0, 1)";

  // Blocks of colour 16 pixels wide, so filtering leaves each block centre alone:
  // every channel differs, so a grey that is not the mean of the three shows.
  auto block_colour = [](int x, int y) -> Rgba {
    const int bx = x / 16, by = y / 16;
    return {static_cast<std::uint8_t>(bx * 3 % 256), static_cast<std::uint8_t>(by * 7 % 256),
            static_cast<std::uint8_t>((bx * 5 + by * 11) % 256), static_cast<std::uint8_t>(bx % 256)};
  };
  const Picture picture = MakePicture(block_colour);
  const Picture mixed = Pass(shader, picture);
  for (int y = 8; y < screen_height; y += 16 * 5)
    for (int x = 8; x < screen_width; x += 16 * 3) {
      const Rgba p = block_colour(x, y);
      const double g = (p[0] + p[1] + p[2]) / 3.0;
      const Rgba out = At(mixed, x, y);
      // out = (g + n) / 2 = g / 2 + (what the black picture gave), up to two roundings.
      EXPECT_NEAR(out[0] - At(noise, x, y)[0], g / 2, 1.01) << "at " << x << ", " << y;
      EXPECT_EQ(out[0], out[1]);
      EXPECT_EQ(out[1], out[2]);
      EXPECT_EQ(out[3], 255);
    }

  EXPECT_EQ(Pass(shader, picture), mixed) << "the same output in another frame";
}

// ---------------------------------------------------------------- distort_horizontal

TEST_F(PostProcessingTest, HorizontalSmearKeepsAUniformGrey) {
  ShaderProgram& shader = Build(SharedData::distort_horizontal_frag, SharedData::distort_horizontal_vert);
  const Picture out = Pass(shader, Uniform({102, 102, 102, 255}), [](ShaderProgram& s) {
    s.SetUniform("window_width", GLint{SharedData::window_width});
    s.SetUniform("window_height", GLint{SharedData::window_height});
  });
  for (int y : {0, 1, 2, 3, 359, 718, 719})
    for (int x : {0, 5, 640, 1274, 1279})
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(At(out, x, y)[i], 102, 1) << "at " << x << ", " << y;
}

TEST_F(PostProcessingTest, HorizontalSmearPushesStripesTwoRowsHighAlternatelyLeftAndRight) {
  ShaderProgram& shader = Build(SharedData::distort_horizontal_frag, SharedData::distort_horizontal_vert);
  // Black left half, white right half: the edge lies at x = 640 (s = 0.5).
  const Picture edge = MakePicture([](int x, int) -> Rgba {
    const std::uint8_t v = x < 640 ? 0 : 255;
    return {v, v, v, 255};
  });
  const Picture out = Pass(shader, edge, [](ShaderProgram& s) {
    s.SetUniform("window_width", GLint{SharedData::window_width});
    s.SetUniform("window_height", GLint{SharedData::window_height});
  });

  // Rows 0-1, 4-5, ... read 1.0 to 2.4 hundredths to the right: the edge moves
  // left past x = 629. Rows 2-3, 6-7, ... read as far to the left: it moves
  // right past x = 651. Far from the edge nothing changes.
  for (int y : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 358, 359, 360, 361, 716, 717, 718, 719}) {
    // Moved left, both points are white; moved right, both are black.
    const std::uint8_t near_edge = (y / 2) % 2 == 0 ? 255 : 0;
    EXPECT_EQ(At(out, 600, y)[0], 0) << "row " << y;
    EXPECT_EQ(At(out, 629, y)[0], near_edge) << "row " << y << ", left of the edge";
    EXPECT_EQ(At(out, 651, y)[0], near_edge) << "row " << y << ", right of the edge";
    EXPECT_EQ(At(out, 680, y)[0], 255) << "row " << y;
  }
  // Between the far points the smear makes a ramp eight taps wide.
  int greys = 0;
  for (int x = 600; x < 680; ++x) greys += At(out, x, 0)[0] > 0 && At(out, x, 0)[0] < 255;
  EXPECT_GE(greys, 10);
}

// ---------------------------------------------------------------- blink_screen

TEST_F(PostProcessingTest, FlashOnAClearedPictureIsTheBrightnessWithAlphaZero) {
  ShaderProgram& shader = Build(SharedData::blink_screen_frag, SharedData::blink_screen_vert);
  for (float brightness : {0.0f, 0.3f, 1.5f}) {
    const Picture out =
        Pass(shader, Uniform({0, 0, 0, 0}), [brightness](ShaderProgram& s) { s.SetUniform("brightness", brightness); });
    const double expected = std::min(brightness, 1.0f) * 255;
    for (int y : {0, 360, 719})
      for (int x : {0, 640, 1279}) {
        const Rgba c = At(out, x, y);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], expected, 1.0) << "brightness " << brightness;
        EXPECT_EQ(c[3], 0) << "brightness leaves alpha alone";
      }
  }
}

TEST_F(PostProcessingTest, GlowFactorFallsAsRedRises) {
  ShaderProgram& shader = Build(SharedData::blink_screen_frag, SharedData::blink_screen_vert);
  // Uniform pictures: the 96 taps of a quarter each sum to 24 v, so a channel
  // comes out as 576 v^2 k + v with k chosen by the red of the pixel.
  struct Case { std::uint8_t red; double k; };
  for (Case c : {Case{0, 0.012}, {76, 0.012}, {77, 0.009}, {127, 0.009}, {128, 0.0075}, {255, 0.0075}}) {
    const Picture out = Pass(shader, Uniform({c.red, 51, 0, 20}), [](ShaderProgram& s) {
      s.SetUniform("brightness", 0.0f);
    });
    auto expected = [&](double v) { return std::min(1.0, 576 * v * v * c.k + v) * 255; };
    const Rgba p = At(out, 640, 360);
    EXPECT_NEAR(p[1], expected(51 / 255.0), 1.0) << "green, red " << int(c.red);
    EXPECT_NEAR(p[3], expected(20 / 255.0), 1.0) << "alpha glows too, red " << int(c.red);
    EXPECT_EQ(p[2], 0) << "blue";
    EXPECT_NEAR(p[0], expected(c.red / 255.0), 1.0) << "red " << int(c.red);
  }
}

TEST_F(PostProcessingTest, GlowReachesOneTapFurtherLeftAndDownThanRightAndUp) {
  ShaderProgram& shader = Build(SharedData::blink_screen_frag, SharedData::blink_screen_vert);
  // Each case lights one half of the picture and reads the dark half at two
  // distances from the border: taps reach 0.012 (15.4 px) left, 0.008 (10.2 px)
  // right, 0.032 (23 rows) down and 0.028 (20.2 rows) up.
  struct Case {
    const char* lit;
    std::function<bool(int x, int y)> is_lit;
    int reached_x, reached_y, beyond_x, beyond_y;
  };
  const Case cases[] = {
      {"right half", [](int x, int) { return x >= 640; }, 634, 360, 626, 360},
      {"left half", [](int x, int) { return x < 640; }, 652, 360, 658, 360},
      {"top half", [](int, int y) { return y >= 360; }, 640, 343, 640, 336},
      {"bottom half", [](int, int y) { return y < 360; }, 640, 380, 640, 386},
  };
  for (const Case& c : cases) {
    const Picture out = Pass(shader, MakePicture([&](int x, int y) -> Rgba {
                               return c.is_lit(x, y) ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
                             }),
                             [](ShaderProgram& s) { s.SetUniform("brightness", 0.0f); });
    EXPECT_GT(At(out, c.reached_x, c.reached_y)[1], 0) << c.lit << ": glow at " << c.reached_x << ", " << c.reached_y;
    EXPECT_EQ(At(out, c.beyond_x, c.beyond_y)[1], 0) << c.lit << ": dark at " << c.beyond_x << ", " << c.beyond_y;
  }
}

}  // namespace
