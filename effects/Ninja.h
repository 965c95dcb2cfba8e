// The only actor of "ninja": a full-screen picture over which a sentence is
// spelled one word per beat down the left side of the screen. Every second
// beat the screen flashes brighter for three frames; in cue 1 the picture
// also flickers through grey white noise. Both screen effects draw the frame
// off screen and put it back through one of the registry's passes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "stage/Actor.h"
#include "stage/ActorTimer.h"
#include "toolkit/FBO.h"
#include "toolkit/Texture.h"

namespace TexLib {
class TextureFont;
}
namespace Utils {
class ShaderProgram;
}

namespace Effects {

class Ninja : public Actor {
 public:
  static constexpr int num_words = 16;
  static constexpr std::array<const char*, num_words> word_texts = {
      "THE", "GIRAFFE", "WILL",   "ACHIEVE", "A",    "HIGHER",    "VELOCITY", "AND",
      "DO",  "GREATER", "DAMAGE", "THAN",    "YOUR", "HOUSEHOLD", "SHURIKAN", "."};
  // Where word i stands, in percent of the screen: centred alternately at
  // 20 % and 15 % across, from 97 % down in steps of 6.25 %, 5 % high.
  static constexpr double word_height = 5;
  static double WordX(int i) { return 15 + ((i + 1) % 2) * 5; }
  static double WordY(int i) { return -3 + (num_words - i) / static_cast<double>(num_words) * 100; }

  explicit Ninja(int id);

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }
  // The picture from file fn, the font, the off-screen frame and the two
  // passes; only once, so the scene's Load("") after the window's finds it
  // loaded. A missing picture throws with its name.
  void Load(const std::string& fn) override;
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  void Render() override;
  // Frees the picture.
  void CleanUp() override;

  // The effect's state, for the show's diagnostics and tests.
  std::int32_t TextCount() const { return text_count; }
  bool Distort() const { return distort; }
  bool Blink() const { return blink; }
  std::int64_t DistortTime() const { return distort_time; }
  float Brightness() const { return brightness; }

 private:
  void ShowPicture() const;
  void DrawText() const;

  int id;
  bool is_loaded = false;
  std::int32_t text_count = 0;  // words shown so far; keeps counting past the sentence
  ActorTimer timer;
  std::optional<Utils::Texture> tex;  // the picture; none before Load and after CleanUp
  std::shared_ptr<const TexLib::TextureFont> font;
  std::optional<Utils::FBO> fbo;
  std::shared_ptr<const Utils::ShaderProgram> shader;        // grey white noise
  std::shared_ptr<const Utils::ShaderProgram> shader_blink;  // bright flash
  bool distort = false;           // this frame goes through the noise pass
  bool blink = false;             // a flash is running
  std::int64_t distort_time = 0;  // timer ms at which the running flash began; 0 = none
  float brightness = 0.0f;        // what the flash pass adds
};

}  // namespace Effects
