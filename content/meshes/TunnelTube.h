// The tunnel's tube: an open cylinder seen from inside, along the model's z
// axis from its mouth at z = 0 to its far end at z = -18.
#pragma once

#include "content/meshes/Loft.h"

namespace Content {

Mesh MakeTunnelTube();

}  // namespace Content
