// The greetings scene with the show's own font and sprite: where the words
// stand, the beat counting that makes them current, which ones burst and
// which are drawn, and what the shared actors it is handed are told.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "effects/ExplodingText.h"
#include "effects/Greetings.h"
#include "show/SharedResources.h"
#include "support/EffectFixtures.h"
#include "toolkit/SharedData.h"

namespace {

// An actor that remembers what it was told.
class RecordingActor : public Actor {
 public:
  explicit RecordingActor(int id) : id(id) {}
  bool IsLoaded() const override { return true; }
  int Id() const override { return id; }
  // One entry per call in both lists: tests count calls with cues.size() and read the latest cue
  // with cues.back(). The time is ignored.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t) override {
    scenes.push_back(scene);
    cues.push_back(cue);
  }
  // Only counts calls. A test compares the count before and after a frame to see which actors were
  // drawn.
  void Render() override { ++renders; }
  void Load(const std::string&) override { ++loads; }
  void CleanUp() override { ++clean_ups; }

  std::vector<std::string> scenes;
  std::vector<std::int32_t> cues;
  int renders = 0, loads = 0, clean_ups = 0;

 private:
  int id;
};

// A show time in the k-th beat after the first: beat number k + 1. Beats
// start every 416.67 ms, one beat ahead of the plain time.
std::int64_t BeatTime(int k) { return 100 + k * 1250 / 3; }

// The scene with its words swapped for recording actors after loading, so a
// test sees which word is updated with which cue and which is drawn.
class WatchedGreetings : public Greetings {
 public:
  using Greetings::Greetings;
  // Swaps every loaded word for a recorder with the same id, so later frames draw nothing real. It
  // must run after Load, which is where the words are created.
  void WatchWords() {
    for (auto& a : actors) a = std::make_shared<RecordingActor>(a->Id());
  }
  // The unchecked cast holds only once WatchWords has replaced every entry.
  RecordingActor& Word(int j) { return static_cast<RecordingActor&>(*actors[j]); }
};

class GreetingsTest : public TestSupport::EffectTest {
 protected:
  // Shared resources are loaded first so the texture "particle_sphere" and the font "impact" exist
  // when Scene() looks them up. The bpm is set so that BeatTime's 416.67 ms spacing matches the
  // timer's beats.
  void SetUp() override {
    EffectTest::SetUp();
    StarterKit::LoadSharedResources();
    ActorTimer::SetBpm(ActorTimer::music_bpm);
  }
  // Three actors are added. The next test shows that stars and dude come back through Stars() and
  // Dude(), and that Actors() holds only the 13 words, so the actor with id 5 is kept nowhere.
  std::unique_ptr<WatchedGreetings> Scene() {
    auto scene = std::make_unique<WatchedGreetings>("greetings", Utils::SharedData::GetTexture("particle_sphere"),
                                                    Utils::SharedData::GetFont("impact"), 512, 512);
    scene->AddActor(stars);
    scene->AddActor(dude);
    scene->AddActor(std::make_shared<RecordingActor>(5));  // ignored
    scene->Load();
    return scene;
  }

  // The whole test runs inside KETTLE_RUN_DIR while the fixture lives.
  TestSupport::ScopedWorkingDir run{KETTLE_RUN_DIR};
  std::shared_ptr<RecordingActor> dude = std::make_shared<RecordingActor>(47);
  std::shared_ptr<RecordingActor> stars = std::make_shared<RecordingActor>(666);
};

// GreetLeft and GreetTop are static, so this plain TEST needs no GL context.
TEST(GreetingsLayout, WordsStandWhereTheWaveputsThem) {
  const float expected[13][2] = {
      {-1.5f, 2.3f},         {-1.1747f, 1.1383f}, {-0.9239f, -0.8473f}, {-0.8051f, -1.0938f}, {-0.8455f, 0.717f},
      {-1.0358f, 2.2477f},   {-1.3325f, 1.5225f}, {-1.6675f, -0.5225f}, {-1.9642f, -1.2477f}, {-2.1545f, 0.283f},
      {-2.1949f, 2.0938f},   {-2.0761f, 1.8473f}, {-1.8253f, -0.1383f},
  };
  for (int i = 0; i < 13; ++i) {
    EXPECT_NEAR(Greetings::GreetLeft(i), expected[i][0], 1e-4) << "word " << i;
    EXPECT_NEAR(Greetings::GreetTop(i), expected[i][1], 1e-4) << "word " << i;
  }
}

TEST(GreetingsLayout, ThirteenLowerCaseNamesOfOneOrTwoWords) {
  for (const char* greet : Greetings::greets) {
    const std::string name = greet;
    int words = 1;
    for (char c : name) {
      // The cast to unsigned char keeps std::islower defined for bytes above 127.
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || c == ' ') << '"' << name << '"';
      words += c == ' ';
    }
    EXPECT_LE(words, 2) << '"' << name << '"';
    EXPECT_LE(name.size(), 13u) << '"' << name << "\" would run under the sign";
  }
}

