#include "effects/EggScene.h"

#include <epoxy/gl.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "effects/Metaballs.h"
#include "effects/Swarm.h"
#include "toolkit/Material.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/SharedData.h"

namespace Effects {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

// The pulse: per update, up or down with the beat.
constexpr float iso_step = 0.003f;
constexpr float red_up = 0.01f, red_down = 0.003f;  // before the green state
constexpr float blue_step = 0.01f;                  // in it, both ways
constexpr float slide_step = 0.02f;                 // of the giraffes' circle

constexpr glm::vec4 green_colour{0.1f, 0.4f, 0.2f, 0.5f};
constexpr float fly_out = 0.015f;                             // per update, times the position
constexpr float backup_step = 0.15f;                          // per update, to the floor in 60 updates
constexpr float circle_rotation = 3.5f, fly_rotation = 1.0f;  // degrees per update

// The small giraffes' circle about the blobs: 3 across and 1 deep about z = 1
// (its centre slides with the pulse), once around every 4 pi seconds, giraffe
// i a fraction i / n of the way round. While circling they bob 1 up and down
// about 0.3.
constexpr float circle_across = 3.0f, circle_deep = 1.0f, circle_centre_z = 1.0f;
constexpr float circle_ms_per_radian = 2000.0f;
constexpr float circle_bob_centre = 0.3f;
// Giraffe i first faces first_heading + i x heading_step degrees.
constexpr float first_heading = 3.5f, heading_step = 40.0f;

float CircleAngle(int i, int n, std::int64_t t) {
  return two_pi * static_cast<float>(i) / static_cast<float>(n) + static_cast<float>(t) / circle_ms_per_radian;
}

// On the circle at angle a with its centre slid by `slide` along x and z, at height 0.
glm::vec3 OnCircle(float a, float slide) {
  return {slide + circle_across * std::cos(a), 0.0f, slide + circle_centre_z + circle_deep * std::sin(a)};
}

// The flicker, in 100 ms slices of its 1.5 s: on for slices 0-2, 7 and 13-14.
bool FlickerIsOn(std::int64_t d) {
  switch (d / 100) {
    case 0: case 1: case 2: case 7: case 13: case 14: return true;
    default: return false;
  }
}

template <typename T>
std::shared_ptr<T> Find(const Scene& scene, int id, const char* what) {
  auto actor = std::dynamic_pointer_cast<T>(scene.GetActor(id));
  if (!actor)
    throw std::logic_error("scene \"" + scene.Name() + "\" needs " + what + " with id " + std::to_string(id));
  return actor;
}

}  // namespace

EggScene::EggScene(std::string name) : Scene(std::move(name)) {}

// ---------------------------------------------------------------- Load
void EggScene::Load() {
  balls = Find<Metaballs>(*this, metaballs_id, "the metaballs");
  swarm = Find<Swarm>(*this, swarm_id, "a swarm");
  dude = Find<Actor>(*this, sign_holder_id, "the sign holder");
  Scene::Load();

  shader = Utils::SharedData::GetShader("distort_whitenoise");
  if (shader) {
    shader->Use();
    shader->SetUniform("rendered_texture", GLint{0});
    shader->DontUse();
  }
  fbo.emplace(Utils::SharedData::window_width, Utils::SharedData::window_height);
  fbo->Init(true, false, true, GL_COLOR_ATTACHMENT0);

  const int n = swarm->NumObjects();
  for (int i = 0; i < n; ++i)
    swarm->SetObjectData(i, OnCircle(CircleAngle(i, n, 0), 0.0f), glm::vec3(0.0f), {0.0f, 1.0f, 0.0f},
                         first_heading + heading_step * static_cast<float>(i));
  swarm->SetIncRotation(circle_rotation);
  swarm->SetMat(Utils::Material({0.4f, 0.4f, 0.4f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, 15.0f));
}

// ---------------------------------------------------------------- Update
void EggScene::Update(std::int32_t cue, std::int64_t time) {
  if (!timer) throw std::logic_error("scene \"" + name + "\" was updated before it was loaded");
  timer->Update(name, cue, time);
  const std::int64_t t = timer->TimeNow();
  // The sign holder gets this update and, from the base update below, a
  // second identical one in the same frame.
  dude->Update(name, cue, time);

  if (cue == green_cue && !green) {  // for good: nothing turns it back
    green = true;
    balls->SetColor(green_colour);
    swarm->SetIncRotation(fly_rotation);
  }

  // A flicker seen first at scene time 0 leaves distort_time at 0, so the
  // next update starts it again from its own time.
  if (cue == flicker_cue && distort_time == 0) {
    distort = true;
    distort_time = t;
  }
  const std::int64_t d = t - distort_time;
  distort = cue == flicker_cue && d < flicker_ms && FlickerIsOn(d);

  // The pulse. A beat window seen by two updates flips the direction twice,
  // so the pulse then keeps its direction for another beat. Colour channels
  // are not clamped and the level has no ceiling.
  glm::vec4 c = balls->Color();
  if (timer->IsOnBeat(1)) z_up = !z_up;
  if (z_up) {
    balls->SetIsoValue(balls->IsoValue() + iso_step);
    if (!green) c.r += red_up; else c.b += blue_step;
    add_g_z += slide_step;
  } else {
    if (!green) c.r -= red_down; else c.b -= blue_step;
    float iso = balls->IsoValue() - iso_step;
    if (iso < iso_floor) iso = iso_floor;
    balls->SetIsoValue(iso);
    add_g_z -= slide_step;
  }
  balls->SetColor(c);

  const int n = swarm->NumObjects();
  if (!green) {
    for (int i = 0; i < n; ++i) {
      const float a = CircleAngle(i, n, t);
      glm::vec3 p = OnCircle(a, add_g_z);
      p.y = circle_bob_centre + std::sin(a);
      swarm->UpdatePosition(i, p);
    }
  } else {
    // The swarm adds the direction to the position: every update moves each
    // giraffe 1.5 % further from the origin.
    for (int i = 0; i < n; ++i) swarm->UpdateDirection(i, fly_out * swarm->GetPosition(i));
    camera_backup -= backup_step;
    if (camera_backup < camera_backup_floor) camera_backup = camera_backup_floor;
  }

  Scene::Update(cue, time);  // the timer again, then the blobs upload this frame's colour and level
}

// ---------------------------------------------------------------- Render
void EggScene::Render() {
  const bool filter = distort && shader;
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -camera_distance + camera_backup);

  if (filter) fbo->RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
    balls->Render();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
      swarm->Render();
    glDisable(GL_LIGHTING);
  if (filter) {
    fbo->RenderToScreen(true);
    shader->Use();
      fbo->BindColorTexture();
        fbo->DrawFramebuffer(*shader);
      fbo->UnbindColorTexture();
    shader->DontUse();
  }

  dude->Render();  // after the filter: the sign is never distorted
  glPopMatrix();
}

}  // namespace Effects
