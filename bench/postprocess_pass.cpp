// How long one full-screen post-processing pass takes on this machine: each of
// the three shared passes reads a 1280 x 720 picture and fills a 1280 x 720
// target, as an effect's screen pass does every frame it distorts or flashes.
// Needs a display (Xvfb is fine). Prints the median and spread per pass.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/Window.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr int kWarmUp = 3;
constexpr int kRuns = 25;

struct Pass {
  const char* name;
  const char* frag;
  const char* vert;
};

// Built as the window builds the shared passes.
Utils::ShaderProgram Build(const Pass& pass) {
  Utils::ShaderProgram p;
  p.LoadFromString(pass.frag, GL_FRAGMENT_SHADER);
  p.LoadFromString(pass.vert, GL_VERTEX_SHADER);
  p.SetAttribLocation("vTexCoord", 3);
  p.SetAttribLocation("vPosition", 0);
  p.Link();
  return p;
}

// The full-screen quad: window frame shifted by 0.375, attribute 3 then 0 per vertex.
void DrawPass(const Utils::ShaderProgram& shader) {
  shader.Use();
  shader.SetUniform("rendered_texture", GLint{0});
  shader.SetUniform("window_width", GLint{kW});
  shader.SetUniform("window_height", GLint{kH});
  shader.SetUniform("brightness", 0.1f);
  shader.SetUniform("projection", glm::ortho(-kW / 2.0f, kW / 2.0f, -kH / 2.0f, kH / 2.0f, -1.0f, 1.0f));
  shader.SetUniform("modelview", glm::translate(glm::mat4(1.0f), glm::vec3(0.375f, 0.375f, 0.0f)));
  const float corners[4][4] = {{0, 0, -kW / 2.0f, -kH / 2.0f},
                               {1, 0, kW / 2.0f, -kH / 2.0f},
                               {1, 1, kW / 2.0f, kH / 2.0f},
                               {0, 1, -kW / 2.0f, kH / 2.0f}};
  glBegin(GL_QUADS);
  for (const auto& c : corners) {
    glVertexAttrib2f(3, c[0], c[1]);
    glVertexAttrib3f(0, c[2], c[3], 0.0f);
  }
  glEnd();
  shader.DontUse();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  // ---------------------------------------------------------------- Initialization
  Platform::WindowSettings settings;
  settings.visible = false;
  settings.title = "post-processing bench";
  Platform::Window window(settings);
  std::printf("GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  // The picture: a colourful gradient, so no pass sees a uniform input.
  std::vector<std::uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kW + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / kW);
      p[1] = static_cast<std::uint8_t>(y * 255 / kH);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
      p[3] = 255;
    }
  GLuint picture = 0;
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &picture);
  glBindTexture(GL_TEXTURE_2D, picture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  // The target the pass fills.
  GLuint fbo = 0, target = 0;
  glGenRenderbuffers(1, &target);
  glBindRenderbuffer(GL_RENDERBUFFER, target);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
  glViewport(0, 0, kW, kH);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "the 1280 x 720 target is incomplete\n");
    return 1;
  }

  // ---------------------------------------------------------------- Measure
  const Pass passes[] = {
      {"distort_whitenoise", Utils::SharedData::distort_whitenoise_frag, Utils::SharedData::distort_whitenoise_vert},
      {"distort_horizontal", Utils::SharedData::distort_horizontal_frag, Utils::SharedData::distort_horizontal_vert},
      {"blink_screen", Utils::SharedData::blink_screen_frag, Utils::SharedData::blink_screen_vert},
  };
  std::printf("one full-screen pass, %d x %d picture into a %d x %d target, %d runs each\n", kW, kH, kW, kH, kRuns);
  std::printf("%-20s %12s %12s %12s\n", "pass", "median ms", "min ms", "max ms");
  int status = 0;
  for (const Pass& pass : passes) {
    Utils::ShaderProgram shader = Build(pass);
    if (!shader.IsLinked()) {
      std::fprintf(stderr, "%s does not link\n", pass.name);
      status = 1;
      continue;
    }
    for (int i = 0; i < kWarmUp; ++i) DrawPass(shader);
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      DrawPass(shader);
      glFinish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-20s %12.2f %12.2f %12.2f\n", pass.name, Median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()));
    shader.Delete();
  }

  // ---------------------------------------------------------------- De-Initialization
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &target);
  glDeleteTextures(1, &picture);
  return status;
}
