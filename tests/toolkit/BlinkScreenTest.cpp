// The glow and flash through the framebuffer's one call: the two-pass form
// and the processor's sums draw the same picture as the single-pass
// "blink_screen" within one step of 255 per channel, on pictures that stress
// the separated filter (hard edges, gradients, a lone bright pixel, fine
// noise), in viewports of another size or origin and with blending on;
// without the two-pass programs it falls back to the single pass, and with
// a glow program of other text than the built-in it leaves the processor
// alone; and it leaves the GL as the plain sequence does, either way.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/GLContext.h"
#include "toolkit/FBO.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"

namespace {

using Utils::FBO;
using Form = Utils::FBO::GlowForm;
using Utils::ShaderProgram;
using Utils::SharedData;

constexpr int screen_width = 1280, screen_height = 720;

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

std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Bands of grey (every channel, alpha too) three cells wide, one step apart
// from `first` on: around the level where the glow turns a pixel white, the
// two passes stop gathering and draw white.
Picture GreyBands(int first) {
  return MakePicture([first](int x, int) -> Rgba {
    const auto v = Byte(first + x / 48);
    return {v, v, v, v};
  });
}

std::shared_ptr<ShaderProgram> Build(const char* frag, const char* vert) {
  auto p = FBO::BuildScreenPass(frag, vert);
  EXPECT_TRUE(p->IsLinked());
  return p;
}

// Largest difference of any channel of any pixel, and where it is.
struct Difference {
  int most = 0, x = -1, y = -1, channel = -1;
};
Difference Compare(const Picture& a, const Picture& b, int width) {
  Difference d;
  for (size_t i = 0; i < a.size(); ++i) {
    const int diff = std::abs(int(a[i]) - int(b[i]));
    if (diff > d.most) {
      d.most = diff;
      d.x = static_cast<int>((i / 4) % width);
      d.y = static_cast<int>((i / 4) / width);
      d.channel = static_cast<int>(i % 4);
    }
  }
  return d;
}

// A colour target of any size (a screen of another size than the picture),
// kept in RGBA8 so that alpha shows too.
class Target {
 public:
  Target(int w, int h) : width(w), height(h) {
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~Target() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
  }
  Picture Read() const {
    Picture out(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return out;
  }
  GLuint fbo = 0, colour = 0;
  int width, height;
};

class BlinkScreenTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    SharedData::Init();
    single = Build(SharedData::blink_screen_frag, SharedData::blink_screen_vert);
    vertical = Build(SharedData::blink_screen_vertical_frag, SharedData::blink_screen_vertical_vert);
    horizontal = Build(SharedData::blink_screen_horizontal_frag, SharedData::blink_screen_horizontal_vert);
    lit_cells = Build(SharedData::blink_screen_lit_cells_frag, SharedData::blink_screen_lit_cells_vert);
    plain_cells = Build(SharedData::blink_screen_plain_cells_frag, SharedData::blink_screen_plain_cells_vert);
    SharedData::AddShader("blink_screen", single);
    fbo.Init(true, false, true, GL_COLOR_ATTACHMENT0);
  }
  void TearDown() override {
    SharedData::Init();
    for (auto* p : {&single, &vertical, &horizontal, &lit_cells, &plain_cells}) (*p)->Delete();
  }

  void RegisterTwoPasses() {
    SharedData::AddShader(FBO::blink_vertical_pass, vertical);
    SharedData::AddShader(FBO::blink_horizontal_pass, horizontal);
    SharedData::AddShader(FBO::blink_lit_cells_pass, lit_cells);
    SharedData::AddShader(FBO::blink_plain_cells_pass, plain_cells);
  }
  void Upload(const Picture& p) {
    fbo.BindColorTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    fbo.UnbindColorTexture();
  }
  // The glow of the uploaded picture into `target`, in the viewport given.
  Picture Glow(const Target& target, std::array<int, 4> viewport, float brightness, bool blend) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);  // shows through only where blending lets it
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    fbo.DrawBlinkScreen(*single, brightness);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(0, 0, screen_width, screen_height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return target.Read();
  }

  FBO fbo{screen_width, screen_height};
  std::shared_ptr<ShaderProgram> single, vertical, horizontal, lit_cells, plain_cells;
};

// ---------------------------------------------------------------- The same picture

