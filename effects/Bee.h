// One object of a swarm: where it is, the step it takes each update, and how
// it is turned.
#pragma once

#include <glm/glm.hpp>

namespace Effects {

class Bee {
 public:
  Bee(const glm::vec3& pos, const glm::vec3& dir) : Bee(pos, dir, glm::vec3(0.0f, 1.0f, 0.0f), 0.0f) {}
  Bee(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& rot_axis) : Bee(pos, dir, rot_axis, 0.0f) {}
  // rot_angle in degrees about rot_axis.
  Bee(const glm::vec3& pos, const glm::vec3& dir, const glm::vec3& rot_axis, float rot_angle)
      : pos(pos), dir(dir), rot_axis(rot_axis), rot_angle(rot_angle) {}

  const glm::vec3& Pos() const { return pos; }
  void SetPos(const glm::vec3& v) { pos = v; }
  const glm::vec3& Dir() const { return dir; }
  void SetDir(const glm::vec3& v) { dir = v; }
  float DirX() const { return dir.x; }
  void SetDirX(float v) { dir.x = v; }
  float DirY() const { return dir.y; }
  void SetDirY(float v) { dir.y = v; }
  float DirZ() const { return dir.z; }
  void SetDirZ(float v) { dir.z = v; }
  // Dead objects are not drawn (but still move).
  bool IsAlive() const { return is_alive; }
  void SetIsAlive(bool v) { is_alive = v; }
  const glm::vec3& RotAxis() const { return rot_axis; }
  void SetRotAxis(const glm::vec3& v) { rot_axis = v; }
  float RotAngle() const { return rot_angle; }
  void SetRotAngle(float v) { rot_angle = v; }

 private:
  glm::vec3 pos;
  glm::vec3 dir;
  bool is_alive = true;
  glm::vec3 rot_axis;
  float rot_angle;
};

}  // namespace Effects
