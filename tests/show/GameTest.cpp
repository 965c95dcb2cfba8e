// The window and its loop, run in this process against real timeline files,
// a real window and the real music player.
#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "effects/Credits.h"
#include "effects/EggScene.h"
#include "effects/ExplodingImage.h"
#include "effects/Greetings.h"
#include "effects/Metaballs.h"
#include "effects/Stars.h"
#include "effects/Swarm.h"
#include "platform/Audio.h"
#include "show/Game.h"
#include "support/DiskAudio.h"
#include "support/ShowRun.h"
#include "toolkit/FBO.h"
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
    if (on_update) on_update(static_cast<int>(updates.size()));
  }
  void Render() override { ++renders; }
  void Load(const std::string&) override { ++loads; }
  void CleanUp() override { ++clean_ups; }

  struct Call { std::string scene; std::int32_t cue; std::int64_t time; };
  std::vector<Call> updates;
  int renders = 0, loads = 0, clean_ups = 0;
  std::function<void(int count)> on_update;  // after each update, with the count so far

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

  // The virtual clock of a capture run, without writing a frame.
  StarterKit::Options Capturing() const {
    StarterKit::Options o = windowed;
    o.capture_dir = (dir.Path() / "frames").string();
    o.capture_every = 1000000;
    std::filesystem::create_directories(o.capture_dir);
    return o;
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

// The keys change the real window: what SDL and the display report, not what
// the window object remembers having asked for.
TEST_F(GameFixture, F11LeavesFullScreenForAMaximisedWindowAndF10ReturnsToFullScreen) {
  struct WindowState {
    Uint32 flags = 0;
    int width = 0, height = 0;
  };
  auto window_state = [] {
    WindowState w;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    w.flags = SDL_GetWindowFlags(window);
    SDL_GetWindowSize(window, &w.width, &w.height);
    return w;
  };
  Timeline("2\n0 0\n1 1500\n", "0 one 0\n1 stop 0\n");
  RecordingGame game;  // full screen, as the show starts
  WindowState at_start, after_f11, after_f10;
  SDL_Rect display{};
  game.first->on_update = [&](int count) {
    // Each key gets a dozen updates (0.4 s) for the display to follow.
    if (count == 1) {
      at_start = window_state();
      EXPECT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(SDL_GL_GetCurrentWindow()), &display), 0)
          << SDL_GetError();
    }
    if (count == 2) PushKey(SDLK_F11), PushKey(SDLK_F11, true);
    if (count == 14) after_f11 = window_state();
    if (count == 15) PushKey(SDLK_F10), PushKey(SDLK_F10, true);
    if (count == 27) after_f10 = window_state();
  };
  game.Run(Game::updates_per_second, Game::frames_per_second);
  ASSERT_GE(game.first->updates.size(), 27u);

  const Uint32 full_screen = SDL_WINDOW_FULLSCREEN_DESKTOP;
  EXPECT_EQ(at_start.flags & full_screen, full_screen);
  EXPECT_EQ(after_f11.flags & SDL_WINDOW_FULLSCREEN, 0u) << "F11 leaves full screen";
  EXPECT_NE(after_f11.flags & SDL_WINDOW_MAXIMIZED, 0u) << "F11 maximises";
  EXPECT_EQ(after_f10.flags & full_screen, full_screen) << "F10 returns to full screen";
  EXPECT_EQ(after_f10.width, display.w);
  EXPECT_EQ(after_f10.height, display.h);
}

