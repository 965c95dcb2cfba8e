// The three mesh files as the show's loader will meet them: the exact text
// format, the 16-bit limits, faces of the right kind, unit normals that agree
// with the winding, closed skins, and the same bytes from every run of the
// generator.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "content/MeshTestFiles.h"

namespace {

std::string RunFile(const std::string& name) { return std::string(KETTLE_RUN_DIR) + "/" + name; }

struct MeshCase {
  const char* file;
  size_t corners;      // triangles for the giraffes, quads for the tube
  size_t max_positions;
  bool closed;         // every edge shared by two faces (the tube is open at both mouths)
};

const MeshCase meshes[] = {
    {"mesh/giraff.obj", 3, 21846, true},
    {"mesh/giraff_small.obj", 3, 2000, true},  // low polygon: forty are drawn at once
    {"mesh/sylinder3.obj", 4, 21846, false},
};

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.file; }

class MeshFile : public ::testing::TestWithParam<MeshCase> {
 protected:
  void SetUp() override {
    mesh = MeshTest::ReadObj(RunFile(GetParam().file));
    ASSERT_TRUE(mesh.problems.empty()) << mesh.problems.size() << " problems, first: " << mesh.problems.front();
    ASSERT_FALSE(mesh.faces.empty()) << GetParam().file << " has no faces";
  }
  MeshTest::ObjMesh mesh;
};

TEST_P(MeshFile, FitsTheLoadersLimits) {
  EXPECT_LE(mesh.positions.size(), GetParam().max_positions);
  EXPECT_LE(mesh.normals.size(), 21846u) << "normal offsets are held in 16 bits";
  EXPECT_LE(mesh.texcoords.size(), 32768u);
  // The loader adds a vertex for each corner whose u differs from the first
  // u used with its position; all of them must stay addressable by 16-bit indices.
  std::vector<float> first_u(mesh.positions.size(), NAN);
  size_t extra = 0;
  for (const auto& f : mesh.faces)
    for (const MeshTest::Corner& c : f) {
      float& u = first_u[c.p - 1];
      if (std::isnan(u)) u = mesh.TexCoord(c).x;
      else if (u != mesh.TexCoord(c).x) ++extra;
    }
  EXPECT_LE(mesh.positions.size() + extra, 65536u);
}

TEST_P(MeshFile, EveryFaceHasTheRightCornersWithTextureAndNormal) {
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    ASSERT_EQ(mesh.faces[f].size(), GetParam().corners) << "face " << f + 1;
    for (const MeshTest::Corner& c : mesh.faces[f])
      ASSERT_TRUE(c.t != 0 && c.n != 0) << "face " << f + 1 << " has a corner without texture coordinate or normal";
  }
}

TEST_P(MeshFile, EveryPositionIsUsedAndNoFaceIsDegenerate) {
  std::vector<bool> used(mesh.positions.size(), false);
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    const auto& face = mesh.faces[f];
    for (const MeshTest::Corner& c : face) used[c.p - 1] = true;
    const glm::vec3 a = mesh.Position(face[0]), b = mesh.Position(face[1]), c = mesh.Position(face[2]);
    EXPECT_GT(glm::length(glm::cross(b - a, c - a)), 1e-8f) << "face " << f + 1 << " has no area";
  }
  for (size_t p = 0; p < used.size(); ++p) EXPECT_TRUE(used[p]) << "position " << p + 1 << " is never drawn";
}

// Unit normals on the visible side: the winding (counter-clockwise seen from
// the side the normals face) and the normals must agree, or lighting and
// face culling fight each other.
TEST_P(MeshFile, NormalsAreUnitLengthAndAgreeWithTheWinding) {
  for (size_t n = 0; n < mesh.normals.size(); ++n)
    ASSERT_NEAR(glm::length(mesh.normals[n]), 1.0f, 1e-3f) << "normal " << n + 1;
  size_t disagreeing = 0;
  for (const auto& face : mesh.faces) {
    const glm::vec3 a = mesh.Position(face[0]), b = mesh.Position(face[1]), c = mesh.Position(face[2]);
    glm::vec3 corner_normals(0.0f);
    for (const MeshTest::Corner& k : face) corner_normals += mesh.Normal(k);
    if (glm::dot(glm::cross(b - a, c - a), corner_normals) <= 0.0f) ++disagreeing;
  }
  EXPECT_EQ(disagreeing, 0u) << "faces whose winding disagrees with their normals";
}

