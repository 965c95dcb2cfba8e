// The window and its loop, run in this process against real timeline files,
// a real window and the real music player.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "effects/Credits.h"
#include "effects/EggScene.h"
#include "effects/ExplodingImage.h"
#include "effects/Greetings.h"
#include "effects/Metaballs.h"
#include "effects/Stars.h"
#include "effects/Swarm.h"
#include "platform/Audio.h"
#include "show/Game.h"
#include "support/ShowRun.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"
#include "toolkit/Texture.h"

namespace {

using StarterKit::Game;

// An actor that remembers what the scene told it.
class RecordingActor : public Actor {
 public:
  explicit RecordingActor(int id) : id(id) {}
  bool IsLoaded() const override { return loads > 0; }
  int Id() const override { return id; }
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override {
    updates.push_back({scene, cue, time});
  }
  void Render() override { ++renders; }
  void Load(const std::string&) override { ++loads; }
  void CleanUp() override { ++clean_ups; }

  struct Call { std::string scene; std::int32_t cue; std::int64_t time; };
  std::vector<Call> updates;
  int renders = 0, loads = 0, clean_ups = 0;

 private:
  int id;
};

// The show with two recording scenes in place of the real ones.
class RecordingGame : public Game {
 public:
  using Game::Game;
  std::shared_ptr<RecordingActor> first = std::make_shared<RecordingActor>(1);
  std::shared_ptr<RecordingActor> second = std::make_shared<RecordingActor>(2);

 protected:
  void BuildScenes() override {
    for (auto& [name, actor] : {std::pair{"one", first}, std::pair{"two", second}}) {
      auto scene = std::make_shared<Scene>(name);
      scene->AddActor(actor);
      scene->Load();
      AddScene(scene);
    }
    AddScene(std::make_shared<Scene>("stop"));
  }
};

// Runs each test in a scratch copy of the show's working directory.
class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir);
    Platform::Audio::Free();
  }
  void Timeline(const std::string& marks, const std::string& entries) {
    dir.WriteData("synchtime_dump.txt", marks);
    dir.WriteData("scenes.synch", entries);
  }
  static void PushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  TestSupport::ShowDir dir;
  std::filesystem::path old_dir;
  StarterKit::Options windowed = [] {
    StarterKit::Options o;
    o.windowed = true;
    return o;
  }();
};

TEST_F(GameFixture, StopAsFirstEntryEndsAtTheFirstUpdateWithoutRendering) {
  Timeline("1\n0 5000\n", "0 stop 0\n0 one 0\n");
  RecordingGame game(windowed);
  game.Run(Game::updates_per_second, Game::frames_per_second);
  EXPECT_EQ(game.ExitStatus(), 0);
  EXPECT_EQ(game.CurScene(), nullptr);
  EXPECT_EQ(game.first->renders, 0);
  EXPECT_EQ(game.first->clean_ups, 1);
  EXPECT_EQ(game.CleanUpCount(), 1);
}

TEST_F(GameFixture, HeldEscapeCleansUpOnceAndEndsTheRun) {
  Timeline("2\n0 0\n1 600000\n", "0 one 3\n1 stop 0\n");
  RecordingGame game(windowed);
  for (int i = 0; i < 3; ++i) PushKey(SDLK_ESCAPE, i > 0);
  game.Run(Game::updates_per_second, Game::frames_per_second);
  EXPECT_EQ(game.CleanUpCount(), 1);
  EXPECT_EQ(game.first->clean_ups, 1);
  EXPECT_EQ(game.second->clean_ups, 1);
  EXPECT_TRUE(game.first->updates.empty()) << "no update after Escape";
}

TEST_F(GameFixture, F11MaximisesAndF10ReturnsToFullScreen) {
  Timeline("2\n0 0\n1 100\n", "0 one 0\n1 stop 0\n");
  RecordingGame game(windowed);
  PushKey(SDLK_F11);
  PushKey(SDLK_F11, true);
  PushKey(SDLK_F10);
  PushKey(SDLK_F10, true);
  game.Run(Game::updates_per_second, Game::frames_per_second);
  EXPECT_EQ(game.NativeWindow().State(), Platform::WindowState::Fullscreen);
}

