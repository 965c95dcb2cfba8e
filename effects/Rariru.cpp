#include "effects/Rariru.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>

#include "toolkit/GLError.h"
#include "toolkit/SharedData.h"
#include "toolkit/StoreState.h"
#include "toolkit/TexUtil.h"
#include "toolkit/Texture.h"
#include "toolkit/vbo/VertexBufferObject.h"

namespace {

// ---------------------------------------------------------------- The box
// A cube of side 2 in model units, its floor at y = -0.076465.
constexpr glm::vec3 box_corners[] = {
    {1.08219f, -0.076465f, -1.060897f},  {1.08219f, -0.076465f, 0.939103f},  {-0.91781f, -0.076465f, 0.939103f},
    {-0.917809f, -0.076465f, -1.060897f}, {1.082191f, 1.923535f, -1.060896f}, {1.08219f, 1.923535f, 0.939104f},
    {-0.91781f, 1.923535f, 0.939103f},   {-0.91781f, 1.923535f, -1.060897f},
};
// Corners (1-based) of each side's outside quad: floor, lid, x high, back
// (z low), front (z high), x low. Each inside quad lists them in reverse, so
// with back faces culled the outside shows from outside and the inside from
// inside.
constexpr std::uint16_t box_outside_quads[] = {1, 2, 3, 4, 5, 8, 7, 6, 6, 2, 1, 5,
                                               5, 1, 4, 8, 2, 6, 7, 3, 3, 7, 8, 4};
constexpr glm::vec2 box_texcoords[] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
constexpr int side_lid = 1, side_right = 2, side_front = 4, side_left = 5;

// ---------------------------------------------------------------- Motion
constexpr float lid_ms_per_degree = 40.0f;  // 25 degrees per second
constexpr float lid_open_angle = 100.0f;
constexpr float ring_ms_per_degree = 25.0f;  // 40 degrees per second
constexpr float rise_start_s = 4.0f;
constexpr float rise_first_height = 0.3f;
constexpr float rise_spacing = 0.2f;
constexpr float rise_top = 7.0f;
constexpr float widen_from_height = 3.0f;
constexpr float widen_start_s = 7.0f;
constexpr float widen_end_x = 6.0f;
constexpr std::int32_t camera_reverse_beats = 4;
constexpr float camera_height = 10.0f;
constexpr float camera_radius = 10.0f;
constexpr glm::vec3 camera_look_above_floor{0.0f, 3.0f, 0.0f};

// ---------------------------------------------------------------- Light and colour
constexpr GLfloat light0_ambient[] = {0.2f, 0.2f, 0.2f, 1.0f};
constexpr GLfloat light0_diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr GLfloat light0_position[] = {1.0f, 1.0f, 1.0f, 0.0f};  // directional
constexpr GLfloat inside_ambient[] = {0.62f, 0.52f, 0.46f, 1.0f};  // brown cardboard
constexpr GLfloat inside_diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
constexpr GLfloat inside_color[] = {0.62f, 0.52f, 0.46f, 1.0f};
constexpr glm::vec3 giraffes_above_floor{0.0f, 0.3f, 0.0f};
constexpr float giraffe_scale = 0.8f;
constexpr glm::vec3 smoke_offset{0.5f, 0.5f, 1.0f};
constexpr int smoke_particles = 3000;
constexpr const char* smoke_image = "img/smoke.png";

std::shared_ptr<Utils::Texture> LoadSideTexture(const std::string& fn) {
  auto tex = std::make_shared<Utils::Texture>(fn, GL_TEXTURE0, 0, 0);
  TexLib::TexUtil::LabelObject(GL_TEXTURE, tex->Id(), fn);
  return tex;
}

// The unit vector of first x third, both taken as vectors from the origin,
// not as edges: not perpendicular to the face, and the box is lit by it as it
// is (the floor's comes out about (-0.694, -0.193, -0.694)).
glm::vec3 CornerCrossNormal(const glm::vec3& first, const glm::vec3& third) {
  return glm::normalize(glm::cross(first, third));
}

template <class T>
T Required(T entry, const char* kind, const char* key) {
  if (!entry)
    throw std::runtime_error(std::string("box room: the shared ") + kind + " \"" + key +
                             "\" is not registered; register it before the scenes are built");
  return entry;
}

}  // namespace

