// The show's line-up: which scenes play, which actors each holds and in which
// order they are updated and drawn. This is the page to open to see what the
// show is; every new scene or actor joins it here.
#pragma once

#include <memory>
#include <vector>

#include "stage/Scene.h"

namespace StarterKit {

// Ids of the two actors that several scenes share. The greetings and egg
// scenes find them by these ids.
inline constexpr int sign_holder_id = 47;
inline constexpr int star_field_id = 666;

// Builds and loads every scene, in show order, ending with "stop". Needs the
// shared resources (fonts, textures, meshes) to be registered first.
std::vector<std::shared_ptr<Scene>> BuildLineUp();

}  // namespace StarterKit
