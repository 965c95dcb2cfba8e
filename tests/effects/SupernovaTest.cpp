// The supernova on a real GL: a white sprite texture for the disc and, as the
// registry's small giraffe, a white square facing the viewer that counts its
// draws. The cues and the actor's clock drive the tilt, the deceleration, the
// herd, the depth view and the shift to the leader alone.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/Supernova.h"
#include "support/EffectFixtures.h"
#include "toolkit/SharedData.h"
#include "toolkit/Texture.h"

namespace {

using Effects::Supernova;

// A white 2 x 2 square in the x-y plane about the origin, facing +z (the
// camera), that counts how often it is drawn.
class FacingSquare : public VBO::VertexBufferObjectSep {
 public:
  // The mesh data is given attribute by attribute: twelve floats for the four corner positions,
  // twelve for four normals that all point along +z, then eight texture coordinates.
  FacingSquare() : VertexBufferObjectSep("V3N3T2", GL_STATIC_DRAW) {
    auto data = std::make_shared<std::vector<float>>(std::vector<float>{
        -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0,  // positions
        0,  0,  1, 0, 0,  1, 0, 0, 1, 0,  0, 1,  // normals
        0,  0,  1, 0, 1,  1, 0, 1});             // texture coordinates
    // Indices 0-1-2 and 0-2-3 split the square into two triangles that share the diagonal from
    // corner 0 to corner 2.
    BufferMeshData(data, std::make_shared<std::vector<std::uint16_t>>(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
  }
  // Each call is counted before drawing through the base class; tests set draws to 0 before a
  // frame, so the count is per frame (40 for the whole herd, 1 for the leader alone).
  void Render(GLenum mode) override {
    ++draws;
    VertexBufferObjectSep::Render(mode);
  }
  int draws = 0;
};

constexpr std::int64_t first_update_ms = 53300;  // show time of the first update

class SupernovaTest : public TestSupport::EffectTest {
 protected:
  // The texture and the "giraffsmall" mesh are registered before the Supernova is built and
  // loaded, so the herd draws through herd_mesh and the draw counts below see it.
  void SetUp() override {
    EffectTest::SetUp();
    Utils::SharedData::Init();
    auto giraff = TestSupport::WhiteTexture();
    Utils::SharedData::AddTexture("giraff", giraff);
    herd_mesh = std::make_shared<FacingSquare>();
    Utils::SharedData::AddVBO("giraffsmall", herd_mesh);
    TestSupport::LoadShowProjection();
    glEnable(GL_DEPTH_TEST);  // as the window leaves them
    glEnable(GL_TEXTURE_2D);
    // The second argument is the particle count, as the first test's size of 2000 shows.
    nova = std::make_unique<Supernova>(3, 2000, TestSupport::WhiteTexture());
    nova->Load("");
  }
  // Init empties the shared registry again so the next test starts without this test's texture and
  // mesh; lights 1 and 2 are switched off so no lighting carries over.
  void TearDown() override {
    nova->CleanUp();
    Utils::SharedData::Init();
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT2);
    EffectTest::TearDown();
  }

  // Updates at 30 per second; the clock is the actor's own from its first one.
  static std::int64_t UpdateTime(int k) { return std::llround(k * 1000.0 / 30.0); }
  // Step passes the show time, which is first_update_ms plus the actor's clock for this update,
  // then advances the counter; the fourth Step (updates 3) passes 53300 + 100.
  void Step(std::int32_t cue) { nova->Update("nova", cue, first_update_ms + UpdateTime(updates++)); }
  void Steps(std::int32_t cue, int n) {
    for (int i = 0; i < n; ++i) Step(cue);
  }
  // Cue 0 up to and including the update at `t` ms of the actor's clock.
  void CueZeroUntil(std::int64_t t) {
    while (UpdateTime(updates) <= t) Step(0);
  }
  // Each frame is drawn as the scene draws it: both buffers cleared and the model-view reset, then
  // the RGBA pixels are read back.
  std::vector<std::uint8_t> Frame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    nova->Render();
    return ReadPixels();
  }
  // Pixels with clearly more blue than green: the purple disc.
  static int Purple(const std::vector<std::uint8_t>& px) {
    // px holds 4 bytes per pixel; the disc colour (102, 51, 153) counts because 153 > 51 + 20,
    // while grey or white never does.
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4)
      if (px[i + 2] > px[i + 1] + 20) ++n;
    return n;
  }
  const Effects::Swarm& Herd() const { return *nova->GiraffeSwarm(); }