Rariru::Rariru(int id_, int num_giraffes_)
    : id(id_),
      num_giraffes(num_giraffes_),
      mat_g({0.4f, 0.4f, 0.4f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, 5.0f),
      mat_b({0.8f, 0.8f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}) {}

// ---------------------------------------------------------------- Load
void Rariru::Load(const std::string& /*fn*/) {
  if (is_loaded) return;

  std::copy(std::begin(box_corners), std::end(box_corners), vertices.begin());
  std::copy(std::begin(box_outside_quads), std::end(box_outside_quads), indices.begin());
  for (int s = 0; s < num_sides; ++s)
    std::reverse_copy(indices.begin() + s * corners_per_side, indices.begin() + (s + 1) * corners_per_side,
                      indices_inside.begin() + s * corners_per_side);
  std::copy(std::begin(box_texcoords), std::end(box_texcoords), texcoords.begin());
  auto corner = [this](std::uint16_t number) { return vertices[number - 1]; };
  for (int s = 0; s < num_sides; ++s) {
    const int q = s * corners_per_side;
    normals[s] = CornerCrossNormal(corner(indices[q]), corner(indices[q + 2]));
    normals_inside[s] = -CornerCrossNormal(corner(indices_inside[q]), corner(indices_inside[q + 2]));
  }
  box_bottom_center = corner(4) + 0.5f * (corner(2) - corner(4));
  lid_trans = 0.5f * (corner(7) + corner(6));  // middle of the lid's front edge: its hinge

  t_side_logo = LoadSideTexture(s_side_logo);
  Utils::GLError::Query("rariru1");
  t_side_arrow = LoadSideTexture(s_side_arrow);
  t_top = LoadSideTexture(s_top);
  Utils::GLError::Query("rariru2");

  giraff_tex = Required(Utils::SharedData::GetTexture("giraff"), "texture", "giraff");
  giraff_vbo = Required(Utils::SharedData::GetVBO("giraffsmall"), "mesh", "giraffsmall");
  giraffeswarm = std::make_unique<Effects::GiraffeSwarm>(0, num_giraffes, giraff_tex, giraff_vbo, box_bottom_center);
  giraffeswarm->Load("");
  for (int i = 0; i < num_giraffes; ++i) giraffeswarm->SetObjectData(i, glm::vec3(0.0f), glm::vec3(0.0f));

  glLightfv(GL_LIGHT0, GL_AMBIENT, light0_ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, light0_diffuse);
  glLightfv(GL_LIGHT0, GL_POSITION, light0_position);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glShadeModel(GL_SMOOTH);

  // The smoke takes the box's id and the box moves on to the next one, so the
  // two never share a key: the window adds the box to its scene only after
  // this, under the new id (a box made with id 0 is actor 1 of "rariru").
  smoke = std::make_unique<Effects::Smoke>(id++, smoke_particles, smoke_image);
  smoke->Load("");

  camera = Utils::Camera();
  glShadeModel(GL_SMOOTH);
  is_loaded = true;
}

// ---------------------------------------------------------------- Update
void Rariru::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  timer.Update(scene, cue, time);
  if (!is_loaded) return;
  smoke->Update(scene, cue, time);

  // Camera: swings by a fixed step, turning back every fourth beat and at the
  // ends of its arc. It circles the world's vertical axis through the origin,
  // not the box's centre, which is why it sweeps across the box rather than
  // around it.
  if (timer.IsOnBeat(camera_reverse_beats)) camera_increase = -camera_increase;
  camera_rotangle = std::clamp(camera_rotangle + camera_increase, camera_min_angle, camera_max_angle);
  camera.RotateAround(box_bottom_center + camera_look_above_floor, camera_height, camera_radius, camera_rotangle);

  const float t = static_cast<float>(timer.TimeNow());
  rot_angle = std::min(t / lid_ms_per_degree, lid_open_angle);
  rot_angle_giraffes = t / ring_ms_per_degree;

  const glm::vec3 first = giraffeswarm->GetPosition(0);  // before this update's moves
  const float t_s = t / 1000.0f;
  // Rising once the lid is fully open: giraffe i starts 0.2 above giraffe
  // i - 1 and stops on its own once it reaches the top.
  if (rot_angle == lid_open_angle && first.y < rise_top) {
    for (int i = 0; i < num_giraffes; ++i) {
      if (giraffeswarm->GetPosition(i).y < rise_top)
        giraffeswarm->UpdatePosition(
            i, glm::vec3(0.0f, rise_first_height + rise_spacing * static_cast<float>(i) + (t_s - rise_start_s), 0.0f));
    }
  }
  // Widening once giraffe 0 is out of the box, until it is far enough out.
  if (first.y >= widen_from_height && first.x < widen_end_x) {
    for (int i = 0; i < num_giraffes; ++i)
      giraffeswarm->UpdatePosition(i, glm::vec3(t_s - widen_start_s, giraffeswarm->GetPosition(i).y, 0.0f));
  }
}

