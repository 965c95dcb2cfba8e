// The credits scene with the show's own font, sprite, flash program and logo,
// and a stand-in zombie whose halves show how it is placed: beats counted in
// their windows, the flash on even counts, the lines down the diagonal, the
// logo drawn from the first count and told to burst from the eighth.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/Credits.h"
#include "effects/ExplodingImage.h"
#include "show/SharedResources.h"
#include "stage/ActorTimer.h"
#include "support/EffectFixtures.h"
#include "support/TextureProbe.h"
#include "toolkit/SharedData.h"
#include "toolkit/Texture.h"

namespace {

using TestSupport::Rgba;

class RecordingLogo : public Actor {
 public:
  bool IsLoaded() const override { return true; }
  int Id() const override { return 0; }
  void Update(const std::string&, std::int32_t cue, std::int64_t) override { cues.push_back(cue); }
  void Render() override { ++renders; }
  void Load(const std::string&) override {}
  void CleanUp() override {}
  std::vector<std::int32_t> cues;
  int renders = 0;
};

// Inside the k-th one-beat window (show time modulo 416 in 191..225).
std::int64_t OnBeat(int k) { return 200 + std::int64_t{ActorTimer::beat_period_ms} * k; }

class CreditsTest : public TestSupport::EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    StarterKit::LoadSharedResources();
    // The zombie stand-in: its left half clear, its right half red on top
    // and blue below.
    const std::string zombie_file = (scratch / "zombie.png").string();
    TestSupport::WritePng(zombie_file, 80, 40, [](int x, int y) {
      if (x < 40) return Rgba{0, 0, 0, 0};
      return y < 20 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    zombie = std::make_shared<Utils::Texture>(zombie_file, GL_TEXTURE0, 0, 0);
    zombie->Unbind();
    TestSupport::LoadShowProjection();
  }
  void TearDown() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EffectTest::TearDown();
  }
  std::unique_ptr<Credits> Scene() {
    return std::make_unique<Credits>("credits", Utils::SharedData::GetFont("impact"), zombie);
  }
  // A frame as the window draws it: cleared, identity model-view.
  static std::vector<std::uint8_t> Frame(Credits& scene) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    scene.Render();
    return ReadPixels();
  }
  static Rgba At(const std::vector<std::uint8_t>& pixels, int x, int y) {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 1280 + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Grey pixels (the credit lines' colour) in a rectangle, from the lower left.
  static int GreyIn(const std::vector<std::uint8_t>& pixels, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgba p = At(pixels, x, y);
        n += p[0] > 60 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
      }
    return n;
  }

  TestSupport::ScopedWorkingDir run{KETTLE_RUN_DIR};
  TestSupport::ScratchDir scratch;
  std::shared_ptr<Utils::Texture> zombie;
};

TEST_F(CreditsTest, BeatsAreCountedInTheirWindowsAndEvenCountsFlashForAHundredMilliseconds) {
  auto scene = Scene();
  auto logo = std::make_shared<RecordingLogo>();
  scene->AddActor(std::make_shared<RecordingLogo>());  // replaced by the next one with id 0
  scene->AddActor(logo);
  EXPECT_TRUE(scene->Actors().empty());
  EXPECT_EQ(scene->Logo(), logo);

  // The scene's clock starts at 0 and so does the mark of "no flash timed":
  // its first 100 ms read as a flash under way, which only raises a
  // brightness that nothing draws.
  scene->Update(0, 20);
  EXPECT_EQ(scene->CountBeats(), 0);
  EXPECT_NEAR(scene->Brightness(), 0.1f, 1e-6);
  EXPECT_FALSE(scene->Blink());
  scene->Update(0, 170);  // off the beat, 150 ms on
  EXPECT_EQ(scene->Brightness(), 0.0f);
  for (int k = 0; k < 10; ++k) {
    const int count = k + 1;
    const bool even = count % 2 == 0;
    // The beat's own update, then every 33 ms: the flash lasts until the
    // first update 100 ms or more after its beat.
    const float rising[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.0f};
    for (int u = 0; u < 5; ++u) {
      scene->Update(3, OnBeat(k) + 33 * u);
      EXPECT_EQ(scene->CountBeats(), count) << "update " << u << " after beat " << k;
      EXPECT_EQ(scene->Blink(), even && u < 4) << "count " << count << ", update " << u;
      EXPECT_NEAR(scene->Brightness(), rising[u], 1e-6)
          << "count " << count << ", update " << u << ": it rises on odd counts too, without a flash";
      EXPECT_EQ(logo->cues.back(), count >= 8 ? 1 : 0) << "count " << count;
    }
  }
  EXPECT_EQ(logo->cues.size(), 52u) << "one logo update per scene update";
}

