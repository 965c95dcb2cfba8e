// The swarm: objects that move by their steps (the dead too), turn only when
// they have an angle, ignore indices outside the swarm, and are drawn where
// they are, textured, while alive.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "effects/Swarm.h"
#include "support/EffectFixtures.h"
#include "support/GLContext.h"
#include "support/TextureProbe.h"
#include "toolkit/Texture.h"

namespace {

using Effects::Swarm;
using TestSupport::NearMatrix;
using SwarmTest = TestSupport::MeshEffectTest;

// The swarm has three objects, indices 0 to 2; object 1 is killed before any update.
TEST_F(SwarmTest, DeadObjectsKeepMovingButAreNotDrawn) {
  Swarm swarm(5, 3, mesh);
  swarm.Load("");
  swarm.SetObjectData(0, {0, 0, 0}, {1, 0, 0});
  swarm.SetObjectData(1, {0, 1, 0}, {0, 0, 2});
  swarm.SetObjectData(2, {0, 2, 0}, {0, -1, 0});
  swarm.Kill(1);
  // Positions grow by exactly one direction step per update, whatever the time passed: (0, 1, 0)
  // plus 3 × (0, 0, 2) gives (0, 1, 6).
  for (int u = 0; u < 3; ++u) swarm.Update("egg", 0, 100 * u);
  EXPECT_EQ(swarm.GetPosition(0), glm::vec3(3, 0, 0));
  EXPECT_EQ(swarm.GetPosition(1), glm::vec3(0, 1, 6)) << "a dead object still moves";
  EXPECT_EQ(swarm.GetPosition(2), glm::vec3(0, -1, 0));
  EXPECT_FALSE(swarm.GetObjectData(1)->IsAlive());

  swarm.Render();
  // Draws are recorded in index order, each as the object's translation.
  ASSERT_EQ(mesh->draws.size(), 2u) << "the dead one is not drawn";
  EXPECT_TRUE(NearMatrix(mesh->draws[0], glm::translate(glm::mat4(1), {3, 0, 0})));
  EXPECT_TRUE(NearMatrix(mesh->draws[1], glm::translate(glm::mat4(1), {0, -1, 0})));
}

TEST_F(SwarmTest, ObjectsTurnOnlyWhenTheyHaveAnAngle) {
  struct Case {
    const char* what;
    float angle, inc_rotation;
    int updates;
    float drawn_angle;  // about the object's axis (0, 0, 1)
  };
  const Case cases[] = {
      {"angle 0: a plain translation", 0, 0, 3, 0},
      {"without increment the angle stays as set", 30, 0, 3, 30},
      {"the increment adds up every update", 30, 10, 3, 60},
      {"an angle of 0 turns once incremented", 0, 5, 2, 10},
  };
  // Each case uses a new single-object swarm; the angle grows by the increment on every update, so
  // 30 + 3 × 10 = 60 and 0 + 2 × 5 = 10.
  for (const Case& c : cases) {
    mesh->draws.clear();
    Swarm swarm(5, 1, mesh);
    swarm.Load("");
    swarm.SetObjectData(0, {1, 2, 3}, {0, 0, 0}, {0, 0, 1}, c.angle);
    swarm.SetIncRotation(c.inc_rotation);
    for (int u = 0; u < c.updates; ++u) swarm.Update("egg", 0, 100 * u);
    EXPECT_EQ(swarm.GetObjectData(0)->RotAngle(), c.drawn_angle) << c.what;
    swarm.Render();
    ASSERT_EQ(mesh->draws.size(), 1u) << c.what;
    // The expected matrix is the translation to (1, 2, 3) followed by the rotation about the
    // object's own axis (0, 0, 1).
    const glm::mat4 expected =
        glm::rotate(glm::translate(glm::mat4(1), {1, 2, 3}), glm::radians(c.drawn_angle), glm::vec3(0, 0, 1));
    EXPECT_TRUE(NearMatrix(mesh->draws[0], expected)) << c.what;
  }
}

TEST_F(SwarmTest, IndicesOutsideTheSwarmAndUnsetEntriesAreIgnored) {
  Swarm swarm(5, 2, mesh);
  swarm.Load("");
  swarm.SetObjectData(0, {1, 1, 1}, {1, 0, 0});
  // Indices -1, 2 and 1000 fall outside a two-object swarm; every setter ignores them, GetPosition
  // gives the zero vector and GetObjectData gives null.
  for (int i : {-1, 2, 1000}) {
    swarm.SetObjectData(i, {9, 9, 9}, {9, 9, 9});
    swarm.SetObjectData(i, {9, 9, 9}, {9, 9, 9}, {1, 0, 0});
    swarm.SetObjectData(i, {9, 9, 9}, {9, 9, 9}, {1, 0, 0}, 45);
    swarm.UpdateDirection(i, {9, 9, 9});
    swarm.UpdatePosition(i, {9, 9, 9});
    swarm.Kill(i);
    EXPECT_EQ(swarm.GetPosition(i), glm::vec3(0)) << "index " << i;
    EXPECT_EQ(swarm.GetObjectData(i), nullptr) << "index " << i;
  }
  // Entry 1 was never set: no object there to move, draw or ask about.
  swarm.UpdatePosition(1, {5, 5, 5});
  EXPECT_EQ(swarm.GetObjectData(1), nullptr);
  EXPECT_EQ(swarm.GetPosition(1), glm::vec3(0));
  swarm.Update("egg", 0, 0);
  swarm.Render();
  // Only object 0 moves, by its (1, 0, 0), and only it is drawn.
  EXPECT_EQ(swarm.GetPosition(0), glm::vec3(2, 1, 1));
  EXPECT_EQ(mesh->draws.size(), 1u);
}

TEST_F(SwarmTest, WithoutMeshThereAreNoObjects) {
  // Without a mesh, Load leaves the swarm unloaded and SetObjectData keeps nothing, so Update and
  // Render have no object to handle.
  Swarm swarm(5, 4);
  swarm.Load("");
  EXPECT_FALSE(swarm.IsLoaded());
  swarm.SetObjectData(0, {1, 1, 1}, {1, 0, 0});
  EXPECT_EQ(swarm.GetObjectData(0), nullptr);
  swarm.Update("egg", 0, 0);
  swarm.Render();  // draws and moves nothing

  // A second Load once the table exists keeps the objects set in between.
  Swarm loaded(6, 2, mesh);
  loaded.Load("");
  loaded.SetObjectData(1, {1, 2, 3}, {0, 0, 0});
  loaded.Load("");
  EXPECT_EQ(loaded.GetPosition(1), glm::vec3(1, 2, 3));
}

// The file holds one triangle, so the mesh has three points in the same layout as the test mesh.
TEST_F(SwarmTest, LoadReadsTheMeshFromAFile) {
  TestSupport::ScratchDir dir;
  const std::string file = (dir / "square.obj").string();
  std::ofstream(file) << "v -0.1 0 -0.1\nv 0.1 0 -0.1\nv 0.1 0 0.1\nvt 0 0\nvn 0 1 0\nf 1/1/1 2/1/1 3/1/1\n";
  Swarm swarm(5, 1);
  swarm.Load(file);
  ASSERT_TRUE(swarm.IsLoaded());
  ASSERT_NE(swarm.GetVBO(), nullptr);
  EXPECT_EQ(swarm.GetVBO()->NumPoints(), 3);
  EXPECT_EQ(swarm.GetVBO()->LayoutType(), "V3N3T2");
}

TEST_F(SwarmTest, AMeshFromAFileMustBeMadeOfTheTrianglesItIsDrawnAs) {
  TestSupport::ScratchDir dir;
  const std::string file = (dir / "square.obj").string();
  std::ofstream(file) << "v -0.1 0 -0.1\nv 0.1 0 -0.1\nv 0.1 0 0.1\nv -0.1 0 0.1\nvt 0 0\nvn 0 1 0\n"
                         "f 1/1/1 2/1/1 3/1/1 4/1/1\n";
  Swarm swarm(5, 1);
  testing::internal::CaptureStderr();
  swarm.Load(file);
  // The four-corner face is the seventh line of the file (four v lines, then vt, vn and f), which
  // is the line the message names.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), file + ":7: expected 3 corners (drawn as triangles), found 4\n");
  ASSERT_NE(swarm.GetVBO(), nullptr);
  // After the error the mesh object exists but holds no points.
  EXPECT_EQ(swarm.GetVBO()->NumPoints(), 0);
}

TEST_F(SwarmTest, LivingObjectsAreDrawnTexturedWhereTheyAre) {
  // A red texture with mipmaps, as the shared giraffe texture has them.
  Utils::PixelArray red(2, 2);
  // For each of the four texels, i / 2 and i % 2 pick the cell, and red and alpha are set to 255.
  for (int i = 0; i < 4; ++i) red.At(i / 2, i % 2, 0) = red.At(i / 2, i % 2, 3) = 255;
  auto tex = std::make_shared<Utils::Texture>(red, GL_TEXTURE0);
  // The mipmaps are generated before Unbind, on the texture bound at that point.
  glGenerateMipmap(GL_TEXTURE_2D);
  tex->Unbind();
  glEnable(GL_TEXTURE_2D);
  const float view = 1.0f;
  TestSupport::LoadTopDownView(view);

  Swarm swarm(5, 2, tex, mesh);
  swarm.Load("");
  swarm.SetObjectData(0, {-0.5f, 0, 0.25f}, {0, 0, 0});
  swarm.SetObjectData(1, {0.5f, 0, -0.25f}, {0, 0, 0});
  swarm.Kill(1);
  swarm.Render();

  const glm::ivec2 alive = TestSupport::TopDownPixel(view, -0.5f, 0.25f);
  const glm::ivec2 dead = TestSupport::TopDownPixel(view, 0.5f, -0.25f);
  EXPECT_TRUE(TestSupport::NearRgba(ReadPixel(alive.x, alive.y), {255, 0, 0, 255}))
      << "textured in red, so the trilinear filter found its mipmaps";
  // The dead object's spot keeps the cleared colour, fully transparent black.
  EXPECT_TRUE(TestSupport::NearRgba(ReadPixel(dead.x, dead.y), {0, 0, 0, 0}));
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0) << "the texture is unbound after drawing";
  tex->Bind();
  GLint min_filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  EXPECT_EQ(min_filter, GL_LINEAR_MIPMAP_LINEAR);
  tex->Unbind();
}

TEST_F(SwarmTest, CleanUpDeletesTextureAndMeshOnce) {
  auto tex = TestSupport::WhiteTexture();
  Swarm swarm(5, 1, tex, mesh);
  swarm.Load("");
  const GLuint buffer = mesh->BufferIds().at(0);
  swarm.CleanUp();
  EXPECT_FALSE(glIsTexture(tex->Id()));
  EXPECT_FALSE(glIsBuffer(buffer));
  // A second CleanUp runs without error, and the swarm no longer holds a texture afterwards.
  swarm.CleanUp();
  EXPECT_EQ(swarm.Tex(), nullptr);
}

}  // namespace