// ---------------------------------------------------------------- Render
void Rariru::RenderScene(bool /*draw_room*/) {
  if (!is_loaded) return;
  glEnable(GL_LINE_SMOOTH);  // left on for whoever draws next
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

  if (Utils::StoreState::PushBlend()) glDisable(GL_BLEND);
  if (!Utils::StoreState::PushDepth()) glEnable(GL_DEPTH_TEST);
  if (!Utils::StoreState::PushDepthMask()) glDepthMask(GL_TRUE);
  if (!Utils::StoreState::PushLighting()) glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  Utils::StoreState::PushBlendingFactor();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (Utils::StoreState::PushTexEnvMode() != GL_MODULATE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  glPushMatrix();
    camera.Shoot();
    DrawBox();
    glDisable(GL_LIGHT0);
  glPopMatrix();

  // The smoke, drawn inside DrawBox, saved blending, blend factors, depth
  // mask and texture environment again, and each kind keeps one saved value:
  // these four come back as they were when the smoke was drawn (blending off,
  // SRC_ALPHA / ONE_MINUS_SRC_ALPHA, depth writes on, MODULATE), not as they
  // were before this call. Depth testing and lighting come back as before.
  // The actors drawn after the room rely on that state.
  Utils::StoreState::PopBlend();
  Utils::StoreState::PopBlendingFactor();
  Utils::StoreState::PopDepth();
  Utils::StoreState::PopLighting();
  Utils::StoreState::PopDepthMask();
  Utils::StoreState::PopTexEnvMode();
}

void Rariru::DrawBox() {
  glPolygonMode(GL_FRONT, GL_FILL);
  if (!Utils::StoreState::PushCullFace()) glEnable(GL_CULL_FACE);

  t_side_arrow->Bind();
  for (int s = 0; s < num_sides; ++s) {
    if (s == side_lid) {
      t_top->Bind();
      glPushMatrix();  // only the lid turns, about its front edge
      glTranslatef(lid_trans.x, lid_trans.y, lid_trans.z);
      glRotatef(rot_angle, 1.0f, 0.0f, 0.0f);
      glTranslatef(-lid_trans.x, -lid_trans.y, -lid_trans.z);
    }
    if (s == side_right) {
      glPopMatrix();
      t_side_arrow->Bind();
    }
    if (s == side_front) t_side_logo->Bind();
    if (s == side_left) t_side_arrow->Bind();

    DrawOutside(s);
    DrawInside(s);

    if (s == side_front) {
      DrawGiraffes();
      glPushMatrix();
        glTranslatef(smoke_offset.x, smoke_offset.y, smoke_offset.z);
        // Lighting stays on: the puffs take their shade from the lit
        // material, which is the grey the room was made with.
        glColor4f(0.2f, 0.2f, 0.2f, 0.2f);
        smoke->Render();
      glPopMatrix();
    }
  }
  t_side_arrow->Unbind();
  Utils::StoreState::PopCullFace();
}

void Rariru::DrawOutside(int side) const {
  mat_b.SetMaterial();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  glNormal3fv(&normals[side].x);
  for (int k = 0; k < corners_per_side; ++k) {
    glTexCoord2fv(&texcoords[k].x);
    glVertex3fv(&vertices[indices[side * corners_per_side + k] - 1].x);
  }
  glEnd();
}

// No texture coordinates of its own: the side's texture stays bound and the
// last coordinate given, (0, 1), tints the inside.
void Rariru::DrawInside(int side) const {
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, inside_ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, inside_diffuse);
  glColor4fv(inside_color);
  glBegin(GL_QUADS);
  glNormal3fv(&normals_inside[side].x);
  for (int k = 0; k < corners_per_side; ++k) glVertex3fv(&vertices[indices_inside[side * corners_per_side + k] - 1].x);
  glEnd();
}

void Rariru::DrawGiraffes() {
  if (!giraffeswarm) return;
  mat_g.SetMaterial();
  glPushMatrix();
    const glm::vec3 at = box_bottom_center + giraffes_above_floor;
    glTranslatef(at.x, at.y, at.z);
    glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
    glScalef(giraffe_scale, giraffe_scale, giraffe_scale);
    giraffeswarm->Render(rot_angle_giraffes);
  glPopMatrix();
}

// ---------------------------------------------------------------- CleanUp
void Rariru::CleanUp() {
  for (auto* tex : {&giraff_tex, &t_side_logo, &t_side_arrow, &t_top}) {
    if (*tex) (*tex)->Delete();
    tex->reset();
  }
  if (giraff_vbo) giraff_vbo->Delete();
  giraff_vbo.reset();
  if (smoke) smoke->CleanUp();
  is_loaded = false;
}