TEST_F(GreetingsTest, TheSharedActorsStayAsideAndTheWordsAreTheActorMap) {
  auto scene = Scene();
  EXPECT_EQ(scene->Dude(), dude);
  EXPECT_EQ(scene->Stars(), stars);
  EXPECT_EQ(dude->loads + stars->loads, 0) << "other scenes load them";
  ASSERT_EQ(scene->Actors().size(), 13u);
  for (int i = 0; i < 13; ++i) {
    auto* word = dynamic_cast<Effects::ExplodingText*>(scene->Actors()[i].get());
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->Id(), i);
    EXPECT_EQ(word->Text(), Greetings::greets[i]);
    EXPECT_EQ(word->PointSize(), 6.0f);
    EXPECT_NEAR(word->Particles()[0].Position.x, Greetings::GreetLeft(i), 1e-6);
    EXPECT_NEAR(word->Particles()[0].Position.y, Greetings::GreetTop(i), 1e-6);
    // Each character carries 625 particles: a 5-character name has 3125.
    EXPECT_EQ(word->NumParticles(), 625 * static_cast<int>(std::string(Greetings::greets[i]).size()));
  }
  scene->CleanUp();
  EXPECT_EQ(dude->clean_ups + stars->clean_ups, 0) << "nor release them";
}

// Which words burst and which are drawn, count by count.
TEST_F(GreetingsTest, EverySecondBeatChangeMakesTheNextWordCurrentAndTheThreeBeforeItBurst) {
  auto scene = Scene();
  scene->WatchWords();
  // In every step, current is count / 2 rounded down. The words updated are the up to three before
  // current, and the words drawn run from current - 3 to current.
  struct Step {
    const char* what;
    std::int64_t time;
    int count, current;
    std::vector<int> updated;  // words updated in this frame (word 12 may appear twice)
    std::vector<int> drawn;
  };
  const Step steps[] = {
      {"first frame: word 0 intact", BeatTime(0), 1, 0, {}, {0}},
      {"same beat: nothing advances", BeatTime(0) + 33, 1, 0, {}, {0}},
      {"count 2: word 1 current, word 0 bursts", BeatTime(1), 2, 1, {0}, {0, 1}},
      {"same beat: the burst goes on", BeatTime(1) + 33, 2, 1, {0}, {0, 1}},
      {"count 3", BeatTime(2), 3, 1, {0}, {0, 1}},
      {"count 4", BeatTime(3), 4, 2, {0, 1}, {0, 1, 2}},
      {"count 5", BeatTime(4), 5, 2, {0, 1}, {0, 1, 2}},
      {"count 6", BeatTime(5), 6, 3, {0, 1, 2}, {0, 1, 2, 3}},
      {"count 7", BeatTime(6), 7, 3, {0, 1, 2}, {0, 1, 2, 3}},
      {"count 8: word 0 is gone", BeatTime(7), 8, 4, {1, 2, 3}, {1, 2, 3, 4}},
      {"twelve beats in one update: one count", BeatTime(19), 9, 4, {1, 2, 3}, {1, 2, 3, 4}},
  };
  for (const Step& s : steps) {
    // Snapshots taken before the step, so updated and drawn reflect only this frame's Update and
    // Render.
    std::vector<int> updates_before(13), renders_before(13);
    for (int j = 0; j < 13; ++j) {
      updates_before[j] = static_cast<int>(scene->Word(j).cues.size());
      renders_before[j] = scene->Word(j).renders;
    }
    scene->Update(0, s.time);
    scene->Render();
    EXPECT_EQ(scene->CountBassNotes(), s.count) << s.what;
    EXPECT_EQ(scene->CurGreet(), s.current) << s.what;
    std::vector<int> updated, drawn;
    for (int j = 0; j < 13; ++j) {
      // Each new cue entry is one Update call, so a word updated twice in a frame appears twice.
      for (std::size_t u = updates_before[j]; u < scene->Word(j).cues.size(); ++u) {
        updated.push_back(j);
        EXPECT_EQ(scene->Word(j).cues[u], 1) << s.what << ": words burst on cue 1";
        EXPECT_EQ(scene->Word(j).scenes[u], "greetings");
      }
      if (scene->Word(j).renders > renders_before[j]) drawn.push_back(j);
    }
    EXPECT_EQ(updated, s.updated) << s.what;
    EXPECT_EQ(drawn, s.drawn) << s.what;
    // Both shared actors are updated with the current word's index as their cue.
    EXPECT_EQ(dude->cues.back(), s.current) << s.what << ": the sign holder hears the word's index";
    EXPECT_EQ(stars->cues.back(), s.current) << s.what;
  }
  // The shared actors are drawn on every frame, including the frames where no word changes.
  EXPECT_EQ(dude->renders, static_cast<int>(std::size(steps)));
  EXPECT_EQ(stars->renders, static_cast<int>(std::size(steps)));
}

