// The egg scene: the beat-driven pulse, the green state and the flight, the
// camera backing away, the flicker windows, and the sign drawn over the
// filter. Real metaballs, a recording giraffe mesh, a stand-in sign holder.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "SignGiraffMedia.h"
#include "effects/EggScene.h"
#include "effects/Metaballs.h"
#include "effects/Swarm.h"
#include "stage/ActorTimer.h"
#include "support/EffectFixtures.h"

namespace {

using Effects::EggScene;

// The sign holder's stand-in: counts its updates and paints a pure red
// square into the lower-left corner of the window, in its own screen frame.
class SignStandIn : public Actor {
 public:
  bool IsLoaded() const override { return true; }
  int Id() const override { return 47; }
  void Update(const std::string&, std::int32_t, std::int64_t time) override { updates.push_back(time); }
  void Render() override {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1280, 0, 720, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 0, 0);
    glRectf(0, 0, 40, 40);
    glColor3f(1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }
  void Load(const std::string&) override {}
  void CleanUp() override {}
  std::vector<std::int64_t> updates;
};

// Off the beat: 416 ms apart, half a period from the beat windows.
constexpr std::int64_t off_beat = ActorTimer::beat_period_ms;

class EggSceneTest : public TestSupport::MeshEffectTest {
 protected:
  void SetUp() override {
    MeshEffectTest::SetUp();
    registry = std::make_unique<TestSupport::StandInRegistry>(dir);
    balls = std::make_shared<Effects::Metaballs>(0);
    swarm = std::make_shared<Effects::Swarm>(1, 5, TestSupport::WhiteTexture(), mesh);
    sign = std::make_shared<SignStandIn>();
    scene.AddActor(balls);
    scene.AddActor(swarm);
    scene.AddActor(sign);
    scene.Load();
  }
  void TearDown() override {
    scene.CleanUp();
    registry.reset();
    MeshEffectTest::TearDown();
  }

