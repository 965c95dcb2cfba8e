// The plain scene: one order (insertion order) for loading, updating,
// rendering and releasing its actors, its own timer brought up to date before
// any actor moves, ids unique, and an empty scene that runs without actors.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "stage/Actor.h"
#include "stage/Scene.h"

namespace {

// Writes every call it receives into a log the test shares with the other
// actors, so the order across actors shows; on Update it also notes what the
// scene's timer said at that moment.
class LoggingActor : public Actor {
 public:
  LoggingActor(int id, std::vector<std::string>& log, Scene* scene = nullptr) : id(id), log(log), scene(scene) {}
  bool IsLoaded() const override { return loaded; }
  int Id() const override { return id; }
  void Load(const std::string& fn) override {
    loaded = true;
    Note("load", "\"" + fn + "\"");
  }
  void Update(const std::string& scene_name, std::int32_t cue, std::int64_t time) override {
    Note("update", scene_name + " " + std::to_string(cue) + " " + std::to_string(time));
    if (scene && scene->Timer())
      timer_seen.push_back({scene->Timer()->CurCue(), scene->Timer()->TimeNow(), scene->Timer()->CurScene()});
  }
  void Render() override { Note("render"); }
  void CleanUp() override { Note("clean-up"); }

  struct TimerView {
    std::int32_t cue;
    std::int64_t time_now;
    std::string scene;
    bool operator==(const TimerView&) const = default;
  };
  std::vector<TimerView> timer_seen;

 private:
  void Note(const std::string& call, const std::string& args = "") {
    log.push_back(call + " " + std::to_string(id) + (args.empty() ? "" : " " + args));
  }

  int id;
  std::vector<std::string>& log;
  Scene* scene;
  bool loaded = false;
};

TEST(Scene, ActorsAreLoadedUpdatedRenderedAndReleasedInTheOrderTheyWereAdded) {
  std::vector<std::string> log;
  Scene scene("nova");
  // Ids out of their numeric order: the order of adding is what counts.
  for (int id : {47, 3, 666}) scene.AddActor(std::make_shared<LoggingActor>(id, log));

  scene.Load();
  scene.Update(2, 61234);
  scene.Render();
  scene.CleanUp();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "load 47 \"\"", "load 3 \"\"", "load 666 \"\"",                                    //
                     "update 47 nova 2 61234", "update 3 nova 2 61234", "update 666 nova 2 61234",  //
                     "render 47", "render 3", "render 666",                                           //
                     "clean-up 47", "clean-up 3", "clean-up 666"}));
}

TEST(Scene, ItsTimerIsUpdatedBeforeAnyActor) {
  std::vector<std::string> log;
  Scene scene("egg");
  auto first = std::make_shared<LoggingActor>(1, log, &scene);
  scene.AddActor(first);
  scene.Load();
  ASSERT_NE(scene.Timer(), nullptr) << "Load makes the timer";

  scene.Update(1, 90000);
  scene.Update(2, 90500);
  // The first actor already sees the scene's timer at this update's cue and
  // time: relative time 0 at the scene's first update, then 500 ms.
  EXPECT_EQ(first->timer_seen, (std::vector<LoggingActor::TimerView>{{1, 0, "egg"}, {2, 500, "egg"}}));
}

TEST(Scene, ASecondActorWithTheSameIdIsRefusedAndTheFirstStays) {
  std::vector<std::string> log;
  Scene scene("rariru");
  auto first = std::make_shared<LoggingActor>(47, log);
  scene.AddActor(first);
  EXPECT_THROW(scene.AddActor(std::make_shared<LoggingActor>(47, log)), std::invalid_argument);
  EXPECT_THROW(scene.AddActor(nullptr), std::invalid_argument);
  ASSERT_EQ(scene.Actors().size(), 1u);
  EXPECT_EQ(scene.GetActor(47), first);

  // The same actor object may belong to another scene.
  Scene other("storgiraff");
  EXPECT_NO_THROW(other.AddActor(first));
  EXPECT_EQ(other.GetActor(47), first);
}

TEST(Scene, AnEmptySceneLoadsUpdatesRendersAndCleansUpWithoutActors) {
  Scene stop("stop");
  EXPECT_EQ(stop.Timer(), nullptr) << "no timer before Load";
  EXPECT_THROW(stop.Update(0, 0), std::logic_error) << "updated before it was loaded";
  stop.Load();
  ASSERT_NE(stop.Timer(), nullptr);
  stop.Update(4, 1000);
  stop.Render();
  stop.CleanUp();
  EXPECT_TRUE(stop.Actors().empty());
  EXPECT_EQ(stop.GetActor(0), nullptr);
  EXPECT_EQ(stop.Timer()->CurCue(), 4) << "the timer still follows the timeline";
  EXPECT_EQ(stop.Timer()->CurScene(), "stop");
}

}  // namespace
