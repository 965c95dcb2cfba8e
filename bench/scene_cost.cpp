// Frame cost per scene: one update plus one render (finished on the GL) of the
// real show at 1280 x 720, played on the virtual clock from the real timeline.
// Prints the median and 95th percentile per scene and per scene and cue.
//   scene_cost [UNTIL_MS] [--actors] [SCENE ...]
// UNTIL_MS defaults to the end of the show. Named scenes are the only ones
// drawn (the others are updated but not rendered), so one late scene can be
// measured without paying for the frames before it. --actors also times each
// actor's update and render in the plain scenes (the render finished on the
// GL before and after it, which costs a little overlap).
#include <epoxy/gl.h>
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

#include "show/Game.h"
#include "show/LineUp.h"

namespace {

using Clock = std::chrono::steady_clock;
using Costs = std::map<std::string, std::vector<double>>;  // ms, by key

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
  TimedGame(const StarterKit::Options& options, bool per_actor) : Game(options), per_actor(per_actor) {}
  Costs by_scene, by_cue, by_actor;
  std::set<std::string> only;  // empty: every scene

 protected:
  void BuildScenes() override {
    for (auto& scene : StarterKit::BuildLineUp()) {
      // Special scenes choose their actors themselves: timed as a whole.
      const bool measured = only.empty() || only.contains(scene->Name());
      if (per_actor && measured && typeid(*scene) == typeid(Scene) && scene->Timer())
        AddScene(std::make_shared<TimedScene>(std::move(scene), by_actor));
      else
        AddScene(std::move(scene));
    }
  }
  void OnUpdateFrame() override {
    start = Clock::now();
    Game::OnUpdateFrame();
  }
  void OnRenderFrame() override {
    if (!only.empty() && (!CurScene() || !only.contains(CurScene()->Name()))) return;
    Game::OnRenderFrame();
    glFinish();
    Scene* scene = CurScene();
    if (!scene) return;
    const double ms = Ms(start);
    by_scene[scene->Name()].push_back(ms);
    ActorTimer* timer = scene->Timer();
    if (auto* timed = dynamic_cast<TimedScene*>(scene)) timer = timed->CueTimer();
    if (timer) by_cue[scene->Name() + " cue " + std::to_string(timer->CurCue())].push_back(ms);
  }

 private:
  bool per_actor;
  Clock::time_point start;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

void Print(const char* title, const Costs& costs) {
  std::printf("%s\n", title);
  for (const auto& [key, ms] : costs)
    std::printf("  %-34s %5zu frames   median %7.2f ms   p95 %7.2f ms   max %7.2f ms\n", key.c_str(), ms.size(),
                Percentile(ms, 0.5), Percentile(ms, 0.95), Percentile(ms, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t until = argc > 1 ? std::atoll(argv[1]) : 163072;  // the "stop" mark
  bool per_actor = false;
  std::set<std::string> only;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--actors") == 0)
      per_actor = true;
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
    TimedGame game(options, per_actor);
    game.only = only;
    game.Run(StarterKit::Game::updates_per_second, StarterKit::Game::frames_per_second);
    std::printf("frame cost (update + render, GL finished) at 1280 x 720, show time 0 to %lld ms\n",
                static_cast<long long>(until));
    Print("by scene", game.by_scene);
    Print("by scene and cue", game.by_cue);
    if (per_actor) Print("by actor (plain scenes)", game.by_actor);
  }
  std::filesystem::remove_all(frames);
  return 0;
}
