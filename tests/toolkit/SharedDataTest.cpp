// The shared registry (exact keys, one entry per key, absent keys) and the
// built-in sources, which must build into programs on this GL.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "support/GLContext.h"
#include "toolkit/FBO.h"
#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"

namespace {

using Utils::ShaderProgram;
using Utils::SharedData;

// The registry only stores references, so the textures, buffers and fonts
// here are distinct addresses that are never dereferenced.
template <typename T>
std::shared_ptr<T> Token(int& tag) {
  // The aliasing constructor with an empty owner gives a pointer that owns nothing, so no deleter
  // ever runs on the int, and each distinct int gives a distinct address to compare.
  return std::shared_ptr<T>(std::shared_ptr<void>(), reinterpret_cast<T*>(&tag));
}

// Init runs before and after every test because the registries are static state shared by all
// tests, and the token pointers must not outlive their stack ints.
class SharedDataTest : public TestSupport::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    SharedData::Init();
  }
  void TearDown() override { SharedData::Init(); }
};

TEST_F(SharedDataTest, EntriesComeBackUnderTheirExactKeyOnly) {
  int giraff = 0;
  int impact = 0;
  int mesh = 0;
  // A real program, unlike the tokens, so the test deletes its GL program itself once Init has
  // dropped the registry's reference.
  auto blink = std::make_shared<ShaderProgram>();
  SharedData::AddTexture("giraff", Token<Utils::Texture>(giraff));
  SharedData::AddFont("impact", Token<TexLib::TextureFont>(impact));
  SharedData::AddVBO("giraffsmall", Token<VBO::VertexBufferObject>(mesh));
  SharedData::AddShader("blink_screen", blink);

  // Comparing raw addresses shows the registry hands back the very pointer that was registered.
  EXPECT_EQ(SharedData::GetTexture("giraff").get(), reinterpret_cast<Utils::Texture*>(&giraff));
  EXPECT_EQ(SharedData::GetFont("impact").get(), reinterpret_cast<TexLib::TextureFont*>(&impact));
  EXPECT_EQ(SharedData::GetVBO("giraffsmall").get(), reinterpret_cast<VBO::VertexBufferObject*>(&mesh));
  EXPECT_EQ(SharedData::GetShader("blink_screen"), blink);

  // Keys are case-sensitive and whole; the four registries are separate.
  for (const char* key : {"Giraff", "giraff ", "giraf", "GIRAFF", "impact", ""})
    EXPECT_EQ(SharedData::GetTexture(key), nullptr) << '"' << key << '"';
  EXPECT_EQ(SharedData::GetShader("distort_whitenoise"), nullptr);
  // Checks that a failed lookup does not insert an empty entry or disturb the stored one.
  EXPECT_EQ(SharedData::GetShader("blink_screen"), blink) << "an absent lookup changes nothing";

  SharedData::Init();
  EXPECT_EQ(SharedData::GetTexture("giraff"), nullptr) << "Init empties the registries";
  EXPECT_EQ(SharedData::GetShader("blink_screen"), nullptr);
  blink->Delete();
}

TEST_F(SharedDataTest, SecondRegistrationOfAKeyIsRefusedAndTheFirstEntryStays) {
  int first = 0;
  int second = 0;
  SharedData::AddFont("impact", Token<TexLib::TextureFont>(first));
  // The first font must survive the refused registration unchanged.
  EXPECT_THROW(SharedData::AddFont("impact", Token<TexLib::TextureFont>(second)), std::invalid_argument);
  EXPECT_EQ(SharedData::GetFont("impact").get(), reinterpret_cast<TexLib::TextureFont*>(&first));

  // The same key is accepted in the texture registry, and a duplicate there is refused in turn.
  SharedData::AddTexture("impact", Token<Utils::Texture>(second));  // other registry, other key space
  EXPECT_THROW(SharedData::AddTexture("impact", Token<Utils::Texture>(first)), std::invalid_argument);
}

