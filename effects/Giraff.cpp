#include "effects/Giraff.h"

#include <epoxy/gl.h>

#include <exception>

#include "effects/LabelFile.h"
#include "toolkit/GLError.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"
#include "toolkit/TextFile.h"
#include "toolkit/TextureFont.h"

namespace Effects {

namespace {

using Utils::GLError;
using Utils::StoreState;

// Turning.
constexpr float turn_per_update = 1.0f;  // degrees
constexpr float turn_on_beat = 30.0f;    // degrees, every second beat
constexpr std::int32_t label_beats = 2;  // a label and a jump every this many beats
constexpr std::int32_t flash_beats = 1;

// Cues.
constexpr std::int32_t flash_cue = 1;
constexpr std::int32_t flicker_cue = 3;

// The flicker: on in [0, 300), [700, 800) and [1300, 1500) ms of its time.
constexpr std::int64_t flicker_ms = 1500;
constexpr std::int64_t flicker_on[][2] = {{0, 300}, {700, 800}, {1300, 1500}};
// The flash: brightness grows for 300 ms, then drops to 0.
constexpr std::int64_t flash_ms = 300;
constexpr float flash_step = 0.05f;

// Where the model stands and how it looks.
constexpr float scene_depth = -5.0f;
constexpr glm::vec3 model_offset(0.0f, -1.0f, -9.0f);
constexpr glm::vec4 caption_colour(0.97f, 0.93f, 0.72f, 1.0f);
constexpr double caption_height = 5, caption_x = 50, caption_y = 95;  // percent of the screen
constexpr glm::vec4 label_line_colour(0.9f, 0.9f, 0.9f, 1.0f);
constexpr float label_text_scale = 0.3f;
constexpr float label_text_out_per_text = 1.0f / 80.0f;  // each text of a label pushes it this much further out

// Two white directional lights from the upper front right (w = 0).
constexpr GLfloat light2_ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr GLfloat light2_diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat light3_specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat light_direction[] = {1.0f, 1.0f, 1.0f, 0.0f};

bool FlickerIsOn(std::int64_t e) {
  for (const auto& span : flicker_on)
    if (e >= span[0] && e < span[1]) return true;
  return false;
}

}  // namespace

Giraff::Giraff(int id_)
    : VertexBufferObjectSep("V3N3T2", GL_STATIC_DRAW),
      id(id_),
      mat_g(SkinMaterial()) {
  DrawFacesAs(GL_TRIANGLES);
}

Utils::Material Giraff::SkinMaterial() {
  return Utils::Material(glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), glm::vec4(1.0f), glm::vec4(0.4f, 0.4f, 0.4f, 1.0f), 6.0f);
}

// ---------------------------------------------------------------------------
// Loading and release
// ---------------------------------------------------------------------------

void Giraff::Load(const std::string& fn) {
  if (is_loaded) return;
  LoadFromFile(fn, true);  // a missing mesh is reported and leaves an empty one

  tex.emplace(skin_file, GL_TEXTURE0, 0, 0);  // a missing skin stops loading with its name
  tex->Unbind();
  SetLights();
  font = Utils::SharedData::GetFont("impact");
  is_loaded = true;

  labels = ReadLabelFile(label_file);

  fbo.emplace(Utils::SharedData::window_width, Utils::SharedData::window_height);
  fbo->Init(true, false, true, GL_COLOR_ATTACHMENT0);
  GLError::Query("g 1");

  shader = Utils::SharedData::GetShader("distort_whitenoise");
  GLError::Query("g 2");
  shader_blink = Utils::SharedData::GetShader("blink_screen");
  GLError::Query("g x");
  if (shader) {
    shader->Use();
    shader->SetUniform("rendered_texture", GLint{0});
    // Left in use, the program would take over the fixed-function drawing
    // of everything loaded and drawn after it.
    shader->DontUse();
  }
  GLError::Query("g 3");
}

void Giraff::CleanUp() {
  if (tex) tex->Delete();
  tex.reset();
  Delete();
}

// ---------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------

void Giraff::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  timer.Update(scene, cue, time);
  const std::int64_t t = timer.TimeNow();
  rot_angle_giraffe += turn_per_update;

  const bool second_beat = timer.IsOnBeat(label_beats);
  if (second_beat && cue >= 0) ++render_label_num;
  if (second_beat) rot_angle_giraffe += turn_on_beat;

  // The flicker and the flash share one start time on purpose: a flash still
  // pending when cue 1 turns into cue 3 times the flicker from the flash's
  // start, and only a completed flash clears it, so cue 3 flickers again
  // only after a flash has run in between. 0 doubles as "none pending".
  if (distort_time == 0 && cue == flicker_cue) distort_time = t;  // the flicker starts; on below
  if (distort_time == 0 && cue == flash_cue && timer.IsOnBeat(flash_beats)) {
    distort_time = t;
    blink = true;
  }
  const std::int64_t e = t - distort_time;

  distort = cue == flicker_cue && e < flicker_ms && FlickerIsOn(e);

  if (cue == flash_cue) {
    if (e < flash_ms) {
      brightness += flash_step;
    } else {
      blink = false;
      distort_time = 0;  // ready for the next beat
      brightness = 0.0f;
    }
  } else {
    blink = false;
  }
}

