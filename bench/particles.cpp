// What the particle engine costs per frame on this machine: one update of
// 10,000 particles (the supernova's count: ageing, moving, fading and the
// re-send of the whole array to the GL) and one render of them as textured
// point sprites, finished on the GL. The update also reports how many heap
// allocations it makes (it should make none). Needs a display (Xvfb is fine).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <new>
#include <string>

#include "effects/ParticleEngine.h"
#include "toolkit/PixelArray.h"
#include "toolkit/Texture.h"

// Every allocation of the program is counted, so the update loop can show
// that it allocates nothing. Kept out of line: inlined into their callers,
// the replacements look to the compiler like a malloc / delete mismatch.
static std::atomic<long> allocations{0};

[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#include "BenchWindow.h"

namespace {

// Named apart from the engine's own num_particles, which a constructor's
// initialisers would find first.
constexpr int cloud_particles = 10000;
constexpr int sprite_size = 64;

// A cloud as an exploding effect makes one: random steps, colours and lives,
// ageing and fading, so that updates both move and rejuvenate particles.
class Cloud : public Effects::ParticleEngine {
 public:
  Cloud() : ParticleEngine(1, cloud_particles, SpriteTexture()) {}
  using ParticleEngine::Load;
  void Load(const std::string&) override {
    location = {0.0f, 0.0f, -10.0f};
    direction = {0.01f, 0.01f, 0.01f};
    aging = 0.1f;
    dimfactor = 0.5f;
    Load(false, true, true, true);
  }

 private:
  static std::shared_ptr<Utils::Texture> SpriteTexture() {
    Utils::PixelArray white(sprite_size, sprite_size);
    std::fill(white.bytes.begin(), white.bytes.end(), std::uint8_t{255});
    auto tex = std::make_shared<Utils::Texture>(white, GL_TEXTURE0);
    tex->Unbind();
    return tex;
  }
};

void BM_ParticleUpdate(benchmark::State& state) {
  Bench::GLWindow();
  Cloud cloud;
  cloud.Load("");
  std::int64_t time = 0;
  const long allocations_before = allocations;
  for (auto _ : state) {
    cloud.Update("nova", 0, time += 33);
    glFinish();  // the buffer re-send is part of the update
  }
  state.counters["allocs_per_update"] =
      benchmark::Counter(static_cast<double>(allocations - allocations_before), benchmark::Counter::kAvgIterations);
  cloud.CleanUp();
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ParticleRender(benchmark::State& state) {
  Bench::GLWindow();
  const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1280.0f / 720.0f, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  Cloud cloud;
  cloud.Load("");
  for (int u = 0; u < 30; ++u) cloud.Update("nova", 0, 33 * u);  // a second in: spread out
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (auto _ : state) {
    cloud.Render();
    glFinish();
  }
  cloud.CleanUp();
}
BENCHMARK(BM_ParticleRender)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
