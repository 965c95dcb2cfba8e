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
  // The picture's size in pixels: the 16:9 part of the window's creation size
  // (all of it at 1280 x 720), kept when the window goes full screen; every
  // off-screen picture and full-screen pass uses it.
  static inline int window_width = 1280;
  static inline int window_height = 720;
  // The show is laid out on layout_rows rows: whatever it measures in pixels
  // (point sizes, line widths, layouts in pixels, pixel offsets of a screen
  // pass) is multiplied by this to look the same, only sharper, at any size.
  static constexpr int layout_rows = 720;
  static float PixelsPer720() { return static_cast<float>(window_height) / layout_rows; }

  // Empties the four registries.
  static void Init();

  // Registering a key twice throws std::invalid_argument; the first entry stays.
  static void AddTexture(const std::string& name, std::shared_ptr<Texture> tex);
  static void AddVBO(const std::string& name, std::shared_ptr<VBO::VertexBufferObject> vbo);
  static void AddFont(const std::string& name, std::shared_ptr<TexLib::TextureFont> font);
  static void AddShader(const std::string& name, std::shared_ptr<ShaderProgram> program);
  // Puts program under a name registered before (a shader edited while the
  // show runs); those who hold the old one keep it until they look again.
  static void ReplaceShader(const std::string& name, std::shared_ptr<ShaderProgram> program);

  // The entry, or null when the key is absent.
  static std::shared_ptr<Texture> GetTexture(const std::string& name);
  static std::shared_ptr<VBO::VertexBufferObject> GetVBO(const std::string& name);
  static std::shared_ptr<TexLib::TextureFont> GetFont(const std::string& name);
  static std::shared_ptr<ShaderProgram> GetShader(const std::string& name);

  // Built-in GLSL 1.50 sources (defined in BuiltInShaders.cpp), compiled with
  // ShaderProgram::LoadFromString. The full-screen passes are built with
  // FBO::BuildScreenPass (position and texture coordinate on the
  // framebuffer's two attribute slots) and sample the off-screen picture from
  // unit 0 ("rendered_texture").
  // Grey picture mixed half and half with noise fixed to the screen.
  static const char* const distort_whitenoise_frag;
  static const char* const distort_whitenoise_vert;
  // Grey picture in stripes two window rows high, smeared alternately left and right.
  static const char* const distort_horizontal_frag;
  static const char* const distort_horizontal_vert;
  // Glow around bright parts plus a flash lifting the picture by "brightness".
  static const char* const blink_screen_frag;
  static const char* const blink_screen_vert;
  // The same glow and flash as a vertical pass into a float target and a
  // horizontal pass to the screen; FBO::DrawBlinkScreen chooses.
  static const char* const blink_screen_vertical_frag;
  static const char* const blink_screen_vertical_vert;
  static const char* const blink_screen_horizontal_frag;
  static const char* const blink_screen_horizontal_vert;
  // Where the two-pass glow adds nothing or turns the picture white: the
  // largest and smallest values of each 16 x 16 cell of the picture; and
  // the second pass over those cells, the picture lifted only.
  static const char* const blink_screen_lit_cells_frag;
  static const char* const blink_screen_lit_cells_vert;
  static const char* const blink_screen_plain_cells_frag;
  static const char* const blink_screen_plain_cells_vert;
  // The glow's last step over sums gathered on the processor (the
  // framebuffer builds it itself: it is the horizontal pass's last lines).
  static const char* const blink_screen_sums_frag;
  static const char* const blink_screen_sums_vert;
  // Marching tetrahedra: each lines-with-adjacency primitive is one tetrahedron.
  static const char* const isosurface_frag;
  static const char* const isosurface_geom;
  static const char* const isosurface_vert;
  // Streaming, depth-faded tube whose far end can swing around.
  static const char* const tunnel_vert;
  static const char* const tunnel_frag;

 private:
  static inline std::map<std::string, std::shared_ptr<Texture>> SharedTextures;
  static inline std::map<std::string, std::shared_ptr<VBO::VertexBufferObject>> SharedVBOs;
  static inline std::map<std::string, std::shared_ptr<TexLib::TextureFont>> SharedFonts;
  static inline std::map<std::string, std::shared_ptr<ShaderProgram>> SharedShaders;
};

}  // namespace Utils