// ---------------------------------------------------------------------------
// Render
// ---------------------------------------------------------------------------

void Giraff::Render() { Render(GL_TRIANGLES); }

void Giraff::Render(GLenum) {
  const bool noise = distort && shader, flash = blink && shader_blink;
  GLError::Query("giraff 0");
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, scene_depth);

  if (noise || flash) fbo->RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
  GLError::Query("giraff 1");
  DrawGiraffe();
  glDisable(GL_LIGHTING);

  // Each pass clears the screen first: what earlier actors drew this frame
  // is gone, the pass is the frame's background.
  if (noise) NoisePass();
  if (flash) {
    fbo->RenderToScreen(true);
    fbo->DrawBlinkScreen(*shader_blink, brightness);
  }

  // A second pop of the kinds DrawGiraffe saved: one saved value per kind, so
  // this re-applies what they were before the giraffe, after the passes.
  StoreState::PopBlend();
  StoreState::PopDepth();
  StoreState::PopLighting();
  glPopMatrix();
}

void Giraff::NoisePass() {
  fbo->RenderToScreen(true);
  shader->Use();
    fbo->BindColorTexture();
      fbo->DrawFramebuffer(*shader);
    fbo->UnbindColorTexture();
  shader->DontUse();
}

// Light positions go through the model-view matrix of the moment they are
// set: the identity, so the lights stay put while the giraffe turns.
void Giraff::SetLights() {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glLightfv(GL_LIGHT2, GL_AMBIENT, light2_ambient);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, light2_diffuse);
  glLightfv(GL_LIGHT2, GL_POSITION, light_direction);
  glLightfv(GL_LIGHT3, GL_SPECULAR, light3_specular);
  glLightfv(GL_LIGHT3, GL_POSITION, light_direction);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glPopMatrix();
}

void Giraff::DrawGiraffe() {
  // The labels are drawn in this frame too, so they turn with the model.
  glTranslatef(model_offset.x, model_offset.y, model_offset.z);
  glRotatef(rot_angle_giraffe, 0.0f, 1.0f, 0.0f);

  if (tex) tex->Bind();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  mat_g.SetMaterial();
  // Light 2 is also the supernova's, and the supernova loads after us and
  // sets its own dimmer one: ours again for every frame, or the giraffe is
  // lit by the next scene's light.
  SetLights();
  if (!StoreState::PushLighting()) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT2);  // the two lights stay on after the giraffe
    glEnable(GL_LIGHT3);
  }
  VertexBufferObjectSep::Render(GL_TRIANGLES);
  if (tex) tex->Unbind();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glDisable(GL_LIGHTING);

  if (!StoreState::PushBlend()) glEnable(GL_BLEND);
  StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (!StoreState::PushDepth()) glEnable(GL_DEPTH_TEST);
  // Saves GL_DECAL, so GL_DECAL is what the giraffe leaves in force.
  if (StoreState::PushTexEnvMode() != GL_MODULATE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  glColor4f(caption_colour.r, caption_colour.g, caption_colour.b, caption_colour.a);
  if (font) font->WriteStringAt(caption, caption_height, caption_x, caption_y, 0);
  GLError::Query("giraff x");
  for (std::size_t i = 0; i < labels.size() && static_cast<std::int64_t>(i) < render_label_num; ++i)
    RenderLabel(labels[i]);

  GLError::Query("giraff y");
  StoreState::PopBlend();
  StoreState::PopBlendingFactor();
  StoreState::PopTexEnvMode();
  StoreState::PopDepth();
  StoreState::PopLighting();
}

void Giraff::RenderLabel(const Label& label) const {
  const std::string& text = label.GetTxt(timer.CurCue());
  if (Utils::Trim(text).empty()) return;  // a blank text hides the label in this cue

  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(label_line_colour.r, label_line_colour.g, label_line_colour.b, label_line_colour.a);
  glLineWidth(Utils::SharedData::PixelsPer720());  // one pixel of the 720-row layout
  glBegin(GL_LINES);
  glVertex3f(label.StartLine().x, label.StartLine().y, label.StartLine().z);
  glVertex3f(label.StopLine().x, label.StopLine().y, label.StopLine().z);
  glEnd();
  glEnable(GL_BLEND);

  // The text sits a little beyond the line's end, on the ray from the
  // model's origin, and turns back so that it keeps facing the viewer.
  const glm::vec3 at = label.StopLine() * (1.0f + static_cast<float>(label.Txt().size()) * label_text_out_per_text);
  glPushMatrix();
  glTranslatef(at.x, at.y, at.z);
  glScalef(label_text_scale, label_text_scale, label_text_scale);
  glRotatef(-rot_angle_giraffe, 0.0f, 1.0f, 0.0f);
  if (font) font->WriteString(text);
  glPopMatrix();
}

}  // namespace Effects
