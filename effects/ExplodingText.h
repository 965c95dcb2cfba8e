// A line of text made of point sprites, one per pixel of its glyphs cut out of
// a bitmap font; on cue 1 the points fly apart from the line's centre at
// constant speed.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "effects/ExplodingImage.h"

namespace TexLib {
class TextureFont;
}

namespace Effects {

class ExplodingText : public ExplodingImage {
 public:
  // font_img_width x font_img_height is the font image's size in pixels; the
  // text's top-left corner lies at world (img_loc_left, img_loc_top) and each
  // pixel is `scale` world units apart. Point size 10.
  ExplodingText(int id, std::string text, std::shared_ptr<TexLib::TextureFont> font,
                std::shared_ptr<Utils::Texture> particle_tex, int font_img_width, int font_img_height,
                float img_loc_left, float img_loc_top, float scale);
  // The same with the font and the particle texture made from their image
  // files by Load.
  ExplodingText(int id, std::string text, std::string font_fn, std::string particle_tex_fn, int font_img_width,
                int font_img_height, float img_loc_left, float img_loc_top, float scale);

  // fn is not used. Cuts the glyphs out of the font and lays out one particle
  // per pixel: glyph height rows by glyph width x characters columns. No
  // already-loaded guard: each call lays the text out anew, in a new buffer.
  // A font image that is not the size given at construction throws
  // std::runtime_error naming it and both sizes; a missing font file throws
  // std::runtime_error naming the file.
  void Load(const std::string& fn) override;
  // As the picture's, but the points keep their speed.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  // Also deletes a font texture made from the font file.
  void CleanUp() override;

  const std::string& Text() const { return text; }
  static constexpr float text_point_size = 10.0f;

 private:
  std::string text;
  std::string font_fn;
  std::shared_ptr<TexLib::TextureFont> font;
  GLuint own_font_texture = 0;  // made from font_fn; 0 with a font handed in
  int font_img_width;
  int font_img_height;
};

}  // namespace Effects
