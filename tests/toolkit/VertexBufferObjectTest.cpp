// Buffer objects drawn on a real GL: three quads side by side, each with its
// own normal, texture coordinate and colour, read back as pixels. The same
// picture must come out of every storage scheme, and no draw may leave a
// client array, attribute array or buffer binding behind.
#include <gtest/gtest.h>

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/GLContext.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/vbo/VertexBufferObjectAttrib.h"
#include "toolkit/vbo/VertexBufferObjectIL.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace {

using VBO::VertexLayout;
using Floats = std::shared_ptr<std::vector<float>>;
using Indices = std::shared_ptr<std::vector<std::uint16_t>>;

// One quad from x0 to x1 (NDC), y from -0.5 to 0.5, with flat attributes.
struct Quad {
  // x0 and x1 are normalised device coordinates, since the shaders pass positions straight to
  // gl_Position.
  float x0, x1;
  glm::vec3 normal;
  glm::vec2 tex;
  glm::vec4 colour;
  // The centres -0.65, 0 and 0.65 land on 224, 640 and 1056 when normalised x spans 1280 pixels;
  // for A, (-0.65 + 1) * 640 = 224.
  int pixel_x;  // a pixel in its middle
};
// y = 0, the quads' vertical middle, at half of a 720-pixel-high window.
constexpr int mid_y = 360;
constexpr int background_x = 640;
// Column 640 lies inside quad B, but row 650 is above y = 0.5 (row 540), so this pixel lies
// outside every quad.
constexpr int background_y = 650;

// Lit from the front: A faces the light, B too, C faces away. The texture
// coordinates pick the red texel for A and C and the green one for B.
const Quad quads[] = {
    {-0.9f, -0.4f, {0, 0, 1}, {0.25f, 0.5f}, {1, 0, 0, 1}, 224},
    {-0.25f, 0.25f, {0, 0, 1}, {0.75f, 0.5f}, {0, 1, 0, 1}, 640},
    {0.4f, 0.9f, {0, 0, -1}, {0.25f, 0.5f}, {0, 0, 1, 1}, 1056},
};
// Each quad has four records, so quad q's records start at q * corners.
constexpr int corners = 4;

// The corners are in counter-clockwise order from the lower-left, so triangles 0-1-2 and 0-2-3
// face the viewer under the default winding.
glm::vec3 Corner(const Quad& q, int k) {
  const float xs[] = {q.x0, q.x1, q.x1, q.x0};
  const float ys[] = {-0.5f, -0.5f, 0.5f, 0.5f};
  return {xs[k], ys[k], 0.0f};
}

// Six indices per quad, offset by 4 * q; quad 2 gets 8, 9, 10, 8, 10, 11, which makes 18 indices
// for 12 records.
Indices QuadIndices() {
  auto idx = std::make_shared<std::vector<std::uint16_t>>();
  for (std::uint16_t q = 0; q < std::size(quads); ++q)
    for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) idx->push_back(static_cast<std::uint16_t>(q * corners + k));
  return idx;
}

// The quads as a planar array in slot order: positions, normals, colours,
// texture coordinates, then extras; which blocks appear follows the layout.
Floats PlanarQuads(const VertexLayout& layout, const std::vector<std::vector<float>>& extras = {}) {
  auto out = std::make_shared<std::vector<float>>();
  // For every corner of every quad, the lambda appends that attribute's components; glm's length()
  // is the component count, so the position block holds 12 * 3 = 36 floats.
  auto block = [&](auto attr) {
    for (const Quad& q : quads)
      for (int k = 0; k < corners; ++k) {
        const auto v = attr(q, k);
        out->insert(out->end(), &v[0], &v[0] + v.length());
      }
  };
  block([](const Quad& q, int k) { return Corner(q, k); });
  // A block appears only when the layout uses that attribute, and the blocks follow slot order,
  // because the planar object reads each block at its slot's offset.
  if (layout.IsUsed(VertexLayout::NORMAL, 0)) block([](const Quad& q, int) { return q.normal; });
  if (layout.IsUsed(VertexLayout::COLOR, 0)) block([](const Quad& q, int) { return q.colour; });
  if (layout.IsUsed(VertexLayout::TEXCOORD, 0)) block([](const Quad& q, int) { return q.tex; });
  for (const std::vector<float>& extra : extras) {
    // Each extra holds one value per quad, so dim is its size over 3; {1,0,0,0, 0,1,0,0, 1,1,0,0}
    // gives 4, and {0,0,1} gives 1.
    const size_t dim = extra.size() / std::size(quads);
    for (size_t q = 0; q < std::size(quads); ++q)
      for (int k = 0; k < corners; ++k)
        out->insert(out->end(), extra.begin() + q * dim, extra.begin() + (q + 1) * dim);
  }
  return out;
}

