// The scene "egg": the blobs pulse on the beat while five small giraffes
// circle them; cue 1 turns the blobs green for good, sends the giraffes
// flying outward and backs the camera away; cue 2 flickers the picture
// through grey white noise for one and a half seconds. The sign holder is
// drawn last, over the filter.
//
// Its actors are found by id: 0 the metaballs, 1 the swarm, 47 the sign holder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "stage/Scene.h"
#include "toolkit/FBO.h"

namespace Utils {
class ShaderProgram;
}

namespace Effects {

class Metaballs;
class Swarm;

class EggScene : public Scene {
 public:
  static constexpr int metaballs_id = 0;
  static constexpr int swarm_id = 1;
  static constexpr int sign_holder_id = 47;

  static constexpr std::int32_t green_cue = 1;
  static constexpr std::int32_t flicker_cue = 2;
  static constexpr std::int64_t flicker_ms = 1500;
  static constexpr float iso_floor = 0.15f;
  static constexpr float camera_backup_floor = -9.0f;
  static constexpr float camera_distance = 10.0f;

  explicit EggScene(std::string name);

  // Loads the actors, the filter and its off-screen picture, and places the
  // giraffes. Without a metaballs actor (id 0), a swarm (id 1) or a sign
  // holder (id 47) it throws std::logic_error naming what is missing.
  void Load() override;
  void Update(std::int32_t cue, std::int64_t time) override;
  void Render() override;

  // The scene's state, for tests and diagnostics.
  bool Distort() const { return distort; }
  std::int64_t DistortTime() const { return distort_time; }
  bool Green() const { return green; }
  float AddGZ() const { return add_g_z; }
  float CameraBackup() const { return camera_backup; }
  bool ZUp() const { return z_up; }

 private:
  std::shared_ptr<Metaballs> balls;
  std::shared_ptr<Swarm> swarm;
  std::shared_ptr<Actor> dude;
  std::shared_ptr<Utils::ShaderProgram> shader;  // grey white noise; none without the registry's
  std::optional<Utils::FBO> fbo;
  bool distort = false;
  std::int64_t distort_time = 0;  // scene time cue 2 was first seen; 0 = not yet
  bool green = false;
  float add_g_z = 0.0f;        // the giraffes' circle slides along x and z with the pulse
  float camera_backup = 0.0f;  // extra camera distance, down to camera_backup_floor
  bool z_up = false;           // direction of the pulse
};

}  // namespace Effects