TEST_F(GameFixture, ScenesGetTheirCueAndShowTimeAndUnknownNamesAreIgnored) {
  // "ghost" is no scene: "one" stays current and is rendered but not updated.
  Timeline("4\n0 0\n1 200\n2 400\n3 600\n", "0 one 5\n1 two -2\n2 ghost 1\n3 stop 0\n");
  RecordingGame game(Capturing());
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

// The render step loads the identity into the model-view matrix whatever mode
// the last frame left selected: an effect that leaves the projection selected
// must not cost the next frame its lens.
TEST_F(GameFixture, EveryFrameLoadsTheIdentityIntoTheModelViewMatrix) {
  class CarelessActor : public RecordingActor {
   public:
    using RecordingActor::RecordingActor;
    void Render() override {
      RecordingActor::Render();
      glm::mat4 projection, modelview;
      glGetFloatv(GL_PROJECTION_MATRIX, glm::value_ptr(projection));
      glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(modelview));
      seen.push_back({projection, modelview});
      glMatrixMode(GL_PROJECTION);  // and left so
    }
    std::vector<std::pair<glm::mat4, glm::mat4>> seen;
  };
  class CarelessGame : public Game {
   public:
    using Game::Game;
    std::shared_ptr<CarelessActor> actor = std::make_shared<CarelessActor>(1);

   protected:
    void BuildScenes() override {
      auto scene = std::make_shared<Scene>("one");
      scene->AddActor(actor);
      scene->Load();
      AddScene(scene);
      AddScene(std::make_shared<Scene>("stop"));
    }
  };
  Timeline("2\n0 0\n1 100\n", "0 one 0\n1 stop 0\n");
  CarelessGame game(Capturing());
  game.Run(Game::updates_per_second, Game::frames_per_second);

  ASSERT_GE(game.actor->seen.size(), 3u);
  const glm::mat4 lens = game.actor->seen.front().first;
  EXPECT_NE(lens, glm::mat4(1.0f)) << "the window's perspective";
  for (size_t frame = 0; frame < game.actor->seen.size(); ++frame) {
    EXPECT_EQ(game.actor->seen[frame].first, lens) << "the projection at frame " << frame;
    EXPECT_EQ(game.actor->seen[frame].second, glm::mat4(1.0f)) << "the model-view matrix at frame " << frame;
  }
}

// The time-mark file is read once: a missing one is reported once, although
// both the timeline and the mark capture start from it.
TEST_F(GameFixture, AMissingTimeMarkFileIsReportedOnce) {
  Timeline("", "0 one 0\n");
  std::filesystem::remove(dir.Path() / "data" / "synchtime_dump.txt");
  ::testing::internal::CaptureStderr();
  RecordingGame game(windowed);
  game.Run(Game::updates_per_second, Game::frames_per_second);
  const std::string err = ::testing::internal::GetCapturedStderr();

  size_t reports = 0;
  for (size_t at = 0; (at = err.find("data/synchtime_dump.txt", at)) != std::string::npos; ++at) ++reports;
  EXPECT_EQ(reports, 1u) << err;
  EXPECT_TRUE(game.first->updates.empty()) << "no marks: every entry is dropped and the show ends at once";
}

// Scene changes follow the show clock whether or not the music plays. The
// two runs write their sound to a file: the first plays the music, the
// second, with the music file gone, stays silent. Both see the same entries,
// change scene on the first update past the 700 ms mark, and run their show
// clock in the same step with the loop (how late an update comes depends on
// the machine's load, so the step is compared at its tightest: the smallest
// lead of the show time over update k x 1000 / 30 ms).
TEST_F(GameFixture, MissingMusicChangesNoSceneChangeTime) {
  Timeline("3\n0 0\n1 700\n2 1400\n", "0 one 0\n1 two 0\n2 stop 0\n");
  struct Run {
    std::vector<std::string> entries;  // scene and cue, each once, in the order seen
    std::int64_t last_of_one = -1, first_of_two = -1;
    double lead = 1e9;  // ms
    bool sounded = false;
  };
  auto play = [&](const char* name) {
    TestSupport::DiskAudio audio(dir.Path() / (std::string(name) + ".raw"));
    RecordingGame game(windowed);
    Run run;
    // The actor is held by a plain pointer: a shared one kept in its own
    // callback would keep it alive for good.
    for (const auto& held : {game.first, game.second})
      held->on_update = [&game, &run, actor = held.get()](int) {
        const auto& call = actor->updates.back();
        const std::string entry = call.scene + " " + std::to_string(call.cue);
        if (run.entries.empty() || run.entries.back() != entry) run.entries.push_back(entry);
        run.lead = std::min(run.lead, call.time - game.UpdateIndex() * 1000.0 / Game::updates_per_second);
      };
    game.Run(Game::updates_per_second, Game::frames_per_second);
    EXPECT_EQ(game.ExitStatus(), 0) << name;
    if (!game.first->updates.empty()) run.last_of_one = game.first->updates.back().time;
    if (!game.second->updates.empty()) run.first_of_two = game.second->updates.front().time;
    run.sounded = TestSupport::FirstSoundingFrame(audio.Written()) != std::string::npos;
    return run;
  };
  const Run with_music = play("with music");
  dir.EmptyFolder("sound");
  const Run without_music = play("without music");

  EXPECT_TRUE(with_music.sounded) << "the first run plays the music";
  EXPECT_FALSE(without_music.sounded) << "the second has none to play";
  for (const auto& [name, run] : {std::pair{"with music", with_music}, std::pair{"without music", without_music}}) {
    EXPECT_EQ(run.entries, (std::vector<std::string>{"one 0", "two 0"})) << name;
    EXPECT_GE(run.last_of_one, 0) << name;
    EXPECT_LE(run.last_of_one, 700) << name;
    EXPECT_GT(run.first_of_two, 700) << name;
  }
  EXPECT_NEAR(with_music.lead, without_music.lead, 1000.0 / Game::updates_per_second)
      << "the show clock starts elsewhere against the loop";
}