TEST_F(SharedDataTest, EverySourceStartsWithVersion150) {
  for (const char* source :
       {SharedData::distort_whitenoise_frag, SharedData::distort_whitenoise_vert, SharedData::distort_horizontal_frag,
        SharedData::distort_horizontal_vert, SharedData::blink_screen_frag, SharedData::blink_screen_vert,
        SharedData::isosurface_frag, SharedData::isosurface_geom, SharedData::isosurface_vert, SharedData::tunnel_vert,
        SharedData::tunnel_frag}) {
    const std::string text = source;
    // If a source were all whitespace, first would be npos and compare would throw
    // std::out_of_range instead of failing the check.
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Thirteen characters is the twelve of "#version 150" plus the newline; the first 40
    // characters are printed on failure.
    EXPECT_EQ(text.compare(first, 13, "#version 150\n"), 0) << text.substr(0, 40);
  }
}

// Whether a built program linked, with the GL's compile and link logs when
// it did not; deletes the program.
::testing::AssertionResult Linked(ShaderProgram& p) {
  // Logs must be read before the Delete at the end, since the GL objects are gone afterwards; each
  // log buffer holds at most 4095 characters.
  std::string logs;
  for (GLenum type : {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER}) {
    const GLuint shader = p.ShaderOf(type);
    GLint ok = 0;
    // ok stays 0 for an empty slot, but the next test skips empty slots, so only stages that exist
    // and failed add a log.
    if (shader != 0) glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (shader != 0 && !ok) {
      char log[4096] = {};
      glGetShaderInfoLog(shader, sizeof log, nullptr, log);
      logs += log;
    }
  }
  if (!p.IsLinked()) {
    char log[4096] = {};
    glGetProgramInfoLog(p.Program(), sizeof log, nullptr, log);
    logs += log;
  }
  // Read before Delete because the result must reflect the program as built.
  const bool linked = p.IsLinked();
  p.Delete();
  if (linked) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << logs;
}

// The effects' own programs, built in the order they build them.
struct Stage {
  const char* source;
  GLenum type;
};

::testing::AssertionResult Builds(std::initializer_list<Stage> stages) {
  // Stages are loaded in the order given and linked once; Linked then deletes the program.
  ShaderProgram p;
  for (const Stage& s : stages) p.LoadFromString(s.source, s.type);
  p.Link();
  return Linked(p);
}

TEST_F(SharedDataTest, BuiltInSourcesCompileAndLink) {
  const std::pair<const char*, const char*> screen_passes[] = {
      {SharedData::distort_whitenoise_frag, SharedData::distort_whitenoise_vert},
      {SharedData::distort_horizontal_frag, SharedData::distort_horizontal_vert},
      {SharedData::blink_screen_frag, SharedData::blink_screen_vert},
      {SharedData::blink_screen_vertical_frag, SharedData::blink_screen_vertical_vert},
      {SharedData::blink_screen_horizontal_frag, SharedData::blink_screen_horizontal_vert},
      {SharedData::blink_screen_lit_cells_frag, SharedData::blink_screen_lit_cells_vert},
      {SharedData::blink_screen_plain_cells_frag, SharedData::blink_screen_plain_cells_vert}};
  // Each pair lists the fragment source first, matching BuildScreenPass's argument order; the
  // program it returns is handed to Linked, which deletes it.
  for (const auto& [frag, vert] : screen_passes) EXPECT_TRUE(Linked(*Utils::FBO::BuildScreenPass(frag, vert)));
  EXPECT_TRUE(Builds({{SharedData::tunnel_vert, GL_VERTEX_SHADER}, {SharedData::tunnel_frag, GL_FRAGMENT_SHADER}}));
  EXPECT_TRUE(Builds({{SharedData::isosurface_vert, GL_VERTEX_SHADER},
                      {SharedData::isosurface_frag, GL_FRAGMENT_SHADER},
                      {SharedData::isosurface_geom, GL_GEOMETRY_SHADER}}));
  // No build or delete above may leave a GL error pending.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A plain test with no GL fixture: the sizes are checked without a context, and 1280 by 720 is
// also the pixel area that LitBox scans in the effect source tests.
TEST(SharedDataWindowSize, IsTheCreationSize) {
  EXPECT_EQ(SharedData::window_width, 1280);
  EXPECT_EQ(SharedData::window_height, 720);
}

}  // namespace