TEST_F(BlinkScreenTest, TwoPassesDrawTheSinglePassPictureWithinOneStep) {
  std::mt19937 random(5);
  const Picture noise = MakePicture([&](int, int) -> Rgba {
    const auto v = random();
    return {Byte(v & 0xff), Byte((v >> 8) & 0xff), Byte((v >> 16) & 0xff), Byte((v >> 24) & 0xff)};
  });
  struct Case {
    const char* name;
    Picture picture;
  };
  const Case pictures[] = {
      {"vertical edge, white on black",
       MakePicture([](int x, int) -> Rgba { return x < 637 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}; })},
      {"horizontal edge, dim red over grey",
       MakePicture([](int, int y) -> Rgba { return y < 361 ? Rgba{90, 90, 90, 255} : Rgba{70, 0, 0, 200}; })},
      {"blocks of 7 x 5 in three greys",
       MakePicture([](int x, int y) -> Rgba {
         const auto v = Byte(((x / 7) + 2 * (y / 5)) % 3 * 40);
         return {v, v, v, 255};
       })},
      {"horizontal and vertical colour gradients",
       MakePicture([](int x, int y) -> Rgba {
         return {Byte(x * 160.0 / screen_width), Byte(y * 160.0 / screen_height),
                 Byte((x + y) * 100.0 / (screen_width + screen_height)), 255};
       })},
      {"a lone white pixel and a 3 x 3 dot on black",
       MakePicture([](int x, int y) -> Rgba {
         const bool lit = (x == 400 && y == 300) || (std::abs(x - 900) <= 1 && std::abs(y - 500) <= 1);
         return lit ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
       })},
      // Transparent black is where the two passes skip their taps. A white
      // quadrant whose edges lie on cell edges glows up to two cells into
      // the black; lone pixels add too little to show, but the corners clamp.
      {"a white quadrant on transparent black, its edges on cell edges",
       MakePicture([](int x, int y) -> Rgba {
         return x < 640 && y < 288 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
       })},
      {"bright corners and a faint square on transparent black",
       MakePicture([](int x, int y) -> Rgba {
         if ((x < 3 && y < 3) || (x >= screen_width - 3 && y >= screen_height - 3)) return {255, 255, 255, 255};
         const bool faint = std::abs(x - 640) < 100 && std::abs(y - 360) < 60;
         return faint ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 0};
       })},
      {"dark noise in every channel",
       MakePicture([&](int, int) -> Rgba {
         const auto v = random();
         return {Byte((v & 0xff) / 6), Byte(((v >> 8) & 0xff) / 6), Byte(((v >> 16) & 0xff) / 6), 255};
       })},
      {"full noise", noise},
      {"grey bands where the glow turns white", GreyBands(108)},
      // Black with alpha 1 (the credits' backdrop) needs no gathering: the
      // glow cannot lift alpha past 1. At half alpha it can.
      {"opaque black around a lit block",
       MakePicture([](int x, int y) -> Rgba {
         const bool lit = std::abs(x - 500) < 120 && std::abs(y - 300) < 90;
         return lit ? Rgba{200, 150, 60, 255} : Rgba{0, 0, 0, 255};
       })},
      {"black at half alpha around a lit block",
       MakePicture([](int x, int y) -> Rgba {
         const bool lit = std::abs(x - 500) < 120 && std::abs(y - 300) < 90;
         return lit ? Rgba{200, 150, 60, 255} : Rgba{0, 0, 0, 128};
       })},
  };
  Target screen(screen_width, screen_height);
  for (const Case& c : pictures) {
    Upload(c.picture);
    SharedData::Init();
    const Picture one = Glow(screen, {0, 0, screen_width, screen_height}, 0.0f, false);
    ASSERT_EQ(fbo.BlinkScreenForm(), Form::single_pass) << "without the pair the single pass draws";
    RegisterTwoPasses();
    for (const Form form : {Form::two_passes, Form::processor}) {
      fbo.SetGlowOnProcessor(form == Form::processor);
      const Picture other = Glow(screen, {0, 0, screen_width, screen_height}, 0.0f, false);
      ASSERT_EQ(fbo.BlinkScreenForm(), form);
      const Difference d = Compare(one, other, screen_width);
      EXPECT_LE(d.most, 1) << c.name << (form == Form::processor ? ", processor" : ", two passes") << ": channel "
                           << d.channel << " at " << d.x << ", " << d.y;
    }
  }
}