// --start on the wall clock: every update before the start runs at its own
// show time on the 30-a-second grid, unseen, and only the last frame of a
// scene that ends and the frame before the start are drawn (for the GL
// state they leave); then the music plays from the start (SDL's "disk"
// driver writes what the device is given to a file) and the show time runs
// on the wall from there.
TEST_F(GameFixture, AStartPartWayInUpdatesFromZeroUnseenThenPlaysFromThereOnTheWall) {
  Timeline("3\n0 0\n1 500\n2 1600\n", "0 one 0\n1 two 0\n2 stop 0\n");
  StarterKit::Options from_one_second = windowed;
  from_one_second.start_ms = 1000;
  const std::filesystem::path heard = dir.Path() / "heard.raw";
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
  RecordingGame game(from_one_second);
  game.Run(Game::updates_per_second, Game::frames_per_second);
  Platform::Audio::Free();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_EQ(game.ExitStatus(), 0);

  std::vector<std::int64_t> skipped;
  for (int k = 0; k < 30; ++k) skipped.push_back(Synch::UpdateTime(k, 30));
  std::vector<std::int64_t> seen;
  for (const auto* actor : {game.first.get(), game.second.get()})
    for (const auto& u : actor->updates) seen.push_back(u.time);
  ASSERT_GT(seen.size(), skipped.size());
  EXPECT_EQ(std::vector<std::int64_t>(seen.begin(), seen.begin() + 30), skipped);
  EXPECT_EQ(game.first->updates.back().time, 500);
  EXPECT_EQ(game.first->renders, 1) << "\"one\" ends before the start: its last frame only";
  const std::int64_t first_on_the_wall = seen[30];
  EXPECT_GE(first_on_the_wall, 1000);
  EXPECT_LT(first_on_the_wall, 1000 + 500) << "the wall clock starts at the start, not at 0";
  EXPECT_GT(game.second->renders, 0);
  EXPECT_LE(game.second->renders, static_cast<int>(seen.size()) - 30 + 1) << "one frame before the start";

  // The device played silence until the music started, then the music from 1000 ms on.
  const std::string bytes = TestSupport::ReadFile(heard);
  const auto* out = reinterpret_cast<const std::int16_t*>(bytes.data());
  const auto* played = std::find_if(out, out + bytes.size() / 2, [](std::int16_t v) { return v != 0; });
  const Platform::Audio::DecodedFile music = Platform::Audio::DecodeFile(Game::music_file);
  ASSERT_TRUE(music.Ok()) << music.error;
  const std::size_t compared = 44100 / 4 * 2;  // a quarter of a second, both channels
  const auto* from = music.samples.data() + 44100 * 2;
  from = std::find_if(from, from + compared, [](std::int16_t v) { return v != 0; });
  ASSERT_GE(out + bytes.size() / 2 - played, static_cast<std::ptrdiff_t>(compared));
  EXPECT_TRUE(std::equal(from, from + compared, played)) << "first sample " << *played << ", expected " << *from;
}

}  // namespace

namespace {

// Loading registers the shared pictures, fonts, mesh and screen passes, and the
// registry keeps the window's creation size after it goes full screen.
TEST_F(GameFixture, LoadingRegistersTheSharedResourcesAtTheCreationSize) {
  Timeline("1\n0 0\n", "0 stop 0\n");
  RecordingGame game;  // full screen, whatever the display's size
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
  // The screen passes take the framebuffer's attribute slots (the two that
  // map the glow's cells read no texture coordinate).
  struct Pass {
    const char* key;
    bool reads_texcoord;
  };
  for (const Pass& pass : {Pass{"distort_whitenoise", true}, {"distort_horizontal", true}, {"blink_screen", true},
                           {Utils::FBO::blink_vertical_pass, true}, {Utils::FBO::blink_horizontal_pass, true},
                           {Utils::FBO::blink_lit_cells_pass, false},
                           {Utils::FBO::blink_plain_cells_pass, true}}) {
    ASSERT_NE(SharedData::GetShader(pass.key), nullptr) << pass.key;
    const GLuint program = SharedData::GetShader(pass.key)->Program();
    EXPECT_EQ(glGetAttribLocation(program, "vPosition"), GLint{Utils::FBO::position_attrib}) << pass.key;
    if (pass.reads_texcoord) {
      EXPECT_EQ(glGetAttribLocation(program, "vTexCoord"), GLint{Utils::FBO::texcoord_attrib}) << pass.key;
    }
  }
  EXPECT_EQ(SharedData::window_width, 1280);
  EXPECT_EQ(SharedData::window_height, 720);
  EXPECT_NE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN, 0u) << "the window went full screen";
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