template <class Record, class Fill>
std::shared_ptr<std::vector<Record>> RecordQuads(Fill fill) {
  auto out = std::make_shared<std::vector<Record>>();
  for (const Quad& q : quads)
    for (int k = 0; k < corners; ++k) {
      // Value-initialised, so any field that fill leaves untouched is zero.
      Record r{};
      r.Position = Corner(q, k);
      fill(r, q);
      out->push_back(r);
    }
  return out;
}

// Coloured records for glDrawArrays: two triangles per quad, no indices.
std::shared_ptr<std::vector<VBO::VertexVC>> UnindexedColourQuads() {
  auto out = std::make_shared<std::vector<VBO::VertexVC>>();
  for (const Quad& q : quads)
    for (int k : {0, 1, 2, 0, 2, 3}) out->push_back({Corner(q, k), q.colour});
  return out;
}

// Front light, white diffuse material without ambient, and a 2 x 1 texture
// (red, green) modulating the lit colour; all undone at the end of a test.
class LitTexturedScene {
 public:
  LitTexturedScene() {
    // w = 0 makes this a directional light from +z, so normal (0,0,1) gets full diffuse light and
    // (0,0,-1) gets none.
    const GLfloat light_dir[] = {0, 0, 1, 0};
    const GLfloat white[] = {1, 1, 1, 1};
    const GLfloat none[] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light_dir);
    // With global and material ambient at zero, a quad facing away from the light renders black
    // rather than dim.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    // Texel 0 is red and texel 1 is green; under nearest filtering, s = 0.25 picks red and s =
    // 0.75 picks green.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Modulate multiplies the lit white by the texel, so a lit quad shows exactly its texel's
    // colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
  }
  ~LitTexturedScene() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
  }

 private:
  GLuint texture = 0;
};

// A program compiled from two stages; deleted at the end of a test.
class TestProgram {
 public:
  TestProgram(const char* vertex, const char* fragment, std::vector<std::pair<std::string, GLuint>> slots = {}) {
    program.LoadFromString(vertex, GL_VERTEX_SHADER);
    program.LoadFromString(fragment, GL_FRAGMENT_SHADER);
    // Locations are requested before Link, because attribute bindings take effect at link time.
    for (const auto& [name, slot] : slots) program.SetAttribLocation(name, slot);
    program.Link();
  }
  ~TestProgram() {
    // The program is taken out of use before it is deleted, so the rest of the test does not run
    // with a deleted program current.
    program.DontUse();
    program.Delete();
  }
  Utils::ShaderProgram program;
};

const char* colour_fragment = R"(#version 150
in vec4 colour;
out vec4 frag;
void main() { frag = colour; }
)";

// The fixture's pixel reads, for the helpers below.
struct Pixels : TestSupport::GLTest {
  using GLTest::ReadPixel;
};