// The intermediate target follows the screen: its rows are the screen's rows,
// also in a viewport of another size and origin, with blending on and with a
// flash on top.
TEST_F(BlinkScreenTest, TwoPassesMatchInOtherViewportsWithBlendingAndFlash) {
  // A chequer, and the same with transparent black bands where the two
  // passes skip their taps. (Blending the glow's faint alpha at the edge of
  // such a band onto the target would double the passes' rounding step.)
  auto chequer = [](bool bands) {
    return MakePicture([bands](int x, int y) -> Rgba {
      if (bands && (x > 900 || (y > 300 && y < 420))) return {0, 0, 0, 0};
      const bool lit = (x / 40 + y / 24) % 2 == 0;
      return lit ? Rgba{Byte(x * 255.0 / screen_width), 120, 40, Byte(128 + y % 128)} : Rgba{10, 20, 30, 255};
    });
  };
  const Picture plain = chequer(false), banded = chequer(true), grey = GreyBands(64);
  struct Case {
    const char* name;
    int target_w, target_h;
    std::array<int, 4> viewport;
    float brightness;
    bool blend;
    const Picture& picture;
    int steps = 1;  // the largest difference allowed
  };
  // Drawn cell by cell, the quad's texture coordinate is interpolated over
  // small triangles. In a viewport that shrinks the picture and moves it off
  // the origin, the software renderer's whole quad lands about a fiftieth of
  // a texel from that (and from the exact value), which on a hard edge is two
  // steps; the show's viewport always starts at the origin.
  const Case cases[] = {
      {"full screen of 1920 x 1080", 1920, 1080, {0, 0, 1920, 1080}, 0.0f, false, plain},
      {"full screen of 1920 x 1080, black bands", 1920, 1080, {0, 0, 1920, 1080}, 0.0f, false, banded},
      {"viewport moved up and right, smaller, black bands", screen_width, screen_height, {40, 60, 1100, 600}, 0.0f, false, banded, 2},
      {"no blending", screen_width, screen_height, {0, 0, screen_width, screen_height}, 0.0f, false, plain},
      {"blending on", screen_width, screen_height, {0, 0, screen_width, screen_height}, 0.0f, true, plain},
      // Each pixel drawn once: blended twice, a band's edge would be far off.
      {"blending on, black bands", screen_width, screen_height, {0, 0, screen_width, screen_height}, 0.0f, true, banded, 2},
      {"flash at 0.3, black bands", screen_width, screen_height, {0, 0, screen_width, screen_height}, 0.3f, false, banded},
      {"flash at 0.3, grey bands where it turns white", screen_width, screen_height, {0, 0, screen_width, screen_height}, 0.3f, false, grey},
      {"viewport of the picture's size moved up and right, blending on", screen_width + 40, screen_height + 60, {40, 60, screen_width, screen_height}, 0.2f, true, plain},
  };
  for (const Case& c : cases) {
    Upload(c.picture);
    Target screen(c.target_w, c.target_h);
    SharedData::Init();
    const Picture one = Glow(screen, c.viewport, c.brightness, c.blend);
    RegisterTwoPasses();
    // The processor's sums are taken where the viewport has the picture's
    // size; elsewhere the two passes draw.
    const bool same_size = c.viewport[2] == screen_width && c.viewport[3] == screen_height;
    for (const bool on_processor : {false, true}) {
      fbo.SetGlowOnProcessor(on_processor);
      const Picture other = Glow(screen, c.viewport, c.brightness, c.blend);
      ASSERT_EQ(fbo.BlinkScreenForm(), on_processor && same_size ? Form::processor : Form::two_passes) << c.name;
      const Difference d = Compare(one, other, c.target_w);
      EXPECT_LE(d.most, c.steps) << c.name << (on_processor ? ", processor allowed" : "") << ": channel " << d.channel
                                 << " at " << d.x << ", " << d.y;
    }
  }
}

// ---------------------------------------------------------------- What it leaves

TEST_F(BlinkScreenTest, LeavesTheGLAsThePlainSequenceDoes) {
  RegisterTwoPasses();
  Upload(MakePicture([](int, int) -> Rgba { return {100, 100, 100, 255}; }));
  Target screen(screen_width + 10, screen_height + 20);
  // A small viewport takes the two passes, one of the picture's size the
  // processor's sums.
  const std::pair<std::array<GLint, 4>, Form> cases[] = {{{10, 20, 300, 200}, Form::two_passes},
                                                         {{10, 20, screen_width, screen_height}, Form::processor}};
  for (const auto& [caller_viewport, form] : cases) {
    glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
    glViewport(caller_viewport[0], caller_viewport[1], caller_viewport[2], caller_viewport[3]);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, screen_width, screen_height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    // A read into a pixel buffer of the caller's, in a layout of its own (the
    // glow reads its cell map or the picture back into memory), and an
    // unpack layout of its own (the processor's sums go back up).
    GLuint pack_buffer = 0;
    glGenBuffers(1, &pack_buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, 16, nullptr, GL_STREAM_READ);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ROW_LENGTH, 7);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 3);

    fbo.DrawBlinkScreen(*single, 0.1f);
    ASSERT_EQ(fbo.BlinkScreenForm(), form);

    GLint value = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0) << "no program in use";
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0) << "unit 0";
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
      glActiveTexture(unit);
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
      EXPECT_EQ(value, 0) << "unit " << unit - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), screen.fbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), screen.fbo);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, caller_viewport);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[3]) << "the caller's colour mask";
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), pack_buffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 8);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 7);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 8);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &value);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glDeleteBuffers(1, &pack_buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen_width, screen_height);
  }
}

