#include "effects/Credits.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "effects/ExplodingImage.h"
#include "stage/ActorTimer.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"
#include "toolkit/Texture.h"
#include "toolkit/TextureFont.h"

// Down and to the right in the left half: y drops by 8 after lines 0 and 3
// and by 6 after the others; the two handles are twice as tall as the roles.
// The handles are our crew's own: the author, then the musician.
const std::array<Credits::Line, Credits::num_lines> Credits::cred_txt = {{
    {"Quillfox", 8, 20, 40},
    {"2D gfx", 4, 24, 32},
    {"3D gfx", 4, 28, 26},
    {"code", 4, 32, 20},
    {"m0thbell", 8, 36, 12},
    {"music", 4, 40, 6},
}};

namespace {

using Utils::StoreState;

// The first count draws the logo; lines start two counts later.
constexpr int logo_from_count = 1;
constexpr int lines_after_count = 2;
constexpr float line_grey = 0.46f;
// The logo is drawn a little in front of the window's origin, shrunk.
constexpr float logo_depth = -0.1f;
constexpr float logo_scale = 0.4f;
// The zombie: 800 x 400 units in the upper right corner, over the backdrop.
constexpr float zombie_width = 800.0f, zombie_height = 400.0f;
constexpr float backdrop_z = -0.5f, zombie_z = -0.2f;
constexpr float pixel_centre = 0.375f;

template <class T>
T Required(T entry, const std::string& what) {
  if (!entry) throw std::invalid_argument("credits: " + what);
  return entry;
}

}  // namespace

std::shared_ptr<Effects::ExplodingImage> Credits::MakeLogo() {
  // The picture, pixel for pixel, and where its top-left pixel lies in the world.
  constexpr int logo_width = 300, logo_height = 94;
  constexpr float logo_left = -2.7f, logo_top = 2.0f;
  constexpr float pixel_spacing = 0.012f;  // world units between neighbouring pixels
  constexpr float particle_size = 3.5f;
  constexpr float logo_z = -5.0f;
  // No component is 47, so the burst stays radial.
  constexpr glm::vec3 burst_direction{0.01f, -0.1f, 0.01f};
  auto logo = std::make_shared<Effects::ExplodingImage>(logo_id, logo_width, logo_height, logo_left, logo_top,
                                                        pixel_spacing,
                                                        Utils::SharedData::GetTexture("particle_sphere"),
                                                        particle_size);
  logo->SetZPos(logo_z);
  logo->SetDirection(burst_direction);
  logo->SetSpanDirFrom(burst_direction);
  logo->Load("img/moltravn_logo_small.png");
  return logo;
}

Credits::Credits(std::string name_, std::shared_ptr<TexLib::TextureFont> font_,
                 std::shared_ptr<Utils::Texture> zombie_)
    : Scene(std::move(name_)), zombie(Required(std::move(zombie_), "no zombie picture")),
      font(Required(std::move(font_), "no font for the credit lines")) {
  timer = std::make_unique<ActorTimer>();
  fbo.emplace(Utils::SharedData::window_width, Utils::SharedData::window_height);
  fbo->Init(true, false, true, GL_COLOR_ATTACHMENT0);
  shader_blink = Utils::SharedData::GetShader("blink_screen");
  if (!shader_blink)
    throw std::runtime_error(
        "credits: the shared shader \"blink_screen\" is not registered; register it before the scenes are built");
  shader_blink->Use();
  shader_blink->SetUniform("brightness", 0.0f);
  shader_blink->DontUse();
}

void Credits::AddActor(std::shared_ptr<Actor> a) {
  if (a && a->Id() == logo_id) logo = std::move(a);
}

int Credits::LinesShown() const { return std::clamp(countbeats - lines_after_count, 0, num_lines); }

// ---------------------------------------------------------------- Update
void Credits::Update(std::int32_t cue, std::int64_t time) {
  timer->Update(name, cue, time);
  if (timer->IsOnBeat(1, true)) {
    ++countbeats;
    if (countbeats % 2 == 0) blink = true;
    distort_time = timer->TimeNow();  // an odd count times a flash that is never drawn
  }
  if (timer->TimeNow() - distort_time < flash_ms) {
    brightness += flash_step;
  } else {
    blink = false;
    distort_time = 0;
    brightness = 0.0f;
  }
  if (logo) logo->Update(name, countbeats >= explode_count ? 1 : 0, time);
}

