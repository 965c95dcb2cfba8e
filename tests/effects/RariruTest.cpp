// The box room on a real GL with stand-in media: a red logo, green arrow
// sides, a blue lid, a white giraffe texture and a tiny recording mesh for the
// giraffes. Its clock drives the lid, the rising and widening giraffe ring and
// the swinging camera; its drawing leaves a known GL state for the next actor.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "effects/Rariru.h"
#include "show/SharedResources.h"
#include "support/EffectFixtures.h"
#include "support/TextureProbe.h"
#include "toolkit/SharedData.h"
#include "toolkit/Texture.h"

namespace {

using TestSupport::Rgba;

class RariruTest : public TestSupport::MeshEffectTest {
 protected:
  void SetUp() override {
    MeshEffectTest::SetUp();
    std::filesystem::create_directories(dir / "img");
    auto solid = [](Rgba colour) { return [colour](int, int) { return colour; }; };
    TestSupport::WritePng(dir / "img/amazonlogo.png", 4, 4, solid({255, 0, 0, 255}));
    TestSupport::WritePng(dir / "img/amazonpil.png", 4, 4, solid({0, 255, 0, 255}));
    TestSupport::WritePng(dir / "img/amazontopp.png", 4, 4, solid({0, 0, 255, 255}));
    TestSupport::WritePng(dir / "img/smoke.png", 4, 4, solid({128, 128, 128, 128}));
    in_media = std::make_unique<TestSupport::ScopedWorkingDir>(dir / "");

    Utils::SharedData::Init();
    auto giraff = TestSupport::WhiteTexture();
    giraff->Bind();
    glGenerateMipmap(GL_TEXTURE_2D);  // as the shared giraffe texture is made
    giraff->Unbind();
    Utils::SharedData::AddTexture("giraff", giraff);
    Utils::SharedData::AddVBO("giraffsmall", mesh);
    TestSupport::LoadShowProjection();
  }
  void TearDown() override {
    in_media.reset();
    Utils::SharedData::Init();
    MeshEffectTest::TearDown();
  }

  // Loads a room made as the window makes it: id 0, ten giraffes.
  std::unique_ptr<Rariru> LoadedRoom() {
    auto room = std::make_unique<Rariru>(0, 10);
    room->Load("");
    return room;
  }
  // Updates at 30 per second, the first at show time `start`, up to and
  // including the update at `t` ms of the room's own clock.
  void RunUntil(Rariru& room, std::int64_t t) {
    for (; UpdateTime(next_update) <= t; ++next_update) room.Update("rariru", 0, start + UpdateTime(next_update));
  }
  static std::int64_t UpdateTime(int k) { return std::llround(k * 1000.0 / 30.0); }

  TestSupport::ScratchDir dir;
  std::unique_ptr<TestSupport::ScopedWorkingDir> in_media;
  const std::int64_t start = 60000;
  int next_update = 0;
};

// ---------------------------------------------------------------- Load
TEST_F(RariruTest, TheSmokeTakesTheRoomsIdAndTheRoomMovesOnByOne) {
  Rariru room(0, 10);
  EXPECT_EQ(room.Id(), 0);
  EXPECT_FALSE(room.IsLoaded());
  room.Load("");
  EXPECT_TRUE(room.IsLoaded());
  EXPECT_EQ(room.Id(), 1);
  ASSERT_NE(room.SmokeCloud(), nullptr);
  EXPECT_EQ(room.SmokeCloud()->Id(), 0);
  EXPECT_EQ(room.SmokeCloud()->NumParticles(), 3000);

  const auto* smoke = room.SmokeCloud();
  room.Load("");  // the scene's own Load
  EXPECT_EQ(room.Id(), 1) << "a second Load does nothing";
  EXPECT_EQ(room.SmokeCloud(), smoke);
}

TEST_F(RariruTest, TheBoxIsMeasuredFromItsCorners) {
  auto room = LoadedRoom();
  const glm::vec3 floor_centre = room->BoxBottomCenter();
  EXPECT_NEAR(floor_centre.x, 0.0822f, 1e-4);
  EXPECT_NEAR(floor_centre.y, -0.0765f, 1e-4);
  EXPECT_NEAR(floor_centre.z, -0.0609f, 1e-4);
  EXPECT_NEAR(room->LidHinge().y, 1.9235f, 1e-4);
  EXPECT_NEAR(room->LidHinge().z, 0.9391f, 1e-4);
}

TEST_F(RariruTest, MissingSharedMediaAreReportedByName) {
  for (const char* key : {"giraff", "giraffsmall"}) {
    auto giraff = Utils::SharedData::GetTexture("giraff");
    Utils::SharedData::Init();
    if (std::string(key) != "giraff") Utils::SharedData::AddTexture("giraff", giraff);
    Rariru room(0, 10);
    try {
      room.Load("");
      ADD_FAILURE() << "loaded without \"" << key << "\"";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + key + "\""), std::string::npos) << e.what();
    }
    Utils::SharedData::Init();
    Utils::SharedData::AddTexture("giraff", giraff);
    Utils::SharedData::AddVBO("giraffsmall", mesh);
  }
  std::filesystem::remove(dir / "img/amazonpil.png");
  Rariru room(0, 10);
  try {
    room.Load("");
    ADD_FAILURE() << "loaded without the arrow image";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("img/amazonpil.png"), std::string::npos) << e.what();
  }
}

