// Smoke rising from one point: grey puffs that drift upwards and return to the
// source when their life runs out. Short-lived for the first five seconds,
// so the column starts low, then ten times longer-lived so it grows tall.
#pragma once

#include "effects/ParticleEngine.h"

namespace Effects {

class Smoke : public ParticleEngine {
 public:
  Smoke(int id, int num_particles, std::string tex_fn) : ParticleEngine(id, num_particles, std::move(tex_fn)) {}

  // fn is not used; makes the texture from the constructor's file.
  using ParticleEngine::Load;
  void Load(const std::string& fn) override;
  // The engine's step; after 5 s of its own time the puffs age ten times slower.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;

  static constexpr float early_aging = 0.1f;
  static constexpr float late_aging = 0.01f;
  static constexpr std::int64_t early_aging_ms = 5000;
};

}  // namespace Effects
