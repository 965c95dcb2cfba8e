// Shader programs on the real GL: what compile and link failures leave behind,
// stage slots, attribute slots and uniforms set by name.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <ios>
#include <stdexcept>
#include <vector>

#include "support/GLContext.h"
#include "toolkit/ShaderProgram.h"

namespace {

using Utils::ShaderProgram;

// The smallest vertex stage that links with the fragment stages here; its one input, vPosition, is
// what the attribute slot test binds and reads back.
constexpr const char* plain_vert = R"(#version 150
in vec3 vPosition;
void main() { gl_Position = vec4(vPosition, 1.0); }
)";

// Differs from plain_vert only in the scale, so loading it into the same slot yields a second,
// distinct shader object.
constexpr const char* other_vert = R"(#version 150
in vec3 vPosition;
void main() { gl_Position = vec4(vPosition * 0.5, 1.0); }
)";

// Reads every kind of uniform that SetUniform can set, so none is optimised away.
constexpr const char* uniform_frag = R"(#version 150
uniform int count;
uniform float level;
uniform vec3 tint;
uniform vec4 base;
uniform mat4 transform;
out vec4 color;
void main() { color = transform * base * level * float(count) + vec4(tint, 0.0); }
)";

// Fails to compile; both failure tests check that the failed shader is still attached and still
// alive afterwards.
constexpr const char* broken = R"(#version 150
void main() { this is not glsl; }
)";

// Compiles alone but cannot link: a stage without main.
constexpr const char* unlinkable_frag = R"(#version 150
out vec4 color;
void Shade() { color = vec4(1.0); }
)";

// Asks the GL for up to 8 attached shader names, which is more than any test here attaches, and
// keeps only as many as it reports; count starts at 0, so a query that writes nothing gives an
// empty vector.
std::vector<GLuint> AttachedShaders(GLuint program) {
  std::vector<GLuint> names(8);
  GLsizei count = 0;
  glGetAttachedShaders(program, static_cast<GLsizei>(names.size()), &count, names.data());
  names.resize(static_cast<size_t>(count));
  return names;
}

// Returns 0 when the query writes nothing; the tests use it for GL_DELETE_STATUS, which becomes
// GL_TRUE once a still-attached shader has been flagged by glDeleteShader.
GLint ShaderParam(GLuint shader, GLenum pname) {
  GLint value = 0;
  glGetShaderiv(shader, pname, &value);
  return value;
}

class ShaderProgramTest : public TestSupport::GLTest {};

// Set against the successful link test below: here nothing compiled, so the program must stay
// unlinked at the GL level and its lone shader must not be flagged for deletion.
TEST_F(ShaderProgramTest, OnlyStageFailingLeavesProgramUncompiledAndLinkDoesNothing) {
  ShaderProgram p;
  p.LoadFromString(broken, GL_FRAGMENT_SHADER);
  EXPECT_FALSE(p.IsCompiled());
  EXPECT_EQ(AttachedShaders(p.Program()).size(), 1u) << "a failed stage stays attached";

  p.Link();
  EXPECT_FALSE(p.IsLinked());
  GLint link_status = -1;
  // The GL's own status is read as well as IsLinked, so the program object itself must be
  // unlinked, not merely the wrapper's flag.
  glGetProgramiv(p.Program(), GL_LINK_STATUS, &link_status);
  EXPECT_EQ(link_status, GL_FALSE);
  EXPECT_EQ(ShaderParam(p.ShaderOf(GL_FRAGMENT_SHADER), GL_DELETE_STATUS), GL_FALSE) << "shader left untouched";
  p.Delete();
}

// The broken fragment stage is loaded before the good vertex stage, and IsCompiled is still
// expected to be true, so the flag does not keep an earlier stage's failure; the second case
// compiles cleanly and fails only at link.
TEST_F(ShaderProgramTest, LinkFailureLeavesProgramUnlinkedQuietlyAndShadersUntouched) {
  struct Case {
    const char* what;
    const char* vert;
    const char* frag;
  };
  const Case cases[] = {{"one stage broken", plain_vert, broken},
                        {"a stage without main", plain_vert, unlinkable_frag}};
  for (const Case& c : cases) {
    ShaderProgram p;
    // Capture starts before any load so that any compile or link diagnostics written to either
    // stream land in the captured text.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    p.LoadFromString(c.frag, GL_FRAGMENT_SHADER);
    p.LoadFromString(c.vert, GL_VERTEX_SHADER);
    p.Link();
    // Reading the captured text ends both captures; the two streams are joined so a single empty
    // check covers both.
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    EXPECT_TRUE(p.IsCompiled()) << c.what;
    EXPECT_FALSE(p.IsLinked()) << c.what;
    EXPECT_EQ(out, "") << c.what << ": failures are silent";
    for (GLenum stage : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER})
      EXPECT_EQ(ShaderParam(p.ShaderOf(stage), GL_DELETE_STATUS), GL_FALSE) << c.what;

    // Using the unusable program is a GL error and keeps the program that was current.
    glUseProgram(0);
    p.Use();
    // GL_INVALID_OPERATION is what the GL raises for glUseProgram on a program that is not linked;
    // the current program, reset to 0 just above, must stay 0.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << c.what;
    // Starting at -1 means a query that wrote nothing fails the check instead of passing by
    // chance.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << c.what;
    p.Delete();
  }
}

