// Many copies of one textured mesh, each at its own place and angle, moved by
// constant steps: a herd of objects that fly and spin. The caller sets the
// surrounding transform, lighting and material; the swarm draws in the
// current model-view.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/Bee.h"
#include "stage/Actor.h"
#include "stage/ActorTimer.h"
#include "toolkit/Material.h"

namespace Utils {
class Texture;
}
namespace VBO {
class VertexBufferObject;
}

namespace Effects {

class Swarm : public Actor {
 public:
  Swarm(int id, int num_objects);
  Swarm(int id, int num_objects, std::shared_ptr<Utils::Texture> tex);
  Swarm(int id, int num_objects, std::shared_ptr<VBO::VertexBufferObject> vbo);
  Swarm(int id, int num_objects, std::shared_ptr<Utils::Texture> tex, std::shared_ptr<VBO::VertexBufferObject> vbo);

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }

  // Starts the timer. A file name loads the mesh from that file; without a
  // file and without a mesh there is nothing to draw and no object is made.
  // Otherwise makes the table of empty entries. Once the table exists, later
  // calls do nothing, so the objects set up after the first call stay.
  void Load(const std::string& fn) override;
  // Every object that was set, alive or dead, takes its step and, when
  // inc_rotation is not 0, turns by it.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  // Draws every living object that was set.
  void Render() override;
  // Deletes the texture, then the mesh; in the show they come from the shared
  // registry, and this happens only when the show ends. Later calls do nothing.
  void CleanUp() override;

  // Operations taking an index ignore one outside 0 .. NumObjects() - 1.
  void SetObjectData(int i, const glm::vec3& location, const glm::vec3& direction);
  void SetObjectData(int i, const glm::vec3& location, const glm::vec3& direction, const glm::vec3& rot_axis);
  void SetObjectData(int i, const glm::vec3& location, const glm::vec3& direction, const glm::vec3& rot_axis,
                     float rot_angle);
  // Null when i is out of range or the entry was never set.
  Bee* GetObjectData(int i);
  const Bee* GetObjectData(int i) const;
  void UpdateDirection(int i, const glm::vec3& direction);
  void UpdatePosition(int i, const glm::vec3& position);
  // (0, 0, 0) when i is out of range or the entry was never set.
  glm::vec3 GetPosition(int i) const;
  void Kill(int i);

  const std::shared_ptr<VBO::VertexBufferObject>& GetVBO() const { return vbo; }
  void SetVBO(std::shared_ptr<VBO::VertexBufferObject> v) { vbo = std::move(v); }
  const std::shared_ptr<Utils::Texture>& Tex() const { return tex; }
  const std::optional<Utils::Material>& Mat() const { return mat; }
  void SetMat(const Utils::Material& m) { mat = m; }
  int NumObjects() const { return num_objects; }
  float IncRotation() const { return inc_rotation; }
  void SetIncRotation(float v) { inc_rotation = v; }
  const ActorTimer& Timer() const { return timer; }

 protected:
  // Binds the texture with trilinear minification (the shared giraffe
  // texture has its mipmaps built at load).
  void BindTexture() const;
  void UnbindTexture() const;

  int id;
  int num_objects;
  std::shared_ptr<Utils::Texture> tex;
  std::shared_ptr<VBO::VertexBufferObject> vbo;
  std::optional<Utils::Material> mat;
  float inc_rotation = 0.0f;  // degrees per update
  ActorTimer timer;
  std::vector<std::optional<Bee>> swarmdata;  // empty until Load; entries empty until set
  bool is_loaded = false;
};

}  // namespace Effects