// Checks red, green and blue only, each within tolerance; alpha is ignored.
void ExpectPixel(int x, int y, std::array<int, 3> rgb, const std::string& what, int tolerance = 2) {
  const auto p = Pixels::ReadPixel(x, y);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(p[i], rgb[i], tolerance) << what << ": channel " << i << " at (" << x << ", " << y << ") is "
                                         << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

// The three quads in their plain colours, over a black background.
void ExpectColourQuads(const std::string& what) {
  for (const Quad& q : quads)
    ExpectPixel(q.pixel_x, mid_y, {int(q.colour.r * 255), int(q.colour.g * 255), int(q.colour.b * 255)}, what);
  ExpectPixel(background_x, background_y, {0, 0, 0}, what + " (background)");
}

// A lit red, a lit green and an unlit (black) quad.
void ExpectLitTexturedQuads(const std::string& what) {
  ExpectPixel(quads[0].pixel_x, mid_y, {255, 0, 0}, what + ": lit, red texel");
  ExpectPixel(quads[1].pixel_x, mid_y, {0, 255, 0}, what + ": lit, green texel");
  ExpectPixel(quads[2].pixel_x, mid_y, {0, 0, 0}, what + ": facing away from the light");
}

// What a Render must leave behind: nothing enabled, nothing bound.
void ExpectNothingLeftEnabled(const std::string& what) {
  // Covers both the fixed-function client arrays and every generic attribute array the driver
  // offers, followed by both buffer bindings.
  for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
    EXPECT_FALSE(glIsEnabled(array)) << what << " left client array 0x" << std::hex << array << " enabled";
  GLint max_attribs = 0;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &max_attribs);
  for (GLint i = 0; i < max_attribs; ++i) {
    GLint enabled = 0;
    glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_FALSE(enabled) << what << " left attribute array " << i << " enabled";
  }
  GLint array_buffer = -1, element_buffer = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element_buffer);
  EXPECT_EQ(array_buffer, 0) << what << " left its vertex buffer bound";
  EXPECT_EQ(element_buffer, 0) << what << " left its index buffer bound";
}

void Clear() { glClear(GL_COLOR_BUFFER_BIT); }

class VertexBufferObjectDraw : public TestSupport::GLTest {};

TEST_F(VertexBufferObjectDraw, PlanarMeshThroughClientArraysReadsEachBlock) {
  VBO::VertexBufferObjectSep vbo("V3N3T2", GL_STATIC_DRAW);
  vbo.BufferMeshData(PlanarQuads(*vbo.Layout()), QuadIndices());
  // 3 quads * 4 corners; the count is of records, not of the 18 indices.
  EXPECT_EQ(vbo.NumPoints(), 12);
  {
    LitTexturedScene scene;
    vbo.Render(GL_TRIANGLES);
    ExpectNothingLeftEnabled("planar V3N3T2 Render");
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ExpectLitTexturedQuads("planar V3N3T2");
  vbo.Delete();
}

TEST_F(VertexBufferObjectDraw, PlanarColoursAndExtrasReachTheirArrays) {
  VBO::VertexBufferObjectSep coloured("V3C4", GL_STATIC_DRAW);
  coloured.BufferMeshData(PlanarQuads(*coloured.Layout()), QuadIndices());
  coloured.Render(GL_TRIANGLES);
  ExpectNothingLeftEnabled("planar V3C4 Render");
  ExpectColourQuads("planar V3C4");
  coloured.Delete();

  // Extras go to generic attributes 8 and 9, each from its own block.
  Clear();
  TestProgram shader(R"(#version 150 compatibility
in vec4 first;
in float second;
out vec4 colour;
void main() { colour = vec4(first.rg, second, 1.0); gl_Position = gl_Vertex; }
)",
                     colour_fragment, {{"first", 8}, {"second", 9}});
  ASSERT_TRUE(shader.program.IsLinked());
  VBO::VertexBufferObjectSep extras("V3A4A1", GL_STATIC_DRAW);
  // Per quad, first and second give A (1,0,0) and 0, B (0,1,0) and 0, and C (1,1,0) and 1, which
  // the shader turns into red, green and white.
  extras.BufferMeshData(PlanarQuads(*extras.Layout(), {{1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0}, {0, 0, 1}}),
                        QuadIndices());
  shader.program.Use();
  extras.Render(GL_TRIANGLES);
  shader.program.DontUse();
  ExpectNothingLeftEnabled("planar V3A4A1 Render");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ExpectPixel(quads[0].pixel_x, mid_y, {255, 0, 0}, "first extra of quad A");
  ExpectPixel(quads[1].pixel_x, mid_y, {0, 255, 0}, "first extra of quad B");
  ExpectPixel(quads[2].pixel_x, mid_y, {255, 255, 255}, "both extras of quad C");
  extras.Delete();
}

