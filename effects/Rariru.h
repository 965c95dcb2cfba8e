// The box room: a cardboard box with a logo on its front, seen from above by a
// camera that swings from side to side on the beat. Its lid swings open during
// the first four seconds; a ring of small giraffes turning inside rises out of
// it and widens until the giraffes circle well outside the box, while smoke
// rises in front. All motion follows the actor's own clock and the beat; no
// cue is read.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "effects/GiraffeSwarm.h"
#include "effects/Smoke.h"
#include "stage/Actor.h"
#include "stage/ActorTimer.h"
#include "toolkit/Camera.h"
#include "toolkit/Material.h"

namespace Utils {
class Texture;
}
namespace VBO {
class VertexBufferObject;
}

class Rariru : public Actor {
 public:
  Rariru(int id, int num_giraffes);

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }

  // fn is not used. Builds the room once; later calls do nothing. Needs the
  // shared texture "giraff" and mesh "giraffsmall" in the registry (a missing
  // one throws std::runtime_error) and the images img/amazonlogo.png,
  // img/amazonpil.png, img/amazontopp.png and img/smoke.png.
  void Load(const std::string& fn) override;
  // Advances the clock, the smoke, the camera, the lid and the giraffes.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  void Render() override { RenderScene(true); }
  // Draws the whole room; the flag does not change what is drawn.
  void RenderScene(bool draw_room);
  // The giraffe ring, in the current model-view.
  void DrawGiraffes();
  // Deletes the side textures and the shared giraffe texture and mesh (this
  // runs only when the show ends), and the smoke's buffer and texture. Later
  // calls do nothing.
  void CleanUp() override;

  // What the room shows now.
  float CameraAngle() const { return camera_rotangle; }
  const Utils::Camera& GetCamera() const { return camera; }
  float LidAngle() const { return rot_angle; }
  float GiraffeRingAngle() const { return rot_angle_giraffes; }
  // Null before Load.
  const Effects::GiraffeSwarm* Giraffes() const { return giraffeswarm.get(); }
  const Effects::Smoke* SmokeCloud() const { return smoke.get(); }
  const glm::vec3& BoxBottomCenter() const { return box_bottom_center; }
  const glm::vec3& LidHinge() const { return lid_trans; }
  const ActorTimer& Timer() const { return timer; }

  // The camera's swing, in radians.
  static constexpr float camera_min_angle = 1.3f;
  static constexpr float camera_max_angle = 2.75f;
  static constexpr float camera_start_angle = 2.09f;
  static constexpr float camera_step = 0.03f;  // per update

 private:
  static constexpr int num_corners = 8;
  static constexpr int num_sides = 6;
  static constexpr int corners_per_side = 4;

  void DrawBox();
  void DrawOutside(int side) const;
  void DrawInside(int side) const;

  std::shared_ptr<Utils::Texture> t_side_logo, t_side_arrow, t_top;
  std::shared_ptr<Utils::Texture> giraff_tex;
  std::shared_ptr<VBO::VertexBufferObject> giraff_vbo;
  Utils::Camera camera;
  float camera_rotangle = camera_start_angle;
  float camera_increase = camera_step;
  bool is_loaded = false;
  int id;
  ActorTimer timer;  // never reset: the opening plays once
  std::string s_side_logo = "img/amazonlogo.png";
  std::string s_side_arrow = "img/amazonpil.png";
  std::string s_top = "img/amazontopp.png";
  std::array<glm::vec3, num_corners> vertices{};
  std::array<glm::vec3, num_sides> normals{}, normals_inside{};
  std::array<std::uint16_t, num_sides * corners_per_side> indices{}, indices_inside{};  // 1-based corners
  std::array<glm::vec2, corners_per_side> texcoords{};
  glm::vec3 lid_trans{0.0f};
  glm::vec3 box_bottom_center{0.0f};
  float rot_angle = 0.0f;           // lid, degrees
  float rot_angle_giraffes = 0.0f;  // ring, degrees
  int num_giraffes;
  std::unique_ptr<Effects::GiraffeSwarm> giraffeswarm;
  std::unique_ptr<Effects::Smoke> smoke;
  Utils::Material mat_g;  // giraffes
  Utils::Material mat_b;  // outside of the box
};