  std::shared_ptr<FacingSquare> herd_mesh;
  std::unique_ptr<Supernova> nova;
  // The update counter is also the actor's clock through UpdateTime, so a test that builds a new
  // Supernova sets it back to 0.
  int updates = 0;
};

// ---------------------------------------------------------------- Load

TEST_F(SupernovaTest, TheDiscStartsAsAThinPurpleBurstFromTheCentre) {
  // Every particle starts at the origin in the same colour; a y spread far below the x and z
  // spreads keeps the burst a thin disc.
  ASSERT_EQ(nova->GetParticleData().size(), 2000u);
  int still = 0;
  for (size_t i = 0; i < nova->GetParticleData().size(); ++i) {
    const auto& data = nova->GetParticleData()[i];
    EXPECT_EQ(nova->Particles()[i].Position, glm::vec3(0.0f)) << i;
    EXPECT_EQ(nova->Particles()[i].Color, glm::vec4(0.4f, 0.2f, 0.6f, 0.3f)) << i;
    EXPECT_LT(std::abs(data.Dir().x), 0.1f) << i;
    EXPECT_LT(std::abs(data.Dir().y), 0.00016f) << i;
    EXPECT_LT(std::abs(data.Dir().z), 0.04f) << i;
    EXPECT_LT(std::abs(data.Life()), 10.0f) << i;
    if (data.Life() <= 0.05f) ++still;
  }
  // A life of at most 0.05 marks a particle that stays at the centre, expected for about 1000 of
  // the 2000, give or take 150.
  EXPECT_NEAR(still, 1000, 150) << "about half stay at the centre";
  EXPECT_EQ(nova->PointSize(), 15.0f);
  EXPECT_EQ(nova->Aging(), 0.05f);
}

// All 40 objects wait at z -30, turn about the y axis and have no backward z direction.
TEST_F(SupernovaTest, TheHerdStartsBehindTheDiscLeaderFirstFannedOutAndTurned) {
  ASSERT_NE(nova->GiraffeSwarm(), nullptr);
  ASSERT_EQ(Herd().NumObjects(), 40);
  EXPECT_EQ(Herd().IncRotation(), 5.0f);
  for (int i = 0; i < 40; ++i) {
    ASSERT_NE(Herd().GetObjectData(i), nullptr) << i;
    EXPECT_EQ(Herd().GetPosition(i), glm::vec3(0, 0, -30)) << i;
    EXPECT_EQ(Herd().GetObjectData(i)->RotAxis(), glm::vec3(0, 1, 0)) << i;
    EXPECT_GE(Herd().GetObjectData(i)->Dir().z, 0.0f) << i << ": all fly towards the camera";
  }
  struct Case {
    int i;
    glm::vec3 dir;
    float angle;
  };
  // The expected angles follow 4.5·i·(i−1): 9, 27 and 54 for objects 2 to 4, 405 for 10 and 1710
  // for 20; an all-zero dir marks a case where only the angle is checked.
  for (const Case& c : {Case{0, {0, 0, 0.25f}, 0}, Case{1, {}, 0}, Case{2, {}, 9}, Case{3, {}, 27}, Case{4, {}, 54},
                        Case{10, {0.01f, 0.014781f, 0.333333f}, 405}, Case{20, {-0.05f, 0.009255f, 0.0f}, 1710}}) {
    const Effects::Bee& bee = *Herd().GetObjectData(c.i);
    EXPECT_NEAR(bee.RotAngle(), c.angle, 1e-3) << "object " << c.i;
    if (c.dir == glm::vec3()) continue;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(bee.Dir()[k], c.dir[k], 1e-6) << "object " << c.i << " axis " << k;
  }
}

// ---------------------------------------------------------------- cue 0 and 1

TEST_F(SupernovaTest, TheHerdWaitsUnseenInCueZeroAndSetsOffWithCueOne) {
  // The angle is saved to show that 90 updates of cue 0 (three seconds) neither move nor turn
  // anything.
  const float angle_10 = Herd().GetObjectData(10)->RotAngle();
  Steps(0, 90);
  Frame();
  EXPECT_EQ(herd_mesh->draws, 0) << "not drawn in cue 0";
  for (int i : {0, 10, 39}) EXPECT_EQ(Herd().GetPosition(i), glm::vec3(0, 0, -30)) << i;
  EXPECT_EQ(Herd().GetObjectData(0)->RotAngle(), 0.0f);
  EXPECT_EQ(Herd().GetObjectData(10)->RotAngle(), angle_10);

  // The leader moves by its dir.z of 0.25, from -30 to -29.75, and turns by the swarm's increment
  // of 5.
  Step(1);
  EXPECT_NEAR(Herd().GetPosition(0).z, -29.75f, 1e-5) << "the first move comes with the first cue 1";
  EXPECT_EQ(Herd().GetObjectData(0)->RotAngle(), 5.0f);
  Frame();
  EXPECT_EQ(herd_mesh->draws, 40);
}