TEST_F(VertexBufferObjectDraw, PlanarMeshThroughNamedGenericAttributes) {
  TestProgram shader(R"(#version 150
in vec3 vPosition;
in vec3 vNormal;
in vec2 vTexCoord;
out vec4 colour;
void main() { colour = vec4(vTexCoord, vNormal.z * 0.5 + 0.5, 1.0); gl_Position = vec4(vPosition, 1.0); }
)",
                     colour_fragment);
  ASSERT_TRUE(shader.program.IsLinked());
  VBO::VertexBufferObjectAttrib vbo("V3N3T2", GL_STATIC_DRAW);
  vbo.BufferMeshData(PlanarQuads(*vbo.Layout()), QuadIndices());
  shader.program.Use();
  // Called while the program is in use, this fills the layout's locations from the program; the
  // loop below checks that they agree.
  vbo.GetAttribLocations(shader.program);
  for (int slot : {VertexLayout::POSITION, VertexLayout::NORMAL, VertexLayout::TEXCOORD})
    EXPECT_EQ(vbo.Layout()->GetAttrib(slot)->Location(),
              shader.program.GetAttribLocation(vbo.Layout()->GetAttrib(slot)->Name()));
  vbo.Render(GL_TRIANGLES);
  shader.program.DontUse();
  ExpectNothingLeftEnabled("generic attribute Render");
  // s 0.25 * 255 ≈ 64, t 0.5 * 255 ≈ 128, and normal z 1 maps to 1.0 = 255; B's s 0.75 gives 191,
  // and C's z -1 gives 0.
  ExpectPixel(quads[0].pixel_x, mid_y, {64, 128, 255}, "quad A: (s, t, normal z)");
  ExpectPixel(quads[1].pixel_x, mid_y, {191, 128, 255}, "quad B: (s, t, normal z)");
  ExpectPixel(quads[2].pixel_x, mid_y, {64, 128, 0}, "quad C: (s, t, normal z)");
  ExpectPixel(background_x, background_y, {0, 0, 0}, "background");
  vbo.Delete();
}

TEST_F(VertexBufferObjectDraw, AnAttributeTheProgramLacksDoesNotStopTheDraw) {
  TestProgram shader(R"(#version 150
in vec3 vPosition;
in vec2 vTexCoord;
out vec4 colour;
void main() { colour = vec4(vTexCoord, 1.0, 1.0); gl_Position = vec4(vPosition, 1.0); }
)",
                     colour_fragment);
  VBO::VertexBufferObjectAttrib vbo("V3N3T2", GL_STATIC_DRAW);
  vbo.BufferMeshData(PlanarQuads(*vbo.Layout()), QuadIndices());
  shader.program.Use();
  vbo.GetAttribLocations(shader.program);
  // The program declares no vNormal, so its location stays -1.
  EXPECT_EQ(vbo.Layout()->GetLocation(VertexLayout::NORMAL, 0), -1);
  vbo.Render(GL_TRIANGLES);
  shader.program.DontUse();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the draw's own polls clear the errors of location -1";
  ExpectNothingLeftEnabled("Render with a missing attribute");
  // Quad C's texture coordinate (0.25, 0.5) and the constant 1.0 give 64, 128, 255 without any
  // normal.
  ExpectPixel(quads[2].pixel_x, mid_y, {64, 128, 255}, "quad C drawn without its normal");
  vbo.Delete();
}

