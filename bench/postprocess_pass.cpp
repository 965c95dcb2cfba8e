// How long one full-screen post-processing pass takes on this machine: each of
// the three shared passes reads the 1280 x 720 off-screen picture and fills the
// 1280 x 720 window, as an effect's screen pass does every frame it distorts
// or flashes.
// Needs a display (Xvfb is fine). Prints the median and spread per pass.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "BenchWindow.h"
#include "toolkit/FBO.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"

namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 720;
constexpr int warm_up = 3;
constexpr int runs = 25;

struct Pass {
  const char* name;
  const char* frag;
  const char* vert;
};

// Built as the window builds the shared passes.
std::shared_ptr<Utils::ShaderProgram> Build(const Pass& pass) {
  return Utils::FBO::BuildScreenPass(pass.frag, pass.vert);
}

// One screen pass as the effects draw it: the off-screen picture bound on unit
// 0 and drawn over the whole window through the program.
void DrawPass(const Utils::FBO& fbo, const Utils::ShaderProgram& shader) {
  shader.Use();
  shader.SetUniform("rendered_texture", GLint{0});
  shader.SetUniform("window_width", GLint{screen_width});
  shader.SetUniform("window_height", GLint{screen_height});
  shader.SetUniform("brightness", 0.1f);
  fbo.BindColorTexture();
  fbo.DrawFramebuffer(shader);
  fbo.UnbindColorTexture();
  shader.DontUse();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  // ---------------------------------------------------------------- Initialization
  Platform::Window& window = Bench::GLWindow();
  (void)window;
  std::printf("GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  // The off-screen picture: a colourful gradient, so no pass sees a uniform input.
  Utils::FBO fbo(screen_width, screen_height);
  fbo.Init(true, false, true, GL_COLOR_ATTACHMENT0);
  std::vector<std::uint8_t> pixels(static_cast<size_t>(screen_width) * screen_height * 4);
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) {
      std::uint8_t* p = &pixels[(static_cast<size_t>(y) * screen_width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / screen_width);
      p[1] = static_cast<std::uint8_t>(y * 255 / screen_height);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
      p[3] = 255;
    }
  fbo.BindColorTexture();
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  fbo.UnbindColorTexture();
  glViewport(0, 0, screen_width, screen_height);

  // ---------------------------------------------------------------- Measure
  const Pass passes[] = {
      {"distort_whitenoise", Utils::SharedData::distort_whitenoise_frag, Utils::SharedData::distort_whitenoise_vert},
      {"distort_horizontal", Utils::SharedData::distort_horizontal_frag, Utils::SharedData::distort_horizontal_vert},
      {"blink_screen", Utils::SharedData::blink_screen_frag, Utils::SharedData::blink_screen_vert},
  };
  std::printf("one full-screen pass, %d x %d picture onto a %d x %d window, %d runs each\n", screen_width,
              screen_height, screen_width, screen_height, runs);
  std::printf("%-24s %12s %12s %12s\n", "pass", "median ms", "min ms", "max ms");
  int status = 0;
  auto measure = [](const char* name, const std::function<void()>& draw) {
    for (int i = 0; i < warm_up; ++i) draw();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      draw();
      glFinish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-24s %12.2f %12.2f %12.2f\n", name, Median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()));
    return Median(ms);
  };
  for (const Pass& pass : passes) {
    const auto shader = Build(pass);
    if (!shader->IsLinked()) {
      std::fprintf(stderr, "%s does not link\n", pass.name);
      status = 1;
      continue;
    }
    measure(pass.name, [&] { DrawPass(fbo, *shader); });
    shader->Delete();
  }

  // The glow as the effects draw it, through the framebuffer's one call:
  // without the two-pass programs in the registry it is the single pass.
  const Pass vertical = {"blink_screen_vertical", Utils::SharedData::blink_screen_vertical_frag,
                         Utils::SharedData::blink_screen_vertical_vert};
  const Pass horizontal = {"blink_screen_horizontal", Utils::SharedData::blink_screen_horizontal_frag,
                           Utils::SharedData::blink_screen_horizontal_vert};
  auto single = Build(passes[2]);
  Utils::SharedData::Init();
  const double one = measure("glow, one pass", [&] { fbo.DrawBlinkScreen(*single, 0.1f); });
  Utils::SharedData::AddShader(Utils::FBO::blink_vertical_pass, Build(vertical));
  Utils::SharedData::AddShader(Utils::FBO::blink_horizontal_pass, Build(horizontal));
  fbo.SetGlowOnProcessor(false);
  const double two = measure("glow, two passes", [&] { fbo.DrawBlinkScreen(*single, 0.1f); });
  if (!(fbo.BlinkScreenForm() == Utils::FBO::GlowForm::two_passes)) {
    std::fprintf(stderr, "the glow fell back to one pass\n");
    status = 1;
  }
  std::printf("glow: one pass / two passes = %.2f\n", one / two);

  // The same two passes planned cell by cell: on the gradient above there is
  // nothing to skip (the cost of planning), then on a picture that is black
  // but for a lit block of the size of the labelled giraffe, then on a cream
  // one (the ninja's) that the glow turns white but for a dark block.
  const Pass lit_cells = {"blink_screen_lit_cells", Utils::SharedData::blink_screen_lit_cells_frag,
                          Utils::SharedData::blink_screen_lit_cells_vert};
  Utils::SharedData::AddShader(Utils::FBO::blink_lit_cells_pass, Build(lit_cells));
  const Pass plain_cells = {"blink_screen_plain_cells", Utils::SharedData::blink_screen_plain_cells_frag,
                            Utils::SharedData::blink_screen_plain_cells_vert};
  Utils::SharedData::AddShader(Utils::FBO::blink_plain_cells_pass, Build(plain_cells));
  // Each picture both ways: the GL's planned passes, then the processor's sums.
  auto both_forms = [&](const char* gl_name, const char* processor_name) {
    fbo.SetGlowOnProcessor(false);
    const double gl = measure(gl_name, [&] { fbo.DrawBlinkScreen(*single, 0.1f); });
    fbo.SetGlowOnProcessor(true);
    const double processor = measure(processor_name, [&] { fbo.DrawBlinkScreen(*single, 0.1f); });
    if (fbo.BlinkScreenForm() != Utils::FBO::GlowForm::processor) {
      std::fprintf(stderr, "the glow was not summed on the processor\n");
      status = 1;
    }
    std::printf("glow: planned passes / processor = %.2f\n", gl / processor);
    return gl;
  };
  const double nothing_to_skip = both_forms("glow, two, planned", "glow, processor");
  auto repaint = [&](const std::function<void(int x, int y, std::uint8_t* p)>& paint) {
    for (int y = 0; y < screen_height; ++y)
      for (int x = 0; x < screen_width; ++x) paint(x, y, &pixels[(static_cast<size_t>(y) * screen_width + x) * 4]);
    fbo.BindColorTexture();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    fbo.UnbindColorTexture();
  };
  auto in_block = [](int x, int y) { return std::abs(x - 660) <= 150 && std::abs(y - 400) <= 280; };
  repaint([&](int x, int y, std::uint8_t* p) {
    if (!in_block(x, y)) std::fill_n(p, 4, std::uint8_t{0});
  });
  const double mostly_black = both_forms("glow, two, mostly black", "glow, processor, black");
  repaint([&](int x, int y, std::uint8_t* p) {
    const std::uint8_t cream[] = {236, 222, 196, 255}, dark[] = {60, 40, 30, 255};
    std::copy_n(in_block(x, y) ? dark : cream, 4, p);
  });
  const double mostly_white = both_forms("glow, two, mostly white", "glow, processor, white");
  std::printf("glow: two passes / planned with nothing to skip = %.2f; / mostly black = %.2f; / mostly white = %.2f\n",
              two / nothing_to_skip, two / mostly_black, two / mostly_white);
  return status;
}
