#include "effects/Smoke.h"

namespace Effects {

namespace {

constexpr float smoke_point_size = 40.0f;
constexpr float smoke_dimfactor = 0.0001f;  // alpha -0.0001 / 10 per update

}  // namespace

void Smoke::Load(const std::string& /*fn*/) {
  // Every puff starts at the source and drifts by x, z in [-0.001, 0.001) and
  // y in [0, 0.024) per update; life in [-10, 10).
  location = {-0.5f, -0.376f, -0.76f};
  direction = {0.001f, 0.008f, 0.001f};
  aging = early_aging;
  color = {0.1f, 0.1f, 0.1f, 0.1f};
  span_dir_from.y = 0.0f;
  span_dir_to.y = 3.0f;
  ParticleEngine::Load(false, true, false, true);
  SetPointSize(smoke_point_size);
  dimfactor = smoke_dimfactor;
  is_loaded = true;
}

void Smoke::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  ParticleEngine::Update(scene, cue, time);
  if (timer.TimeNow() > early_aging_ms) aging = late_aging;
}

}  // namespace Effects