// ---------------------------------------------------------------- Clock
TEST_F(RariruTest, TheLidOpensInFourSecondsWhileTheRingTurns) {
  auto room = LoadedRoom();
  struct Case {
    std::int64_t t;
    float lid, ring;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1000, 25, 40}, Case{2000, 50, 80}, Case{3967, 99.175f, 158.68f},
                        Case{4000, 100, 160}, Case{4033, 100, 161.32f}, Case{20000, 100, 800}}) {
    RunUntil(*room, c.t);
    EXPECT_NEAR(room->LidAngle(), c.lid, 1e-3) << "at " << c.t << " ms";
    EXPECT_NEAR(room->GiraffeRingAngle(), c.ring, 1e-2) << "at " << c.t << " ms";
  }
  EXPECT_EQ(room->LidAngle(), 100.0f) << "exactly open";
}

TEST_F(RariruTest, GiraffesRiseOneAboveTheOtherThenTheRingWidens) {
  auto room = LoadedRoom();
  const auto& ring = *room->Giraffes();
  // Heights (and x) at chosen times of the room's clock; giraffes that have
  // reached 7 stop within one update's rise of it.
  struct Case {
    std::int64_t t;
    const char* what;
    std::function<float(int)> y;
    float x;
  };
  const float stopped = -1;  // in [7, 7 + 1/30)
  const Case cases[] = {
      {3967, "still in the box before 4 s", [](int) { return 0.0f; }, 0},
      {4000, "the lid is open: 0.3 apart 0.2", [](int i) { return 0.3f + 0.2f * i; }, 0},
      {5000, "rising one unit per second", [](int i) { return 1.3f + 0.2f * i; }, 0},
      {8000, "giraffe 0 is above 3: widening", [](int i) { return 4.3f + 0.2f * i; }, 1},
      {10000, "the top ones have stopped at 7", [&](int i) { return i <= 3 ? 6.3f + 0.2f * i : stopped; }, 3},
      {13000, "all stopped", [&](int) { return stopped; }, 6},
      {16000, "the ring stays wide", [&](int) { return stopped; }, -1},
  };
  for (const Case& c : cases) {
    RunUntil(*room, c.t);
    for (int i = 0; i < 10; ++i) {
      const glm::vec3 p = ring.GetPosition(i);
      if (c.y(i) == stopped) {
        EXPECT_GE(p.y, 7.0f) << c.what << ", giraffe " << i;
        EXPECT_LT(p.y, 7.0f + 1.0f / 30.0f) << c.what << ", giraffe " << i;
      } else {
        EXPECT_NEAR(p.y, c.y(i), 1e-4) << c.what << ", giraffe " << i;
      }
      if (c.x < 0) {
        EXPECT_GE(p.x, 6.0f) << c.what << ", giraffe " << i;
        EXPECT_LT(p.x, 6.0f + 1.0f / 30.0f) << c.what << ", giraffe " << i;
      } else {
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.what << ", giraffe " << i;
      }
      EXPECT_EQ(p.z, 0.0f);
    }
  }
}

