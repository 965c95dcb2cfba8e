// Frame cost per scene: one update plus one render (finished on the GL) of the
// real show at 1280 x 720, played on the virtual clock from the real timeline.
// Prints the median and 95th percentile per scene, and the same for the frames
// in which a giraffe flashes (its glow pass), in wall time (the budget) and in
// the process's CPU time (all of the renderer's threads; steadier than wall
// time on a machine shared with other work).
//   scene_cost [UNTIL_MS] [SCENE ...] [--each]
// UNTIL_MS defaults to the end of "ninja". Named scenes are the only ones
// drawn (the others are updated but not rendered), so one late scene can be
// measured without paying for the frames before it. --each also lists every
// frame's cost.
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/Giraff.h"
#include "show/Game.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 30;  // one update and one render at 30 a second

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Costs {
  std::vector<double> wall_ms, cpu_ms;
};

class TimedGame : public StarterKit::Game {
 public:
  TimedGame(const StarterKit::Options& options, bool each) : Game(options), each(each) {}
  std::map<std::string, Costs> costs;  // by scene name
  std::set<std::string> only;          // empty: every scene

 protected:
  void OnUpdateFrame() override {
    start = Clock::now();
    start_cpu = CpuMs();
    Game::OnUpdateFrame();
  }
  void OnRenderFrame() override {
    if (!only.empty() && (!CurScene() || !only.contains(CurScene()->Name()))) return;
    Game::OnRenderFrame();
    glFinish();
    if (!CurScene()) return;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpu = CpuMs() - start_cpu;
    std::string name = CurScene()->Name();
    costs[name].wall_ms.push_back(ms);
    costs[name].cpu_ms.push_back(cpu);
    // The frames a giraffe flashes in, on their own row as well.
    for (const auto& actor : CurScene()->Actors())
      if (auto* giraffe = dynamic_cast<Effects::Giraff*>(actor.get()); giraffe && giraffe->Blink()) {
        name += " flash";
        costs[name].wall_ms.push_back(ms);
        costs[name].cpu_ms.push_back(cpu);
        break;
      }
    if (each)
      std::printf("frame %5lld  %6lld ms  %-18s wall %7.2f ms  cpu %7.2f ms\n", static_cast<long long>(UpdateIndex()),
                  static_cast<long long>(UpdateIndex() * 1000 / 30), name.c_str(), ms, cpu);
  }

 private:
  bool each;
  Clock::time_point start;
  double start_cpu = 0;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t until = 123136;
  bool each = false;
  std::set<std::string> only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--each") == 0)
      each = true;
    else if (i == 1)
      until = std::atoll(argv[i]);
    else
      only.insert(argv[i]);
  }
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
    TimedGame game(options, each);
    game.only = only;
    game.Run(StarterKit::Game::updates_per_second, StarterKit::Game::frames_per_second);
    std::printf("frame cost (update + render, GL finished) at 1280 x 720, show time 0 to %lld ms\n",
                static_cast<long long>(until));
    std::printf("  %-18s %6s   %-34s   %-28s\n", "", "", "wall ms: median    p95     max", "cpu ms: median     p95");
    for (const auto& [scene, c] : game.costs)
      std::printf("  %-18s %5zu frames   %7.2f %7.2f %7.2f   %7.2f %7.2f%s\n", scene.c_str(), c.wall_ms.size(),
                  Percentile(c.wall_ms, 0.5), Percentile(c.wall_ms, 0.95), Percentile(c.wall_ms, 1.0),
                  Percentile(c.cpu_ms, 0.5), Percentile(c.cpu_ms, 0.95),
                  Percentile(c.wall_ms, 0.95) > kBudgetMs ? "   p95 over budget" : "");
  }
  std::filesystem::remove_all(frames);
  return 0;
}
