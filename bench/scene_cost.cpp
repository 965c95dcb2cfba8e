// Frame cost per scene: one update plus one render (finished on the GL) of the
// real show at 1280 x 720, played on the virtual clock from the real timeline.
// Prints the median and 95th percentile per scene, per scene and cue, and for
// the frames in which a giraffe flashes (its glow pass), in wall time (the
// budget) and in the process's CPU time (all of the renderer's threads;
// steadier than wall time on a machine shared with other work).
//   scene_cost [UNTIL_MS] [--actors] [--each] [SCENE ...]
// UNTIL_MS defaults to the end of the show. Named scenes are the only ones
// drawn (the others are updated but not rendered), so one late scene can be
// measured without paying for the frames before it. --actors also times each
// actor's update and render in the plain scenes (the render finished on the
// GL before and after it, which costs a little overlap); --each lists every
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
#include <typeinfo>
#include <vector>

#include "effects/Giraff.h"
#include "show/Game.h"
#include "show/LineUp.h"

namespace {

using Clock = std::chrono::steady_clock;
using Costs = std::map<std::string, std::vector<double>>;  // ms, by key

constexpr double budget_ms = 1000.0 / 30;  // one update and one render at 30 a second

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Stands in for a plain scene and times each of its actors. The scene itself
// stays as built and loaded; this only walks its actors in its order.
class TimedScene : public Scene {
 public:
  TimedScene(std::shared_ptr<Scene> scene, Costs& costs) : Scene(scene->Name()), inner(std::move(scene)), costs(costs) {}

  void Load() override {}
  void Update(std::int32_t cue, std::int64_t time) override {
    inner->Timer()->Update(name, cue, time);
    for (const auto& a : inner->Actors()) {
      const auto start = Clock::now();
      a->Update(name, cue, time);
      costs[Key(*a, cue, "update")].push_back(Ms(start));
    }
    last_cue = cue;
  }
  void Render() override {
    for (const auto& a : inner->Actors()) {
      glFinish();
      const auto start = Clock::now();
      a->Render();
      glFinish();
      costs[Key(*a, last_cue, "render")].push_back(Ms(start));
    }
  }
  void CleanUp() override { inner->CleanUp(); }
  ActorTimer* CueTimer() { return inner->Timer(); }

 private:
  std::string Key(const Actor& a, std::int32_t cue, const char* what) const {
    return name + " cue " + std::to_string(cue) + "  actor " + std::to_string(a.Id()) + " " + what;
  }

  std::shared_ptr<Scene> inner;
  Costs& costs;
  std::int32_t last_cue = 0;
};

class TimedGame : public StarterKit::Game {
 public:
  TimedGame(const StarterKit::Options& options, bool per_actor, bool each)
      : Game(options), per_actor(per_actor), each(each) {}
  Costs by_scene, by_scene_cpu, by_cue, by_actor;
  std::set<std::string> only;  // empty: every scene

 protected:
  void BuildScenes() override {
    for (auto& scene : StarterKit::BuildLineUp()) {
      // Special scenes choose their actors themselves: timed as a whole.
      const bool measured = only.empty() || only.contains(scene->Name());
      const Scene& built = *scene;
      if (per_actor && measured && typeid(built) == typeid(Scene) && scene->Timer())
        AddScene(std::make_shared<TimedScene>(std::move(scene), by_actor));
      else
        AddScene(std::move(scene));
    }
  }
  void OnUpdateFrame() override {
    start = Clock::now();
    start_cpu = CpuMs();
    Game::OnUpdateFrame();
  }
  void OnRenderFrame() override {
    if (!only.empty() && (!CurScene() || !only.contains(CurScene()->Name()))) return;
    Game::OnRenderFrame();
    glFinish();
    Scene* scene = CurScene();
    if (!scene) return;
    const double ms = Ms(start);
    const double cpu = CpuMs() - start_cpu;
    std::string name = scene->Name();
    by_scene[name].push_back(ms);
    by_scene_cpu[name].push_back(cpu);
    // The frames a giraffe flashes in, on their own row as well.
    for (const auto& actor : scene->Actors())
      if (auto* giraffe = dynamic_cast<Effects::Giraff*>(actor.get()); giraffe && giraffe->Blink()) {
        name += " flash";
        by_scene[name].push_back(ms);
        by_scene_cpu[name].push_back(cpu);
        break;
      }
    ActorTimer* timer = scene->Timer();
    if (auto* timed = dynamic_cast<TimedScene*>(scene)) timer = timed->CueTimer();
    if (timer) by_cue[scene->Name() + " cue " + std::to_string(timer->CurCue())].push_back(ms);
    if (each)
      std::printf("frame %5lld  %6lld ms  %-18s wall %7.2f ms  cpu %7.2f ms\n", static_cast<long long>(UpdateIndex()),
                  static_cast<long long>(UpdateIndex() * 1000 / 30), name.c_str(), ms, cpu);
  }

 private:
  bool per_actor, each;
  Clock::time_point start;
  double start_cpu = 0;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

void Print(const char* title, const Costs& costs) {
  std::printf("%s\n", title);
  for (const auto& [key, ms] : costs)
    std::printf("  %-34s %5zu frames   median %7.2f ms   p95 %7.2f ms   max %7.2f ms%s\n", key.c_str(), ms.size(),
                Percentile(ms, 0.5), Percentile(ms, 0.95), Percentile(ms, 1.0),
                Percentile(ms, 0.95) > budget_ms ? "   p95 over budget" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t until = argc > 1 ? std::atoll(argv[1]) : 163072;  // the "stop" mark
  bool per_actor = false, each = false;
  std::set<std::string> only;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--actors") == 0)
      per_actor = true;
    else if (std::strcmp(argv[i], "--each") == 0)
      each = true;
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
    TimedGame game(options, per_actor, each);
    game.only = only;
    game.Run(StarterKit::Game::updates_per_second, StarterKit::Game::frames_per_second);
    std::printf("frame cost (update + render, GL finished) at 1280 x 720, show time 0 to %lld ms\n",
                static_cast<long long>(until));
    Print("by scene (wall)", game.by_scene);
    Print("by scene (cpu)", game.by_scene_cpu);
    Print("by scene and cue", game.by_cue);
    if (per_actor) Print("by actor (plain scenes)", game.by_actor);
  }
  std::filesystem::remove_all(frames);
  return 0;
}