// Each case builds a fresh 10-particle nova and restarts the clock; the tilt grows 0.7 per cue 0
// update after 2000 ms. Cue 1 does not add to it, and it stops at the first step past 95: 135 ×
// 0.7 = 94.5, 136 × 0.7 = 95.2.
TEST_F(SupernovaTest, TheTiltGrowsFromTwoSecondsInCueZeroOnlyAndStopsAt95) {
  struct Case {
    const char* what;
    std::int64_t cue_one_at;  // ms of the actor's clock
    float tilt;
  };
  // Updates land on 0, 33, 67, 100, ... ms; 2000 is one, so the first step
  // comes at 2033 ms. By 3000 ms that is 29 steps.
  for (const Case& c : {Case{"cue 1 before 2 s", 1000, 0.0f}, Case{"cue 1 at 3 s", 3000, 29 * 0.7f},
                        Case{"cue 0 for long", 20000, 136 * 0.7f}}) {
    nova = std::make_unique<Supernova>(3, 10, TestSupport::WhiteTexture());
    nova->Load("");
    updates = 0;
    while (UpdateTime(updates) < c.cue_one_at) Step(0);
    Steps(1, 60);
    EXPECT_NEAR(nova->RotAngle(), c.tilt, 1e-3) << c.what;
    nova->CleanUp();
  }
}

// CueZeroUntil(3000) runs updates 0 to 90; none slows the burst yet.
TEST_F(SupernovaTest, TheBurstSlowsDownFor140UpdatesFromThreeSeconds) {
  const glm::vec3 start_dir = nova->GetParticleData()[7].Dir();
  CueZeroUntil(3000);
  EXPECT_EQ(nova->SpeedDecreased(), 0);
  EXPECT_EQ(nova->GetParticleData()[7].Dir(), start_dir);
  // The count rises by one per update regardless of the cue until it reaches 140, where SlowDown
  // turns true and counting stops.
  Steps(0, 139);
  EXPECT_EQ(nova->SpeedDecreased(), 139);
  EXPECT_FALSE(nova->SlowDown());
  Step(1);
  EXPECT_EQ(nova->SpeedDecreased(), 140);
  EXPECT_TRUE(nova->SlowDown());
  Steps(1, 30);
  EXPECT_EQ(nova->SpeedDecreased(), 140);
  // Each of the 140 slowing steps divides the direction by 1.01, about a factor of 4.03 in all.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(nova->GetParticleData()[7].Dir()[k], start_dir[k] / std::pow(1.01f, 140.0f), 1e-6) << k;
}

// ---------------------------------------------------------------- cue 2

TEST_F(SupernovaTest, FourteenFramesOfCueTwoShowTheDepthBufferOnceInTheShow) {
  Steps(0, 30);
  // 100 steps of 0.25 from -30 bring the leader to -5.
  Steps(1, 100);  // the leader at z -5
  std::vector<bool> depth;
  for (int i = 0; i < 20; ++i) {
    Step(2);
    depth.push_back(nova->ShiftToDepth());
  }
  // Only the first 14 updates of the first cue 2 period show depth; a later cue 2 period shows
  // none.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(depth[i], i < 14) << "update " << i << " of cue 2";
  Steps(1, 5);
  for (int i = 0; i < 20; ++i) {
    Step(2);
    ASSERT_FALSE(nova->ShiftToDepth()) << "cue 2 again";
  }
  EXPECT_EQ(nova->DepthFrames(), 15);
}

TEST_F(SupernovaTest, ACueTwoShorterThanTheDepthViewEndsItWithTheCue) {
  Steps(0, 30);
  Steps(1, 30);
  // Five updates of cue 2 are fewer than the 14 of the depth view, so the view is still on when
  // cue 3 arrives.
  Steps(2, 5);
  EXPECT_TRUE(nova->ShiftToDepth());
  Step(3);
  EXPECT_FALSE(nova->ShiftToDepth()) << "cue 3 is drawn as itself, not through the depth view";
  Steps(3, 30);
  EXPECT_FALSE(nova->ShiftToDepth());
}