TEST_F(RariruTest, TheCameraSwingsWithinItsArcAndTurnsEveryFourthBeat) {
  auto room = LoadedRoom();
  float previous = Rariru::camera_start_angle;
  float step = Rariru::camera_step;
  bool reached_low = false, reached_high = false;
  for (int k = 0; k < 1800; ++k) {  // a minute
    const std::int64_t show_time = start + UpdateTime(k);
    room->Update("rariru", 0, show_time);
    const float a = room->CameraAngle();
    ASSERT_GE(a, Rariru::camera_min_angle) << "update " << k;
    ASSERT_LE(a, Rariru::camera_max_angle) << "update " << k;
    const std::int64_t phase = show_time % 1664;
    if (phase >= 815 && phase <= 849) step = -step;  // the fourth-beat window
    const float expected = std::clamp(previous + step, Rariru::camera_min_angle, Rariru::camera_max_angle);
    ASSERT_NEAR(a, expected, 1e-5) << "update " << k << " at show time " << show_time;
    reached_low |= a == Rariru::camera_min_angle;
    reached_high |= a == Rariru::camera_max_angle;
    previous = a;

    // The eye circles the world's vertical axis, not the box: height 10,
    // radius 10, looking 3 above the floor's centre.
    const glm::vec3 eye = room->GetCamera().GetPos();
    ASSERT_NEAR(eye.x, 10 * std::cos(a), 1e-4);
    ASSERT_EQ(eye.y, 10.0f);
    ASSERT_NEAR(eye.z, 10 * std::sin(a), 1e-4);
    ASSERT_EQ(room->GetCamera().GetTarget(), room->BoxBottomCenter() + glm::vec3(0, 3, 0));
  }
  EXPECT_TRUE(reached_low);
  EXPECT_TRUE(reached_high);
}

// ---------------------------------------------------------------- Drawing
TEST_F(RariruTest, DrawingLeavesTheStateTheNextActorDrawsWith) {
  auto room = LoadedRoom();
  RunUntil(*room, 5000);
  struct Case {
    bool blend, depth, cull, lighting, depth_mask;
  };
  for (const Case& c : {Case{false, false, false, false, false}, Case{true, true, true, true, true},
                        Case{true, false, true, false, false}, Case{false, true, false, true, true}}) {
    for (auto [cap, on] : {std::pair{GL_BLEND, c.blend}, {GL_DEPTH_TEST, c.depth}, {GL_CULL_FACE, c.cull},
                           {GL_LIGHTING, c.lighting}, {GL_LIGHT0, true}, {GL_LINE_SMOOTH, false}})
      on ? glEnable(cap) : glDisable(cap);
    glDepthMask(c.depth_mask ? GL_TRUE : GL_FALSE);
    glBlendFunc(GL_ONE, GL_ONE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);

    room->RenderScene(true);

    const std::string what = std::string("from blend ") + (c.blend ? "on" : "off") + ", depth " +
                             (c.depth ? "on" : "off") + ", cull " + (c.cull ? "on" : "off") + ", lighting " +
                             (c.lighting ? "on" : "off") + ", depth mask " + (c.depth_mask ? "on" : "off");
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depth) << what;
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lighting) << what;
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull) << what;
    // These four come back as the smoke found them, not as they were before.
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << what;
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask) << what;
    GLint v = 0;
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA) << what;
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA) << what;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(v, GL_MODULATE) << what;
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0)) << what;
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH)) << what;
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << what;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ(v, 0) << what;
  }
}

// Counts pixels in which one channel clearly leads: red logo, green arrows, blue lid.
struct Colours {
  int red = 0, green = 0, blue = 0;
};
Colours CountColours(const std::vector<std::uint8_t>& pixels) {
  Colours n;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    n.red += r > 40 && r > 2 * (g + b);
    n.green += g > 40 && g > 2 * (r + b);
    n.blue += b > 40 && b > 2 * (r + g);
  }
  return n;
}

TEST_F(RariruTest, TheBoxShowsItsLogoSidesAndLidAndTheLidSwingsOpen) {
  auto room = LoadedRoom();
  glEnable(GL_DEPTH_TEST);  // as the window leaves it
  RunUntil(*room, 0);
  room->Render();
  EXPECT_EQ(mesh->draws.size(), 10u) << "ten giraffes a frame";
  const Colours closed = CountColours(ReadPixels());
  EXPECT_GT(closed.red, 2000) << "the logo on the front";
  EXPECT_GT(closed.green, 2000) << "the arrows on the side";
  EXPECT_GT(closed.blue, 2000) << "the lid on top";

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  RunUntil(*room, 4000);
  room->Render();
  const Colours open = CountColours(ReadPixels());
  EXPECT_GT(open.red, 2000);
  EXPECT_NE(open.blue, closed.blue) << "the lid has moved";
}