// ---------------------------------------------------------------- Render
void Credits::Render() {
  if (blink) fbo->RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);

  if (StoreState::PushLighting()) glDisable(GL_LIGHTING);
  if (!StoreState::PushBlend()) glEnable(GL_BLEND);
  StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (StoreState::PushDepth()) glDisable(GL_DEPTH_TEST);
  if (StoreState::PushTexEnvMode() != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

  glPushMatrix();
    DrawBackdropAndZombie();
    if (countbeats >= logo_from_count && logo) {
      glTranslatef(0.0f, 0.0f, logo_depth);
      glScalef(logo_scale, logo_scale, logo_scale);
      logo->Render();  // in the window's perspective
    }
    glColor4f(line_grey, line_grey, line_grey, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (int i = 0; i < LinesShown(); ++i)
      font->WriteStringAt(cred_txt[i].text, cred_txt[i].height, cred_txt[i].x, cred_txt[i].y, 0.0);

    if (blink) FlashPass();

    // The logo's drawing saved blending, blend factors and the texture
    // environment over this scene's saves (one saved value per kind), so
    // from its first frame these pops leave blending on, source alpha over
    // one minus source alpha, and GL_REPLACE. The texture environment is
    // popped twice, first and last, and the last pop is the one that stays.
    StoreState::PopTexEnvMode();
    StoreState::PopBlend();
    StoreState::PopDepth();
    StoreState::PopBlendingFactor();
    StoreState::PopLighting();
    StoreState::PopTexEnvMode();
  glPopMatrix();
}

void Credits::DrawBackdropAndZombie() const {
  const float w = static_cast<float>(Utils::SharedData::window_width);
  const float h = static_cast<float>(Utils::SharedData::window_height);
  // The zombie is sized on the 720-row layout.
  const float zombie_w = zombie_width * Utils::SharedData::PixelsPer720();
  const float zombie_h = zombie_height * Utils::SharedData::PixelsPer720();
  // The full-screen frame: one unit per pixel of the creation size, centred.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-w / 2, w / 2, -h / 2, h / 2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(pixel_centre, pixel_centre, 0.0f);

  // The backdrop: opaque black over the frame. Blended source alpha over
  // one minus source alpha at alpha 1, it leaves exactly (0, 0, 0, 1)
  // whatever was there; where one unit of the frame is one pixel the quad
  // covers the viewport, and a clear of the viewport writes the same at a
  // fraction of a full-screen quad's cost on a software GL.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] == static_cast<GLint>(w) && viewport[3] == static_cast<GLint>(h)) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    GLint box[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    if (glIsEnabled(GL_SCISSOR_TEST)) {  // within the caller's box too
      GLint scissor[4] = {0, 0, 0, 0};
      glGetIntegerv(GL_SCISSOR_BOX, scissor);
      const GLint x0 = std::max(box[0], scissor[0]), y0 = std::max(box[1], scissor[1]);
      const GLint x1 = std::min(box[0] + box[2], scissor[0] + scissor[2]);
      const GLint y1 = std::min(box[1] + box[3], scissor[1] + scissor[3]);
      box[0] = x0, box[1] = y0, box[2] = std::max(0, x1 - x0), box[3] = std::max(0, y1 - y0);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
  } else {
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);  // no texture bound: plain black
    glBegin(GL_QUADS);
      glVertex3f(-w / 2, -h / 2, backdrop_z);
      glVertex3f(w / 2, -h / 2, backdrop_z);
      glVertex3f(w / 2, h / 2, backdrop_z);
      glVertex3f(-w / 2, h / 2, backdrop_z);
    glEnd();
  }

  glColor4f(0.0f, 0.0f, 0.0f, 0.8f);  // GL_REPLACE: the picture's own colours and alpha
  zombie->Bind();
    glBegin(GL_QUADS);  // upright: the picture's top row at t = 0
      glTexCoord2f(0, 1); glVertex3f(w / 2 - zombie_w, h / 2 - zombie_h, zombie_z);
      glTexCoord2f(1, 1); glVertex3f(w / 2, h / 2 - zombie_h, zombie_z);
      glTexCoord2f(1, 0); glVertex3f(w / 2, h / 2, zombie_z);
      glTexCoord2f(0, 0); glVertex3f(w / 2 - zombie_w, h / 2, zombie_z);
    glEnd();
  zombie->Unbind();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void Credits::FlashPass() {
  fbo->RenderToScreen(true);
  fbo->DrawBlinkScreen(*shader_blink, brightness);
}
