// A picture made of point sprites, one per pixel, laid out flat so that
// together they show it; on cue 1 the points fly apart, away from the
// picture's centre, faster and faster, and never come back.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "effects/ParticleEngine.h"
#include "toolkit/PixelArray.h"

namespace Utils {
class Texture;
}

namespace Effects {

class ExplodingImage : public ParticleEngine {
 public:
  // The picture is img_width x img_height pixels; its top-left pixel lies at
  // world (img_loc_left, img_loc_top) and each pixel is `scale` world units
  // apart. The particle count follows from the picture when it is loaded.
  ExplodingImage(int id, int img_width, int img_height, float img_loc_left, float img_loc_top, float scale,
                 std::string particle_tex_fn, float point_size);
  ExplodingImage(int id, int img_width, int img_height, float img_loc_left, float img_loc_top, float scale,
                 std::shared_ptr<Utils::Texture> particle_tex, float point_size);

  // z of the picture plane. Also a drift: every point moves ZPos / 60 in z
  // per update (times its random factor), even at the centre.
  float ZPos() const { return z_pos; }
  void SetZPos(float v) { z_pos = v; }
  bool RandomizeColor() const { return randomize_color; }
  void SetRandomizeColor(bool v) { randomize_color = v; }

  // Non-black pixels take `color` instead of their own, or with `blend` the
  // mix blend_factor x pixel + (1 - blend_factor) x color. Black pixels keep
  // their own colour. Takes effect at the next Load.
  void OverrideColor(const glm::vec4& color, bool blend, float blend_factor);

  // Makes a texture of the image file on unit 0 and loads from it; nothing
  // once loaded. A missing or undecodable file throws std::runtime_error
  // naming it.
  void Load(const std::string& fn) override;
  // Reads the picture's pixels back from the texture and lays out one
  // particle per pixel; nothing once loaded. A texture whose size is not the
  // picture size given at construction throws std::runtime_error naming the
  // image and both sizes: a cropped or padded picture would pass unnoticed.
  void Load(std::shared_ptr<Utils::Texture> texture);

  // Before cue 1 nothing moves. The first cue 1 starts the explosion and it
  // goes on whatever cues follow; each update the steps grow by 2 %.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;

  bool Exploding() const { return explode; }
  int ImgWidth() const { return img_width; }
  int ImgHeight() const { return img_height; }
  const std::shared_ptr<Utils::Texture>& Image() const { return img; }

  // Growth of every step per update once exploding.
  static constexpr float acceleration = 1.02f;
  // Step of a point per update: its offset from the centre divided by this.
  static constexpr float spread_divisor = 60.0f;
  // Life of every point: they never age, so it only has to be positive.
  static constexpr float point_life = 10.0f;

 protected:
  // Empty when the texture bound to GL_TEXTURE_2D is width x height pixels,
  // else what is wrong: "the KIND is 2 x 3 pixels, expected 300 x 94".
  static std::string BoundSizeMismatch(int width, int height, const std::string& kind);
  // Pixels of img_height rows by img_width columns, top row first, become the
  // particles in row order, coloured as OverrideColor says; a pixel missing
  // from a smaller array counts as transparent black.
  void ImageToParticles(const Utils::PixelArray& pixels);
  // Starts the explosion on the first cue 1; true while exploding.
  bool StartsOrGoesOn(std::int32_t cue, std::int64_t time);

  std::string image_fn;
  std::shared_ptr<Utils::Texture> img;
  bool explode = false;
  float z_pos = 0.0f;
  bool use_image_colors = true;
  bool blend_with_image_colors = false;
  float blend_factor = 0.0f;
  bool randomize_color = false;  // kept for derived effects; nothing here reads it
  float img_loc_left;
  float img_loc_top;
  float scale;
  int img_width;
  int img_height;
};

}  // namespace Effects