TEST_F(VertexBufferObjectDraw, InterleavedMeshRecordsDrawTheSamePicture) {
  // The second argument is the "made with indices" flag that the typed test below varies.
  VBO::VertexBufferObjectILVNT textured(GL_STATIC_DRAW, true);
  textured.BufferMeshData(RecordQuads<VBO::VertexVNT>([](VBO::VertexVNT& r, const Quad& q) {
                            r.Normal = q.normal;
                            r.TexCoord = q.tex;
                          }),
                          QuadIndices());
  {
    LitTexturedScene scene;
    textured.Render(GL_TRIANGLES);
    ExpectNothingLeftEnabled("ILVNT Render");
  }
  ExpectLitTexturedQuads("interleaved V3N3T2");
  textured.Delete();

  Clear();
  VBO::VertexBufferObjectILVN lit(GL_STATIC_DRAW, true);
  lit.BufferMeshData(RecordQuads<VBO::VertexVN>([](VBO::VertexVN& r, const Quad& q) { r.Normal = q.normal; }),
                     QuadIndices());
  {
    LitTexturedScene scene;
    // Texturing is off, so the lit quad shows the white diffuse material itself.
    glDisable(GL_TEXTURE_2D);
    lit.Render(GL_TRIANGLES);
    ExpectNothingLeftEnabled("ILVN Render");
  }
  ExpectPixel(quads[1].pixel_x, mid_y, {255, 255, 255}, "ILVN quad facing the light");
  ExpectPixel(quads[2].pixel_x, mid_y, {0, 0, 0}, "ILVN quad facing away");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  lit.Delete();
}

TEST_F(VertexBufferObjectDraw, ColouredPointsWithIndicesOrInRecordOrder) {
  VBO::VertexBufferObjectILVC indexed(GL_STATIC_DRAW, true);
  indexed.BufferMeshData(RecordQuads<VBO::VertexVC>([](VBO::VertexVC& r, const Quad& q) { r.Color = q.colour; }),
                         QuadIndices());
  EXPECT_TRUE(indexed.UseIndices());
  indexed.Render(GL_TRIANGLES);
  ExpectNothingLeftEnabled("indexed ILVC Render");
  ExpectColourQuads("indexed V3C4 records");
  indexed.Delete();

  // Made with indices but uploaded without: drawn as the records lie.
  Clear();
  VBO::VertexBufferObjectILVC unindexed(GL_DYNAMIC_DRAW, true);
  // nullptr means no indices: the 18 records are drawn as they lie, two triangles per quad.
  unindexed.BufferMeshData(UnindexedColourQuads(), nullptr);
  EXPECT_FALSE(unindexed.UseIndices());
  unindexed.Render(GL_TRIANGLES);
  ExpectNothingLeftEnabled("ILVC Render without indices");
  ExpectColourQuads("V3C4 records without indices");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  unindexed.Delete();
}

