#include "effects/Ninja.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"
#include "toolkit/TextureFont.h"

namespace Effects {

namespace {

using Utils::GLError;
using Utils::StoreState;

constexpr std::int32_t word_beats = 1;   // a word on every beat
constexpr std::int32_t flash_beats = 2;  // a flash on every second beat

// The noise flickers in cue 1 only, in 100 ms slots of the time since the
// running flash began (or of the timer while none runs): on in slots 0-2, 7,
// 13 and 14, and never from 1500 ms on.
constexpr std::int32_t noise_cue = 1;
constexpr std::int64_t noise_ms = 1500;
constexpr std::int64_t noise_slot_ms = 100;
constexpr std::int64_t noise_slots[] = {0, 1, 2, 7, 13, 14};

// A flash grows by this much per update for its first 100 ms: three frames
// at 0.15, 0.30 and 0.45 at 30 updates a second.
constexpr std::int64_t flash_ms = 100;
constexpr float flash_step = 0.15f;

constexpr float pixel_shift = 0.375f;
constexpr float picture_depth = -0.2f;
constexpr GLfloat word_colour[] = {0.0f, 0.0f, 0.0f, 0.8f};  // black at 80 % of the glyph's alpha

bool NoiseIsOn(std::int64_t d) {
  if (d < 0 || d >= noise_ms) return false;
  return std::ranges::find(noise_slots, d / noise_slot_ms) != std::end(noise_slots);
}

}  // namespace

Ninja::Ninja(int id_) : id(id_) {}

// ---------------------------------------------------------------------------
// Loading and release
// ---------------------------------------------------------------------------

void Ninja::Load(const std::string& fn) {
  if (is_loaded) return;
  tex.emplace(fn, GL_TEXTURE0, 0, 0);  // a missing picture stops loading with its name
  tex->Unbind();
  font = Utils::SharedData::GetFont("impact");
  is_loaded = true;

  fbo.emplace(Utils::SharedData::window_width, Utils::SharedData::window_height);
  fbo->Init(true, false, true, GL_COLOR_ATTACHMENT0);
  GLError::Query("ninja 1");

  shader = Utils::SharedData::GetShader("distort_whitenoise");
  if (shader) {
    shader->Use();
    shader->SetUniform("rendered_texture", GLint{0});
    shader->DontUse();  // left in use, it would take over the fixed-function drawing after it
  }
  shader_blink = Utils::SharedData::GetShader("blink_screen");
  if (shader_blink) {
    shader_blink->Use();
    shader_blink->SetUniform("brightness", 0.0f);
    shader_blink->DontUse();
  }
  GLError::Query("ninja 2");
}

void Ninja::CleanUp() {
  if (tex) tex->Delete();
  tex.reset();
}

// ---------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------

void Ninja::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  timer.Update(scene, cue, time);
  const std::int64_t t = timer.TimeNow();

  // An update that sees a beat's window twice adds two words; only the first
  // 16 are drawn, so the column just stays complete.
  if (timer.IsOnBeat(word_beats, true)) ++text_count;

  // 0 doubles as "no flash": a flash that began at timer time 0 is still
  // running, so `blink` guards too, or a second update in the same window
  // would start it over and stretch it.
  if (distort_time == 0 && !blink && timer.IsOnBeat(flash_beats, true)) {
    distort_time = t;
    blink = true;
  }
  const std::int64_t d = t - distort_time;

  distort = cue == noise_cue && NoiseIsOn(d);

  if (blink) {
    if (d < flash_ms) {
      brightness += flash_step;
    } else {
      blink = false;
      distort_time = 0;
      brightness = 0.0f;
    }
  }
}

// ---------------------------------------------------------------------------
// Render
// ---------------------------------------------------------------------------

void Ninja::Render() {
  const bool noise = distort && shader, flash = blink && shader_blink;
  glPushMatrix();
  if (noise || flash) fbo->RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);

  if (StoreState::PushLighting()) glDisable(GL_LIGHTING);
  if (!StoreState::PushBlend()) glEnable(GL_BLEND);
  StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (StoreState::PushDepth()) glDisable(GL_DEPTH_TEST);

  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  if (StoreState::PushTexEnvMode() != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glColor4fv(word_colour);
  ShowPicture();

  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  DrawText();
  GLError::Query("ninja text");

  if (noise) {
    fbo->RenderToScreen(true);
    shader->Use();
      fbo->BindColorTexture();
        fbo->DrawFramebuffer(*shader);
      fbo->UnbindColorTexture();
    shader->DontUse();
  }
  if (flash) {
    // On purpose: when the noise pass ran in this frame too, this second
    // return to the screen clears it again, so a flash hides the noise.
    fbo->RenderToScreen(true);
    fbo->DrawBlinkScreen(*shader_blink, brightness);
  }

  // The texture environment is applied twice on purpose: one saved value per
  // kind, so both pops give back what was in force before the ninja.
  StoreState::PopTexEnvMode();
  StoreState::PopBlend();
  StoreState::PopDepth();
  StoreState::PopBlendingFactor();
  StoreState::PopLighting();
  StoreState::PopTexEnvMode();
  glPopMatrix();
}

void Ninja::ShowPicture() const {
  if (!tex) return;
  const float half_w = static_cast<float>(Utils::SharedData::window_width) / 2;
  const float half_h = static_cast<float>(Utils::SharedData::window_height) / 2;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-half_w, half_w, -half_h, half_h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(pixel_shift, pixel_shift, 0.0f);

  // The image's top row is at t = 0, so t = 1 goes at the bottom: upright.
  tex->Bind();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex3f(-half_w, -half_h, picture_depth);
  glTexCoord2f(1, 1);
  glVertex3f(half_w, -half_h, picture_depth);
  glTexCoord2f(1, 0);
  glVertex3f(half_w, half_h, picture_depth);
  glTexCoord2f(0, 0);
  glVertex3f(-half_w, half_h, picture_depth);
  glEnd();
  tex->Unbind();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void Ninja::DrawText() const {
  if (!font) return;
  const int shown = std::min<std::int32_t>(text_count, num_words);
  for (int i = 0; i < shown; ++i) font->WriteStringAt(word_texts[i], word_height, WordX(i), WordY(i), 0);
}

}  // namespace Effects