  TestSupport::WorkDir dir;
  std::unique_ptr<TestSupport::StandInRegistry> registry;
  std::shared_ptr<Effects::Metaballs> balls;
  std::shared_ptr<Effects::Swarm> swarm;
  std::shared_ptr<SignStandIn> sign;
  EggScene scene{"egg"};
};

TEST_F(EggSceneTest, LoadPlacesFiveGiraffesOnACircleAndSetsTheSwarmUp) {
  for (int i = 0; i < 5; ++i) {
    const Effects::Bee* bee = swarm->GetObjectData(i);
    ASSERT_NE(bee, nullptr) << i;
    const float a = 2 * std::numbers::pi_v<float> * i / 5;
    EXPECT_NEAR(glm::distance(bee->Pos(), glm::vec3(3 * std::cos(a), 0, 1 + std::sin(a))), 0, 1e-5) << i;
    EXPECT_EQ(bee->Dir(), glm::vec3(0)) << i;
    EXPECT_EQ(bee->RotAxis(), glm::vec3(0, 1, 0)) << i;
    EXPECT_EQ(bee->RotAngle(), 3.5f + 40 * i) << i;
  }
  EXPECT_EQ(swarm->IncRotation(), 3.5f);
  ASSERT_TRUE(swarm->Mat().has_value());
  EXPECT_EQ(swarm->Mat()->Ambient(), glm::vec4(0.4f, 0.4f, 0.4f, 1));
  EXPECT_EQ(swarm->Mat()->Diffuse(), glm::vec4(0.8f, 0.8f, 0.8f, 1));
  EXPECT_EQ(swarm->Mat()->Specular(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(swarm->Mat()->Shininess(), 15.0f);

  EggScene without_swarm("egg");
  without_swarm.AddActor(balls);
  without_swarm.AddActor(sign);
  try {
    without_swarm.Load();
    ADD_FAILURE() << "a scene without its swarm loaded";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("swarm with id 1"), std::string::npos) << e.what();
  }
}

TEST_F(EggSceneTest, PulseFollowsTheBeatWithAFloorAndNoCeiling) {
  // Beat k's window is centred on 416 k + 208; 416 k lies between windows.
  auto beat = [](int k) { return std::int64_t{ActorTimer::beat_period_ms} * k; };
  // Off the beat the pulse goes down: the level by 0.003 to its floor of
  // 0.15, red by 0.003 below zero, the circle's centre by 0.02.
  int k = 240;
  for (int u = 0; u < 150; ++u) scene.Update(0, beat(k++));
  EXPECT_FALSE(scene.ZUp());
  EXPECT_EQ(balls->IsoValue(), EggScene::iso_floor);
  EXPECT_NEAR(balls->Color().r, 0.3f - 150 * 0.003f, 1e-4) << "red is not clamped at 0";
  EXPECT_EQ(balls->Color().g, 0.1f);
  EXPECT_NEAR(scene.AddGZ(), -150 * 0.02f, 1e-3);

  // A beat turns it: the level rises by 0.003 with no ceiling, red by 0.01.
  scene.Update(0, beat(k++) + 208);
  for (int u = 1; u < 300; ++u) scene.Update(0, beat(k++));
  EXPECT_TRUE(scene.ZUp());
  EXPECT_NEAR(balls->IsoValue(), 0.15f + 300 * 0.003f, 1e-3);
  EXPECT_NEAR(balls->Color().r, 0.3f - 150 * 0.003f + 300 * 0.01f, 1e-3);

  // A beat window seen by two updates flips twice: the direction holds.
  scene.Update(0, beat(k) + 200);
  EXPECT_FALSE(scene.ZUp()) << "first update in the window";
  scene.Update(0, beat(k) + 216);
  EXPECT_TRUE(scene.ZUp()) << "second update in the same window";
  scene.Update(0, beat(k + 1));
  EXPECT_TRUE(scene.ZUp());
}

TEST_F(EggSceneTest, CueOneTurnsGreenForGoodSendsTheGiraffesOffAndBacksTheCameraAway) {
  std::int64_t t = 200000;
  for (int cue : {0, 2, 3, 0}) scene.Update(cue, t += off_beat);
  EXPECT_FALSE(scene.Green()) << "only cue 1 turns the blobs green";
  EXPECT_EQ(swarm->IncRotation(), 3.5f);

  // Before cue 1 the giraffes circle (the pulse moved the centre by -0.08).
  const float a = static_cast<float>(t - 200000 - off_beat) / 2000;
  EXPECT_NEAR(glm::distance(swarm->GetPosition(0), glm::vec3(-0.08f + 3 * std::cos(a), 0.3f + std::sin(a),
                                                             -0.08f + 1 + std::sin(a))),
              0, 1e-4);

  const glm::vec3 before = swarm->GetPosition(2);
  scene.Update(1, t += off_beat);
  EXPECT_TRUE(scene.Green());
  EXPECT_EQ(swarm->IncRotation(), 1.0f);
  const glm::vec4 green = balls->Color();
  EXPECT_EQ(green, glm::vec4(0.1f, 0.4f, 0.2f - 0.01f, 0.5f)) << "green, then the pulse moves blue";
  EXPECT_NEAR(glm::distance(swarm->GetPosition(2), 1.015f * before), 0, 1e-5);
  EXPECT_NEAR(scene.CameraBackup(), -0.15f, 1e-6);

  for (int u = 1; u < 58; ++u) scene.Update(u % 2 ? 0 : 1, t += off_beat);  // other cues do not turn it back
  EXPECT_TRUE(scene.Green());
  EXPECT_NEAR(scene.CameraBackup(), -8.7f, 1e-3);
  EXPECT_NEAR(glm::distance(swarm->GetPosition(2), std::pow(1.015f, 58.0f) * before), 0, 1e-3);
  EXPECT_NEAR(balls->Color().b, 0.2f - 58 * 0.01f, 1e-4) << "blue moves by 0.01, unclamped";
  for (int u = 0; u < 10; ++u) scene.Update(1, t += off_beat);
  EXPECT_EQ(scene.CameraBackup(), EggScene::camera_backup_floor);

  // Everything is drawn 19 units away: a giraffe's draw carries it.
  mesh->draws.clear();
  scene.Render();
  ASSERT_EQ(mesh->draws.size(), 5u);
  EXPECT_NEAR(mesh->draws[0][3].z, -19.0f + swarm->GetPosition(0).z, 1e-3);
}

TEST_F(EggSceneTest, CueTwoFlickersOnceForOneAndAHalfSeconds) {
  scene.Update(0, 50000);  // scene time 0
  scene.Update(2, 50500);  // the flicker starts at scene time 500
  EXPECT_EQ(scene.DistortTime(), 500);
  struct Case {
    std::int64_t d;
    bool on;
  };
  const Case cases[] = {{0, true},    {299, true},  {300, false},  {699, false}, {700, true},
                        {799, true},  {800, false}, {1299, false}, {1300, true}, {1499, true},
                        {1500, false}, {3000, false}};
  for (const Case& c : cases) {
    scene.Update(2, 50500 + c.d);
    EXPECT_EQ(scene.Distort(), c.on) << "at " << c.d << " ms into the flicker";
  }
  // Another cue stops it; coming back to cue 2 does not start it again.
  scene.Update(0, 53600);
  EXPECT_FALSE(scene.Distort());
  scene.Update(2, 53700);
  EXPECT_FALSE(scene.Distort()) << "the flicker is timed from its first start";
  EXPECT_EQ(scene.DistortTime(), 500);
}

TEST_F(EggSceneTest, CueTwoAtSceneTimeZeroStartsTheFlickerAgainAtTheNextUpdate) {
  scene.Update(2, 70000);
  EXPECT_EQ(scene.DistortTime(), 0);
  EXPECT_TRUE(scene.Distort());
  scene.Update(2, 70033);
  EXPECT_EQ(scene.DistortTime(), 33);
  scene.Update(2, 70033 + 300);
  EXPECT_FALSE(scene.Distort()) << "300 ms after the second start";
}

TEST_F(EggSceneTest, SignHolderIsUpdatedTwiceAndDrawnOverTheFilter) {
  scene.Update(0, 10000);
  EXPECT_EQ(sign->updates, (std::vector<std::int64_t>{10000, 10000}));

  TestSupport::LoadShowProjection();
  auto frame = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    scene.Render();
    return std::make_pair(ReadPixel(640, 360), ReadPixel(20, 20));
  };
  auto [blob, corner] = frame();
  EXPECT_NE(blob[0], blob[1]) << "the blobs in colour";
  EXPECT_EQ(corner, (std::array<std::uint8_t, 4>{255, 0, 0, 255}));

  scene.Update(2, 10100);
  ASSERT_TRUE(scene.Distort());
  std::tie(blob, corner) = frame();
  EXPECT_EQ(blob[0], blob[1]) << "the blobs through the grey filter";
  EXPECT_EQ(blob[1], blob[2]);
  EXPECT_EQ(corner, (std::array<std::uint8_t, 4>{255, 0, 0, 255})) << "the sign is drawn after the filter";
}

}  // namespace