TEST_F(GameFixture, ScenesGetTheirCueAndShowTimeAndUnknownNamesAreIgnored) {
  // "ghost" is no scene: "one" stays current and is rendered but not updated.
  Timeline("4\n0 0\n1 200\n2 400\n3 600\n", "0 one 5\n1 two -2\n2 ghost 1\n3 stop 0\n");
  StarterKit::Options capture = windowed;
  capture.capture_dir = (dir.Path() / "frames").string();
  capture.capture_every = 1000000;  // the virtual clock without writing frames
  std::filesystem::create_directories(capture.capture_dir);
  RecordingGame game(capture);
  testing::internal::CaptureStderr();
  game.Run(Game::updates_per_second, Game::frames_per_second);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("data/scenes.synch:3: expected a scene of the show (one, two, stop), found \"ghost\""),
            std::string::npos)
      << err;

  ASSERT_FALSE(game.first->updates.empty());
  EXPECT_EQ(game.first->updates.front().scene, "one");
  EXPECT_EQ(game.first->updates.front().cue, 5);
  EXPECT_EQ(game.first->updates.front().time, 0);
  EXPECT_EQ(game.first->updates.back().time, 200) << "update 6 at 200 ms is not past mark 1";
  ASSERT_FALSE(game.second->updates.empty());
  EXPECT_EQ(game.second->updates.front().time, 233) << "the first update strictly past 200 ms";
  EXPECT_EQ(game.second->updates.front().cue, -2);
  EXPECT_EQ(game.second->updates.back().time, 400);
  EXPECT_EQ(game.second->renders, static_cast<int>(game.second->updates.size()) + 6)
      << "frozen on \"two\" for the six updates from 433 to 600 ms";
  EXPECT_EQ(game.CurScene()->Name(), "two");
}

// Scene changes follow the show clock whether or not the music plays: in both
// runs "one" gets its last update at or before the 700 ms mark and "two" its
// first strictly after it, so the change falls on the first update past the
// mark. (How late that update comes depends on the machine's load, not on the
// music, so the test does not bound it.)
TEST_F(GameFixture, MissingMusicChangesNoSceneChangeTime) {
  Timeline("3\n0 0\n1 700\n2 1400\n", "0 one 0\n1 two 0\n2 stop 0\n");
  struct Change { std::int64_t last_of_one = -1, first_of_two = -1; };
  auto play = [&] {
    RecordingGame game(windowed);
    game.Run(Game::updates_per_second, Game::frames_per_second);
    EXPECT_EQ(game.ExitStatus(), 0);
    Change c;
    if (!game.first->updates.empty()) c.last_of_one = game.first->updates.back().time;
    if (!game.second->updates.empty()) c.first_of_two = game.second->updates.front().time;
    return c;
  };
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that really consumes the stream
  Change with_music = play();
  Platform::Audio::Free();
  dir.EmptyFolder("sound");
  Change without_music = play();
  unsetenv("SDL_AUDIODRIVER");

  for (const auto& [name, c] : {std::pair{"with music", with_music}, std::pair{"without music", without_music}}) {
    EXPECT_GE(c.last_of_one, 0) << name;
    EXPECT_LE(c.last_of_one, 700) << name;
    EXPECT_GT(c.first_of_two, 700) << name;
  }
}

}  // namespace

namespace {

// Loading registers the shared pictures, fonts, mesh and screen passes, and the
// registry keeps the window's creation size after it goes full screen.
TEST_F(GameFixture, LoadingRegistersTheSharedResourcesAtTheCreationSize) {
  Timeline("1\n0 0\n", "0 stop 0\n");
  RecordingGame game;  // full screen, on a screen larger than the window
  game.Run(Game::updates_per_second, Game::frames_per_second);
  ASSERT_EQ(game.ExitStatus(), 0);

  using Utils::SharedData;
  for (const char* key : {"giraff", "particle_sphere", "particle_smoke"})
    EXPECT_NE(SharedData::GetTexture(key), nullptr) << key;
  for (const char* key : {"impact", "verdana", "inkblotstuff"}) EXPECT_NE(SharedData::GetFont(key), nullptr) << key;
  EXPECT_NE(SharedData::GetVBO("giraffsmall"), nullptr);
  for (const char* key : {"distort_whitenoise", "distort_horizontal", "blink_screen"}) {
    ASSERT_NE(SharedData::GetShader(key), nullptr) << key;
    EXPECT_TRUE(SharedData::GetShader(key)->IsLinked()) << key;
  }
  EXPECT_EQ(SharedData::window_width, 1280);
  EXPECT_EQ(SharedData::window_height, 720);
  EXPECT_GT(game.NativeWindow().Width(), 1280) << "the window went full screen";
}

// A picture that cannot be loaded stops loading with one line naming it.
TEST_F(GameFixture, AMissingSharedPictureStopsLoadingWithItsName) {
  Timeline("1\n0 0\n", "0 stop 0\n");
  dir.EmptyFolder("img");
  RecordingGame game(windowed);
  try {
    game.Run(Game::updates_per_second, Game::frames_per_second);
    FAIL() << "loading went on without its pictures";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("img/giraffpels.png"), std::string::npos) << e.what();
  }
  EXPECT_EQ(game.first->loads, 0) << "no scene is built after the failure";
}

}  // namespace

