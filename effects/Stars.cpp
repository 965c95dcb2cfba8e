#include "effects/Stars.h"

namespace Effects {

namespace {

constexpr float star_point_size = 5.5f;

}  // namespace

void Stars::Load(const std::string& /*fn*/) {
  // Grey-blue stars, x and y in [-8, 8), z in (-30, -6], life in [-10, 10):
  // a star whose life is not above the ageing shines steadily.
  color = {0.7f, 0.7f, 0.7f, 1.0f};
  span_col_from = {0.3f, 0.7f, 0.8f, 0.5f};
  span_col_to = {1.0f, 1.0f, 1.0f, 1.0f};
  location = {1.0f, 1.0f, 1.0f};
  span_loc_from = {-8.0f, -8.0f, -6.0f};
  span_loc_to = {8.0f, 8.0f, -30.0f};
  direction = {0.0f, 0.0f, 0.0f};
  SetAging(0.005f);
  SetDimFactor(0.1f);  // alpha -0.01 per update
  ParticleEngine::Load(true, false, true, true);
  SetPointSize(star_point_size);
}

}  // namespace Effects
