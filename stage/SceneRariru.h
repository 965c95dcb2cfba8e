// A scene kind that loads its actors without error polls. Kept for authors who
// want it; the show itself builds "rariru" as a plain Scene.
#pragma once

#include "stage/Scene.h"

class SceneRariru : public Scene {
 public:
  using Scene::Scene;
  // Loads every actor with ""; also creates the timer, which Update needs.
  void Load() override;
};
