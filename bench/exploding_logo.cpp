// What the credits logo costs once it bursts: one update of its 28,200
// particles (the 2 % growth of every step, the move, and the re-send of the
// whole array to the GL), and one render of them, each finished on the GL.
// Times every update and render on its own and prints median and 95th
// percentile. Needs a display (Xvfb is fine) and the built media tree.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <vector>

#include "BenchWindow.h"
#include "effects/ExplodingImage.h"
#include "toolkit/PixelArray.h"
#include "toolkit/Texture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int measured_updates = 300;  // ten seconds of the show

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

template <typename Step>
double TimeMs(Step step) {
  const auto start = Clock::now();
  step();
  glFinish();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  Bench::GLWindow();
  std::filesystem::current_path(KETTLE_RUN_DIR);
  const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1280.0f / 720.0f, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_TEXTURE_2D);

  Utils::PixelArray white(64, 64);
  std::fill(white.bytes.begin(), white.bytes.end(), std::uint8_t{255});
  auto sprite = std::make_shared<Utils::Texture>(white, GL_TEXTURE0);
  sprite->Unbind();

  // As the credits make it.
  Effects::ExplodingImage logo(0, 300, 94, -2.7f, 2.0f, 0.012f, sprite, 3.5f);
  logo.SetZPos(-5.0f);
  logo.SetDirection({0.01f, -0.1f, 0.01f});
  logo.SetSpanDirFrom({0.01f, -0.1f, 0.01f});
  logo.Load("img/moltravn_logo_small.png");

  // Under additive blending a particle adds nothing when it is black or fully
  // transparent; how many of the drawn points are of that kind.
  int visible = 0;
  for (const auto& v : logo.Particles())
    visible += v.Color.a > 0.0f && (v.Color.r > 0.0f || v.Color.g > 0.0f || v.Color.b > 0.0f);

  std::vector<double> updates, renders;
  std::int64_t time = 150000;
  for (int u = 0; u < measured_updates; ++u) {
    updates.push_back(TimeMs([&] { logo.Update("credits", 1, time += 33); }));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -0.1f);
    glScalef(0.4f, 0.4f, 0.4f);
    renders.push_back(TimeMs([&] { logo.Render(); }));
  }
  // The cloud thins out as it flies off the screen: the render gets cheaper.
  for (int u = 0; u < measured_updates; u += 60)
    std::printf("  render after %3d updates: %7.2f ms\n", u + 1, renders[u]);
  std::printf("exploding logo, %d particles (%d of them visible), %d updates\n", logo.NumParticles(), visible,
              measured_updates);
  std::printf("  update   median %6.3f ms   p95 %6.3f ms\n", Percentile(updates, 0.5), Percentile(updates, 0.95));
  std::printf("  render   median %6.3f ms   p95 %6.3f ms\n", Percentile(renders, 0.5), Percentile(renders, 0.95));
  logo.CleanUp();
  return 0;
}
