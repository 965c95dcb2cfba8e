#include "effects/Greetings.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "effects/ExplodingText.h"
#include "stage/ActorTimer.h"

// Made-up names, in the order they come. Short enough that none runs under
// the raised sign in the lower right.
const std::array<const char*, Greetings::num_greets> Greetings::greets = {
    "teapot choir", "velvet moose", "lint abbey",  "yak relay",   "gravel oboe",   "plum cartel", "wobbly heron",
    "snail rocket", "toast oracle", "moss engine", "otter rodeo", "hollow marmot", "biscuit lab",
};

namespace {

// Colour of the words' lit pixels, mixed with the glyphs' own colour.
constexpr glm::vec4 greet_color{0.5f, 0.3f, 0.3f, 1.0f};
constexpr float greet_color_blend = 0.7f;
constexpr float greet_point_size = 6.0f;
// Cue that makes a word burst and keeps it flying.
constexpr std::int32_t burst = 1;
// How many words burst at once behind the current one.
constexpr int bursting = 3;

// i / 13 and its multiple in single precision, the angle and its sine or
// cosine in double, back to single before the amplitude: the layout the
// music was timed with, to the last digit.
float Wave(int i, float periods, double (*wave)(double)) {
  const float fraction = static_cast<float>(i) / static_cast<float>(Greetings::num_greets);
  const float turns = periods * fraction;
  return static_cast<float>(wave(static_cast<double>(turns) * std::numbers::pi));
}

}  // namespace

Greetings::Greetings(std::string name_, std::shared_ptr<Utils::Texture> particle_tex_,
                     std::shared_ptr<TexLib::TextureFont> font_, int font_img_width_, int font_img_height_)
    : Scene(std::move(name_)), particle_tex(std::move(particle_tex_)), font(std::move(font_)),
      font_img_width(font_img_width_), font_img_height(font_img_height_) {
  timer = std::make_unique<ActorTimer>();
}

float Greetings::GreetLeft(int i) {
  return -1.5f + 0.7f * Wave(i, 2.0f, [](double a) { return std::sin(a); });
}

float Greetings::GreetTop(int i) {
  return 0.5f + 1.8f * Wave(i, 5.0f, [](double a) { return std::cos(a); });
}

void Greetings::AddActor(std::shared_ptr<Actor> a) {
  if (!a) return;
  if (a->Id() == dude_id) dude = std::move(a);
  else if (a->Id() == stars_id) stars = std::move(a);
}

// ---------------------------------------------------------------- Loading
void Greetings::Load() {
  for (int i = 0; i < num_greets; ++i) {
    auto word = std::make_shared<Effects::ExplodingText>(i, greets[i], font, particle_tex, font_img_width,
                                                         font_img_height, GreetLeft(i), GreetTop(i), text_scale);
    word->OverrideColor(greet_color, true, greet_color_blend);
    word->Load("");
    word->SetPointSize(greet_point_size);  // after Load, which sets its own
    Scene::AddActor(word);
  }
}

// ---------------------------------------------------------------- Update
int Greetings::FirstShown() const { return std::max(cur_greet - bursting, 0); }

void Greetings::Update(std::int32_t cue, std::int64_t time) {
  timer->Update(name, cue, time);
  const int words = WordCount();

  // One count per update, however many beats went by since the last one.
  const std::int32_t beat = timer->CurrentBeat();
  if (beat - last_beat > 0) {
    ++count_bass_notes;
    cur_greet = count_bass_notes / 2;
    if (cur_greet >= words) {
      cur_greet = words;
      // The last word gets an extra step on every further beat: it keeps
      // flying a little faster than the two before it, on purpose.
      if (words > 0) actors.back()->Update(name, burst, time);
    }
    last_beat = beat;
  }

  // The current word is not updated, so it stands still.
  for (int j = FirstShown(); j < cur_greet && j < words; ++j) actors[j]->Update(name, burst, time);

  if (dude) dude->Update(name, cur_greet, time);  // the sign's texts are keyed by the word's index
  if (stars) stars->Update(name, cur_greet, time);
}

// ---------------------------------------------------------------- Render
void Greetings::Render() {
  glDisable(GL_LIGHTING);
  glPushMatrix();
    glTranslatef(0.0f, 0.0f, depth);
    if (stars) stars->Render();
    const int end = std::min(cur_greet + 1, WordCount());
    for (int j = FirstShown(); j < end; ++j) actors[j]->Render();
  glPopMatrix();
  if (dude) dude->Render();
}