// Seams repeat positions (the skin's u runs on past 1), so edges are matched
// by where their ends are, not by their numbers.
TEST_P(MeshFile, SkinIsClosedOrOpenOnlyAtTheTubesMouths) {
  auto key = [](glm::vec3 p) {
    return std::tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
  for (const auto& face : mesh.faces)
    for (size_t k = 0; k < face.size(); ++k) {
      auto a = key(mesh.Position(face[k])), b = key(mesh.Position(face[(k + 1) % face.size()]));
      if (a == b) continue;  // the edges of a cap's tip collapse to a point
      ++edges[std::minmax(a, b)];
    }
  float min_z = 0.0f;
  for (const glm::vec3& p : mesh.positions) min_z = std::min(min_z, p.z);
  for (const auto& [edge, count] : edges) {
    if (count == 2) continue;
    const float z1 = std::get<2>(edge.first) / 1e4f, z2 = std::get<2>(edge.second) / 1e4f;
    const bool at_mouth = !GetParam().closed && count == 1 && z1 == z2 && (z1 == 0.0f || z1 == min_z);
    EXPECT_TRUE(at_mouth) << "edge at z " << z1 << " .. " << z2 << " is used by " << count << " faces";
  }
}

INSTANTIATE_TEST_SUITE_P(Meshes, MeshFile, ::testing::ValuesIn(meshes), [](const auto& info) {
  std::string name = std::filesystem::path(info.param.file).stem().string();
  std::erase(name, '_');
  return name;
});

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The generator sits beside the run tree in the build folder.
TEST(MeshGenerator, WritesTheSameBytesOnEveryRunWhateverTheLocale) {
  const std::filesystem::path tool = std::filesystem::path(KETTLE_RUN_DIR) / ".." / "content" / "meshes" / "make_meshes";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
  // Per process: other builds on this machine may run the same test.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("kettle_mesh_determinism_" + std::to_string(getpid()));
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const std::string command = "LC_ALL=de_DE.UTF-8 LC_NUMERIC=de_DE.UTF-8 '" + tool.string() + "' '" + out.string() + "' > /dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  for (const char* name : {"giraff.obj", "giraff_small.obj", "sylinder3.obj"}) {
    const std::string fresh = ReadBytes(out / name);
    EXPECT_FALSE(fresh.empty()) << name;
    EXPECT_TRUE(fresh == ReadBytes(RunFile(std::string("mesh/") + name))) << name << " differs from the build's copy";
  }
  std::filesystem::remove_all(out);
}

}  // namespace

namespace {

// The checks above are only as good as the reader: it must refuse what the
// show's loader cannot read.
TEST(MeshObjReader, RefusesEverythingOutsideTheFormat) {
  const std::string good = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"plain triangle", good + "f 1/1/1 2/1/1 3/1/1\n", true},
      {"CR LF line ends and a comment", "# c\r\n" + good + "f 1//1 2//1 3//1\r\n", true},
      {"exponent and sign", "v -1.5e-2 +0.25 3\n" + good + "f 1/1 2/1 3/1\n", true},
      {"decimal comma", "v 1,5 0 0\n" + good + "f 1/1/1 2/1/1 3/1/1\n", false},
      {"double blank in a position", "v 1  0 0\n" + good + "f 1/1/1 2/1/1 3/1/1\n", false},
      {"trailing blank after a face", good + "f 1/1/1 2/1/1 3/1/1 \n", false},
      {"bare corner", good + "f 1 2 3\n", false},
      {"index 0", good + "f 0/1/1 2/1/1 3/1/1\n", false},
      {"relative index", good + "f -1/1/1 2/1/1 3/1/1\n", false},
      {"unknown normal", good + "f 1/1/2 2/1/1 3/1/1\n", false},
      {"position after the first face", good + "f 1/1/1 2/1/1 3/1/1\nv 0 0 1\n", false},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kettle_reader_case_" + std::to_string(getpid()) + ".obj");
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary) << c.text;
    EXPECT_EQ(MeshTest::ReadObj(file.string()).problems.empty(), c.accepted) << c.what;
  }
  std::filesystem::remove(file);
}

}  // namespace
