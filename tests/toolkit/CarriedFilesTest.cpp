// The toolkit's readers take carried files as they take files on disk: a
// picture drawn from a carried PNG, a mesh, a text and a shader, each read in
// an empty working folder; a loose file beside them still wins.
#include <gtest/gtest.h>

#include "support/CarriedFiles.h"
#include "support/GLContext.h"
#include "support/ShowRun.h"
#include "support/TextureProbe.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/TextFile.h"
#include "toolkit/Texture.h"
#include "toolkit/vbo/MeshFile.h"

namespace {

using TestSupport::CarriedFiles;
using TestSupport::InEmptyFolder;
using TestSupport::NearRgba;
using TestSupport::Rgba;

// A 2 x 2 picture: red, green over blue, white.
std::string QuadPng() {
  // The PNG is written to a scratch folder and its bytes are returned, so the carried content is a
  // real encoded picture.
  TestSupport::ScratchDir scratch;
  const auto file = scratch / "quad.png";
  TestSupport::WritePng(file, 2, 2, [](int x, int y) {
    const Rgba colours[2][2] = {{Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255}},
                                {Rgba{0, 0, 255, 255}, Rgba{255, 255, 255, 255}}};
    // Indexed as [y][x]: row 0 holds red then green, row 1 holds blue then white.
    return colours[y][x];
  });
  return TestSupport::ReadFile(file);
}

class CarriedFilesTest : public TestSupport::GLTest {
 protected:
  // Every test runs in an empty working folder, so a file is found only through the carried set
  // unless the test writes a loose one.
  InEmptyFolder folder;
};

TEST_F(CarriedFilesTest, APictureIsDrawnFromTheCarriedFile) {
  CarriedFiles carried({{"img/quad.png", QuadPng()}});
  Utils::Texture texture("img/quad.png", GL_TEXTURE0, 0, 0);
  // Nearest filtering makes a sample at a texel's centre return that texel's colour without
  // blending in its neighbours.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The top row at t = 0.
  EXPECT_TRUE(NearRgba(TestSupport::SampleAt(texture.Id(), 0.25f, 0.25f), {255, 0, 0, 255}));
  EXPECT_TRUE(NearRgba(TestSupport::SampleAt(texture.Id(), 0.75f, 0.25f), {0, 255, 0, 255}));
  // v = 0.75 falls in the second row, so the left texel there is blue.
  EXPECT_TRUE(NearRgba(TestSupport::SampleAt(texture.Id(), 0.25f, 0.75f), {0, 0, 255, 255}));
  texture.Delete();
}

TEST_F(CarriedFilesTest, AMeshATextAndAShaderAreReadFromCarriedFilesUnlessALooseOneIsThere) {
  // Three vertices, one normal and one face whose corners use position//normal indices. The text
  // mixes "\r\n" and "\n" line endings.
  CarriedFiles carried({{"mesh/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n"},
                        {"data/lines.txt", "first\r\nsecond\n"},
                        {"data/plain.vert", "#version 150\nin vec4 p;\nvoid main() { gl_Position = p; }\n"}});

  const VBO::MeshFile mesh = VBO::MeshFile::Read("mesh/tri.obj", {});
  EXPECT_EQ(mesh.status, VBO::MeshFile::Status::Read);
  EXPECT_EQ(mesh.positions.size(), 3u);
  EXPECT_EQ(mesh.corners.size(), 3u);

  // Both line endings end a line, and no "\r" is left in the result.
  EXPECT_EQ(Utils::ReadLines("data/lines.txt"), (std::vector<std::string>{"first", "second"}));

  Utils::ShaderProgram program;
  program.LoadFromFile("data/plain.vert", GL_VERTEX_SHADER);
  EXPECT_NE(program.ShaderOf(GL_VERTEX_SHADER), 0u);
  EXPECT_TRUE(program.IsCompiled());
  program.Delete();

  // A loose file written after the carried ones takes over on the next read, so the disk is
  // checked first on every read.
  folder.Write("data/lines.txt", "loose\n");
  EXPECT_EQ(Utils::ReadLines("data/lines.txt"), (std::vector<std::string>{"loose"}));
  folder.Write("mesh/tri.obj", "v 0 0 0\n");
  // A mesh with one vertex and no face has zero corners, which shows the loose file was the one
  // read.
  EXPECT_EQ(VBO::MeshFile::Read("mesh/tri.obj", {}).corners.size(), 0u);
}

TEST_F(CarriedFilesTest, AFileNeitherOnDiskNorCarriedIsMissingAsBefore) {
  CarriedFiles carried({{"img/other.png", QuadPng()}});
  // Standard output is captured to check the exact wording of the not-found message.
  testing::internal::CaptureStdout();
  EXPECT_EQ(VBO::MeshFile::Read("mesh/none.obj", {}).status, VBO::MeshFile::Status::NotFound);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "File mesh/none.obj not found.\n");
  // Each reader keeps its usual way of failing: a missing text gives nullopt, and a missing
  // picture throws.
  EXPECT_EQ(Utils::ReadLines("data/none.txt"), std::nullopt);
  EXPECT_THROW(Utils::Texture("img/none.png", GL_TEXTURE0, 0, 0), std::runtime_error);
}

}  // namespace
