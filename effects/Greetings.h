// The greetings: thirteen names, each a word of particles, come one after
// another every second beat. The current name stands still while the three
// before it burst apart; the star field shines behind them and the sign
// holder stands in front, told by its cue which name is up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "stage/Scene.h"

namespace TexLib {
class TextureFont;
}
namespace Utils {
class Texture;
}

class Greetings : public Scene {
 public:
  static constexpr int num_greets = 13;
  // The names, in the order they come.
  static const std::array<const char*, num_greets> greets;
  // The shared actors this scene is handed, known by their ids.
  static constexpr int dude_id = 47;
  static constexpr int stars_id = 666;
  // The words are laid out with this many world units per font pixel.
  static constexpr float text_scale = 0.018f;
  // Words are drawn this far into the screen.
  static constexpr float depth = -8.0f;

  // font_img_width x font_img_height: the font image's size in pixels.
  Greetings(std::string name, std::shared_ptr<Utils::Texture> particle_tex, std::shared_ptr<TexLib::TextureFont> font,
            int font_img_width, int font_img_height);

  // The sign holder (id 47) and the star field (id 666) are kept aside, to
  // be updated and drawn by this scene; they stay out of the actor map, so
  // the other scenes that hold them load and release them. Any other actor
  // is ignored.
  void AddActor(std::shared_ptr<Actor> a) override;
  // Lays out the thirteen words, ids 0 to 12 in the actor map.
  void Load() override;
  // Counts beat changes, at most one per update; every second count makes
  // the next name current. The cue goes to the scene's clock only.
  void Update(std::int32_t cue, std::int64_t time) override;
  // The stars, the current word and up to three bursting ones at depth -8,
  // then the sign holder in the caller's frame. Leaves lighting off.
  void Render() override;

  // Top-left corner of word i in world units: the words wander over the
  // left half of the screen.
  static float GreetLeft(int i);
  static float GreetTop(int i);

  int CurGreet() const { return cur_greet; }
  int CountBassNotes() const { return count_bass_notes; }
  const std::shared_ptr<Actor>& Dude() const { return dude; }
  const std::shared_ptr<Actor>& Stars() const { return stars; }

 private:
  // The words laid out: none before Load, num_greets after (ids are unique).
  int WordCount() const { return static_cast<int>(actors.size()); }
  // Words j with first <= j < end are the ones bursting: up to three before
  // the current one.
  int FirstShown() const;

  std::shared_ptr<Actor> dude;
  std::shared_ptr<Actor> stars;
  std::shared_ptr<Utils::Texture> particle_tex;
  std::shared_ptr<TexLib::TextureFont> font;
  int font_img_width;
  int font_img_height;
  int cur_greet = 0;          // 0 to 13; 13 once every name has been shown
  int count_bass_notes = 0;   // beat changes counted
  int last_beat = 0;          // the beat number at the latest count
};
