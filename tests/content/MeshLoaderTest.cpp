// The three meshes through the show's own planar loader, as the giraffes,
// the herd and the tunnel load them: every position becomes exactly one
// vertex (one texture coordinate per position, so the loader adds no
// duplicates), every slot is filled, and the loaded buffer draws.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "content/MeshTestFiles.h"
#include "support/GLContext.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace {

struct LoadCase {
  const char* file;
  GLenum mode;     // how the show draws it
  float distance;  // from the eye, so the mesh fills a fair part of the picture
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.file; }

class MeshLoader : public TestSupport::GLTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(MeshLoader, LoadsEveryPositionAsOneFilledVertexAndDraws) {
  const std::string path = std::string(KETTLE_RUN_DIR) + "/" + GetParam().file;
  const MeshTest::ObjMesh file = MeshTest::ReadObj(path);
  ASSERT_TRUE(file.problems.empty()) << file.problems.front();

  VBO::VertexBufferObjectSep vbo("V3N3T2", GL_STATIC_DRAW);
  vbo.LoadFromFile(path, true);
  const size_t n = file.positions.size();
  ASSERT_EQ(static_cast<size_t>(vbo.NumPoints()), n) << "the loader added or lost vertices";
  ASSERT_TRUE(vbo.Vertices() && vbo.Indices());
  const std::vector<float>& v = *vbo.Vertices();
  ASSERT_EQ(v.size(), 8 * n);
  EXPECT_EQ(std::count(v.begin(), v.end(), 9999.0f), 0) << "a slot no corner filled";

  size_t corner = 0;
  for (const auto& face : file.faces)
    for (const MeshTest::Corner& c : face) {
      ASSERT_LT(corner, vbo.Indices()->size());
      const std::uint16_t i = (*vbo.Indices())[corner++];
      ASSERT_EQ(glm::vec3(v[3 * i], v[3 * i + 1], v[3 * i + 2]), file.Position(c)) << "corner " << corner;
      ASSERT_EQ(glm::vec2(v[6 * n + 2 * i], v[6 * n + 2 * i + 1]), file.TexCoord(c)) << "corner " << corner;
    }
  EXPECT_EQ(corner, vbo.Indices()->size());

  // Drawn unlit in white (the tunnel seen from its axis), the mesh must
  // cover part of the picture.
  glMatrixMode(GL_PROJECTION);
  glFrustum(-0.736, 0.736, -0.414, 0.414, 1.0, 30.0);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0, 0, -GetParam().distance);
  glColor4f(1, 1, 1, 1);
  vbo.Render(GetParam().mode);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const std::vector<std::uint8_t> px = ReadPixels();
  long lit = 0;
  for (size_t k = 0; k < px.size(); k += 4) lit += px[k] > 0;
  EXPECT_GT(lit, 1000) << "the loaded buffer drew nothing";
  vbo.Delete();
}

INSTANTIATE_TEST_SUITE_P(Meshes, MeshLoader,
                         ::testing::Values(LoadCase{"mesh/giraff.obj", GL_TRIANGLES, 14.0f},
                                           LoadCase{"mesh/giraff_small.obj", GL_TRIANGLES, 2.0f},
                                           LoadCase{"mesh/sylinder3.obj", GL_QUADS, 12.0f}),
                         [](const auto& info) {
                           std::string name = info.param.file + 5;  // past "mesh/"
                           name = name.substr(0, name.find('.'));
                           std::erase(name, '_');
                           return name;
                         });

}  // namespace
