#include "effects/SubtitleDude.h"

#include <epoxy/gl.h>

#include <cmath>
#include <exception>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>
#include <vector>

#include "effects/SignText.h"
#include "toolkit/GLError.h"
#include "toolkit/StoreState.h"
#include "toolkit/TextFile.h"
#include "toolkit/TextureFont.h"

namespace Effects {

namespace {

using Utils::StoreState;

// Three eighths of a pixel: quad edges fall between pixel centres.
constexpr float pixel_shift = 0.375f;
// Black lettering with 80 % of the glyphs' alpha.
constexpr float text_alpha = 0.8f;
// What the first update compares its cue with: any other first cue counts as
// a cue change and is looked up; a first cue of -1 is taken as no change.
constexpr std::int32_t first_previous_cue = -1;

// Turns the current matrix by degrees about the z axis around (x, y).
void RotateAround(float degrees, int x, int y) {
  glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
  glRotatef(degrees, 0.0f, 0.0f, 1.0f);
  glTranslatef(static_cast<float>(-x), static_cast<float>(-y), 0.0f);
}

// One textured quad with the image's first row at the top (t = 0 at `top`).
void TexturedQuad(int left, int bottom, int right, int top) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2i(left, bottom);
  glTexCoord2f(1, 1);
  glVertex2i(right, bottom);
  glTexCoord2f(1, 0);
  glVertex2i(right, top);
  glTexCoord2f(0, 0);
  glVertex2i(left, top);
  glEnd();
}

}  // namespace

SubtitleDude::SubtitleDude(int id_, int width_, int height_, std::shared_ptr<const TexLib::TextureFont> font_)
    : id(id_), font(std::move(font_)), width(width_), height(height_) {}

// ---------------------------------------------------------------------------
// Loading and release
// ---------------------------------------------------------------------------

void SubtitleDude::Load(const std::string&) {
  if (is_loaded) return;  // each of the sign holder's scenes calls it
  LoadSignText();
  Utils::GLError::Query("dude2");
  // A picture that cannot be loaded stops loading with its name, as every
  // picture of the show does: a show without its figure would be a broken show.
  dude.LoadFromFile(dude_fn, num_frames);
  Utils::GLError::Query("dude3");
  sign_tex.emplace(sign_fn, GL_TEXTURE0, 0, 0);  // size taken from the image
  sign_tex->Unbind();
  is_loaded = true;
}

void SubtitleDude::LoadSignText() { sign_txt = ReadSignText(sign_txt_fn); }

void SubtitleDude::CleanUp() {
  // Every scene that holds the sign holder releases it; only the first call frees.
  dude.Delete();
  dude = Utils::TexAnim{};
  if (sign_tex) sign_tex->Delete();
  sign_tex.reset();
}

// ---------------------------------------------------------------------------
// Update: the sign's state machine
// ---------------------------------------------------------------------------

bool SubtitleDude::SwitchText(const std::string& scene, std::int32_t cue) {
  const std::string key = scene + "-" + std::to_string(cue);
  if (!sign_txt.contains(key)) return false;
  next_sign = key;
  return true;
}

void SubtitleDude::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  std::int32_t previous_cue = timer.CurCue();
  timer.Update(scene, cue, time);

  if (first_update) {
    rot_angle = angle_lowered;
    is_down_and_stay_down = true;
    is_up_and_stay_up = move_down = move_up = new_sign = false;
    previous_cue = first_previous_cue;
    first_update = false;
  }

  // Only the cue number counts: a new scene with the same cue keeps the sign.
  if (cue != previous_cue) {
    new_sign = SwitchText(scene, cue);
    if (new_sign && sign_txt.at(next_sign) == sign_empty) {
      if (is_up_and_stay_up) {
        timer.ResetTime(time);
        move_down = true;
      } else if (move_up) {
        // Left to itself, clearing the rise would freeze the sign half-way
        // for the rest of the show (no later cue moves a sign that is neither
        // resting nor moving). "<EMPTY>" means "lower the sign", so it turns
        // back down from the angle it has reached.
        StartLowering(scene, cue, time);
      }
      move_up = is_up_and_stay_up = new_sign = false;  // a lowered sign stays resting lowered
    }
    if (new_sign) {
      cur_sign = next_sign;  // the text changes at once, wherever the sign is
      timer.ResetTime(time);  // a moving sign snaps back to the start of its swing
      if (is_down_and_stay_down) {
        move_up = true;
        move_down = false;
      }
      if (is_up_and_stay_up) {
        move_down = true;
        move_up = false;
      }
      is_down_and_stay_down = is_up_and_stay_up = false;
    }
  }
  MoveSign(time);
}

void SubtitleDude::StartLowering(const std::string& scene, std::int32_t cue, std::int64_t time) {
  // Lowering computes its angle from the time since the restart; starting the
  // clock that far back continues from rot_angle instead of snapping to 0.
  const auto elapsed = static_cast<std::int64_t>(std::lround(rot_angle / angle_lowered * swing_ms));
  timer.ResetTime(time - elapsed);
  timer.Update(scene, cue, time);  // a restart reads 0 until the next update; this update moves on from there
  move_down = true;
}