// A list of records draws those and no others, whether the object draws by
// its own indices or in record order; the list stands in for both.
TEST_F(VertexBufferObjectDraw, ListedRecordsDrawOnlyThoseRecords) {
  VBO::VertexBufferObjectILVC indexed(GL_STATIC_DRAW, true);
  indexed.BufferMeshData(RecordQuads<VBO::VertexVC>([](VBO::VertexVC& r, const Quad& q) { r.Color = q.colour; }),
                         QuadIndices());
  VBO::VertexBufferObjectILVC unindexed(GL_DYNAMIC_DRAW, false);
  unindexed.BufferMeshData(UnindexedColourQuads(), nullptr);
  struct Case {
    const char* what;
    VBO::VertexBufferObjectILVC& object;
    std::vector<GLuint> records;  // quads 0 and 2
  };
  // For the indexed object, the list holds quad A's indices and quad C's (base 8); for the
  // record-order object, it holds records 0 to 5 and 12 to 17.
  const Case cases[] = {{"indexed object", indexed, {0, 1, 2, 0, 2, 3, 8, 9, 10, 8, 10, 11}},
                        {"object drawn in record order", unindexed, {0, 1, 2, 3, 4, 5, 12, 13, 14, 15, 16, 17}}};
  for (const Case& c : cases) {
    Clear();
    c.object.RenderRecords(GL_TRIANGLES, c.records);
    ExpectNothingLeftEnabled(c.what);
    ExpectPixel(quads[0].pixel_x, mid_y, {255, 0, 0}, c.what);
    ExpectPixel(quads[1].pixel_x, mid_y, {0, 0, 0}, std::string(c.what) + ": not listed");
    ExpectPixel(quads[2].pixel_x, mid_y, {0, 0, 255}, c.what);

    Clear();
    // An empty list draws nothing, even for the indexed object.
    c.object.RenderRecords(GL_TRIANGLES, {});
    ExpectPixel(quads[0].pixel_x, mid_y, {0, 0, 0}, std::string(c.what) + ": empty list");
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // Record 18 is one past the unindexed object's last.
  const std::vector<GLuint> past{0, 1, 18};
  EXPECT_THROW(unindexed.RenderRecords(GL_TRIANGLES, past), std::out_of_range);
  // A list that is refused must leave no array or buffer enabled or bound.
  ExpectNothingLeftEnabled("refused list");
  indexed.Delete();
  unindexed.Delete();
}

// The interleaved buffers share one rule whatever their record: an upload with
// indices draws by them (an object made without indices gets its index buffer
// then), an upload without draws the records as they lie. The particle clouds
// rely on the second, the mesh loaders on the first.
template <class Record>
class InterleavedIndices : public TestSupport::GLTest {};
using InterleavedRecords = ::testing::Types<VBO::VertexVC, VBO::VertexVN, VBO::VertexVNT>;
TYPED_TEST_SUITE(InterleavedIndices, InterleavedRecords);

TYPED_TEST(InterleavedIndices, AnUploadWithIndicesDrawsByThemAndOneWithoutDrawsTheRecordsInOrder) {
  // Two triangles of records per quad; the indices pick quad B alone.
  auto records = std::make_shared<std::vector<TypeParam>>();
  for (const Quad& q : quads)
    for (int k : {0, 1, 2, 0, 2, 3}) {
      TypeParam r{};
      r.Position = Corner(q, k);
      // Only a record with a Color member gets white here; the others take the current colour set
      // below.
      if constexpr (requires { r.Color; }) r.Color = glm::vec4(1.0f);
      records->push_back(r);
    }
  // Records 6 to 11 are quad B's two triangles, so only B should appear when these indices are
  // used.
  auto quad_b = std::make_shared<std::vector<std::uint16_t>>(std::vector<std::uint16_t>{6, 7, 8, 9, 10, 11});

  auto expect_drawn = [](std::array<bool, 3> drawn, const std::string& what) {
    for (size_t i = 0; i < std::size(quads); ++i) {
      const int level = drawn[i] ? 255 : 0;
      ExpectPixel(quads[i].pixel_x, mid_y, {level, level, level}, what + ", quad " + std::to_string(i));
    }
  };
  struct Case {
    bool made_with_indices, uploaded_with_indices;
  };
  glColor4f(1, 1, 1, 1);  // the colour of the records without a colour field
  for (Case c : {Case{true, true}, {true, false}, {false, true}, {false, false}}) {
    const std::string what = std::string("made ") + (c.made_with_indices ? "with" : "without") +
                             " indices, uploaded " + (c.uploaded_with_indices ? "with" : "without");
    Clear();
    VBO::VertexBufferObjectIL<TypeParam> vbo(GL_STATIC_DRAW, c.made_with_indices);
    vbo.BufferMeshData(records, c.uploaded_with_indices ? quad_b : nullptr);
    EXPECT_EQ(vbo.UseIndices(), c.uploaded_with_indices) << what;
    // A second buffer exists when the object was made with indices or an upload brought some, so
    // an upload with indices creates the index buffer on demand.
    EXPECT_EQ(vbo.BufferIds().size(), c.made_with_indices || c.uploaded_with_indices ? 2u : 1u) << what;
    vbo.Render(GL_TRIANGLES);
    ExpectNothingLeftEnabled(what);
    if (c.uploaded_with_indices)
      expect_drawn({false, true, false}, what);
    else
      expect_drawn({true, true, true}, what);
    vbo.Delete();
  }

  // The latest upload decides, in either direction.
  VBO::VertexBufferObjectIL<TypeParam> vbo(GL_DYNAMIC_DRAW, false);
  vbo.BufferMeshData(records, nullptr);
  vbo.BufferMeshData(records, quad_b);
  Clear();
  vbo.Render(GL_TRIANGLES);
  expect_drawn({false, true, false}, "indices after none");
  vbo.BufferMeshData(records, nullptr);
  Clear();
  vbo.Render(GL_TRIANGLES);
  expect_drawn({true, true, true}, "none after indices");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  vbo.Delete();
}

class VertexBufferObjectUpdate : public TestSupport::GLTest {};

TEST_F(VertexBufferObjectUpdate, ParticleRecordsResendOnlyTheirRange) {
  VBO::VertexBufferObjectILVC points(GL_DYNAMIC_DRAW, false);
  auto records = UnindexedColourQuads();
  points.BufferMeshData(records, nullptr);

  // Rewrite every record in place but re-send only quad B's six.
  for (VBO::VertexVC& r : *records) r.Color = {1, 1, 1, 1};
  // Start 6 and length 6 are records 6 to 11, quad B's six records.
  points.BufferSomeMeshData(6, 6);
  points.Render(GL_TRIANGLES);
  ExpectPixel(quads[0].pixel_x, mid_y, {255, 0, 0}, "quad A not re-sent");
  ExpectPixel(quads[1].pixel_x, mid_y, {255, 255, 255}, "quad B re-sent");
  ExpectPixel(quads[2].pixel_x, mid_y, {0, 0, 255}, "quad C not re-sent");

  // A negative start, 17 + 2 past the 18 records, a length of 19, and a negative length are each
  // refused.
  for (auto [start, length] : {std::pair{-1, 2}, {17, 2}, {0, 19}, {3, -1}})
    EXPECT_THROW(points.BufferSomeMeshData(start, length), std::out_of_range) << start << ", " << length;
  points.Delete();
}

TEST_F(VertexBufferObjectUpdate, PlanarBlocksResendByFloatRangeOrByAttribute) {
  VBO::VertexBufferObjectSep vbo("V3C4", GL_STATIC_DRAW);
  Floats floats = PlanarQuads(*vbo.Layout());
  vbo.BufferMeshData(floats, QuadIndices());
  // 12 records; the positions take floats 0 to 3n and the colours take 3n to 7n.
  const int n = vbo.NumPoints();

  // The colour block rewritten in place and re-sent as a float range.
  for (int i = 3 * n; i < 7 * n; ++i) (*floats)[i] = 1.0f;
  vbo.BufferSomeMeshData(3 * n, 4 * n);
  vbo.Render(GL_TRIANGLES);
  for (const Quad& q : quads) ExpectPixel(q.pixel_x, mid_y, {255, 255, 255}, "colour block re-sent");

  // The start of the colour block replaced from a separate array: quad A only.
  std::vector<float> yellow;
  // Four corners of RGBA yellow are 16 floats, which replace points 0 to 3, quad A's corners.
  for (int k = 0; k < corners; ++k) yellow.insert(yellow.end(), {1, 1, 0, 1});
  vbo.BufferSomeMeshData(yellow, VertexLayout::COLOR, 0);
  Clear();
  vbo.Render(GL_TRIANGLES);
  ExpectPixel(quads[0].pixel_x, mid_y, {255, 255, 0}, "quad A's colours replaced");
  ExpectPixel(quads[1].pixel_x, mid_y, {255, 255, 255}, "quad B's colours kept");

  // The layout has no normals, so this is refused; 4n + 1 floats overrun the colour block; and 6n
  // + n + 1 ends at 7n + 1, past the 7n floats.
  EXPECT_THROW(vbo.BufferSomeMeshData(yellow, VertexLayout::NORMAL, 0), std::invalid_argument);
  EXPECT_THROW(vbo.BufferSomeMeshData(std::vector<float>(4 * n + 1), VertexLayout::COLOR, 0), std::out_of_range);
  EXPECT_THROW(vbo.BufferSomeMeshData(6 * n, n + 1), std::out_of_range);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  vbo.Delete();
}

class VertexBufferObjectLifecycle : public TestSupport::GLTest {};

TEST_F(VertexBufferObjectLifecycle, AnInvalidLayoutIsNeverFilledOrDrawn) {
  testing::internal::CaptureStderr();
  // The unusable layout string is reported on stderr, and the object keeps no layout.
  VBO::VertexBufferObjectSep vbo("V5", GL_STATIC_DRAW);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("vertex layout \"V5\""), std::string::npos);
  // The data is built for an explicit layout, because the object has none to supply; the upload
  // must be ignored.
  vbo.BufferMeshData(PlanarQuads(VertexLayout(3, 0, 4, 0)), QuadIndices());
  EXPECT_EQ(vbo.Vertices(), nullptr);
  EXPECT_EQ(vbo.NumPoints(), 0);
  // With no layout, neither the range upload nor the draw throws or touches the GL.
  vbo.BufferSomeMeshData(0, 4);
  vbo.Render(GL_TRIANGLES);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ExpectNothingLeftEnabled("Render without layout");
  for (const Quad& q : quads) ExpectPixel(q.pixel_x, mid_y, {0, 0, 0}, "nothing drawn");
  vbo.Delete();
}

