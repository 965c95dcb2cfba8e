/*
 * Keeps one optional Bee per object in a table that Load sizes once a mesh exists; SetObjectData
 * fills entries, Update moves each set entry by its step and spin, and Render draws the living
 * ones with the one shared mesh and texture. The SetObjectData overloads check the table size
 * themselves, and the other index operations go through GetObjectData, which yields null out of
 * range or for unset entries. Before a successful Load the table is empty, so these calls do
 * nothing.
 */
#include "effects/Swarm.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "toolkit/Texture.h"
#include "toolkit/vbo/VertexBufferObjectSep.h"

namespace Effects {

namespace {

// Stops a negative count before swarmdata.assign, where it would turn into a huge unsigned size.
int CheckedCount(int num_objects) {
  if (num_objects < 0)
    throw std::invalid_argument("a swarm needs an object count of 0 or more, not " + std::to_string(num_objects));
  return num_objects;
}

}  // namespace

// Each shorter constructor delegates to the four-argument one, so the count check always runs and
// a missing texture or mesh stays null.
Swarm::Swarm(int id, int num_objects) : Swarm(id, num_objects, nullptr, nullptr) {}
Swarm::Swarm(int id, int num_objects, std::shared_ptr<Utils::Texture> tex)
    : Swarm(id, num_objects, std::move(tex), nullptr) {}
Swarm::Swarm(int id, int num_objects, std::shared_ptr<VBO::VertexBufferObject> vbo)
    : Swarm(id, num_objects, nullptr, std::move(vbo)) {}
Swarm::Swarm(int id_, int num_objects_, std::shared_ptr<Utils::Texture> tex_,
             std::shared_ptr<VBO::VertexBufferObject> vbo_)
    : id(id_), num_objects(CheckedCount(num_objects_)), tex(std::move(tex_)), vbo(std::move(vbo_)) {}

void Swarm::Load(const std::string& fn) {
  // Returning here keeps the objects set after the first Load and leaves the timer running.
  if (is_loaded) return;
  timer = ActorTimer();
  if (!fn.empty()) {
    // A file name replaces any mesh passed to the constructor.
    auto mesh = std::make_shared<VBO::VertexBufferObjectSep>("V3N3T2", GL_STATIC_DRAW);
    mesh->SetLabel(fn);
    mesh->DrawFacesAs(GL_TRIANGLES);
    mesh->LoadFromFile(fn, true);
    vbo = std::move(mesh);
  } else if (!vbo) {
    // The table stays empty and is_loaded stays false, so a later Load with a file, or after
    // SetVBO, can still build it.
    return;  // nothing to draw: no objects either
  }
  swarmdata.assign(num_objects, std::nullopt);
  is_loaded = true;
}

// ---------------------------------------------------------------- Objects
Bee* Swarm::GetObjectData(int i) {
  if (i < 0 || i >= static_cast<int>(swarmdata.size()) || !swarmdata[i]) return nullptr;
  return &*swarmdata[i];
}

const Bee* Swarm::GetObjectData(int i) const { return const_cast<Swarm*>(this)->GetObjectData(i); }

void Swarm::SetObjectData(int i, const glm::vec3& location, const glm::vec3& direction) {
  // emplace replaces any Bee already stored at i.
  if (i >= 0 && i < static_cast<int>(swarmdata.size())) swarmdata[i].emplace(location, direction);
}

void Swarm::SetObjectData(int i, const glm::vec3& location, const glm::vec3& direction, const glm::vec3& rot_axis) {
  if (i >= 0 && i < static_cast<int>(swarmdata.size())) swarmdata[i].emplace(location, direction, rot_axis);
}

void Swarm::SetObjectData(int i, const glm::vec3& location, const glm::vec3& direction, const glm::vec3& rot_axis,
                          float rot_angle) {
  if (i >= 0 && i < static_cast<int>(swarmdata.size()))
    swarmdata[i].emplace(location, direction, rot_axis, rot_angle);
}

void Swarm::UpdateDirection(int i, const glm::vec3& direction) {
  if (Bee* bee = GetObjectData(i)) bee->SetDir(direction);
}

void Swarm::UpdatePosition(int i, const glm::vec3& position) {
  if (Bee* bee = GetObjectData(i)) bee->SetPos(position);
}

glm::vec3 Swarm::GetPosition(int i) const {
  const Bee* bee = GetObjectData(i);
  return bee ? bee->Pos() : glm::vec3(0.0f);
}

void Swarm::Kill(int i) {
  if (Bee* bee = GetObjectData(i)) bee->SetIsAlive(false);
}

// ---------------------------------------------------------------- Update
void Swarm::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  timer.Update(scene, cue, time);
  for (auto& entry : swarmdata) {
    if (!entry) continue;
    // Each update adds the whole step, e.g. the herd leader at z -30 with step 0.25 is at z -29
    // after four updates.
    entry->SetPos(entry->Pos() + entry->Dir());  // the dead move on too
    // The angle is never wrapped: 5 degrees per update reaches 900 after 180 updates.
    if (inc_rotation != 0.0f) entry->SetRotAngle(entry->RotAngle() + inc_rotation);
  }
}

// ---------------------------------------------------------------- Render
void Swarm::BindTexture() const {
  if (!tex) return;
  tex->Bind();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Swarm::UnbindTexture() const {
  if (tex) tex->Unbind();
}

void Swarm::Render() {
  BindTexture();
  if (mat) mat->SetMaterial();
  for (const auto& entry : swarmdata) {
    // The push and pop run for skipped entries too, so each object's transform starts from the
    // caller's model-view.
    glPushMatrix();
    if (entry && entry->IsAlive() && vbo) {
      const glm::vec3& pos = entry->Pos();
      glTranslatef(pos.x, pos.y, pos.z);
      // An unturned object gets no rotation call at all.
      if (entry->RotAngle() != 0.0f) {
        const glm::vec3& axis = entry->RotAxis();
        glRotatef(entry->RotAngle(), axis.x, axis.y, axis.z);
      }
      vbo->Render(GL_TRIANGLES);
    }
    glPopMatrix();
  }
  UnbindTexture();
}

void Swarm::CleanUp() {
  // The pointers are reset after deleting, so a second CleanUp finds nothing to delete.
  if (tex) tex->Delete();
  tex.reset();
  if (vbo) vbo->Delete();
  vbo.reset();
}

}  // namespace Effects
