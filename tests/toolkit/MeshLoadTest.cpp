// Mesh text files read into the three kinds of buffer: the planar arrays
// with their extra vertices, the interleaved records, line ends, locales,
// the 16-bit limits and every kind of line outside the format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/CommaLocale.h"
#include "support/GLContext.h"
#include "toolkit/vbo/VertexBufferObjectIL.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace {

namespace fs = std::filesystem;
using Floats = std::vector<float>;
using Indices = std::vector<std::uint16_t>;
// The value expected in a slot of the planar arrays that no face corner filled; the checks below
// compare against it exactly.
constexpr float unfilled = 9999.0f;  // a slot no corner filled

// A buffer object that frees its GL names when the test is done with it.
template <class T, class... Args>
std::shared_ptr<T> MakeBuffer(Args&&... args) {
  // The deleter calls Delete before freeing the object, so each test's buffers release their GL
  // names when the last pointer goes.
  return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* t) {
    t->Delete();
    delete t;
  });
}
std::shared_ptr<VBO::VertexBufferObjectSep> MakePlanar() {
  // Planar buffer with three position, three normal and two texture floats per vertex, each kind
  // in a block of its own.
  return MakeBuffer<VBO::VertexBufferObjectSep>("V3N3T2", GL_STATIC_DRAW);
}

// A quad on the left of the screen, as two triangles of one position list.
const char* quad_file =
    "# left quad\n"
    "v -0.9 -0.5 0\nv -0.4 -0.5 0\nv -0.4 0.5 0\nv -0.9 0.5 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
// The quad's middle, x = -0.65, lies at (1 - 0.65) / 2 * 1280 = 224 in a 1280-wide target under
// identity transforms; row 360 is the middle of 720.
constexpr int quad_x = 224;
constexpr int mid_y = 360;