// The lid turns 100 degrees about its front edge: open, it stands above the
// front of the box, leaning a little towards the front, and its far edge is
// where the hinge and the angle put it, seen through the room's own camera.
TEST_F(RariruTest, TheOpenLidStandsOnItsFrontEdge) {
  auto room = LoadedRoom();
  glEnable(GL_DEPTH_TEST);  // as the window leaves it
  RunUntil(*room, 4000);
  ASSERT_EQ(room->LidAngle(), 100.0f);
  room->Render();
  const std::vector<std::uint8_t> pixels = ReadPixels();

  // Where a point of the model lands on the screen (pixels from the lower left).
  const Utils::Camera& camera = room->GetCamera();
  const glm::mat4 view = glm::lookAt(camera.GetPos(), camera.GetTarget(), glm::vec3(0, 1, 0));
  const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 1280.0f / 720.0f, 1.0f, 30.0f);
  auto on_screen = [&](const glm::vec3& p) {
    const glm::vec4 clip = projection * view * glm::vec4(p, 1.0f);
    return glm::ivec2(std::lround((clip.x / clip.w + 1) * 640), std::lround((clip.y / clip.w + 1) * 360));
  };
  // Blue leads in the 5 x 5 pixels around a point: the lid's outside.
  auto lid_at = [&](const glm::vec3& p) {
    const glm::ivec2 s = on_screen(p);
    int blue = 0;
    for (int y = s.y - 2; y <= s.y + 2; ++y)
      for (int x = s.x - 2; x <= s.x + 2; ++x) {
        const std::uint8_t* c = &pixels[(static_cast<std::size_t>(y) * 1280 + x) * 4];
        blue += c[2] > 40 && c[2] > 2 * (c[0] + c[1]);
      }
    return blue >= 20;
  };

  // The closed lid runs 2 units from its front edge (the hinge) towards the
  // back; turned about x by 100 degrees that direction points up and a little
  // forward.
  const glm::vec3 hinge = room->LidHinge();
  const glm::vec3 across = glm::vec3(glm::rotate(glm::mat4(1.0f), glm::radians(100.0f), glm::vec3(1, 0, 0)) *
                                     glm::vec4(0.0f, 0.0f, -2.0f, 0.0f));
  EXPECT_GT(across.y, 1.9f);
  for (float along : {0.25f, 0.5f, 0.85f})
    EXPECT_TRUE(lid_at(hinge + along * across)) << "no lid " << along << " of the way up from the hinge";
  for (float along : {1.15f, 1.4f})
    EXPECT_FALSE(lid_at(hinge + along * across)) << "lid beyond its far edge, " << along << " of its length up";
}

TEST_F(RariruTest, TheFlagDoesNotChangeWhatIsDrawn) {
  auto room = LoadedRoom();
  RunUntil(*room, 7000);
  auto frame = [&](bool draw_room) {
    TestSupport::ResetEffectState();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    room->RenderScene(draw_room);
    return ReadPixels();
  };
  // The very first frame differs from later ones: the giraffes' material
  // brings a specular part that the box's material leaves as it finds it.
  frame(true);
  const auto with_room = frame(true);
  EXPECT_EQ(frame(false), with_room);
  EXPECT_GT(CountColours(with_room).red, 0);
}

TEST_F(RariruTest, CleanUpReleasesTheRoomsTexturesAndTheSharedMedia) {
  auto room = LoadedRoom();
  const GLuint giraff = Utils::SharedData::GetTexture("giraff")->Id();
  const GLuint mesh_buffer = mesh->BufferIds().at(0);
  room->CleanUp();
  EXPECT_FALSE(glIsTexture(giraff));
  EXPECT_FALSE(glIsBuffer(mesh_buffer));
  room->CleanUp();
  room->Render();  // nothing left to draw with: draws nothing
  room->Update("rariru", 0, 0);
}

// With the show's own pictures and giraffe mesh: a closed box at first, then
// giraffes and smoke high above it.
TEST_F(RariruTest, WithTheShowsMediaTheRingAndSmokeRiseAboveTheBox) {
  in_media.reset();
  TestSupport::ScopedWorkingDir run(KETTLE_RUN_DIR);
  StarterKit::LoadSharedResources();
  auto room = LoadedRoom();
  // Lit pixels in the top third of the window, above the box.
  auto lit_above_box = [&] {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    room->Render();
    const auto pixels = ReadPixels();
    int lit = 0;
    for (std::size_t i = 4 * 1280 * 480; i < pixels.size(); i += 4) lit += pixels[i] + pixels[i + 1] > 60;
    return lit;
  };
  RunUntil(*room, 0);
  EXPECT_EQ(lit_above_box(), 0) << "the box is closed";
  RunUntil(*room, 15000);
  EXPECT_GT(lit_above_box(), 10000) << "ten giraffes and the smoke column";
}

}  // namespace
