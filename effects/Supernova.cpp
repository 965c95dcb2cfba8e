#include "effects/Supernova.h"

#include <epoxy/gl.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "toolkit/GLError.h"
#include "toolkit/Material.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"
#include "toolkit/TexUtil.h"
#include "toolkit/Texture.h"

namespace Effects {

namespace {

using Utils::GLError;
using Utils::StoreState;

// The disc: every particle starts at the origin with a step of up to
// (0.1, 0.00016, 0.04) per update either way, a thin disc in the x-z plane.
constexpr glm::vec3 disc_step(0.1f, 0.00016f, 0.04f);
constexpr glm::vec4 disc_colour(0.4f, 0.2f, 0.6f, 0.3f);
constexpr float disc_aging = 0.05f;       // life up to 200 updates
constexpr float disc_dim_factor = 0.03f;  // alpha -0.003 per update
constexpr float disc_point_size = 15.0f;

// The burst slows down from 3 s on: 140 updates of dividing by 1.01 leave
// about a quarter of the start speed.
constexpr std::int64_t slow_down_after_ms = 3000;
constexpr float slow_down_divisor = 1.01f;
constexpr std::int32_t slow_down_updates = 140;

// From 2 s on in cue 0 the disc tilts towards the viewer until 95 degrees.
constexpr std::int64_t tilt_after_ms = 2000;
constexpr float tilt_step = 0.7f;
constexpr float tilt_limit = 95.0f;

constexpr float recede_step = 0.1f;  // per update, cues 2 and 3
// Updates of cue 2 counted for the depth view; the frames after the first
// depth_view_updates - 1 of them go through it.
constexpr std::int32_t depth_view_updates = 15;
// The disc is gone once it is nearer than this (see the shift in Update).
constexpr float shift_depth = 15.0f;

// The herd.
constexpr glm::vec3 herd_start(0.0f, 0.0f, -30.0f);
constexpr glm::vec3 turn_axis(0.0f, 1.0f, 0.0f);
constexpr glm::vec3 leader_step(0.0f, 0.0f, 0.25f);        // cue 1
constexpr glm::vec3 leader_charge_step(0.0f, 0.0f, 0.5f);  // cue 2 on, until it is near
constexpr float leader_stop_z = 6.5f;
constexpr float herd_turn_per_update = 5.0f;  // degrees
constexpr float herd_scale = 0.3f;            // puts the start 9 units in front of the origin
// The leader stops side-on: its angle snaps to 90 when it passes this window.
constexpr float snap_angle = 90.0f, snap_from = 87.0f, snap_to = 93.0f;

// Cues.
constexpr std::int32_t herd_cue = 1;
constexpr std::int32_t depth_cue = 2;
constexpr std::int32_t shift_cue = 3;

// Two grey directional lights (w = 0): one from straight behind the disc,
// one from the lower right front.
constexpr GLfloat light1_ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
constexpr GLfloat light1_position[] = {0.0f, 0.0f, -20.0f, 0.0f};
constexpr GLfloat light1_diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr GLfloat light2_ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
constexpr GLfloat light2_position[] = {2.0f, -1.0f, 1.0f, 0.0f};
constexpr GLfloat light2_diffuse[] = {0.3f, 0.3f, 0.3f, 1.0f};

const Utils::Material herd_material(glm::vec4(0.3f, 0.3f, 0.3f, 1.0f), glm::vec4(0.7f, 0.7f, 0.7f, 1.0f),
                                    glm::vec4(0.4f, 0.4f, 0.4f, 1.0f), 8.0f);

// The depth picture: the depth texture replaces the colour; alpha 0.8.
constexpr glm::vec4 depth_view_colour(0.0f, 0.0f, 0.0f, 0.8f);

}  // namespace

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void Supernova::Load(const std::string& fn) {
  if (fn.empty()) {
    direction = disc_step;
    aging = disc_aging;
    dimfactor = disc_dim_factor;
    color = disc_colour;
    // Directions and lives drawn at random: about half of the particles get a
    // life of 0 or less and stay at the centre.
    ParticleEngine::Load(false, true, false, true);
    SetPointSize(disc_point_size);
  }
  LoadParticleTexture();
  rot_angle = 0.0f;

  SetLights();

  SetUpHerd();

  cam = Utils::Camera();
  if (!fbo) {  // the scene loads its actors once; a target is made only once
    fbo.emplace(Utils::SharedData::window_width, Utils::SharedData::window_height);
    // Depth only: what is drawn through it reaches its depth texture.
    fbo->Init(false, true, true, GL_COLOR_ATTACHMENT0);
  }
  is_loaded = true;
}

void Supernova::SetUpHerd() {
  giraffeswarm.emplace(0, num_giraffes, Utils::SharedData::GetTexture("giraff"),
                       Utils::SharedData::GetVBO("giraffsmall"));
  giraffeswarm->Load("");
  giraffeswarm->SetIncRotation(herd_turn_per_update);

  giraffeswarm->SetObjectData(0, herd_start, leader_step, turn_axis, 0.0f);  // the leader, straight at the camera
  // The others fan out round the circle and lift a little, those late in the
  // herd less; a is used with 2 pi for the fan and without it for the lift.
  // Each starts turned further than the one before: by the sum of the earlier
  // ones' a x 360 (0, 9, 27, 54, ... degrees).
  const float two_pi = glm::two_pi<float>();
  float angle = 0.0f;
  for (int i = 1; i < num_giraffes; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(num_giraffes);
    const glm::vec3 step(std::cos(two_pi * a) / 20.0f + std::sin(two_pi * a) / 100.0f,
                         std::sin(a) / 1000.0f + std::cos(a) / 2000.0f * static_cast<float>(num_giraffes - i),
                         std::fabs(std::sin(two_pi * a) / 3.0f));
    giraffeswarm->SetObjectData(i, herd_start, step, turn_axis, angle);
    angle += a * 360.0f;
  }
}

// ---------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------

void Supernova::Update(const std::string& scene, std::int32_t cue_in, std::int64_t time) {
  timer.Update(scene, cue_in, time);
  const std::int32_t cue = timer.CurCue();
  const std::int64_t t = timer.TimeNow();

  if (t > slow_down_after_ms && !slow_down) {
    for (ParticleData& data : particledata) data.SetDir(data.Dir() / slow_down_divisor);
    if (++speed_decreased >= slow_down_updates) slow_down = true;
  }

  // The tilt only grows, and only in cue 0: a herd arriving early freezes it.
  if (cue < herd_cue && t > tilt_after_ms && rot_angle < tilt_limit) rot_angle += tilt_step;

  if (cue == depth_cue) nova_pos_z -= recede_step;
  // Counted once for the whole show: a later return to cue 2 shows no second
  // depth view.
  if (cue == depth_cue && depth_frames < depth_view_updates) {
    shift_to_depth = true;
    if (++depth_frames == depth_view_updates) shift_to_depth = false;
  }
  // The depth view belongs to cue 2: a cue 2 shorter than the view must not
  // leave every later frame of the scene in it.
  if (cue != depth_cue) shift_to_depth = false;

  if (giraffeswarm && cue >= depth_cue) {
    const bool near = giraffeswarm->GetPosition(0).z > leader_stop_z;
    giraffeswarm->UpdateDirection(0, near ? glm::vec3(0.0f) : leader_charge_step);
  }

  if (giraffeswarm && cue == shift_cue) {
    if (!shift_scene) {
      nova_pos_z -= recede_step;
      // The disc only ever moves away (nova_pos_z falls from 0), so this
      // holds at once: the disc disappears in the first update of cue 3.
      // Kept so: the tunnel takes over the picture from that update on.
      if (nova_pos_z < shift_depth) shift_scene = true;
    }
    const Bee* second = giraffeswarm->GetObjectData(1);
    if (second && second->IsAlive())
      for (int i = 1; i < giraffeswarm->NumObjects(); ++i) giraffeswarm->Kill(i);
    if (Bee* leader = giraffeswarm->GetObjectData(0)) {
      const float turned = std::fmod(leader->RotAngle(), 360.0f);
      if (turned > snap_from && turned < snap_to) {
        leader->SetRotAngle(snap_angle);
        giraffeswarm->SetIncRotation(0.0f);
      }
    }
  }

  if (giraffeswarm && cue >= herd_cue) giraffeswarm->Update(scene, cue, time);

  ParticleEngine::Update(scene, cue_in, time);
}

// ---------------------------------------------------------------------------
// Render
// ---------------------------------------------------------------------------

void Supernova::Render() {
  const std::int32_t cue = timer.CurCue();
  glPushMatrix();
  cam.Shoot();

  const bool depth_view = shift_to_depth && fbo;
  if (depth_view) {
    GLError::Query("before fbo");
    fbo->RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
  }

  if (cue > 0) {
    glPushMatrix();
    if (cue >= depth_cue) glTranslatef(0.0f, 0.0f, nova_pos_z);
    glRotatef(rot_angle, 1.0f, 0.0f, 0.0f);
    if (!shift_scene) ParticleEngine::Render();
    glPopMatrix();

    DrawHerd();
  } else if (cue == 0) {
    glPushMatrix();
    glRotatef(rot_angle, 1.0f, 0.0f, 0.0f);
    ParticleEngine::Render();
    glPopMatrix();
  }
  glPopMatrix();

  if (depth_view) ShowDepthView();
}

// Light positions go through the model-view of the moment they are set: the
// identity, so the lights stay fixed to the screen.
void Supernova::SetLights() {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glLightfv(GL_LIGHT1, GL_AMBIENT, light1_ambient);
  glLightfv(GL_LIGHT1, GL_POSITION, light1_position);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, light1_diffuse);
  glLightfv(GL_LIGHT2, GL_AMBIENT, light2_ambient);
  glLightfv(GL_LIGHT2, GL_POSITION, light2_position);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, light2_diffuse);
  glPopMatrix();
}