class MeshLoad : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Process id and test name keep each test's files apart from other tests and concurrent runs;
    // TearDown removes the whole folder.
    dir = fs::temp_directory_path() / ("kettle_mesh_" + std::to_string(getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& text) const {
    const fs::path path = dir / name;
    // Binary mode writes the text byte for byte, so the \r\n and \r line ends and the byte order
    // mark reach the loader unchanged.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The quad spans columns 64 to 384, so the middle column 640 must stay black while 224 turns
  // yellow.
  static void ExpectDrawnQuad(VBO::VertexBufferObject& vbo, const std::string& what) {
    glClear(GL_COLOR_BUFFER_BIT);
    // Yellow tells the quad apart from the black background; white is restored so later drawing is
    // not tinted.
    glColor3f(1, 1, 0);
    vbo.Render(GL_TRIANGLES);
    glColor3f(1, 1, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << what;
    const auto inside = ReadPixel(quad_x, mid_y);
    const auto outside = ReadPixel(640, mid_y);
    EXPECT_EQ((std::array<int, 3>{inside[0], inside[1], inside[2]}), (std::array<int, 3>{255, 255, 0})) << what;
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0) << what << ": drawn outside the quad";
  }
  // Render on an empty or never-uploaded buffer must raise no GL error and leave the quad's middle
  // dark.
  static void ExpectNothingDrawn(VBO::VertexBufferObject& vbo, const std::string& what) {
    glClear(GL_COLOR_BUFFER_BIT);
    vbo.Render(GL_TRIANGLES);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << what;
    EXPECT_EQ(ReadPixel(quad_x, mid_y)[0], 0) << what << " drew something";
  }

  fs::path dir;
};

// One face of four corners gives four indices with no triangulation; the array holds all
// positions, then all normals, then all texture coordinates, each in vertex order.
TEST_F(MeshLoad, FirstUseOfEachPositionFillsItsSlotsInThePlanarBlocks) {
  auto vbo = MakePlanar();
  vbo->LoadFromFile(Write("quad.obj",
                          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
                          "f 1/1/1 2/2/1 3/3/1 4/4/1\n"),
                    false);
  EXPECT_EQ(*vbo->Indices(), (Indices{0, 1, 2, 3}));
  EXPECT_EQ(vbo->NumPoints(), 4);
  EXPECT_EQ(*vbo->Vertices(), (Floats{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,  // positions
                                      0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,  // normals
                                      0, 0, 1, 0, 1, 1, 0, 1}));           // texture coordinates
}

TEST_F(MeshLoad, EachCornerWithAnotherUGetsAnExtraVertexOfItsOwn) {
  // Eight positions used first with vt 1-8, then six corners with another u;
  // position 1 twice with the same new u still makes two extras.
  std::string text;
  for (int i = 0; i < 8; ++i) text += "v " + std::to_string(i) + " 0.5 -1\n";
  for (int i = 0; i < 8; ++i) text += "vt 0." + std::to_string(i) + " 0.5\n";
  text += "vt 0.9 0.5\nvt 0.95 0.25\nvn 0 0 1\nvn 0 1 0\n";
  text += "f 1/1/1 2/2/1 3/3/1 4/4/1\nf 5/5/1 6/6/1 7/7/1 8/8/1\n";
  // Trace: faces 1 and 2 give vertices 0-7 with u 0.0 to 0.7. Face 3 uses u 0.9 and 0.95, so
  // positions 1, 2, 3 get extras 8, 9, 10. Face 4 gives extra 11 for position 1 although extra 8
  // already has u 0.9, extra 12 for position 5 with no normal, and extra 13 for position 6.
  text += "f 1/9/2 2/9/2 3/10/2\nf 1/9/2 5/10 6/9/2\n";
  auto vbo = MakePlanar();
  vbo->LoadFromFile(Write("extras.obj", text), false);

  // 14 = 8 base vertices + 6 extras, each with an index of its own, in order.
  ASSERT_EQ(vbo->NumPoints(), 14);
  EXPECT_EQ(*vbo->Indices(), (Indices{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  const Floats& v = *vbo->Vertices();
  // Eight floats per vertex: 14 * 3 positions, then 14 * 3 normals, then 14 * 2 texture
  // coordinates, which gives the offsets sliced below.
  ASSERT_EQ(v.size(), 8u * 14);
  auto slice = [&v](size_t from, size_t count) { return Floats(v.begin() + from, v.begin() + from + count); };
  EXPECT_EQ(slice(3 * 8, 3 * 6), (Floats{0, 0.5, -1, 1, 0.5, -1, 2, 0.5, -1, 0, 0.5, -1, 4, 0.5, -1, 5, 0.5, -1}))
      << "extra positions follow the base positions";
  EXPECT_EQ(slice(3 * 14, 3), (Floats{0, 0, 1})) << "base normals start after all positions";
  EXPECT_EQ(slice(3 * 14 + 3 * 8, 3 * 6),
            (Floats{0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, unfilled, unfilled, unfilled, 0, 1, 0}))
      << "extra normals, with the marker for the corner that names none";
  EXPECT_EQ(slice(6 * 14, 2), (Floats{0.0f, 0.5f})) << "base texture coordinates start after all normals";
  EXPECT_EQ(slice(6 * 14 + 2 * 8, 2 * 6),
            (Floats{0.9f, 0.5f, 0.9f, 0.5f, 0.95f, 0.25f, 0.9f, 0.5f, 0.95f, 0.25f, 0.9f, 0.5f}));
}

TEST_F(MeshLoad, ACornerReusesTheVertexOfItsPositionUnlessItsUDiffers) {
  auto vbo = MakePlanar();
  vbo->LoadFromFile(Write("shared.obj",
                          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 2\n"
                          "vt 0.5 0.1\nvt 0.5 0.9\nvn 0 0 1\nvn 1 0 0\n"
                          "f 1/1/1 2/1/1 3/1/1\n"
                          "f 1/2/2 2/2/2 3/2/2\n"  // same u, other v and normal: shared
                          "f 4//1 5/1/1 5//2\n"),  // 5//2 after 5 was emitted: vertex 4
                    false);
  // Face 2 names vt 2, whose u 0.5 equals the stored u, so it reuses vertices 0-2 without
  // overwriting their v or normal; 4//1 gives vertex 3, 5/1/1 vertex 4, and 5//2, which carries no
  // u, reuses vertex 4.
  EXPECT_EQ(*vbo->Indices(), (Indices{0, 1, 2, 0, 1, 2, 3, 4, 4}));
  ASSERT_EQ(vbo->NumPoints(), 5);
  const Floats& v = *vbo->Vertices();
  // With five vertices the positions take floats 0-14, the normals 15-29 and the texture
  // coordinates 30-39.
  EXPECT_EQ(Floats(v.begin() + 30, v.begin() + 32), (Floats{0.5f, 0.1f})) << "the first corner's v stays";
  EXPECT_EQ(Floats(v.begin() + 15, v.begin() + 18), (Floats{0, 0, 1})) << "the first corner's normal stays";
  EXPECT_EQ(Floats(v.begin() + 36, v.begin() + 38), (Floats{unfilled, unfilled}))
      << "position 4 has no texture coordinate";
  // Vertex 4 keeps the normal of 5/1/1; the later 5//2 leaves it.
  EXPECT_EQ(Floats(v.begin() + 27, v.begin() + 30), (Floats{0, 0, 1}));
}

TEST_F(MeshLoad, LineEndsBlanksAByteOrderMarkAndLinesOutsideTheMeshDoNotChangeTheResult) {
  const std::string head = "# made by hand\no box\ng side\ns 1\nusemtl copper\n\n";
  // The mesh lines also carry a fourth v number, a trailing blank, a third vt number and a line of
  // unknown kind, all of which the reference load accepts.
  const std::string mesh = "v -1.5e-2 0.25 3 1\nv 1 0 0 \nv 0 1 0\nvt 0.5 0.5 0\nvn 0 0 1\nx\nf 1/1/1 2/1/1 3/1/1\n";
  const std::string lf = head + mesh;
  auto crlf = lf, cr = lf;
  // Stepping past the two inserted characters stops the search from finding the same '\n' again.
  for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.replace(at, 1, "\r\n");
  // Lone \r line ends.
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  // The mark right before the first position, which must still be read.
  const std::string bom = "\xEF\xBB\xBF" + mesh;
  // Any one blank after "vn" and "vt".
  std::string tabs = lf;
  // Only the first vt line and the first vn line get a tab in place of their blank.
  for (const char* kind : {"vt ", "vn "}) tabs.replace(tabs.find(kind), 3, std::string(kind, 2) + "\t");

  auto reference = MakePlanar();
  reference->LoadFromFile(Write("lf.obj", lf), false);
  ASSERT_EQ(reference->NumPoints(), 3);
  // -1.5e-2 is read as -0.015, the first float of the positions block.
  EXPECT_EQ((*reference->Vertices())[0], -0.015f);
  for (const auto& [name, text] : {std::pair{"crlf.obj", crlf}, {"cr.obj", cr}, {"bom.obj", bom}, {"tabs.obj", tabs}}) {
    auto vbo = MakePlanar();
    vbo->LoadFromFile(Write(name, text), false);
    EXPECT_EQ(*vbo->Vertices(), *reference->Vertices()) << name;
    EXPECT_EQ(*vbo->Indices(), *reference->Indices()) << name;
  }
  // The interleaved loaders read the same way.
  auto textured = MakeBuffer<VBO::VertexBufferObjectILVNT>(GL_STATIC_DRAW, true);
  textured->LoadFromFile(Write("tabs_records.obj", tabs), false);
  ASSERT_EQ(textured->GetVertices()->size(), 3u);
  EXPECT_EQ((*textured->GetVertices())[0].TexCoord, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ((*textured->GetVertices())[0].Normal, glm::vec3(0, 0, 1));
}

TEST_F(MeshLoad, NumbersReadTheSameUnderAUserLocaleWithDecimalCommas) {
  auto vbo = MakePlanar();
  {
    // Only the load runs inside this scope, so the decimal-comma locale covers the reading of
    // every kind of number line.
    TestSupport::CommaDecimalLocale commas;
    SCOPED_TRACE("C locale: " + commas.CLocale());
    vbo->LoadFromFile(Write("locale.obj", "v -1.5e-2 0.25 1e3\nvt 0.25 -1.5e-2\nvn 0.5 0 0\nf 1/1/1\n"), false);
  }
  // One vertex: position, normal, then texture coordinate; 1e3 reads as 1000.
  EXPECT_EQ(*vbo->Vertices(), (Floats{-0.015f, 0.25f, 1000.0f, 0.5f, 0, 0, 0.25f, -0.015f}));
}

TEST_F(MeshLoad, InterleavedRecordsTakeTheLastCornerAndUnitNormals) {
  const std::string fn = Write("records.obj",
                               "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 7 7 7\n"
                               "vt 0.1 0.2\nvt 0.3 0.4\nvn 0 0 2\nvn 0 0 0\n"
                               "f 1/1/1 2/1/2 3/1\nf 1/2/1 2//1\n");
  auto textured = MakeBuffer<VBO::VertexBufferObjectILVNT>(GL_STATIC_DRAW, true);
  textured->LoadFromFile(fn, false);
  const std::vector<VBO::VertexVNT>& r = *textured->GetVertices();
  ASSERT_EQ(r.size(), 4u);
  // One record per position line (four here) and one index per corner, each being the position
  // number less one.
  EXPECT_EQ(*textured->Indices(), (Indices{0, 1, 2, 0, 1}));
  EXPECT_TRUE(textured->UseIndices());
  // Record 0 is written by 1/1/1 and then by 1/2/1, so vt 2 stays; vn 1, (0, 0, 2), is scaled to
  // length one.
  EXPECT_EQ(r[0].TexCoord, glm::vec2(0.3f, 0.4f)) << "the last corner wins";
  EXPECT_EQ(r[0].Normal, glm::vec3(0, 0, 1)) << "normals scaled to unit length";
  // Record 1 first got the zero vn 2 from 2/1/2, then vn 1 from 2//1, which also wrote the zero
  // texture coordinate.
  EXPECT_EQ(r[1].Normal, glm::vec3(0, 0, 1));
  EXPECT_EQ(r[1].TexCoord, glm::vec2(0, 0)) << "a corner without texture coordinate writes zero";
  EXPECT_EQ(r[2].Normal, glm::vec3(0, 0, 0)) << "a corner without normal writes zero";
  EXPECT_EQ(r[3].Position, glm::vec3(0, 0, 0)) << "a position no corner names stays zero";

  // The same file without texture coordinates, and bare corners allowed.
  auto lit = MakeBuffer<VBO::VertexBufferObjectILVN>(GL_STATIC_DRAW, true);
  // The lit loader skips the vt line, so it neither fails on "broken" nor checks the 9 in 2/9; vn
  // (0, 3, 0) becomes (0, 1, 0).
  lit->LoadFromFile(Write("bare.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt broken\nvn 0 3 0\nf 1 2/9 3//1\n"), false);
  ASSERT_EQ(lit->GetVertices()->size(), 3u);
  EXPECT_EQ(*lit->Indices(), (Indices{0, 1, 2}));
  EXPECT_EQ((*lit->GetVertices())[2].Normal, glm::vec3(0, 1, 0));
  EXPECT_EQ((*lit->GetVertices())[1].Position, glm::vec3(1, 0, 0));
}

TEST_F(MeshLoad, LoadedMeshesDrawWhereTheFileSaysInEveryScheme) {
  const std::string fn = Write("left.obj", quad_file);
  auto planar = MakePlanar();
  planar->LoadFromFile(fn, false);
  // Loaded with false, the data stays in memory only, until BufferMeshData uploads it.
  ExpectNothingDrawn(*planar, "planar mesh kept but not uploaded");
  planar->BufferMeshData(planar->Vertices(), planar->Indices());
  ExpectDrawnQuad(*planar, "planar mesh uploaded later");

  auto uploaded = MakePlanar();
  uploaded->LoadFromFile(fn, true);
  ExpectDrawnQuad(*uploaded, "planar mesh uploaded at load");

  auto textured = MakeBuffer<VBO::VertexBufferObjectILVNT>(GL_STATIC_DRAW, true);
  textured->LoadFromFile(fn, true);
  ExpectDrawnQuad(*textured, "interleaved V3N3T2 mesh");

  // Made without indices: loading switches indexed drawing on and adds the
  // index buffer it needs.
  auto lit = MakeBuffer<VBO::VertexBufferObjectILVN>(GL_STATIC_DRAW, false);
  lit->LoadFromFile(fn, true);
  EXPECT_TRUE(lit->UseIndices());
  // Two buffer names: the vertices and the added indices.
  EXPECT_EQ(lit->BufferIds().size(), 2u);
  ExpectDrawnQuad(*lit, "interleaved V3N3 mesh made without indices");
}

TEST_F(MeshLoad, AMissingFileIsNamedOnStandardOutput) {
  // A path inside a subfolder that does not exist.
  const std::string fn = (dir / "mesh" / "giraff.obj").string();
  auto planar = MakePlanar();
  planar->LoadFromFile(Write("left.obj", quad_file), true);
  testing::internal::CaptureStdout();
  planar->LoadFromFile(fn, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "File " + fn + " not found.\n");
  // The planar buffer drops the quad it held, down to its arrays.
  EXPECT_EQ(planar->NumPoints(), 0);
  EXPECT_TRUE(planar->Vertices()->empty());
  EXPECT_TRUE(planar->Indices()->empty());
  ExpectNothingDrawn(*planar, "planar mesh of a missing file");

  // The interleaved loaders leave what they held.
  auto textured = MakeBuffer<VBO::VertexBufferObjectILVNT>(GL_STATIC_DRAW, true);
  textured->LoadFromFile(Write("left.obj", quad_file), true);
  const auto held = textured->GetVertices();
  testing::internal::CaptureStdout();
  textured->LoadFromFile(fn, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "File " + fn + " not found.\n");
  // The same pointer as before the failed load, and it still draws the earlier quad.
  EXPECT_EQ(textured->GetVertices(), held);
  ExpectDrawnQuad(*textured, "interleaved mesh after a missing file");
}

struct Malformed {
  const char* name;
  std::string text;
  // line is the number the message must name, counted from 1; expected is a part the message must
  // contain.
  int line;
  std::string expected;
};

// Three positions, three texture coordinates and one normal before the
// line under test.
const std::string file_head = "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n";
// So the line under test is number 8.
constexpr int file_head_lines = 7;

TEST_F(MeshLoad, LinesOutsideTheFormatAreNamedAndLeaveAnEmptyMesh) {
  const Malformed cases[] = {
      {"double blank in v", "v 1  2 3\n", 1,
       "expected 3 numbers after \"v \" separated by single blanks, found an empty field"},
      {"short v", "v 1 2\n", 1, "expected 3 numbers after \"v \""},
      {"decimal comma", "v 1,5 2 3\n", 1, "expected a number such as -1.5e-2 or 0.25, found \"1,5\""},
      {"not a number", file_head + "vn 0 nan 1\n", file_head_lines + 1, "found \"nan\""},
      {"short vn", "vn 0 1\n", 1, "expected 3 numbers after \"vn \""},
      {"short vt", "vt 0.5\n", 1, "expected 2 numbers after \"vt \""},
      {"vn without blank", "vn\n", 1, "expected \"vn\", one blank (a space or a tab) and then numbers"},
      {"vt run on", "vt0.5 0.5\n", 1, "expected \"vt\", one blank"},
      {"trailing blank in f", file_head + "f 1/1/1 2/2/1 3/3/1 \n", file_head_lines + 1, "found an empty corner"},
      {"double blank in f", file_head + "f 1/1/1  2/2/1 3/3/1\n", file_head_lines + 1, "found an empty corner"},
      {"bare corner", file_head + "f 1 2 3\n", file_head_lines + 1,
       "expected a corner of the form p/t/n, p//n or p/t, found \"1\""},
      {"empty normal field", file_head + "f 1/1/\n", file_head_lines + 1, "found \"1/1/\""},
      {"p// only", file_head + "f 1//\n", file_head_lines + 1, "found \"1//\""},
      {"four fields", file_head + "f 1/1/1/1\n", file_head_lines + 1, "found \"1/1/1/1\""},
      {"position 0", file_head + "f 0/1/1\n", file_head_lines + 1,
       "corner \"0/1/1\": expected a position number from 1 to 3, found \"0\""},
      {"negative position", file_head + "f -1/1/1\n", file_head_lines + 1,
       "expected a position number from 1 to 3, found \"-1\""},
      {"signed position", file_head + "f +1/1/1\n", file_head_lines + 1, "found \"+1\""},
      {"position past the list", file_head + "f 1/1/1 4/1/1\n", file_head_lines + 1,
       "corner \"4/1/1\": expected a position number from 1 to 3"},
      {"texture past the list", file_head + "f 1/4/1\n", file_head_lines + 1,
       "expected a texture coordinate number from 1 to 3, found \"4\""},
      {"normal past the list", file_head + "f 1/1/2\n", file_head_lines + 1,
       "expected a normal number from 1 to 1, found \"2\""},
      {"past 16 bits", file_head + "f 70000/1/1\n", file_head_lines + 1, "found \"70000\""},
      {"no normals yet", "v 0 0 0\nf 1//1\nvn 0 0 1\n", 2, "corner \"1//1\": expected a normal line before this face"},
      {"position after a face", file_head + "f 1/1/1\nv 2 2 2\n", file_head_lines + 2,
       "expected every position line before the first face line"},
  };
  // One buffer serves every case, so each failing load must clear what the good load just put in.
  auto vbo = MakePlanar();
  const std::string good = Write("good.obj", quad_file);
  for (const Malformed& c : cases) {
    vbo->LoadFromFile(good, true);
    ASSERT_EQ(vbo->NumPoints(), 4) << c.name;
    const std::string fn = Write("bad.obj", c.text);
    testing::internal::CaptureStderr();
    vbo->LoadFromFile(fn, true);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string where = fn + ":" + std::to_string(c.line) + ": ";
    // rfind from position 0 checks that the message starts with path:line:.
    EXPECT_EQ(err.rfind(where, 0), 0u) << c.name << ": " << err;
    EXPECT_NE(err.find(c.expected), std::string::npos) << c.name << ": " << err;
    // A single line per file: loading stops at the first bad line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": one line per file";
    // Count, vertices and indices are all checked, so no part of the earlier quad may survive.
    EXPECT_EQ(vbo->NumPoints(), 0) << c.name;
    EXPECT_TRUE(vbo->Vertices()->empty()) << c.name;
    EXPECT_TRUE(vbo->Indices()->empty()) << c.name;
    ExpectNothingDrawn(*vbo, c.name);
  }

  testing::internal::CaptureStderr();
  // A folder as the path; this message names no line.
  vbo->LoadFromFile(dir.string(), true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            dir.string() + ": cannot be read: it is a folder; expected a readable mesh file\n");
  EXPECT_EQ(vbo->NumPoints(), 0);
}

TEST_F(MeshLoad, EachLoaderChecksTheCornersOfItsOwnForm) {
  struct Case {
    std::string text;
    bool planar_ok, textured_ok, lit_ok;
  };
  // Each case says whether the planar, the interleaved textured and the interleaved lit loader
  // accept the file.
  const Case cases[] = {
      {file_head + "f 1 2 3\n", false, false, true},             // bare corners: only without texture coordinates
      {file_head + "f 1/x/1\n", false, false, false},            // a texture number must be a number everywhere
      {file_head + "vt broken\nf 1/1/1\n", false, false, true},  // only the lit loader skips "vt" lines
      {file_head + "f 1/9/1\n", false, false, true},             // ... and so does not count them
  };
  for (const Case& c : cases) {
    const std::string fn = Write("corners.obj", c.text);
    auto planar = MakePlanar();
    auto textured = MakeBuffer<VBO::VertexBufferObjectILVNT>(GL_STATIC_DRAW, true);
    auto lit = MakeBuffer<VBO::VertexBufferObjectILVN>(GL_STATIC_DRAW, true);
    testing::internal::CaptureStderr();
    planar->LoadFromFile(fn, false);
    textured->LoadFromFile(fn, false);
    lit->LoadFromFile(fn, false);
    const std::string err = testing::internal::GetCapturedStderr();
    // Planar success is read from NumPoints, interleaved success from non-empty records.
    EXPECT_EQ(planar->NumPoints() > 0, c.planar_ok) << c.text << err;
    EXPECT_EQ(!textured->GetVertices()->empty(), c.textured_ok) << c.text << err;
    EXPECT_EQ(!lit->GetVertices()->empty(), c.lit_ok) << c.text << err;
  }
}

TEST_F(MeshLoad, SixteenBitIndicesBoundPositionsCornersAndExtraVertices) {
  std::string positions;
  // 65536 position lines, one per 16-bit index value.
  for (int i = 0; i < 65536; ++i) positions += "v 0 0 0\n";
  const std::string tail = "vt 0 0\nvt 1 1\n";
  constexpr int face_line = 65536 + 3;
  struct Case {
    std::string text;
    int line;  // 0: accepted
    std::string expected;
  };
  const Case cases[] = {
      {positions + tail + "f 65535/1 1/1\n", 0, ""},
      {positions + "v 0 0 0\n" + tail + "f 1/1\n", face_line + 1, "expected at most 65536 positions"},
      {positions + tail + "f 65536/1\n", face_line, "expected a position number from 1 to 65535"},
      {positions + tail + "f 1/1 1/2\n", face_line, "expected at most 65536 vertices"},
  };
  // The position limit is reported on the face line rather than on the 65537th v line; 65536/1 is
  // refused although 65536 positions are allowed; and 1/2 gives position 1 a second u, which would
  // need vertex 65536.
  for (const Case& c : cases) {
    const std::string fn = Write("big.obj", c.text);
    auto vbo = MakePlanar();
    testing::internal::CaptureStderr();
    vbo->LoadFromFile(fn, false);
    const std::string err = testing::internal::GetCapturedStderr();
    // Accepted: 65535/1 is vertex 65534, 1/1 is vertex 0, and every position line counts as a
    // point.
    if (c.line == 0) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(*vbo->Indices(), (Indices{65534, 0}));
      EXPECT_EQ(vbo->NumPoints(), 65536);
    } else {
      EXPECT_EQ(err.rfind(fn + ":" + std::to_string(c.line) + ": ", 0), 0u) << err;
      EXPECT_NE(err.find(c.expected), std::string::npos) << err;
      EXPECT_EQ(vbo->NumPoints(), 0);
    }
  }
}

}  // namespace

namespace {

// Each corner adds one index and nothing is triangulated: a face of the wrong
// size shifts every later primitive, so a mesh told how it is drawn refuses it.
TEST_F(MeshLoad, FacesOfAnotherSizeThanThePrimitiveRejectTheMesh) {
  const std::string v4 = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 0\nvt 0 0\nvn 0 0 1\n";
  constexpr int first_face = 8;
  struct Case {
    GLenum mode;
    std::string faces;
    int line;  // 0: accepted
    std::string expected;
  };
  const Case cases[] = {
      {GL_TRIANGLES, "f 1/1/1 2/1/1 3/1/1\nf 1/1/1 3/1/1 4/1/1\n", 0, ""},
      {GL_TRIANGLES, "f 1/1/1 2/1/1 3/1/1\nf 1/1/1 2/1/1 3/1/1 4/1/1 5/1/1\n", first_face + 1,
       "expected 3 corners (drawn as triangles), found 5"},
      {GL_TRIANGLES, "f 1/1/1 2/1/1\n", first_face, "expected 3 corners (drawn as triangles), found 2"},
      {GL_QUADS, "f 1/1/1 2/1/1 3/1/1 4/1/1\n", 0, ""},
      {GL_QUADS, "f 1/1/1 2/1/1 3/1/1\n", first_face, "expected 4 corners (drawn as quads), found 3"},
      {GL_QUADS, "f 1/1/1 2/1/1 3/1/1 4/1/1\nf 1/1/1 2/1/1 3/1/1 4/1/1 5/1/1\n", first_face + 1,
       "expected 4 corners (drawn as quads), found 5"},
      // A wrong corner is named before the count it spoils.
      {GL_TRIANGLES, "f 1/1/1 2/1/1 \n", first_face, "found an empty corner"},
  };
  for (const Case& c : cases) {
    const std::string fn = Write("faces.obj", v4 + c.faces);
    auto planar = MakePlanar();
    auto textured = MakeBuffer<VBO::VertexBufferObjectILVNT>(GL_STATIC_DRAW, true);
    auto lit = MakeBuffer<VBO::VertexBufferObjectILVN>(GL_STATIC_DRAW, true);
    std::vector<VBO::VertexBufferObject*> loaders = {planar.get(), textured.get(), lit.get()};
    for (VBO::VertexBufferObject* vbo : loaders) {
      // The primitive is set before loading, since the corner count is checked face line by face
      // line.
      vbo->DrawFacesAs(c.mode);
      testing::internal::CaptureStderr();
      vbo->LoadFromFile(fn, false);
      const std::string err = testing::internal::GetCapturedStderr();
      if (c.line == 0) {
        EXPECT_EQ(err, "") << c.faces;
      } else {
        EXPECT_EQ(err.rfind(fn + ":" + std::to_string(c.line) + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      }
    }
    // An accepted p/t/n corner has two slashes, so half the slashes counts the corners, e.g. 12 /
    // 2 = 6 in the first case; a rejected file leaves no indices in any loader.
    const std::size_t corners = c.line == 0 ? std::count(c.faces.begin(), c.faces.end(), '/') / 2 : 0;
    EXPECT_EQ(planar->Indices()->size(), corners) << c.faces;
    EXPECT_EQ(textured->Indices()->size(), corners) << c.faces;
    EXPECT_EQ(lit->Indices()->size(), corners) << c.faces;
  }
}

TEST_F(MeshLoad, AFileWithoutFacesIsNamedAndLeavesAnEmptyMesh) {
  // None of these has a face line; the message names the file without a line number.
  const std::string cases[] = {
      "",                                         // empty
      "\x89PNG\r\n\x1a\n",                        // another kind of file
      "# made by hand\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\n",  // cut short before its faces
  };
  auto vbo = MakePlanar();
  const std::string good = Write("good.obj", quad_file);
  for (const std::string& text : cases) {
    // The good mesh goes in first, so the failed load must visibly clear it.
    vbo->LoadFromFile(good, true);
    ASSERT_EQ(vbo->NumPoints(), 4);
    const std::string fn = Write("no_faces.obj", text);
    testing::internal::CaptureStderr();
    vbo->LoadFromFile(fn, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), fn + ": expected face lines (\"f \" and the corners), found none\n")
        << text;
    EXPECT_EQ(vbo->NumPoints(), 0) << text;
    ExpectNothingDrawn(*vbo, text);
  }
}

}  // namespace
