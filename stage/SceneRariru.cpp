/*
 * Same actor order as Scene::Load, minus the probe calls around each.
 */
#include "stage/SceneRariru.h"

void SceneRariru::Load() {
  for (auto& a : actors) a->Load("");
  timer = std::make_unique<ActorTimer>();
}