TEST_F(SupernovaTest, TheDepthViewClearsTheScreenAndShowsTheHerdGreyOnWhite) {
  Steps(0, 30);
  Steps(1, 100);
  const auto lit = Frame();
  EXPECT_GT(Purple(lit), 100) << "the disc in colour before the depth view";
  Step(2);
  ASSERT_TRUE(nova->ShiftToDepth());

  // Something drawn earlier in the frame, in front of everything: cleared.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  // Texturing is off so the rectangle is plain green, then back on as the window leaves it.
  glDisable(GL_TEXTURE_2D);
  glColor3f(0, 1, 0);
  glRectf(-10, -10, 10, 10);
  glColor3f(1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  nova->Render();
  const auto px = ReadPixels();

  int grey = 0, herd = 0, far = 0;
  // A pixel is grey when its three channels are equal, far when its red is 255 (the far plane),
  // and herd when its red is below 240.
  for (size_t i = 0; i < px.size(); i += 4) {
    if (px[i] == px[i + 1] && px[i + 1] == px[i + 2]) ++grey;
    if (px[i] < 240) ++herd;
    if (px[i] == 255) ++far;
  }
  EXPECT_EQ(grey, 1280 * 720) << "every pixel grey: the depth picture alone";
  EXPECT_GT(far, 1280 * 720 / 2) << "where nothing was drawn: the far plane, white";
  EXPECT_GT(herd, 5000) << "the herd nearer, darker";
  EXPECT_EQ(Purple(px), 0) << "the disc writes no depth, so it is not in the picture";
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "left on for the actors after the disc, as the show has it";
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

TEST_F(SupernovaTest, TheLeaderChargesAtHalfAUnitAndStopsPastSixAndAHalf) {
  Steps(0, 30);
  Steps(1, 100);
  EXPECT_NEAR(Herd().GetPosition(0).z, -5.0f, 1e-3);
  // After -5, each cue 2 update adds 0.5: 23 updates give 6.5, a 24th gives 7.0, and then the
  // leader no longer moves.
  Steps(2, 23);  // -5 + 23 x 0.5 = 6.5: not past it yet
  EXPECT_NEAR(Herd().GetPosition(0).z, 6.5f, 1e-3);
  Steps(2, 1);
  EXPECT_NEAR(Herd().GetPosition(0).z, 7.0f, 1e-3);
  Steps(2, 20);
  EXPECT_NEAR(Herd().GetPosition(0).z, 7.0f, 1e-3) << "stopped";
}

// ---------------------------------------------------------------- cue 3

TEST_F(SupernovaTest, CueThreeLeavesTheLeaderAloneUnlitAndSnapsItSideOn) {
  Steps(0, 30);
  Steps(1, 100);
  Steps(2, 40);
  EXPECT_GT(Purple(Frame()), 100);
  const float before = Herd().GetObjectData(0)->RotAngle();  // 5 per update since cue 1

  // The first update of cue 3 drops the disc and kills every object except the leader.
  Step(3);
  EXPECT_TRUE(nova->ShiftScene()) << "the disc goes in the first update of cue 3";
  EXPECT_TRUE(Herd().GetObjectData(0)->IsAlive());
  for (int i = 1; i < 40; ++i) EXPECT_FALSE(Herd().GetObjectData(i)->IsAlive()) << i;
  herd_mesh->draws = 0;
  const auto px = Frame();
  EXPECT_EQ(herd_mesh->draws, 1) << "only the leader";
  EXPECT_EQ(Purple(px), 0) << "no disc";
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

  // The leader turns on by 5 until its angle passes 87..93, then stays at 90.
  float angle = Herd().GetObjectData(0)->RotAngle();
  int steps = 0;
  // The loop stops once the increment has dropped to zero, or after 100 updates so that a leader
  // that never snaps cannot hang the test.
  while (Herd().IncRotation() != 0.0f && steps < 100) {
    Step(3);
    ++steps;
  }
  ASSERT_LT(steps, 100) << "never snapped from " << before;
  EXPECT_EQ(Herd().GetObjectData(0)->RotAngle(), 90.0f);
  // At most 72 steps of 5 degrees, one full turn, may pass before the snap.
  EXPECT_LE(steps, 360 / 5);
  // Neither later cue 3 updates nor cue 4 turn the leader away from 90.
  Steps(3, 50);
  Steps(4, 50);
  EXPECT_EQ(Herd().GetObjectData(0)->RotAngle(), 90.0f) << "from " << angle;
}

TEST_F(SupernovaTest, ANegativeCueDrawsNothing) {
  Steps(0, 60);
  Steps(1, 10);
  // Ten updates of cue 1 put the herd in view first, so the zero count comes from the negative cue
  // and not from the herd still waiting.
  Steps(-1, 5);
  herd_mesh->draws = 0;
  const auto px = Frame();
  EXPECT_EQ(herd_mesh->draws, 0);
  EXPECT_EQ(Purple(px), 0);
}

}  // namespace
