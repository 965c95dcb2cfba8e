// The credits: on black, the zombie in the upper right, the group logo made of
// particles, and the credit lines appearing one per counted beat down a
// diagonal; every second counted beat the picture flashes, and from the
// eighth the logo bursts apart.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "stage/Scene.h"
#include "toolkit/FBO.h"

namespace Effects {
class ExplodingImage;
}
namespace TexLib {
class TextureFont;
}
namespace Utils {
class ShaderProgram;
class Texture;
}

class Credits : public Scene {
 public:
  // One credit line: its text, height and anchor in percent of the viewport
  // (the line is centred on the anchor). Line i shows from count i + 3.
  struct Line {
    const char* text;
    double height, x, y;
  };
  static constexpr int num_lines = 6;
  static const std::array<Line, num_lines> cred_txt;
  // The logo actor is recognised by this id.
  static constexpr int logo_id = 0;
  // The logo bursts from this count on.
  static constexpr int explode_count = 8;
  // A flash lasts until the first update this long after its beat.
  static constexpr std::int64_t flash_ms = 100;
  static constexpr float flash_step = 0.1f;

  // The group logo as the show has it, loaded: the picture's pixels as
  // particles in a plane in front of the camera, bursting straight outwards.
  // Needs "particle_sphere" in the registry and a GL context.
  static std::shared_ptr<Effects::ExplodingImage> MakeLogo();

  // Needs the program "blink_screen" in the registry (else std::runtime_error)
  // and a GL context: makes its off-screen picture of the window's creation
  // size and its own clock (the window never calls Load). A missing font or
  // zombie throws std::invalid_argument.
  Credits(std::string name, std::shared_ptr<TexLib::TextureFont> font, std::shared_ptr<Utils::Texture> zombie);

  // The actor with id 0 becomes the logo; others are ignored. Nothing enters
  // the actor map.
  void AddActor(std::shared_ptr<Actor> a) override;
  // Counts beats, times the flash and tells the logo whether to burst; the
  // cue goes to the scene's clock only.
  void Update(std::int32_t cue, std::int64_t time) override;
  // Backdrop, zombie, logo (from the first count) and the lines shown so far,
  // through the flash pass while a flash is under way.
  void Render() override;

  int CountBeats() const { return countbeats; }
  bool Blink() const { return blink; }
  float Brightness() const { return brightness; }
  // The lines drawn at the current count.
  int LinesShown() const;
  const std::shared_ptr<Actor>& Logo() const { return logo; }

 private:
  void DrawBackdropAndZombie() const;
  void FlashPass();

  std::shared_ptr<Actor> logo;
  std::shared_ptr<Utils::Texture> zombie;
  std::shared_ptr<TexLib::TextureFont> font;
  int countbeats = 0;
  std::int64_t distort_time = 0;  // scene time of the latest counted beat; 0 when no flash is timed
  bool blink = false;
  float brightness = 0.0f;
  std::optional<Utils::FBO> fbo;
  std::shared_ptr<const Utils::ShaderProgram> shader_blink;
};
