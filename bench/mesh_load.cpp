// Loading a 20,000-position mesh text file: a cylinder of 200 x 100
// positions whose seam re-uses the first column with u = 1, so the planar
// loader also makes its extra vertices. Needs a GL context (run under Xvfb).
//
// Reports the median of repeated loads: parsing and building the arrays
// alone, and with the upload to the GL.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "toolkit/vbo/VertexBufferObjectIL.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

#if __has_include(<benchmark/benchmark.h>)
#include <benchmark/benchmark.h>
// Chooses which main is built: with Google Benchmark each case runs under its harness with nine
// repetitions and only the aggregates reported; without it, the fallback main below times nine
// loads itself.
#define KETTLE_HAS_BENCHMARK 1
#else
#include <algorithm>
#include <chrono>
#include <vector>
#endif

namespace {

constexpr int around = 200;  // positions per ring
constexpr int rings = 100;   // 200 x 100 = 20,000 positions

// The path is built once per process and holds the pid, so two runs at once write separate files;
// the writer, both loaders and the final removal all use this same path.
std::string MeshPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("kettle_bench_mesh_" + std::to_string(getpid()) + ".obj")).string();
  return path;
}

void WriteCylinder(const std::string& path) {
  std::ofstream out(path);
  out << "# cylinder, " << around * rings << " positions\n";
  for (int r = 0; r < rings; ++r)
    for (int i = 0; i < around; ++i) {
      const double a = 2 * M_PI * i / around;
      out << "v " << std::cos(a) << ' ' << r * 0.05 << ' ' << std::sin(a) << '\n';
    }
  for (int i = 0; i < around; ++i) {
    const double a = 2 * M_PI * i / around;
    out << "vn " << std::cos(a) << " 0 " << std::sin(a) << '\n';
  }
  // One more texture column than positions: the seam's u = 1.
  for (int r = 0; r < rings; ++r)
    for (int i = 0; i <= around; ++i)
      out << "vt " << static_cast<double>(i) / around << ' ' << static_cast<double>(r) / (rings - 1) << '\n';
  // Positions wrap with column % around, but texture rows have around + 1 entries, so the seam
  // column keeps its own u = 1; e.g. ring 2, column 200 gives position 401, texture 603 and normal
  // 1.
  auto corner = [&out](int ring, int column) {
    const int p = ring * around + column % around + 1;
    const int t = ring * (around + 1) + column + 1;
    out << p << '/' << t << '/' << column % around + 1;
  };
  for (int r = 0; r + 1 < rings; ++r)
    for (int i = 0; i < around; ++i) {
      // Each quad between ring r and r + 1 becomes two triangles sharing the diagonal (r, i) to (r
      // + 1, i + 1), so the file holds 99 x 200 x 2 = 39,600 faces.
      const int quad[6][2] = {{r, i}, {r, i + 1}, {r + 1, i + 1}, {r, i}, {r + 1, i + 1}, {r + 1, i}};
      for (int tri = 0; tri < 2; ++tri) {
        out << "f ";
        for (int k = 0; k < 3; ++k) {
          if (k) out << ' ';
          corner(quad[tri * 3 + k][0], quad[tri * 3 + k][1]);
        }
        out << '\n';
      }
    }
}

// With buffernow false the load stops at the arrays, so the gap to the uploaded case is the cost
// of the upload; a wrong count (expected 20,297) is only printed and the timing still stands.
void LoadPlanar(bool buffernow) {
  VBO::VertexBufferObjectSep vbo("V3N3T2", GL_STATIC_DRAW);
  vbo.LoadFromFile(MeshPath(), buffernow);
  // Every seam corner gets an extra vertex of its own: three per gap between rings.
  if (vbo.NumPoints() != around * rings + 3 * (rings - 1))
    std::fprintf(stderr, "unexpected vertex count %d\n", vbo.NumPoints());
  vbo.Delete();
}

void LoadInterleaved() {
  // The interleaved loader is always asked to upload, so it compares with the planar uploaded case
  // only.
  VBO::VertexBufferObjectILVNT vbo(GL_STATIC_DRAW, true);
  vbo.LoadFromFile(MeshPath(), true);
  vbo.Delete();
}

}  // namespace

#ifdef KETTLE_HAS_BENCHMARK

static void BM_MeshLoadPlanarArrays(benchmark::State& state) {
  for (auto _ : state) LoadPlanar(false);
}
static void BM_MeshLoadPlanarUploaded(benchmark::State& state) {
  for (auto _ : state) LoadPlanar(true);
}
static void BM_MeshLoadInterleavedUploaded(benchmark::State& state) {
  for (auto _ : state) LoadInterleaved();
}
BENCHMARK(BM_MeshLoadPlanarArrays)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_MeshLoadPlanarUploaded)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_MeshLoadInterleavedUploaded)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  Platform::WindowSettings settings;
  settings.visible = false;
  settings.title = "mesh load benchmark";
  // The hidden window supplies the GL context every load needs; it is declared first so it
  // outlives all the benchmarks below.
  Platform::Window window(settings);
  WriteCylinder(MeshPath());
  // Initialize reads the harness's own flags from the command line before any case runs.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(MeshPath());
  return 0;
}

#else

int main() {
  Platform::WindowSettings settings;
  settings.visible = false;
  settings.title = "mesh load benchmark";
  Platform::Window window(settings);
  WriteCylinder(MeshPath());
  auto median_ms = [](auto load) {
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
      const auto start = std::chrono::steady_clock::now();
      load();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // nth_element places the fifth smallest of the nine times at index 4, which is their median;
    // the rest stay unsorted.
    std::nth_element(ms.begin(), ms.begin() + 4, ms.end());
    return ms[4];
  };
  std::printf("planar arrays     median %.2f ms\n", median_ms([] { LoadPlanar(false); }));
  std::printf("planar uploaded   median %.2f ms\n", median_ms([] { LoadPlanar(true); }));
  std::printf("interleaved       median %.2f ms\n", median_ms([] { LoadInterleaved(); }));
  std::filesystem::remove(MeshPath());
  return 0;
}

#endif
