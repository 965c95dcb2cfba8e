// One GLSL program: up to three stages compiled from text, attribute slots
// bound before linking, uniforms set by name.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace Utils {

class ShaderProgram {
 public:
  // Creates the GL program object; needs a current context.
  ShaderProgram();

  GLuint Program() const { return program; }
  bool IsLinked() const { return is_linked; }
  bool IsCompiled() const { return is_compiled; }
  // The GL shader object of a stage's slot (0 while empty).
  GLuint ShaderOf(GLenum type) const;

  // Compiles source as a stage (GL_FRAGMENT_SHADER, GL_VERTEX_SHADER or
  // GL_GEOMETRY_SHADER) and attaches it, compiled or not. A later load of the
  // same stage takes the slot; the earlier shader stays attached.
  // Another stage identifier throws std::invalid_argument.
  void LoadFromString(const std::string& source, GLenum type);
  // The same from a file; a missing file is ignored (no shader is made), a
  // file that cannot be read throws std::ios_base::failure.
  void LoadFromFile(const std::string& fn, GLenum type);
  // Takes effect at the next Link.
  void SetAttribLocation(const std::string& name, GLuint pos);
  // After linking; -1 when the program has no active attribute of that name.
  GLint GetAttribLocation(const std::string& name) const;
  // Geometry primitive types and vertex count, before linking. Only GLs with
  // the geometry-shader extensions know them; elsewhere the GL records an
  // error and the types come from the geometry source's own declarations.
  void GeometryParams(GLint input, GLint output, GLint maxvert);
  // Links when at least one stage compiled; on success the shader objects
  // are flagged for deletion (they go with the program).
  void Link();
  void Use() const;
  void DontUse() const;
  // Uniforms go to the current program; the location is looked up every time.
  void SetUniform(const std::string& name, GLint value) const;
  void SetUniform(const std::string& name, GLfloat value) const;
  void SetUniform(const std::string& name, const glm::vec3& value) const;
  void SetUniform(const std::string& name, const glm::vec4& value) const;
  void SetUniform(const std::string& name, const glm::mat4& value) const;
  void Delete();

 private:
  int SlotOf(GLenum type) const;

  std::map<GLenum, int> st_conv = {{GL_FRAGMENT_SHADER, 0}, {GL_VERTEX_SHADER, 1}, {GL_GEOMETRY_SHADER, 2}};
  std::array<GLuint, 3> shaders{};
  GLuint program = 0;
  bool is_linked = false;
  bool is_compiled = false;
  std::string filename;  // names the file in a compile failure's context
};

}  // namespace Utils
