// --live, driven in this process on the virtual clock of a capture run: the
// real line-up and media, files saved while the show plays, keys pushed
// between frames. A frame is judged against the frame a fresh run draws for
// the same update with the same seed.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "show/Game.h"
#include "support/CapturedFrame.h"
#include "support/ShowRun.h"
#include "toolkit/RandomSeed.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"

namespace {

using StarterKit::Game;
namespace fs = std::filesystem;

constexpr std::uint64_t seed = 7;

// The show, with a look at every finished frame before it is shown.
class DrivenGame : public Game {
 public:
  DrivenGame(const StarterKit::Options& options, std::function<void(DrivenGame&)> each_frame)
      : Game(options), each_frame(std::move(each_frame)) {
    live_settle = 0;  // a save is read at the next frame: the update it lands on is known
  }
  // The back buffer as drawn, overlays and all, bottom row first.
  std::vector<std::uint8_t> BackBuffer(int x, int y, int w, int h) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

 protected:
  void Present() override {
    if (each_frame) each_frame(*this);
    Game::Present();
  }

 private:
  std::function<void(DrivenGame&)> each_frame;
};

class Live : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir = fs::current_path();
    fs::current_path(dir.Path());
    Utils::ShaderSources::Reset();
  }
  void TearDown() override {
    fs::current_path(old_dir);
    Utils::ShaderSources::Reset();
    Platform::Audio::Free();
  }

  // A capture run of the real show into `folder`, from start_ms to until_ms.
  StarterKit::Options Run(const std::string& folder, std::int64_t start_ms, std::int64_t until_ms, bool live) {
    StarterKit::Options o;
    o.windowed = true;
    o.capture_dir = (dir.Path() / folder).string();
    fs::create_directories(o.capture_dir);
    if (start_ms > 0) o.start_ms = start_ms;
    o.until_ms = until_ms;
    o.seed = seed;
    o.live = live;
    return o;
  }
  int Play(const StarterKit::Options& o, std::function<void(DrivenGame&)> each_frame = {}) {
    Utils::RandomSeed::Fix(seed);
    DrivenGame game(o, std::move(each_frame));
    game.Run(Game::updates_per_second, Game::frames_per_second);
    return game.ExitStatus();
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string Read(const fs::path& file) { return TestSupport::ReadFile(file); }
  static void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  // Empty when update u's frames are the same, else how they differ.
  static std::string FrameDifference(const fs::path& one, const fs::path& two, std::int64_t u) {
    const auto a = TestSupport::ReadCapturedFrame(one, u), b = TestSupport::ReadCapturedFrame(two, u);
    if (a.rgba == b.rgba) return "";
    int n = 0, most = 0, x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        for (int c = 0; c < 4; ++c)
          if (const int d = std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])); d > 0) {
            ++n, most = std::max(most, d);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
          }
    return std::to_string(n) + " values differ, by up to " + std::to_string(most) + ", within " +
           std::to_string(x0) + "," + std::to_string(y0) + " - " + std::to_string(x1) + "," + std::to_string(y1);
  }

  TestSupport::ShowDir dir;
  fs::path old_dir;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "\"" << from << "\" is not in the file";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A saved file that reads cleanly is taken at the next frame: from there on
// the frames are those of a fresh run with the new file, update for update.
struct Edit {
  const char* name;
  const char* file;
  const char* from;
  const char* to;
  std::int64_t start_ms, until_ms;
};

class LiveEdits : public Live, public ::testing::WithParamInterface<Edit> {};

