/*
 * Turns a string into exploding particles on top of ExplodingImage: the constructors pass the font
 * image's size as the picture size, and Load gets or makes the font, checks its size, renders the
 * string to pixels and lays out one particle per pixel before building the buffer. Update moves
 * points only once StartsOrGoesOn reports the explosion, and CleanUp frees the font texture made
 * from a file.
 */
#include "effects/ExplodingText.h"

#include <stdexcept>
#include <utility>

#include "toolkit/TexUtil.h"
#include "toolkit/TextureFont.h"

namespace Effects {

ExplodingText::ExplodingText(int id_, std::string text_, std::shared_ptr<TexLib::TextureFont> font_,
                             std::shared_ptr<Utils::Texture> particle_tex_, int font_img_width_,
                             int font_img_height_, float img_loc_left_, float img_loc_top_, float scale_)
    : ExplodingImage(id_, font_img_width_, font_img_height_, img_loc_left_, img_loc_top_, scale_,
                     std::move(particle_tex_), text_point_size),
      text(std::move(text_)), font(std::move(font_)), font_img_width(font_img_width_),
      font_img_height(font_img_height_) {}

ExplodingText::ExplodingText(int id_, std::string text_, std::string font_fn_, std::string particle_tex_fn,
                             int font_img_width_, int font_img_height_, float img_loc_left_, float img_loc_top_,
                             float scale_)
    : ExplodingImage(id_, font_img_width_, font_img_height_, img_loc_left_, img_loc_top_, scale_,
                     std::move(particle_tex_fn), text_point_size),
      text(std::move(text_)), font_fn(std::move(font_fn_)), font_img_width(font_img_width_),
      font_img_height(font_img_height_) {}

void ExplodingText::Load(const std::string& /*fn*/) {
  LoadParticleTexture();
  if (!font && !font_fn.empty()) {
    own_font_texture = TexLib::TexUtil::CreateTextureFromFile(font_fn);
    TexLib::TexUtil::LabelObject(GL_TEXTURE, own_font_texture, font_fn);
    font = std::make_shared<TexLib::TextureFont>(own_font_texture);
  }
  // Neither a font nor a font file was given; this throws std::invalid_argument, not the
  // std::runtime_error of the size check.
  if (!font) throw std::invalid_argument("the exploding text \"" + text + "\" has neither a font nor a font file");

  // The glyph boxes are cut at the size given; a font image of another size
  // would come out as fragments of the wrong glyphs.
  glBindTexture(GL_TEXTURE_2D, font->TextureId());
  if (const std::string mismatch = BoundSizeMismatch(font_img_width, font_img_height, "font image");
      !mismatch.empty()) {
    // With a font handed in there is no file name, so the message names the texture's GL id
    // instead.
    const std::string what = font_fn.empty() ? "font texture " + std::to_string(font->TextureId()) : font_fn;
    throw std::runtime_error(what + ": " + mismatch);
  }

  const Utils::PixelArray pixels = font->GetStringAsByteTexture(text, font_img_width, font_img_height);
  // Must come before ImageToParticles, which reads img_height rows by img_width columns; otherwise
  // the font image's size from the constructor would be used.
  img_width = pixels.columns;  // glyph width x characters
  img_height = pixels.rows;    // glyph height
  ImageToParticles(pixels);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Set before BuildBuffer, and the timer is restarted, so a repeated Load begins with a fresh
  // clock.
  is_loaded = true;
  SetPointSize(text_point_size);
  timer = ActorTimer();
  BuildBuffer();
}

void ExplodingText::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  if (StartsOrGoesOn(cue, time)) ParticleEngine::Update(scene, cue, time);
}

void ExplodingText::CleanUp() {
  ExplodingImage::CleanUp();
  // Nonzero only for a texture made from font_fn; zeroing it makes a second CleanUp skip the
  // delete.
  if (own_font_texture != 0) glDeleteTextures(1, &own_font_texture);
  own_font_texture = 0;
}

}  // namespace Effects
