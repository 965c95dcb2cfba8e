/*
 * Turns a picture into one particle per pixel and scatters them once cue 1 arrives. Load binds the
 * texture, checks its size, reads its pixels back from GL and hands them to ImageToParticles. That
 * method lays the particles on a grid starting at img_loc_left and img_loc_top, spaced by scale,
 * then colours each one and gives it a direction. Update does nothing until the burst starts; from
 * then on it multiplies every direction by acceleration before the base engine moves the
 * particles. Colour and direction settings must be made before Load, because Load reads them once.
 */
#include "effects/ExplodingImage.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <utility>

#include "toolkit/TexUtil.h"
#include "toolkit/Texture.h"

namespace Effects {

namespace {

// The direction an image starts with. Only a component of exactly +47 makes
// the set direction replace the radial one, so the default (and any
// direction without a +47, such as the credits logo's) leaves the radial
// explosion as it is.
constexpr glm::vec3 unset_direction{-47.0f};
// If any direction component is exactly this value, that direction is used unchanged for every
// particle instead of the radial spread.
constexpr float direction_in_force = 47.0f;

bool DirectionInForce(const glm::vec3& d) {
  return d.x == direction_in_force || d.y == direction_in_force || d.z == direction_in_force;
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

// Reads level 0 of whatever texture is bound to GL_TEXTURE_2D, so the caller must bind first. It
// returns an empty string when the size matches, otherwise a message such as "the picture is 256 x
// 128 pixels, expected 300 x 94".
std::string ExplodingImage::BoundSizeMismatch(int width, int height, const std::string& kind) {
  GLint real_width = 0, real_height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &real_width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &real_height);
  if (real_width == width && real_height == height) return "";
  return "the " + kind + " is " + SizeText(real_width, real_height) + " pixels, expected " + SizeText(width, height);
}

ExplodingImage::ExplodingImage(int id_, int img_width_, int img_height_, float img_loc_left_, float img_loc_top_,
                               float scale_, std::string particle_tex_fn, float point_size_)
    : ParticleEngine(id_, 0, std::move(particle_tex_fn)),
      img_loc_left(img_loc_left_), img_loc_top(img_loc_top_), scale(scale_), img_width(img_width_),
      img_height(img_height_) {
  // The engine starts with zero particles and the unset direction. The explosion is therefore
  // radial unless a direction containing a 47 is set before Load.
  direction = unset_direction;
  SetPointSize(point_size_);
}

ExplodingImage::ExplodingImage(int id_, int img_width_, int img_height_, float img_loc_left_, float img_loc_top_,
                               float scale_, std::shared_ptr<Utils::Texture> particle_tex_, float point_size_)
    : ParticleEngine(id_, 0, std::move(particle_tex_)),
      img_loc_left(img_loc_left_), img_loc_top(img_loc_top_), scale(scale_), img_width(img_width_),
      img_height(img_height_) {
  direction = unset_direction;
  SetPointSize(point_size_);
}

// Applies only to non-black pixels, and only at the next Load. With blending, an image red of 1, a
// colour red of 0 and a factor of 0.25 give a red of 0.25.
void ExplodingImage::OverrideColor(const glm::vec4& color_, bool blend, float blend_factor_) {
  SetColor(color_);
  use_image_colors = false;
  blend_with_image_colors = blend;
  blend_factor = blend_factor_;
}

// ---------------------------------------------------------------- Loading
void ExplodingImage::Load(const std::string& fn) {
  // A second Load on the same object returns at once and keeps the first picture.
  if (is_loaded) return;
  image_fn = fn;
  auto texture = std::make_shared<Utils::Texture>(fn, GL_TEXTURE0, 0, 0);
  TexLib::TexUtil::LabelObject(GL_TEXTURE, texture->Id(), fn);
  texture->Bind();
  Load(std::move(texture));
}

void ExplodingImage::Load(std::shared_ptr<Utils::Texture> texture) {
  if (is_loaded) return;
  if (!texture) throw std::invalid_argument("an exploding image needs a picture texture, not none");
  img = std::move(texture);
  LoadParticleTexture();

  img->Bind();
  // The texture is unbound before throwing, so a failed load leaves nothing bound from this call.
  if (const std::string mismatch = BoundSizeMismatch(img_width, img_height, "picture"); !mismatch.empty()) {
    img->Unbind();
    const std::string what = image_fn.empty() ? "picture texture " + std::to_string(img->Id()) : image_fn;
    throw std::runtime_error(what + ": " + mismatch);
  }
  Utils::PixelArray pixels(img_height, img_width);  // row 0: the image's top row
  if (!pixels.bytes.empty()) {
    // RGBA rows are width x 4 bytes, so alignment 4 with row length 0 reads the rows back tightly
    // packed into pixels.
    TexLib::TexUtil::ScopedPixelStore alignment(GL_PACK_ALIGNMENT, 4);
    TexLib::TexUtil::ScopedPixelStore row_length(GL_PACK_ROW_LENGTH, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bytes.data());
  }
  ImageToParticles(pixels);
  img->Unbind();

  // These resets make every particle start undimmed and unaged, with a fresh clock.
  is_loaded = true;
  dimfactor = 0.0f;
  aging = 0.0f;
  timer = ActorTimer();
  BuildBuffer();
}

void ExplodingImage::ImageToParticles(const Utils::PixelArray& pixels) {
  const float w = scale * static_cast<float>(img_width), h = scale * static_cast<float>(img_height);
  // Particle index is r * img_width + k, so row 0 is the picture's top row.
  AllocateParticles(img_height * img_width);
  // The centre lies in the plane z = 0, not in the picture's plane: a picture
  // off that plane also drifts in z, away from it.
  const glm::vec3 centre(img_loc_left + w / 2.0f, img_loc_top - h / 2.0f, 0.0f);
  const bool fixed_direction = DirectionInForce(direction);

  int index = 0;
  for (int r = 0; r < img_height; ++r) {
    for (int k = 0; k < img_width; ++k, ++index) {
      glm::vec4 colour(0.0f);
      // When there are no pixel bytes, particles stay transparent black.
      if (r < pixels.rows && k < pixels.columns)
        for (int c = 0; c < Utils::PixelArray::channels; ++c) colour[c] = pixels.At(r, k, c) / 255.0f;
      // Black pixels keep their own colour even when OverrideColor is in force.
      const bool black = colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f;
      if (!use_image_colors && !black)
        colour = blend_with_image_colors ? blend_factor * colour + (1.0f - blend_factor) * color : color;

      // Rows step downwards from the top edge. With scale 0.012 and left -2.7, column 100 lies at
      // x = -1.5.
      const glm::vec3 p(img_loc_left + static_cast<float>(k) * scale, img_loc_top - static_cast<float>(r) * scale,
                        z_pos);
      // The radial direction is the offset from the centre divided by spread_divisor, so outer
      // pixels fly faster.
      const glm::vec3 d = fixed_direction ? direction : (p - centre) / spread_divisor;
      life = point_life;
      CreateParticle(index, p, d, colour, false, true, false, false);
    }
  }
}

// ---------------------------------------------------------------- Update
bool ExplodingImage::StartsOrGoesOn(std::int32_t cue, std::int64_t time) {
  // Cue 1 starts the burst and resets its clock only the first time. Once started, the burst never
  // stops.
  if (!explode && cue == 1) {
    explode = true;
    timer.ResetTime(time);
  }
  return explode;
}

void ExplodingImage::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  // Before the burst, no update moves anything.
  if (!StartsOrGoesOn(cue, time)) return;
  // Each update scales every direction again, so with an acceleration above 1 the speed grows
  // geometrically.
  for (ParticleData& data : particledata) data.SetDir(data.Dir() * acceleration);
  ParticleEngine::Update(scene, cue, time);
}

}  // namespace Effects