  auto order = [&](const char* scene) {
    std::vector<int> in_order;
    for (const auto& a : game.FindScene(scene)->Actors()) in_order.push_back(a->Id());
    return in_order;
  };
  // The giraffe's flash and noise passes redraw the whole screen, and so does
  // the disc's depth view: the sign holder (47) must come after them.
  EXPECT_EQ(order("storgiraff"), (std::vector<int>{1, 47})) << "the giraffe, then the sign holder";
  EXPECT_EQ(order("nova"), (std::vector<int>{3, 666, 2, 47})) << "disc, stars, tunnel, sign holder";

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

namespace {

// F1: the frame statistics over the picture. The scene fills the screen
// with white; the overlay's dark panel lies over it in the window, while
// every captured frame stays white.
TEST_F(GameFixture, F1ShowsTheOverlayInTheWindowOverTheSceneButNeverInTheCapture) {
  class WhiteActor : public Actor {
   public:
    bool IsLoaded() const override { return true; }
    int Id() const override { return 1; }
    void Update(const std::string&, std::int32_t, std::int64_t) override {}
    void Render() override {
      glClearColor(1, 1, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glClearColor(0, 0, 0, 0);
    }
    void Load(const std::string&) override {}
    void CleanUp() override {}
  };
  // Reads the picture the window is about to show.
  class WindowReadingGame : public Game {
   public:
    using Game::Game;
    int darkest_in_window = 255;  // the top left corner's darkest red
    int frames = 0;

   protected:
    void BuildScenes() override {
      auto scene = std::make_shared<Scene>("white");
      scene->AddActor(std::make_shared<WhiteActor>());
      scene->Load();
      AddScene(scene);
      AddScene(std::make_shared<Scene>("stop"));
    }
    void Present() override {
      std::vector<std::uint8_t> corner(200 * 100 * 4);
      glReadPixels(0, 720 - 100, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
      Game::Present();
      for (std::size_t i = 0; i < corner.size(); i += 4) darkest_in_window = std::min<int>(darkest_in_window, corner[i]);
      ++frames;
    }
  };
  Timeline("2\n0 0\n1 300\n", "0 white 2\n1 stop 0\n");
  StarterKit::Options capture = windowed;
  capture.capture_dir = (dir.Path() / "frames").string();
  std::filesystem::create_directories(capture.capture_dir);
  WindowReadingGame game(capture);
  PushKey(SDLK_F1);
  PushKey(SDLK_F1, true);  // held: one toggle only
  game.Run(Game::updates_per_second, Game::frames_per_second);
  ASSERT_EQ(game.ExitStatus(), 0);
  EXPECT_TRUE(game.IsOverlayShown());
  EXPECT_EQ(game.frames, 10);
  EXPECT_LT(game.darkest_in_window, 128) << "the panel darkens the white scene in the window";

  int frames_read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(capture.capture_dir)) {
    SDL_Surface* loaded = IMG_Load(entry.path().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    int not_white = 0;
    for (int y = 0; y < frame->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(frame->pixels) + y * frame->pitch;
      for (int x = 0; x < frame->w * 4; ++x) not_white += (x % 4 != 3) && row[x] != 255;
    }
    SDL_FreeSurface(frame);
    EXPECT_EQ(not_white, 0) << entry.path().filename();
    ++frames_read;
  }
  EXPECT_EQ(frames_read, 10);

  const std::vector<std::string> lines = game.Stats().OverlayLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "white, cue 2");
  EXPECT_EQ(lines[1], "show time 0:00.300, beat 0 (bar 0)");
  EXPECT_EQ(lines[4], "10 frames in the last second");
}

}  // namespace
