// The main actor of "nova": a flat purple disc of point sprites bursts out of
// one point, slows down and tilts towards the viewer (cue 0); a herd of small
// giraffes led by one flies out at the camera (cue 1); the disc recedes and
// the picture drops to a view of the depth buffer for a moment (cue 2); then
// the disc vanishes, the herd is reduced to its leader and the leader stops
// turning, side-on (cue 3). Times within a phase come from the actor's clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "effects/ParticleEngine.h"
#include "effects/Swarm.h"
#include "toolkit/Camera.h"
#include "toolkit/FBO.h"

namespace Effects {

class Supernova : public ParticleEngine {
 public:
  // The herd: 40 small giraffes, starting 30 model units behind the origin.
  static constexpr int kNumGiraffes = 40;

  Supernova(int id, int num_particles, std::string tex_fn) : ParticleEngine(id, num_particles, std::move(tex_fn)) {}
  Supernova(int id, int num_particles, std::shared_ptr<Utils::Texture> tex)
      : ParticleEngine(id, num_particles, std::move(tex)) {}

  // With "" (as the scene calls it) sets up the disc's particles; then the
  // lights 1 and 2 (through the model-view in force now), the herd from the
  // registry's "giraff" texture and "giraffsmall" mesh, the camera and the
  // depth-only off-screen target of the window's size.
  using ParticleEngine::Load;
  void Load(const std::string& fn) override;
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  void Render() override;

  // The effect's state, for the show's diagnostics and tests.
  bool SlowDown() const { return slow_down; }
  std::int32_t SpeedDecreased() const { return speed_decreased; }
  float RotAngle() const { return rot_angle; }
  float NovaPosZ() const { return nova_pos_z; }
  bool ShiftToDepth() const { return shift_to_depth; }
  std::int32_t DepthFrames() const { return depth_frames; }
  bool ShiftScene() const { return shift_scene; }
  int NumGiraffes() const { return num_giraffes; }
  // Null before Load.
  const Swarm* GiraffeSwarm() const { return giraffeswarm ? &*giraffeswarm : nullptr; }

 private:
  void SetUpHerd();
  static void SetLights();
  void DrawHerd();
  void ShowDepthView();

  bool slow_down = false;           // the deceleration is over
  std::int32_t speed_decreased = 0; // decelerating updates done
  float rot_angle = 0.0f;           // tilt of the disc about x, degrees
  float nova_pos_z = 0.0f;          // recession of the disc along z
  bool shift_to_depth = false;      // this frame goes through the depth view
  std::int32_t depth_frames = 0;    // updates of cue 2 counted for the depth view
  bool shift_scene = false;         // the disc is gone and the herd is drawn unlit
  int num_giraffes = kNumGiraffes;
  std::optional<Swarm> giraffeswarm;
  Utils::Camera cam;
  std::optional<Utils::FBO> fbo;
};

}  // namespace Effects