void SubtitleDude::MoveSign(std::int64_t time) {
  const float t = static_cast<float>(timer.TimeNow());
  if (move_down) {
    rot_angle = t / swing_ms * angle_lowered;
    if (rot_angle > angle_lowered) {
      rot_angle = angle_lowered;
      move_down = false;
      if (new_sign) {
        // A text is waiting: the sign comes straight back up with it.
        move_up = true;
        is_down_and_stay_down = is_up_and_stay_up = false;
        cur_sign = next_sign;
        timer.ResetTime(time);
      } else {
        is_down_and_stay_down = true;
        is_up_and_stay_up = move_up = false;
      }
    }
  } else if (move_up) {
    rot_angle = angle_lowered - t / swing_ms * angle_lowered;
    if (rot_angle < angle_raised) {
      rot_angle = angle_raised;
      move_down = move_up = false;
      is_up_and_stay_up = true;
      is_down_and_stay_down = false;
    }
  }
}

// ---------------------------------------------------------------------------
// Render: sign, its text, the figure, in a pixel frame centred on the screen
// ---------------------------------------------------------------------------

void SubtitleDude::Render() {
  const float half_w = static_cast<float>(width) / 2, half_h = static_cast<float>(height) / 2;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-half_w, half_w, -half_h, half_h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(pixel_shift, pixel_shift, 0);

  // StoreState keeps one saved value per kind: the pops below apply whatever
  // was pushed last, which is what the actors drawn after this one expect.
  if (!StoreState::PushBlend()) glEnable(GL_BLEND);
  StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (StoreState::PushDepth()) glDisable(GL_DEPTH_TEST);

  glPushMatrix();
    if (StoreState::PushTexEnvMode() != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    DrawSign();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);  // the text takes its colour from glColor
    DrawSignText();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glPopMatrix();
  glPushMatrix();  // the figure does not turn with the sign
    DrawDude();
  glPopMatrix();

  StoreState::PopTexEnvMode();
  StoreState::PopBlend();
  StoreState::PopDepth();
  StoreState::PopBlendingFactor();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void SubtitleDude::DrawSign() {
  if (sign_tex) sign_tex->Bind();
  // Integer colour components map 1 to 1 / (2^31 - 1): all but transparent
  // black. Harmless: GL_REPLACE ignores it for the sign and the figure, and
  // the text sets its own colour.
  glColor4i(1, 1, 1, 0);

  loc_s_w = width / 2 - sign_w + offset_s_w;
  loc_s_h = -height / 2 + sign_h + offset_s_h;
  // The pivot sits near the sign's lower right corner, in the figure's hand;
  // the turn stays on the matrix for the text.
  RotateAround(rot_angle, loc_s_w + offset_s_a_w, loc_s_h - offset_s_a_h);
  if (sign_tex) {
    TexturedQuad(loc_s_w, loc_s_h - sign_h, loc_s_w + sign_w, loc_s_h);
    sign_tex->Unbind();
  }
}

void SubtitleDude::DrawSignText() const {
  const auto entry = sign_txt.find(cur_sign);
  if (entry == sign_txt.end() || !font) return;

  const int anchor_x = loc_s_w + offset_t_w, anchor_y = loc_s_h - offset_t_h;
  // Turning about the anchor leaves it where the sign's turn put it.
  RotateAround(rot_angle, anchor_x, anchor_y);
  glm::mat4 modelview(1.0f);
  glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(modelview));
  const glm::vec4 at = modelview * glm::vec4(static_cast<float>(anchor_x), static_cast<float>(anchor_y), 0, 1);

  // Percent of the screen, truncated: the text moves in whole-percent steps.
  const int px = 50 + static_cast<int>(at.x / (static_cast<float>(width) / 2) * 50);
  const int py = 50 + static_cast<int>(at.y / (static_cast<float>(height) / 2) * 50);

  glColor4f(0, 0, 0, text_alpha);
  // A backslash breaks the lines; the pieces keep their blanks. Lines go one
  // line height down the screen, not along the turned sign; each turns about
  // its own centre.
  const std::vector<std::string_view> lines = Utils::SplitAt(entry->second, sign_line_break);
  for (std::size_t i = 0; i < lines.size(); ++i)
    font->WriteStringAt(lines[i], font_scale, px, py - font_scale * static_cast<double>(i), rot_angle);
  Utils::Texture::ActivateSlot(GL_TEXTURE0);
}

void SubtitleDude::DrawDude() const {
  if (dude.FrameCount() == 0) return;  // its pictures could not be loaded
  // Always frame 0: the second frame is loaded but the figure never animates.
  dude.Bind();
  TexturedQuad(width / 2 - dude_w, -height / 2, width / 2, -height / 2 + dude_h);
  dude.Unbind();
}

}  // namespace Effects
