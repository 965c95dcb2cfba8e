#include "effects/Tunnel.h"

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "toolkit/GLError.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"
#include "toolkit/TexUtil.h"

namespace Effects {

namespace {

using Utils::GLError;
using Utils::StoreState;

constexpr float tube_scale = 1.5f;

// The flicker: on in [0, 300), [700, 800) and [1300, 1500) ms of its time.
constexpr std::int64_t flicker_ms = 1500;
constexpr std::int64_t flicker_on[][2] = {{0, 300}, {700, 800}, {1300, 1500}};

bool FlickerIsOn(std::int64_t e) {
  for (const auto& span : flicker_on)
    if (e >= span[0] && e < span[1]) return true;
  return false;
}

}  // namespace

Tunnel::Tunnel(int id_, const std::string& texfn) : VertexBufferObjectAttrib("V3N3T2", GL_DYNAMIC_DRAW), id(id_) {
  DrawFacesAs(GL_QUADS);
  tex.emplace(texfn, GL_TEXTURE0, 0, 0);
  TexLib::TexUtil::LabelObject(GL_TEXTURE, tex->Id(), "tunnel wall");
  glGenerateMipmap(GL_TEXTURE_2D);
  tex->Unbind();

  shader.LoadFromString(Utils::ShaderSources::Text("tunnel", "vert"), GL_VERTEX_SHADER);
  shader.LoadFromString(Utils::ShaderSources::Text("tunnel", "frag"), GL_FRAGMENT_SHADER);
  shader.Link();
  GLError::Query("tunnel u 1");
  GLError::Query("tunnel u 2");
  shader.DontUse();
}

// ---------------------------------------------------------------------------
// Loading and release
// ---------------------------------------------------------------------------

void Tunnel::Load(const std::string& fn) {
  if (is_loaded) return;
  LoadFromFile(fn.empty() ? default_mesh : fn, true);  // a missing mesh is reported and draws nothing

  shader_distort = Utils::SharedData::GetShader("distort_horizontal");
  if (shader_distort) {
    shader_distort->Use();
    GLError::Query("tunnel 3");
    shader_distort->SetUniform("rendered_texture", GLint{0});
    GLError::Query("tunnel 4");
    shader_distort->DontUse();  // left in use it would take over the fixed-function drawing after it
  }

  fbo.emplace(Utils::SharedData::window_width, Utils::SharedData::window_height);
  fbo->Init(true, false, true, GL_COLOR_ATTACHMENT0);
}

void Tunnel::LoadFromFile(const std::string& fn, bool /*buffernow*/) {
  if (is_loaded) return;
  VertexBufferObjectAttrib::LoadFromFile(fn, true);
  shader.Use();
    GetAttribLocations(shader);
  shader.DontUse();
  is_loaded = true;
}

void Tunnel::CleanUp() {
  if (tex) tex->Delete();
  tex.reset();
  Delete();
  shader.Delete();
}

// ---------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------

void Tunnel::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  timer.Update(scene, cue, time);
  // Each reset restarts the program's "time" at 0, so the streaming texture
  // jumps back when drawing starts and again when the swing starts.
  if (!start && cue == start_cue) {
    start = true;
    timer.ResetTime(time);
  } else if (cue == start_cue && !tunnelrotate) {
    // The slide goes on only in cue 3: a cue change before it ends leaves
    // the tube where it is and its far end still.
    if (z_pos > slide_end) {
      z_pos -= slide_step;
    } else {
      timer.ResetTime(time);
      tunnelrotate = true;
    }
  }
  const std::int64_t t = timer.TimeNow();

  // Once only: distort_time is never cleared.
  if (distort_time == 0 && cue == flicker_cue) {
    distort = true;
    distort_time = t;
  }
  const std::int64_t e = t - distort_time;
  distort = cue == flicker_cue && e < flicker_ms && FlickerIsOn(e);
}

// ---------------------------------------------------------------------------
// Render
// ---------------------------------------------------------------------------

void Tunnel::Render() { Render(GL_QUADS); }

void Tunnel::Render(GLenum mode) {
  if (!start) return;
  const bool smear = distort && shader_distort && fbo;
  if (smear) fbo->RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
  DrawTube(mode);
  if (smear) SmearPass();
  GLError::Query("tunnel 6");
}

void Tunnel::DrawTube(GLenum mode) {
  if (!tex) return;
  tex->Bind();
  GLError::Query("tunnel 1");
  if (StoreState::PushTexWrapMode() != GL_REPEAT) {
    GLError::Query("tunnel x");
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    GLError::Query("tunnel y");
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  GLError::Query("tunnel 2");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  glPushMatrix();
  GLError::Query("tunnel 3");
  glTranslatef(0.0f, 0.0f, z_pos);
  glScalef(tube_scale, tube_scale, tube_scale);

  glm::mat4 modelview(1.0f), projection(1.0f);
  glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(modelview));
  glGetFloatv(GL_PROJECTION_MATRIX, glm::value_ptr(projection));
  GLError::Query("tunnel 4");

  shader.Use();
    GLError::Query("tunnel 6");
    shader.SetUniform("modelview", modelview);
    shader.SetUniform("projection", projection);
    shader.SetUniform("time", static_cast<GLint>(timer.TimeNow()));
    shader.SetUniform("rotate", GLint{tunnelrotate ? 1 : 0});
    GLError::Query("tunnel 5");
    VertexBufferObjectAttrib::Render(mode);
  shader.DontUse();
  tex->Unbind();
  glPopMatrix();
  // The wall texture is no longer bound here, so the saved mode lands on the
  // default texture and the wall keeps GL_REPEAT from its first frame on.
  // Kept so on purpose: the wall must repeat, the default texture is unused.
  StoreState::PopTexWrapMode();
}

void Tunnel::SmearPass() {
  // Clears the screen: the disc and the stars drawn earlier in this frame are
  // gone, and during the flicker only the grey, smeared tunnel shows.
  fbo->RenderToScreen(true);
  shader_distort->Use();
    shader_distort->SetUniform("window_width", GLint{Utils::SharedData::window_width});
    // The stripes are counted on the 720-row layout, so they keep their look at any size.
    shader_distort->SetUniform("window_height", GLint{Utils::SharedData::layout_rows});
    fbo->BindColorTexture();
      fbo->DrawFramebuffer(*shader_distort);
    fbo->UnbindColorTexture();
  shader_distort->DontUse();
}

}  // namespace Effects
