/*
 * Wraps one GL program object and records each loaded shader in its stage's slot, a slot found
 * through st_conv. Each Load compiles a shader and attaches it. Link links once any shader has
 * compiled and then deletes the shaders. Use, the uniform setters and Delete act on the program.
 * Compile and link failures only leave flags unset, and they print the GL's log when verbose GL
 * errors are on.
 */
#include "toolkit/ShaderProgram.h"

#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <ios>
#include <stdexcept>
#include <vector>

#include "platform/Files.h"
#include "toolkit/GLError.h"

namespace Utils {

// The program is created in the constructor, so a GL context must be current by then.
ShaderProgram::ShaderProgram() { program = glCreateProgram(); }

int ShaderProgram::SlotOf(GLenum type) const {
  auto it = st_conv.find(type);
  if (it == st_conv.end()) {
    char hex[16];
    // A GLenum is 32 bits, so "0x" and at most eight digits fit in 16 bytes.
    std::snprintf(hex, sizeof hex, "0x%04X", type);
    throw std::invalid_argument(std::string("shader stage ") + hex + " is not fragment, vertex or geometry");
  }
  return it->second;
}

GLuint ShaderProgram::ShaderOf(GLenum type) const { return shaders[SlotOf(type)]; }

void ShaderProgram::LoadFromString(const std::string& source, GLenum type) {
  // The slot is looked up before any shader object is made, so an unknown stage throws without
  // creating one.
  const int slot = SlotOf(type);
  GLuint shader = glCreateShader(type);
  shaders[slot] = shader;

  const GLchar* text = source.c_str();  // NUL-terminated
  // A null length array makes the GL read the source up to its terminating NUL.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);

  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) {
    // A single successful compile lets Link go ahead; a shader that failed is still attached
    // below.
    is_compiled = true;
  } else if (GLError::Verbose()) {
    // Compile failures are silent in the show; --gl-debug shows the log.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The buffer holds at least one byte, so it ends in a NUL even when the GL reports no log.
    std::vector<GLchar> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::string context = filename.empty() ? "" : " from file: " + filename;
    std::fprintf(stderr, "shader compile failed%s:\n%s\n", context.c_str(), log.data());
  }
  glAttachShader(program, shader);
}

void ShaderProgram::LoadFromFile(const std::string& fn, GLenum type) {
  filename = fn;
  const Platform::FileContents file = Platform::ReadFile(fn);
  if (file.status == Platform::FileContents::Status::Missing) return;  // a missing file is skipped without a shader
  // A file that exists but cannot be read (a folder, an I/O error) is an
  // error, not an empty source.
  if (!file.Ok()) throw std::ios_base::failure("cannot read shader file " + fn + ": " + file.error);
  LoadFromString(std::string(file.Text()), type);
  // Clearing the name keeps a later LoadFromString from naming this file in its log.
  filename.clear();
}

void ShaderProgram::SetAttribLocation(const std::string& name, GLuint pos) {
  // Attribute bindings take effect at the next link, so this must be called before Link.
  glBindAttribLocation(program, pos, name.c_str());
}

GLint ShaderProgram::GetAttribLocation(const std::string& name) const {
  return glGetAttribLocation(program, name.c_str());
}

void ShaderProgram::GeometryParams(GLint input, GLint output, GLint maxvert) {
  // Only the geometry-shader extensions know these parameters (a GL without
  // them records an error, which the next poll clears); a GL with no entry
  // point at all is skipped rather than aborting on the missing function.
  const bool has_entry = epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary") ||
                         epoxy_has_gl_extension("GL_ARB_geometry_shader4") ||
                         epoxy_has_gl_extension("GL_EXT_geometry_shader4");
  if (!has_entry) return;
  // These values take effect when the program is next linked, so call this before Link.
  glProgramParameteri(program, GL_GEOMETRY_INPUT_TYPE, input);
  glProgramParameteri(program, GL_GEOMETRY_OUTPUT_TYPE, output);
  glProgramParameteri(program, GL_GEOMETRY_VERTICES_OUT, maxvert);
}

void ShaderProgram::Link() {
  // Nothing is linked until a shader has compiled, and never without a program object.
  if (!is_compiled || program == 0) return;
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status != GL_TRUE) {
    if (GLError::Verbose()) {
      GLint length = 0;
      glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
      std::vector<GLchar> log(static_cast<size_t>(length > 0 ? length : 1));
      glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
      std::fprintf(stderr, "shader link failed:\n%s\n", log.data());
    }
    return;
  }
  is_linked = true;
  for (GLuint s : shaders)
    if (s != 0) glDeleteShader(s);  // still attached: freed with the program
}

void ShaderProgram::Use() const {
  // glCreateProgram returns 0 on failure, and that name is never bound.
  if (program != 0) glUseProgram(program);
}

void ShaderProgram::DontUse() const {
  // Binding 0 unbinds whatever program is current, not only this one.
  if (program != 0) glUseProgram(0);
}

void ShaderProgram::SetUniform(const std::string& name, GLint value) const {
  // The location is looked up by name on each call, and the GL ignores location -1, so a name that
  // is not an active uniform sets nothing. The program must be in use first.
  glUniform1i(glGetUniformLocation(program, name.c_str()), value);
}

void ShaderProgram::SetUniform(const std::string& name, GLfloat value) const {
  glUniform1f(glGetUniformLocation(program, name.c_str()), value);
}

void ShaderProgram::SetUniform(const std::string& name, const glm::vec3& v) const {
  glUniform3f(glGetUniformLocation(program, name.c_str()), v.x, v.y, v.z);
}

void ShaderProgram::SetUniform(const std::string& name, const glm::vec4& v) const {
  glUniform4f(glGetUniformLocation(program, name.c_str()), v.x, v.y, v.z, v.w);
}

void ShaderProgram::SetUniform(const std::string& name, const glm::mat4& m) const {
  // GL_FALSE because glm stores matrices column by column, as the GL expects.
  glUniformMatrix4fv(glGetUniformLocation(program, name.c_str()), 1, GL_FALSE, glm::value_ptr(m));
}

void ShaderProgram::Delete() {
  if (program != 0) glDeleteProgram(program);
}

}  // namespace Utils