TEST_F(VertexBufferObjectLifecycle, DeleteFreesExactlyTheNamesTheObjectMade) {
  VBO::VertexBufferObjectILVC single(GL_DYNAMIC_DRAW, false);
  VBO::VertexBufferObjectSep pair("V3C4", GL_STATIC_DRAW);
  // The counts are checked before any upload: one buffer without indices, and two for the planar
  // object.
  ASSERT_EQ(single.BufferIds().size(), 1u);
  ASSERT_EQ(pair.BufferIds().size(), 2u);
  single.BufferMeshData(UnindexedColourQuads(), nullptr);
  pair.BufferMeshData(PlanarQuads(*pair.Layout()), QuadIndices());
  const std::vector<GLuint> names = {single.BufferIds()[0], pair.BufferIds()[0], pair.BufferIds()[1]};
  for (GLuint id : names) EXPECT_TRUE(glIsBuffer(id)) << id;

  single.Delete();
  EXPECT_FALSE(glIsBuffer(names[0]));
  EXPECT_TRUE(glIsBuffer(names[1])) << "another object's buffers stay";
  pair.Delete();
  EXPECT_FALSE(glIsBuffer(names[1]));
  EXPECT_FALSE(glIsBuffer(names[2]));

  // A deleted object draws nothing and raises no GL error.
  pair.Render(GL_TRIANGLES);
  single.Render(GL_TRIANGLES);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  ExpectPixel(quads[0].pixel_x, mid_y, {0, 0, 0}, "deleted objects drawn");
}

TEST_F(VertexBufferObjectLifecycle, BuffersCarryLabelsForAGLDebugger) {
  // Object labels need the debug extension or GL 4.3; epoxy reports the version times ten.
  if (!epoxy_has_gl_extension("GL_KHR_debug") && epoxy_gl_version() < 43)
    GTEST_SKIP() << "this driver has no object labels";
  VBO::VertexBufferObjectSep vbo("V3C4", GL_STATIC_DRAW);
  vbo.SetLabel("tunnel wall");
  vbo.BufferMeshData(PlanarQuads(*vbo.Layout()), QuadIndices());
  // The vertex buffer is labelled with the given name plus " vertices", and the index buffer with
  // the name plus " indices".
  const char* suffixes[] = {" vertices", " indices"};
  for (int i = 0; i < 2; ++i) {
    char label[64] = {};
    glGetObjectLabel(GL_BUFFER, vbo.BufferIds()[i], sizeof label, nullptr, label);
    EXPECT_EQ(std::string(label), std::string("tunnel wall") + suffixes[i]);
  }
  vbo.Delete();
}

}  // namespace
