#include "effects/Metaballs.h"

#include <cmath>

namespace Effects {

namespace {

// Each update a ball moves 1/50 along its circle: at 30 updates a second and
// one radian a second, a circle of radius 0.6.
constexpr double step_divisor = 50.0;

}  // namespace

Metaballs::Metaballs(int id_)
    : id(id_),
      balls{Metaball({0.5f, 0.0f, 1.0f}, 0.2f), Metaball({-0.5f, 0.0f, 0.0f}, 0.2f),
            Metaball({0.0f, 0.5f, 0.0f}, 0.2f), Metaball({-0.5f, -0.5f, 0.0f}, 0.2f)} {}

void Metaballs::Load(const std::string&) {
  GenerateField(grid_dim, grid_min, grid_max);
  AssignScalars();
  ComputeGradients();
  TetrahedeIt();
  is_loaded = true;
}

float Metaballs::GetValue(float x, float y, float z) const {
  float sum = 0.0f;
  for (const Metaball& ball : balls) sum += ball.GetValue(x, y, z);
  return sum;
}

void Metaballs::AssignScalars() {
  for (int i = 0; i < NumPoints(); ++i) {
    const glm::vec3 p = Position(i);
    SetFieldValue(i, GetValue(p.x, p.y, p.z));
  }
}

void Metaballs::Update(const std::string& scene, std::int32_t cue, std::int64_t time) {
  Isosurface::Update();  // what the scene set before this update shows from now on
  timer.Update(scene, cue, time);
  // The phase follows the show time, but the position is a sum of steps: an
  // update that repeats a time still moves the balls.
  for (int i = 0; i < num_balls; ++i) {
    const float a = static_cast<float>(2 * i) + static_cast<float>(time) / 1000.0f;
    glm::vec3 c = balls[i].Center();
    c.x += static_cast<float>(std::cos(static_cast<double>(a)) / step_divisor);
    c.y += static_cast<float>(std::sin(static_cast<double>(a)) / step_divisor);
    balls[i].SetCenter(c);
  }
  AssignScalars();
  ComputeGradients();
  UploadField();
}

}  // namespace Effects
