// The show's shared registry: the window's creation size, the GL resources
// that several scenes share under string keys, and the built-in GLSL sources.
// It holds references only and never creates or frees GL objects.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace Utils {
class Texture;
class ShaderProgram;
}  // namespace Utils
namespace VBO {
class VertexBufferObject;
}
namespace TexLib {
class TextureFont;
}

namespace Utils {

class SharedData {
 public:
  // The window's size as created, before it went full screen; every off-screen
  // picture and full-screen pass uses it.
  static inline int window_width = 1280;
  static inline int window_height = 720;

  // Empties the four registries.
  static void Init();

  // Registering a key twice throws std::invalid_argument; the first entry stays.
  static void AddTexture(const std::string& name, std::shared_ptr<Texture> tex);
  static void AddVBO(const std::string& name, std::shared_ptr<VBO::VertexBufferObject> vbo);
  static void AddFont(const std::string& name, std::shared_ptr<TexLib::TextureFont> font);
  static void AddShader(const std::string& name, std::shared_ptr<ShaderProgram> program);

  // The entry, or null when the key is absent.
  static std::shared_ptr<Texture> GetTexture(const std::string& name);
  static std::shared_ptr<VBO::VertexBufferObject> GetVBO(const std::string& name);
  static std::shared_ptr<TexLib::TextureFont> GetFont(const std::string& name);
  static std::shared_ptr<ShaderProgram> GetShader(const std::string& name);

 private:
  static inline std::map<std::string, std::shared_ptr<Texture>> SharedTextures;
  static inline std::map<std::string, std::shared_ptr<VBO::VertexBufferObject>> SharedVBOs;
  static inline std::map<std::string, std::shared_ptr<TexLib::TextureFont>> SharedFonts;
  static inline std::map<std::string, std::shared_ptr<ShaderProgram>> SharedShaders;
};

}  // namespace Utils