// The fragment stage is loaded first to show that load order does not matter; after the link both
// shaders stay attached and are only flagged, so the GL frees them together with the program.
TEST_F(ShaderProgramTest, SuccessfulLinkFlagsShadersForDeletionButKeepsSlotsAndAttachments) {
  ShaderProgram p;
  p.LoadFromString(uniform_frag, GL_FRAGMENT_SHADER);
  p.LoadFromString(plain_vert, GL_VERTEX_SHADER);
  ASSERT_TRUE(p.IsCompiled());
  p.Link();
  ASSERT_TRUE(p.IsLinked());
  for (GLenum stage : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
    const GLuint shader = p.ShaderOf(stage);
    ASSERT_NE(shader, 0u) << "slot keeps its name after the link";
    EXPECT_EQ(ShaderParam(shader, GL_DELETE_STATUS), GL_TRUE) << "freed with the program";
  }
  EXPECT_EQ(AttachedShaders(p.Program()).size(), 2u);
  EXPECT_EQ(p.ShaderOf(GL_GEOMETRY_SHADER), 0u);

  // The program was never made current, so glDeleteProgram frees it at once and glIsProgram can
  // already report false.
  const GLuint name = p.Program();
  p.Delete();
  EXPECT_EQ(p.Program(), name) << "Delete keeps the stored name";
  EXPECT_EQ(glIsProgram(name), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderProgramTest, SecondVertexStageTakesTheSlotAndBothStayAttached) {
  ShaderProgram p;
  p.LoadFromString(plain_vert, GL_VERTEX_SHADER);
  const GLuint first = p.ShaderOf(GL_VERTEX_SHADER);
  p.LoadFromString(other_vert, GL_VERTEX_SHADER);
  const GLuint second = p.ShaderOf(GL_VERTEX_SHADER);

  EXPECT_NE(first, second);
  std::vector<GLuint> attached = AttachedShaders(p.Program());
  std::sort(attached.begin(), attached.end());
  std::vector<GLuint> expected = {first, second};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(attached, expected);
  p.Delete();
  // No link ran, so nothing flagged these shaders; after the program is gone the test deletes them
  // itself.
  glDeleteShader(first);
  glDeleteShader(second);
}

// Compute and tessellation stages fall outside the stages ShaderProgram accepts; the throw must
// come before any shader is created, so nothing is attached.
TEST_F(ShaderProgramTest, UnknownStageIsAProgrammingErrorAndMakesNoShader) {
  ShaderProgram p;
  EXPECT_THROW(p.LoadFromString(plain_vert, GL_COMPUTE_SHADER), std::invalid_argument);
  EXPECT_THROW(p.ShaderOf(GL_TESS_CONTROL_SHADER), std::invalid_argument);
  EXPECT_TRUE(AttachedShaders(p.Program()).empty());
  p.Delete();
}

TEST_F(ShaderProgramTest, AttribLocationsBoundBeforeLinkAreThoseOfTheLinkedProgram) {
  ShaderProgram p;
  p.LoadFromString(uniform_frag, GL_FRAGMENT_SHADER);
  p.LoadFromString(plain_vert, GL_VERTEX_SHADER);
  // The binding takes effect only at the next link, which is why it precedes Link.
  p.SetAttribLocation("vPosition", 3);
  p.Link();
  ASSERT_TRUE(p.IsLinked());
  EXPECT_EQ(p.GetAttribLocation("vPosition"), 3);
  // -1 is the GL's answer for a name that is not an active attribute.
  EXPECT_EQ(p.GetAttribLocation("vNormal"), -1);
  p.Delete();
}

TEST_F(ShaderProgramTest, UniformsAreSetByNameOnTheCurrentProgram) {
  ShaderProgram p;
  p.LoadFromString(uniform_frag, GL_FRAGMENT_SHADER);
  p.LoadFromString(plain_vert, GL_VERTEX_SHADER);
  p.Link();
  ASSERT_TRUE(p.IsLinked());
  p.Use();

  glm::mat4 m(0.0f);
  // Fills the matrix with 1 to 16 in memory order (column after column in glm), so element 4,
  // value 5, is column 1, row 0; reading back i + 1 at each index shows the upload was not
  // transposed.
  for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(i + 1);
  // The explicit GLint picks the integer overload that the int uniform needs.
  p.SetUniform("count", GLint{7});
  p.SetUniform("level", 0.25f);
  p.SetUniform("tint", glm::vec3(1.0f, 2.0f, 3.0f));
  p.SetUniform("base", glm::vec4(4.0f, 5.0f, 6.0f, 7.0f));
  p.SetUniform("transform", m);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const GLuint prog = p.Program();
  GLint count = 0;
  glGetUniformiv(prog, glGetUniformLocation(prog, "count"), &count);
  EXPECT_EQ(count, 7);
  // Sixteen floats hold the largest readback, the mat4, and the same buffer is reused for each
  // smaller one.
  GLfloat f[16] = {};
  glGetUniformfv(prog, glGetUniformLocation(prog, "level"), f);
  EXPECT_EQ(f[0], 0.25f);
  glGetUniformfv(prog, glGetUniformLocation(prog, "tint"), f);
  EXPECT_EQ(glm::vec3(f[0], f[1], f[2]), glm::vec3(1.0f, 2.0f, 3.0f));
  glGetUniformfv(prog, glGetUniformLocation(prog, "base"), f);
  EXPECT_EQ(glm::vec4(f[0], f[1], f[2], f[3]), glm::vec4(4.0f, 5.0f, 6.0f, 7.0f));
  glGetUniformfv(prog, glGetUniformLocation(prog, "transform"), f);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(f[i], static_cast<float>(i + 1)) << "matrix element " << i << ", column after column, not transposed";

  // A name the program does not have is ignored by the GL without an error.
  p.SetUniform("window_width", GLint{1280});
  p.SetUniform("brightness", 0.5f);
  p.SetUniform("nothing", glm::mat4(1.0f));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // DontUse is expected to leave no program current, so the query reads 0.
  p.DontUse();
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  p.Delete();
}

TEST_F(ShaderProgramTest, GeometryParamsLeaveTheTypesToTheGeometrySource) {
  constexpr const char* geom = R"(#version 150
layout(points) in;
layout(points, max_vertices = 1) out;
void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }
)";
  ShaderProgram p;
  p.LoadFromString(plain_vert, GL_VERTEX_SHADER);
  p.LoadFromString(geom, GL_GEOMETRY_SHADER);
  p.LoadFromString(uniform_frag, GL_FRAGMENT_SHADER);
  p.GeometryParams(GL_POINTS, GL_POINTS, 1);
  // Discards whatever errors GeometryParams left pending, so that the test judges only the link
  // outcome, with the layouts declared in the geometry source.
  while (glGetError() != GL_NO_ERROR) {
  }
  p.Link();
  EXPECT_TRUE(p.IsLinked());
  p.Delete();
}

TEST_F(ShaderProgramTest, LoadFromFileReadsTheStageSkipsMissingFilesAndThrowsOnUnreadableOnes) {
  // create_directories does nothing if the directory already exists from an earlier run.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kettle_shader_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path vert = dir / "plain.vert";
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before it is loaded.
  std::ofstream(vert) << plain_vert;

  ShaderProgram p;
  p.LoadFromFile((dir / "absent.vert").string(), GL_VERTEX_SHADER);
  EXPECT_EQ(p.ShaderOf(GL_VERTEX_SHADER), 0u) << "missing file: no shader";
  // Passing the directory itself makes the file exist but not be readable as text, which must
  // throw and must leave the slot empty.
  EXPECT_THROW(p.LoadFromFile(dir.string(), GL_VERTEX_SHADER), std::ios_base::failure) << "a directory";
  EXPECT_EQ(p.ShaderOf(GL_VERTEX_SHADER), 0u);

  p.LoadFromFile(vert.string(), GL_VERTEX_SHADER);
  EXPECT_NE(p.ShaderOf(GL_VERTEX_SHADER), 0u);
  EXPECT_TRUE(p.IsCompiled());
  p.Delete();
  std::filesystem::remove_all(dir);
}

}  // namespace
