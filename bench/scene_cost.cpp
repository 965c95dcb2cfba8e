// Frame cost per scene: one update plus one render (finished on the GL) of the
// real show at 1280 x 720, played on the virtual clock from the real timeline.
// Prints the median and 95th percentile per scene.
//   scene_cost [UNTIL_MS] [SCENE ...]
// UNTIL_MS defaults to the end of "ninja". Named scenes are the only ones
// drawn (the others are updated but not rendered), so one late scene can be
// measured without paying for the frames before it.
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "show/Game.h"

namespace {

using Clock = std::chrono::steady_clock;

class TimedGame : public StarterKit::Game {
 public:
  using Game::Game;
  std::map<std::string, std::vector<double>> cost_ms;  // by scene name
  std::set<std::string> only;                          // empty: every scene

 protected:
  void OnUpdateFrame() override {
    start = Clock::now();
    Game::OnUpdateFrame();
  }
  void OnRenderFrame() override {
    if (!only.empty() && (!CurScene() || !only.contains(CurScene()->Name()))) return;
    Game::OnRenderFrame();
    glFinish();
    if (CurScene())
      cost_ms[CurScene()->Name()].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }

 private:
  Clock::time_point start;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t until = argc > 1 ? std::atoll(argv[1]) : 123136;
  std::filesystem::path frames = std::filesystem::temp_directory_path() / ("scene_cost_" + std::to_string(getpid()));
  std::filesystem::create_directories(frames);
  std::filesystem::current_path(KETTLE_RUN_DIR);

  StarterKit::Options options;
  options.capture_dir = frames.string();  // the virtual clock: every update rendered once
  options.capture_every = 1 << 30;         // ... and no pictures written
  options.windowed = true;
  options.until_ms = until;
  options.seed = 1;
  {
    TimedGame game(options);
    for (int i = 2; i < argc; ++i) game.only.insert(argv[i]);
    game.Run(StarterKit::Game::updates_per_second, StarterKit::Game::frames_per_second);
    std::printf("frame cost (update + render, GL finished) at 1280 x 720, show time 0 to %lld ms\n",
                static_cast<long long>(until));
    for (const auto& [scene, costs] : game.cost_ms)
      std::printf("  %-12s %5zu frames   median %7.2f ms   p95 %7.2f ms   max %7.2f ms\n", scene.c_str(), costs.size(),
                  Percentile(costs, 0.5), Percentile(costs, 0.95), Percentile(costs, 1.0));
  }
  std::filesystem::remove_all(frames);
  return 0;
}
