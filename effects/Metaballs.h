// Four soft blobs that merge and separate: each drifts on its own circle in
// the x-y plane and the surface of their summed field is drawn at the
// isosurface's level. The egg scene changes its colour and level.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "effects/Isosurface.h"
#include "effects/Metaball.h"
#include "stage/Actor.h"
#include "stage/ActorTimer.h"

namespace Effects {

class Metaballs : public Isosurface, public Actor {
 public:
  // The grid the show samples: points per axis and the box they span.
  static constexpr glm::vec3 grid_dim{40.0f, 40.0f, 20.0f};
  static constexpr glm::vec3 grid_min{-2.5f, -2.5f, -2.5f};
  static constexpr glm::vec3 grid_max{2.5f, 2.5f, 2.5f};
  static constexpr int num_balls = 4;

  // Compiles the surface program; needs a current GL context.
  explicit Metaballs(int id);

  bool IsLoaded() const override { return is_loaded; }
  int Id() const override { return id; }
  // Builds grid, field, gradients, tetrahedra and buffer; fn is not used.
  // Every call builds all of it again.
  void Load(const std::string& fn) override;
  // Uploads the settings, moves every ball one step along its circle (the
  // steps add up per update, not per millisecond), samples the field again
  // and re-sends the field block.
  void Update(const std::string& scene, std::int32_t cue, std::int64_t time) override;
  void Render() override { Isosurface::Render(); }
  void CleanUp() override { Isosurface::CleanUp(); }

  // The sum of the four balls' values.
  float GetValue(float x, float y, float z) const;
  // Stores GetValue of every grid point as its field value.
  void AssignScalars();

  const std::array<Metaball, num_balls>& Balls() const { return balls; }
  const ActorTimer& Timer() const { return timer; }

 private:
  int id;
  std::array<Metaball, num_balls> balls;
  ActorTimer timer;
  bool is_loaded = false;
};

}  // namespace Effects