namespace {

// The show's own scenes: the shared actors are one object in every scene that
// holds them, and the star field draws with the registry's sprite.
TEST_F(GameFixture, SharedActorsAreOneObjectAcrossTheirScenes) {
  // The texture as the star field holds it right after the scenes are built
  // (the clean-up at the end of the show lets go of it).
  class InspectingGame : public Game {
   public:
    using Game::Game;
    std::shared_ptr<Utils::Texture> stars_texture;

   protected:
    void BuildScenes() override {
      Game::BuildScenes();
      auto* field = dynamic_cast<Effects::Stars*>(FindScene("rariru")->GetActor(666).get());
      if (field) stars_texture = field->ParticleTexture();
    }
  };
  Timeline("1\n0 0\n", "0 stop 0\n");
  InspectingGame game(windowed);
  game.Run(Game::updates_per_second, Game::frames_per_second);
  ASSERT_EQ(game.ExitStatus(), 0);

  std::vector<std::string> names;
  for (const auto& s : game.Scenes()) names.push_back(s->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"rariru", "storgiraff", "nova", "greetings", "ninja", "egg", "credits",
                                             "stop"}));

  Scene* rariru = game.FindScene("rariru");
  ASSERT_NE(rariru, nullptr);
  std::vector<int> ids;
  for (const auto& a : rariru->Actors()) ids.push_back(a->Id());
  EXPECT_EQ(ids, (std::vector<int>{666, 47, 1})) << "stars, sign holder, then the box room (id 1 after its load)";

  auto dude = rariru->GetActor(47);
  auto stars = rariru->GetActor(666);
  for (const char* name : {"storgiraff", "nova", "egg"}) EXPECT_EQ(game.FindScene(name)->GetActor(47), dude) << name;
  EXPECT_EQ(game.FindScene("nova")->GetActor(666), stars);
  // The greetings keep the shared actors aside, out of their actor map, so
  // that only the scenes that load them release them.
  auto* greetings = dynamic_cast<Greetings*>(game.FindScene("greetings"));
  ASSERT_NE(greetings, nullptr);
  EXPECT_EQ(greetings->Dude(), dude);
  EXPECT_EQ(greetings->Stars(), stars);
  EXPECT_EQ(greetings->GetActor(47), nullptr);
  EXPECT_EQ(greetings->GetActor(666), nullptr);
  EXPECT_EQ(greetings->Actors().size(), 13u) << "the words, ids 0 to 12";
  auto* credits = dynamic_cast<Credits*>(game.FindScene("credits"));
  ASSERT_NE(credits, nullptr);
  EXPECT_NE(dynamic_cast<Effects::ExplodingImage*>(credits->Logo().get()), nullptr);
  EXPECT_TRUE(credits->Actors().empty()) << "the logo stays out of the actor map";
  EXPECT_EQ(game.FindScene("storgiraff")->GetActor(1)->Id(), 1);

  // "egg": the blobs, a swarm of five with the registry's small giraffe, the sign.
  Scene* egg = game.FindScene("egg");
  ASSERT_NE(dynamic_cast<Effects::EggScene*>(egg), nullptr);
  ids.clear();
  for (const auto& a : egg->Actors()) ids.push_back(a->Id());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 47}));
  EXPECT_NE(dynamic_cast<Effects::Metaballs*>(egg->GetActor(0).get()), nullptr);
  auto* herd = dynamic_cast<Effects::Swarm*>(egg->GetActor(1).get());
  ASSERT_NE(herd, nullptr);
  EXPECT_EQ(herd->NumObjects(), 5);
  EXPECT_NE(herd->GetObjectData(4), nullptr) << "loaded with the registry's mesh, the giraffes are placed";

  EXPECT_NE(dynamic_cast<Effects::Stars*>(stars.get()), nullptr);
  EXPECT_NE(game.stars_texture, nullptr);
  EXPECT_EQ(game.stars_texture, Utils::SharedData::GetTexture("particle_sphere"));
}

}  // namespace