TEST_F(CreditsTest, TheLinesComeOnePerCountDownTheDiagonal) {
  auto scene = Scene();
  scene->AddActor(std::make_shared<RecordingLogo>());
  // Boxes of the lines in window pixels from the lower left: centred on
  // their anchors, glyphs 8 % or 4 % of 720 high, 0.75 of that apart.
  struct Box {
    int x0, y0, x1, y1;
  };
  auto box = [](const Credits::Line& l) {
    const double h = l.height * 7.2, w = h * 0.75 * std::string(l.text).size();
    const double cx = l.x * 12.8, cy = l.y * 7.2;
    return Box{static_cast<int>(cx - w / 2), static_cast<int>(cy - h / 2), static_cast<int>(cx + w / 2),
               static_cast<int>(cy + h / 2)};
  };
  struct Case {
    int count, lines;
  };
  int count = 0;
  for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{7, 5}, Case{8, 6}, Case{20, 6}}) {
    while (count < c.count) scene->Update(0, OnBeat(count++));
    scene->Update(0, count == 0 ? 20 : OnBeat(count - 1) + 150);  // no flash in this frame
    ASSERT_EQ(scene->CountBeats(), c.count);
    EXPECT_EQ(scene->LinesShown(), c.lines) << "count " << c.count;
    const auto pixels = Frame(*scene);
    for (int i = 0; i < Credits::num_lines; ++i) {
      const Box b = box(Credits::cred_txt[i]);
      const int grey = GreyIn(pixels, b.x0, b.y0, b.x1, b.y1);
      if (i < c.lines)
        EXPECT_GT(grey, 50) << "count " << c.count << ": \"" << Credits::cred_txt[i].text << "\" shown";
      else
        EXPECT_EQ(grey, 0) << "count " << c.count << ": \"" << Credits::cred_txt[i].text << "\" not yet";
    }
  }
}

TEST_F(CreditsTest, BlackBackdropUprightZombieUpperRightAndTheLogoFromTheFirstCount) {
  auto scene = Scene();
  scene->AddActor(Credits::MakeLogo());
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  // Something an earlier frame left: the backdrop covers it.
  scene->Update(0, 20);
  auto lit_logo = [](const std::vector<std::uint8_t>& pixels) {
    int n = 0;  // the logo lies over x 193..789, y 504..691; left of the zombie
    for (int y = 504; y < 691; y += 2)
      for (int x = 193; x < 470; x += 2) n += At(pixels, x, y)[0] > 60;
    return n;
  };
  auto pixels = Frame(*scene);
  EXPECT_EQ(At(pixels, 1080, 620), (Rgba{255, 0, 0, 255})) << "the zombie's top in the upper right";
  EXPECT_EQ(At(pixels, 1080, 420), (Rgba{0, 0, 255, 255})) << "its bottom below";
  EXPECT_EQ(At(pixels, 1080, 300), (Rgba{0, 0, 0, 255})) << "400 units high";
  EXPECT_EQ(At(pixels, 600, 620), (Rgba{0, 0, 0, 255})) << "its clear half shows the black backdrop";
  EXPECT_EQ(At(pixels, 20, 20), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(lit_logo(pixels), 0) << "no logo before the first count";
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting restored";
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "depth test restored";

  scene->Update(0, OnBeat(0));
  pixels = Frame(*scene);
  EXPECT_GT(lit_logo(pixels), 500) << "the logo from the first count";
  // Its particles saved blending and the texture environment over the
  // scene's own saves: the scene's pops leave them as it drew.
  GLint src = 0, dst = 0, env = 0;
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(env, GL_REPLACE);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  scene->CleanUp();
  scene->Logo()->CleanUp();
}

TEST_F(CreditsTest, OnlyEvenCountsGoThroughTheFlashPass) {
  auto scene = Scene();
  scene->AddActor(std::make_shared<RecordingLogo>());
  auto corner = [&] { return At(Frame(*scene), 1270, 10); };  // backdrop only
  scene->Update(0, 20);
  scene->Update(0, 170);  // past the scene's first 100 ms
  scene->Update(0, OnBeat(0));
  ASSERT_FALSE(scene->Blink());
  ASSERT_NEAR(scene->Brightness(), 0.1f, 1e-6);
  EXPECT_EQ(corner(), (Rgba{0, 0, 0, 255})) << "count 1: brightness rises but nothing is lifted";
  scene->Update(0, OnBeat(0) + 150);
  scene->Update(0, OnBeat(1));
  ASSERT_TRUE(scene->Blink());
  Rgba lifted = corner();
  EXPECT_NEAR(lifted[0], 26, 2) << "count 2: the black lifted by 0.1";
  EXPECT_NEAR(lifted[2], 26, 2);
  scene->Update(0, OnBeat(1) + 33);
  EXPECT_NEAR(corner()[0], 51, 2) << "then by 0.2";
  GLint program = -1, framebuffer = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(framebuffer, 0);
  scene->Update(0, OnBeat(1) + 150);
  EXPECT_EQ(corner(), (Rgba{0, 0, 0, 255})) << "the flash is over";
  scene->Update(0, OnBeat(2));
  EXPECT_EQ(corner(), (Rgba{0, 0, 0, 255})) << "count 3: no flash";
}

TEST_F(CreditsTest, AMissingFlashProgramFontOrZombieIsReportedByName) {
  auto font = Utils::SharedData::GetFont("impact");
  EXPECT_THROW(Credits("credits", nullptr, zombie), std::invalid_argument);
  EXPECT_THROW(Credits("credits", font, nullptr), std::invalid_argument);
  Utils::SharedData::Init();  // a registry without the flash program
  try {
    Credits scene("credits", font, zombie);
    FAIL() << "built without its flash program";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"blink_screen\""), std::string::npos) << e.what();
  }
}

}  // namespace
