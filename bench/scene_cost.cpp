// Frame cost per scene: one update plus one render (finished on the GL) of the
// real show at 1280 x 720, played on the virtual clock from the real timeline.
// Prints the median and 95th percentile per scene, and the same for the frames
// in which a giraffe flashes (its glow pass).
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "effects/Giraff.h"
#include "show/Game.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 30;  // one update and one render at 30 a second

class TimedGame : public StarterKit::Game {
 public:
  using Game::Game;
  std::map<std::string, std::vector<double>> cost_ms;  // by scene name

 protected:
  void OnUpdateFrame() override {
    start = Clock::now();
    Game::OnUpdateFrame();
  }
  void OnRenderFrame() override {
    Game::OnRenderFrame();
    glFinish();
    if (!CurScene()) return;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    cost_ms[CurScene()->Name()].push_back(ms);
    // The frames a giraffe flashes in, on their own row as well.
    for (const auto& actor : CurScene()->Actors())
      if (auto* giraffe = dynamic_cast<Effects::Giraff*>(actor.get()); giraffe && giraffe->Blink()) {
        cost_ms[CurScene()->Name() + " flash"].push_back(ms);
        break;
      }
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
  std::int64_t until = argc > 1 ? std::atoll(argv[1]) : 53000;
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
    game.Run(StarterKit::Game::updates_per_second, StarterKit::Game::frames_per_second);
    std::printf("frame cost (update + render, GL finished) at 1280 x 720, show time 0 to %lld ms\n",
                static_cast<long long>(until));
    for (const auto& [scene, costs] : game.cost_ms)
      std::printf("  %-18s %5zu frames   median %7.2f ms   p95 %7.2f ms   max %7.2f ms%s\n", scene.c_str(),
                  costs.size(), Percentile(costs, 0.5), Percentile(costs, 0.95), Percentile(costs, 1.0),
                  Percentile(costs, 0.95) > kBudgetMs ? "   over budget" : "");
  }
  std::filesystem::remove_all(frames);
  return 0;
}