// After 25 beats the count is 25 and 25 / 2 = 12. The 26th beat makes current 13, one past the
// last name, and words 10 to 12 keep bursting.
TEST_F(GreetingsTest, AfterTheLastNameTheLastThreeKeepFlyingAndTheSignHearsThirteen) {
  auto scene = Scene();
  scene->WatchWords();
  for (int k = 0; k < 25; ++k) scene->Update(0, BeatTime(k));
  EXPECT_EQ(scene->CountBassNotes(), 25);
  EXPECT_EQ(scene->CurGreet(), 12) << "the last name is current while the count is 24 or 25";

  // The number of Update calls word j has received so far.
  auto updates = [&](int j) { return static_cast<int>(scene->Word(j).cues.size()); };
  const int before[3] = {updates(10), updates(11), updates(12)};
  scene->Update(0, BeatTime(25));
  EXPECT_EQ(scene->CurGreet(), 13);
  EXPECT_EQ(updates(10) - before[0], 1);
  EXPECT_EQ(updates(11) - before[1], 1);
  EXPECT_EQ(updates(12) - before[2], 2) << "an extra step on the beat change";
  scene->Update(0, BeatTime(25) + 33);
  EXPECT_EQ(updates(12) - before[2], 3) << "one step between beat changes";
  EXPECT_EQ(dude->cues.back(), 13);

  // With current at 13, the drawn range is 10 to 13, so word 9 is skipped and no word 13 exists.
  const int renders_before[4] = {scene->Word(9).renders, scene->Word(10).renders, scene->Word(11).renders,
                                 scene->Word(12).renders};
  scene->Render();
  EXPECT_EQ(scene->Word(9).renders, renders_before[0]);
  for (int j = 10; j < 13; ++j) EXPECT_EQ(scene->Word(j).renders, renders_before[j - 9] + 1) << "word " << j;
}

// ---------------------------------------------------------------- On screen
TEST_F(GreetingsTest, TheFirstFrameShowsTheFirstNameIntactThenTheNextOneComesAndItBursts) {
  auto scene = Scene();
  TestSupport::LoadShowProjection();
  // The rectangle of word 0 at depth 8: left -1.5, top 2.3, 0.45 high and
  // 0.45 per letter; world x, y land on pixel 640 + x / 5.891 x 640, 360 + y / 3.314 x 360.
  const int length = static_cast<int>(std::string(Greetings::greets[0]).size());
  // Maps world x and y at depth 8 to pixels. For example, x = -1.5 gives 640 - 162.96, which
  // truncates to 477. y = 2.3 gives 360 + 249.87, which truncates to 609.
  auto px = [](float x) { return static_cast<int>(640 + x / 5.8912f * 640); };
  auto py = [](float y) { return static_cast<int>(360 + y / 3.3137f * 360); };
  const int x0 = px(-1.5f), x1 = px(-1.5f + 0.45f * length), y0 = py(2.3f - 0.45f), y1 = py(2.3f);
  // Counts pixels whose red channel is above 40, either inside or outside word 0's rectangle
  // widened by 3 pixels on each side.
  auto lit = [&](bool inside) {
    const auto pixels = ReadPixels();
    int n = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        const bool in = x >= x0 - 3 && x <= x1 + 3 && y >= y0 - 3 && y <= y1 + 3;
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 1280 + x) * 4];
        if (in == inside && p[0] > 40) ++n;
      }
    return n;
  };
  scene->Update(0, BeatTime(0));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene->Render();
  EXPECT_GT(lit(true), 1500) << "the name in its place";
  EXPECT_EQ(lit(false), 0) << "and nothing elsewhere";
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

  // The next beat change: the second name comes and the first bursts.
  for (int u = 0; u < 12; ++u) scene->Update(0, BeatTime(1) + 33 * u);
  auto* word0 = dynamic_cast<Effects::ExplodingText*>(scene->Actors()[0].get());
  auto* word1 = dynamic_cast<Effects::ExplodingText*>(scene->Actors()[1].get());
  ASSERT_TRUE(word0 && word1);
  EXPECT_TRUE(word0->Exploding());
  EXPECT_FALSE(word1->Exploding()) << "the current name stands still";
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene->Render();
  // The lit pixels outside the rectangle come from word 1 standing at its own place and from word
  // 0's pieces flying away.
  EXPECT_GT(lit(false), 1500) << "the next name, and the first one's flying pieces";
  scene->CleanUp();
}

}  // namespace