// ---------------------------------------------------------------- Which form

// The processor sums what the built-in programs would draw; a glow program
// of another text (a loose shader file, a live edit) must show, so the GL's
// passes draw it.
TEST_F(BlinkScreenTest, AGlowProgramOfAnotherTextKeepsTheGLPasses) {
  RegisterTwoPasses();
  Upload(MakePicture([](int x, int) -> Rgba { return x < 640 ? Rgba{0, 0, 0, 255} : Rgba{200, 100, 50, 255}; }));
  Target screen(screen_width, screen_height);
  Glow(screen, {0, 0, screen_width, screen_height}, 0.0f, false);
  ASSERT_EQ(fbo.BlinkScreenForm(), Form::processor);

  const std::string edited = std::string(SharedData::blink_screen_horizontal_frag) + "// brighter, one day\n";
  Utils::ShaderSources::Take(FBO::blink_horizontal_pass, "frag", edited);
  auto edited_pass = Build(edited.c_str(), SharedData::blink_screen_horizontal_vert);
  SharedData::ReplaceShader(FBO::blink_horizontal_pass, edited_pass);
  Glow(screen, {0, 0, screen_width, screen_height}, 0.0f, false);
  EXPECT_EQ(fbo.BlinkScreenForm(), Form::two_passes) << "an edited horizontal pass";

  Utils::ShaderSources::Reset();
  SharedData::ReplaceShader(FBO::blink_horizontal_pass, horizontal);
  Glow(screen, {0, 0, screen_width, screen_height}, 0.0f, false);
  EXPECT_EQ(fbo.BlinkScreenForm(), Form::processor) << "the built-in text back";
  edited_pass->Delete();
}

}  // namespace

namespace {

// On a picture of 1080 rows the taps reach 35 rows, past two cells of 16:
// the cells grow with the picture, or the glow stops short where the cells
// would say there is nothing to gather.
class BlinkScreenAtMoreRows : public TestSupport::GLTest {};

TEST_F(BlinkScreenAtMoreRows, TheCellsGrowWithTheTaps) {
  constexpr int w = 1920, h = 1080;
  const int saved_w = SharedData::window_width, saved_h = SharedData::window_height;
  SharedData::window_width = w;
  SharedData::window_height = h;
  SharedData::Init();
  auto single = Build(SharedData::blink_screen_frag, SharedData::blink_screen_vert);
  SharedData::AddShader("blink_screen", single);
  FBO fbo(w, h);
  fbo.Init(true, false, true, GL_COLOR_ATTACHMENT0);
  // A white quadrant on transparent black, its edges on cell edges.
  Picture picture(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < 432; ++y)
    for (int x = 0; x < 960; ++x)
      for (int i = 0; i < 4; ++i) picture[(static_cast<size_t>(y) * w + x) * 4 + i] = 255;
  fbo.BindColorTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
  fbo.UnbindColorTexture();
  Target screen(w, h);
  auto glow = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT);
    fbo.DrawBlinkScreen(*single, 0.0f);
    glViewport(0, 0, screen_width, screen_height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return screen.Read();
  };
  const Picture one = glow();
  auto passes = {Build(SharedData::blink_screen_vertical_frag, SharedData::blink_screen_vertical_vert),
                 Build(SharedData::blink_screen_horizontal_frag, SharedData::blink_screen_horizontal_vert),
                 Build(SharedData::blink_screen_lit_cells_frag, SharedData::blink_screen_lit_cells_vert),
                 Build(SharedData::blink_screen_plain_cells_frag, SharedData::blink_screen_plain_cells_vert)};
  const char* names[] = {FBO::blink_vertical_pass, FBO::blink_horizontal_pass, FBO::blink_lit_cells_pass,
                         FBO::blink_plain_cells_pass};
  int k = 0;
  for (const auto& p : passes) SharedData::AddShader(names[k++], p);
  for (const Form form : {Form::two_passes, Form::processor}) {
    fbo.SetGlowOnProcessor(form == Form::processor);
    const Picture other = glow();
    EXPECT_EQ(fbo.BlinkScreenForm(), form);
    const Difference d = Compare(one, other, w);
    EXPECT_LE(d.most, 1) << (form == Form::processor ? "processor" : "two passes") << ": channel " << d.channel
                         << " at " << d.x << ", " << d.y;
  }
  SharedData::Init();
  single->Delete();
  for (const auto& p : passes) p->Delete();
  SharedData::window_width = saved_w;
  SharedData::window_height = saved_h;
}

}  // namespace
