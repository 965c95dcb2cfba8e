// How long a live edit takes to put the show back where it was: the shared
// resources, the scenes and the timeline built again from the files, and
// every update from the beginning up to the moment run unseen (only the last
// frame of each scene passed and the frame before the moment are drawn).
// Median and 95th percentile of several re-reaches of a few moments, the end
// of the show among them, GL finished, at 1280 x 720.
//   rereach [RUNS [MS ...]]   (from anywhere; under Xvfb without a display)
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "show/Game.h"

namespace {

// CPU time of every thread of the process (llvmpipe's among them): on a
// shared machine, the work a re-reach costs whatever else runs beside it.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

class RereachGame : public StarterKit::Game {
 public:
  RereachGame(const StarterKit::Options& options, int runs, std::vector<std::int64_t> moments)
      : Game(options), runs(runs), moments(std::move(moments)) {}

 protected:
  void Present() override {
    for (const std::int64_t at : moments) {
      std::vector<double> ms, cpu;
      for (int i = 0; i < runs; ++i) {
        glFinish();
        const auto started = std::chrono::steady_clock::now();
        const double started_cpu = CpuMs();
        ReReach(at);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        cpu.push_back(CpuMs() - started_cpu);
      }
      std::printf("re-reach %6lld ms: wall median %7.1f ms, p95 %7.1f ms; cpu median %7.1f ms, p95 %7.1f ms (%d runs)\n",
                  static_cast<long long>(at), Percentile(ms, 0.5), Percentile(ms, 0.95), Percentile(cpu, 0.5),
                  Percentile(cpu, 0.95), runs);
    }
    Close();
  }

 private:
  int runs;
  std::vector<std::int64_t> moments;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // By default the beginning, two middles and the end (the stop is at 163072 ms).
  std::vector<std::int64_t> moments = {1000, 60000, 120000, 163000};
  if (argc > 2) moments.clear();
  for (int i = 2; i < argc; ++i) moments.push_back(std::atoll(argv[i]));
  std::filesystem::path frames = std::filesystem::temp_directory_path() / ("rereach_" + std::to_string(getpid()));
  std::filesystem::create_directories(frames);
  std::filesystem::current_path(KETTLE_RUN_DIR);

  StarterKit::Options options;
  options.capture_dir = frames.string();  // the virtual clock, silent
  options.capture_every = 1 << 30;         // ... and no pictures written
  options.windowed = true;
  options.live = true;
  options.seed = 1;
  {
    RereachGame game(options, runs, moments);
    game.Run(StarterKit::Game::updates_per_second, StarterKit::Game::frames_per_second);
  }
  std::filesystem::remove_all(frames);
  return 0;
}
