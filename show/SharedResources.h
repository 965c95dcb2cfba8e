// The GL resources several scenes share, registered while the window loads.
#pragma once

namespace StarterKit {

// Initialises the registry and fills it with the shared textures, fonts, mesh
// and post-processing programs, in the show's fixed order.
void LoadSharedResources();

}  // namespace StarterKit