void Supernova::DrawHerd() {
  glPushMatrix();
  glDepthMask(GL_TRUE);  // the herd hides what lies behind it, also in the depth view
  glScalef(herd_scale, herd_scale, herd_scale);
  herd_material.SetMaterial();
  if (!shift_scene) {
    // Light 2 is also the labelled giraffe's, which sets its own for every
    // frame it draws: ours again here, or the herd is lit like that giraffe.
    SetLights();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
  }
  if (giraffeswarm) giraffeswarm->Render();
  if (!shift_scene) {
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT2);
    glDisable(GL_LIGHTING);
  }
  glPopMatrix();
  // Applies the depth-write setting the particle drawing saved just before
  // (one saved value per kind), normally writes on.
  StoreState::PopDepthMask();
}

void Supernova::ShowDepthView() {
  glDisable(GL_LIGHT1);
  GLError::Query("before render to screen");
  fbo->RenderToScreen(true);  // clears whatever was on the screen
  GLError::Query("before depth buffer");
  if (StoreState::PushTexEnvMode() != GL_REPLACE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glColor4f(depth_view_colour.r, depth_view_colour.g, depth_view_colour.b, depth_view_colour.a);
  fbo->DrawDepthbuffer();
  GLError::Query("after depth buffer");
  // Left on for the actors drawn after the disc in this frame, as the show
  // has always looked.
  glEnable(GL_LIGHTING);
  StoreState::PopTexEnvMode();
}

}  // namespace Effects
