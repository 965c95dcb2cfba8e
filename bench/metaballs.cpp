// What the blobs cost per frame on this machine: one update (32,000 field
// values of four balls, their gradients and the re-send of the field block),
// the field alone without the re-send, one render of a field already cut
// (the geometry stage, on the CPU under a software GL, gets only the
// tetrahedra the surface passes through), and a whole frame: update, the
// CPU's choice of tetrahedra and the render, finished on the GL. Needs a
// display (Xvfb is fine).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "BenchWindow.h"
#include "effects/Metaballs.h"

namespace {

void BM_MetaballsUpdate(benchmark::State& state) {
  Bench::GLWindow();
  Effects::Metaballs balls(0);
  balls.Load("");
  std::int64_t time = 0;
  for (auto _ : state) {
    balls.Update("egg", 0, time += 33);
    glFinish();  // the field re-send is part of the update
  }
  balls.CleanUp();
}
BENCHMARK(BM_MetaballsUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_MetaballsFieldOnly(benchmark::State& state) {
  Bench::GLWindow();
  Effects::Metaballs balls(0);
  balls.Load("");
  for (auto _ : state) {
    balls.AssignScalars();
    balls.ComputeGradients();
    benchmark::ClobberMemory();
  }
  balls.CleanUp();
}
BENCHMARK(BM_MetaballsFieldOnly)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// As the egg scene shows them: ten units away, in the show's projection.
void ShowView() {
  const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1280.0f / 720.0f, 1.0f, 30.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(glm::value_ptr(projection));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -10.0f);
  glEnable(GL_DEPTH_TEST);
}

void BM_MetaballsRender(benchmark::State& state) {
  Bench::GLWindow();
  ShowView();
  Effects::Metaballs balls(0);
  balls.Load("");
  balls.Update("egg", 0, 0);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    balls.Render();
    glFinish();
  }
  balls.CleanUp();
}
BENCHMARK(BM_MetaballsRender)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_MetaballsFrame(benchmark::State& state) {
  Bench::GLWindow();
  ShowView();
  Effects::Metaballs balls(0);
  balls.Load("");
  std::int64_t time = 0;
  for (auto _ : state) {
    balls.Update("egg", 0, time += 33);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    balls.Render();
    glFinish();
  }
  balls.CleanUp();
}
BENCHMARK(BM_MetaballsFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