TEST_P(LiveEdits, FromTheNextFrameOnTheShowIsAFreshRunWithTheNewFile) {
  const Edit& edit = GetParam();
  const fs::path file = dir.Path() / edit.file;
  const std::string before = Read(file), after = Replaced(before, edit.from, edit.to);

  ASSERT_EQ(Play(Run("before", edit.start_ms, edit.until_ms, false)), 0);
  std::int64_t first = -1, edited_at = -1;  // the first update shown, and the one on screen at the save
  ASSERT_EQ(Play(Run("live", edit.start_ms, edit.until_ms, true),
                 [&](DrivenGame& game) {
                   if (first < 0) first = game.ShownUpdate();
                   if (edited_at < 0 && game.ShownUpdate() >= first + 8) {
                     Write(file, after);
                     edited_at = game.ShownUpdate();
                   }
                 }),
            0);
  ASSERT_GE(edited_at, 0);
  ASSERT_EQ(Play(Run("after", edit.start_ms, edit.until_ms, false)), 0);
  Write(file, before);

  const fs::path live = dir.Path() / "live", fresh = dir.Path() / "after", old = dir.Path() / "before";
  const std::int64_t last = edit.until_ms * 30 / 1000;
  EXPECT_EQ(FrameDifference(live, old, edited_at), "") << "the frame before the save is the old file's";
  bool changed = false;
  for (std::int64_t u = edited_at + 1; u <= last; ++u) {
    EXPECT_EQ(FrameDifference(live, fresh, u), "") << "update " << u << " is not the fresh run's with the new file";
    changed = changed || !FrameDifference(fresh, old, u).empty();
  }
  EXPECT_TRUE(changed) << "the edit changes nothing on screen: it proves nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Files, LiveEdits,
    ::testing::Values(
        // The second mark early: the room's sign turns at 2 s instead of 6.7 s.
        Edit{"marks", "data/synchtime_dump.txt", "1 6656 ", "1 2000 ", 0, 3000},
        // The first entry with another cue: another sign from the start.
        Edit{"entries", "data/scenes.synch", "0 rariru 0", "0 rariru 2", 0, 2000},
        Edit{"sign", "data/signs.txt", "rariru-0 : Contents\\fragile", "rariru-0 : Handle\\with care", 0, 2000},
        Edit{"labels", "data/giraff_labels.txt", "@OSSICONE/", "@A BIG HORN/", 27500, 30000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Live, ABrokenEditKeepsWhatTheShowHadAndSaysSoOnScreenUntilTheNextSave) {
  const fs::path scenes = dir.Path() / "data/scenes.synch", signs = dir.Path() / "data/signs.txt";
  const std::string good = Read(scenes);
  // Another first cue (another sign), and a line without its cue.
  const std::string broken = Replaced(good, "0 rariru 0", "0 rariru 2") + "0 rariru\n";
  ASSERT_EQ(Play(Run("before", 0, 1500, false)), 0);

  std::vector<std::string> messages;
  int red_before = 0, red_after_break = 0, red_after_mend = 0;
  ASSERT_EQ(Play(Run("live", 0, 1500, true),
                 [&](DrivenGame& game) {
                   const std::int64_t u = game.ShownUpdate();
                   // The message panel is dark red, over the top left of the picture.
                   const std::vector<std::uint8_t> panel = game.BackBuffer(20, 600, 200, 20);
                   int red = 0;
                   for (std::size_t i = 0; i < panel.size(); i += 4) red += panel[i] > 60 && panel[i + 1] < 30;
                   if (u == 5) red_before = red;
                   if (u == 10) Write(scenes, broken);
                   if (u == 15) messages = game.LiveMessages(), red_after_break = red;
                   // A clean save of another file builds the show again: with the timeline it had.
                   if (u == 18) Write(signs, Read(signs) + "\n");
                   if (u == 25) Write(scenes, good);
                   if (u == 30) red_after_mend = red;
                 }),
            0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("data/scenes.synch:", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("expected a mark number, a scene name and a cue"), std::string::npos) << messages[0];
  EXPECT_GT(red_after_break, red_before + 1000) << "the message stands on screen";
  EXPECT_LT(red_after_mend, red_before + 100) << "a clean save takes the message away";
  for (std::int64_t u = 0; u <= 45; ++u)
    EXPECT_EQ(FrameDifference(dir.Path() / "live", dir.Path() / "before", u), "") << "update " << u
                                                                                  << ": the old timeline";
}

// Paused, the picture and the update hold; period steps one update forward,
// comma one back, each giving the very frame the show drew for that update.
TEST_F(Live, PauseHoldsThePictureAndStepsGiveTheFramesOfTheUpdatesSteppedTo) {
  std::map<std::int64_t, std::vector<std::uint8_t>> played;  // update -> frame, as first played
  std::vector<std::pair<std::int64_t, bool>> stepped;        // update shown, and whether it was the played frame
  std::vector<std::int64_t> held;
  int frame = 0;
  ASSERT_EQ(Play(Run("live", 0, 2000, true),
                 [&](DrivenGame& game) {
                   ++frame;
                   const std::int64_t u = game.ShownUpdate();
                   const std::vector<std::uint8_t> pixels = game.BackBuffer(0, 0, 1280, 720);
                   if (!game.IsPaused() && !played.count(u)) played[u] = pixels;
                   if (u == 40 && !game.IsPaused() && held.empty()) PushKey(SDLK_p);
                   if (!game.IsPaused()) return;
                   held.push_back(u);
                   if (played.count(u)) {
                     EXPECT_EQ(pixels, played[u]) << "paused at update " << u << ", frame " << frame;
                   }
                   // Five frames held, then: back, back, forward, forward, forward, and play on.
                   static const std::vector<SDL_Keycode> keys = {SDLK_COMMA, SDLK_COMMA, SDLK_PERIOD, SDLK_PERIOD,
                                                                 SDLK_PERIOD, SDLK_p};
                   const std::size_t n = held.size();
                   if (n >= 5 && (n - 5) % 3 == 0 && (n - 5) / 3 < keys.size()) PushKey(keys[(n - 5) / 3]);
                 }),
            0);
  // The updates shown while paused, each once per change.
  std::vector<std::int64_t> visited;
  for (std::int64_t u : held)
    if (visited.empty() || visited.back() != u) visited.push_back(u);
  EXPECT_EQ(visited, (std::vector<std::int64_t>{40, 39, 38, 39, 40, 41}));
  // Playing on from 41, the show reaches its end of 2 s on time.
  EXPECT_TRUE(played.count(60));
}

// Left and Right go to the previous and next time mark, Home to the beginning.
TEST_F(Live, MarksAndTheBeginningAreAKeyAway) {
  int step = 0;
  std::vector<std::vector<std::uint8_t>> at_200;  // update 200's frame, reached forward and then back
  ASSERT_EQ(Play(Run("live", 0, 30000, true),
                 [&](DrivenGame& game) {
                   const std::int64_t u = game.ShownUpdate();
                   if (u == 200) at_200.push_back(game.BackBuffer(0, 0, 1280, 720));
                   // Marks at 6656 and 13312: just past them are updates 200 and 400.
                   // Right twice, Left (back past the mark it is at), Home, then Escape.
                   if (u == 5 && step == 0) PushKey(SDLK_RIGHT), ++step;
                   else if (u == 202 && step == 1) PushKey(SDLK_RIGHT), ++step;
                   else if (u == 401 && step == 2) PushKey(SDLK_LEFT), ++step;
                   else if (u == 202 && step == 3) PushKey(SDLK_HOME), ++step;
                   else if (u == 3 && step == 4) PushKey(SDLK_ESCAPE), ++step;
                 }),
            0);
  EXPECT_EQ(step, 5) << "every jump landed where it should";
  ASSERT_EQ(at_200.size(), 2u);
  EXPECT_TRUE(at_200[0] == at_200[1]) << "update 200 reached forward and back draws the same frame";
}

// A shader file saved with an error keeps the program the show has and says
// where the error is; one that compiles replaces it and changes the picture.
TEST_F(Live, ShaderFilesOverrideTheBuiltInProgramAndAnErrorKeepsTheOldOne) {
  const fs::path frag = dir.Path() / "shaders/blink_screen_plain_cells.frag";
  const std::string green = "#version 150\nout vec4 color;\nvoid main() {\n  color = vec4(0.0, 1.0, 0.0, 1.0);\n}\n";
  std::shared_ptr<Utils::ShaderProgram> first, after_error, after_mend;
  std::vector<std::string> messages;
  double green_before = 0, green_after = 0;
  const auto greenness = [](const std::vector<std::uint8_t>& p) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.size(); i += 4) n += p[i] < 10 && p[i + 1] > 245 && p[i + 2] < 10;
    return static_cast<double>(n) / static_cast<double>(p.size() / 4);
  };
  // A flash of the big giraffe: most of the picture goes through the plain cells.
  ASSERT_EQ(Play(Run("live", 40200, 40700, true),
                 [&](DrivenGame& game) {
                   const auto program = Utils::SharedData::GetShader("blink_screen_plain_cells");
                   if (!first) {
                     first = program;
                     green_before = greenness(game.BackBuffer(0, 0, 1280, 720));
                     Write(frag, "#version 150\nout vec4 color;\nvoid main() {\n  color = vec4(0.0, 1.0, 0.0, 1.0)\n}\n");
                     return;
                   }
                   if (!after_error) {
                     after_error = program;
                     messages = game.LiveMessages();
                     Write(frag, green);
                     return;
                   }
                   if (!after_mend) after_mend = program;
                   green_after = std::max(green_after, greenness(game.BackBuffer(0, 0, 1280, 720)));
                 }),
            0);
  EXPECT_EQ(after_error, first) << "the broken file left the program as it was";
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].rfind("shaders/blink_screen_plain_cells.frag:5:", 0), 0u) << messages[0];
  EXPECT_NE(after_mend, first) << "the mended file made a new program";
  EXPECT_LT(green_before, 0.01);
  EXPECT_GT(green_after, 0.2) << "the plain cells are drawn by the file's program";
}

// The makers' starting point: every built-in stage as a loose file the show
// would read in its place; a folder that cannot be made is said, exit 1.
TEST_F(Live, ExportShadersWritesEveryBuiltInStageAsTheFileThatOverridesIt) {
  const TestSupport::RunResult run = TestSupport::RunShow(dir, {"--export-shaders", "shaders"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::size_t files = 0;
  for (const auto& stage : Utils::ShaderSources::BuiltIn()) {
    const fs::path file = dir.Path() / Utils::ShaderSources::FileOf(stage.program, stage.stage);
    EXPECT_EQ(Read(file), stage.built_in) << file;
    ++files;
  }
  EXPECT_EQ(files, static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path() / "shaders"),
                                                            fs::directory_iterator())))
      << "one file per stage, nothing else left behind";

  Write(dir.Path() / "taken", "a file where the folder would go");
  const TestSupport::RunResult refused = TestSupport::RunShow(dir, {"--export-shaders", "taken/shaders"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("taken/shaders: cannot create the folder"), std::string::npos) << refused.err;
}

}  // namespace
