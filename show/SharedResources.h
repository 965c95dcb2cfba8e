// The GL resources several scenes share, registered while the window loads.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace Utils {
class ShaderProgram;
}

namespace StarterKit {

// The full-screen programs in the registry, under these names, in this order.
// The two-pass glow (the four "blink_screen_..." passes) is what the
// framebuffer's glow call prefers to the single-pass "blink_screen".
inline constexpr std::array<const char*, 7> screen_passes = {
    "distort_whitenoise",    "distort_horizontal",     "blink_screen",
    "blink_screen_vertical", "blink_screen_horizontal", "blink_screen_lit_cells",
    "blink_screen_plain_cells"};

// Initialises the registry and fills it with the shared textures, fonts, mesh
// and post-processing programs, in the show's fixed order.
void LoadSharedResources();

// A full-screen program built from its stages' texts as they stand now
// (a loose shader file, else the built-in source).
std::shared_ptr<Utils::ShaderProgram> BuildScreenPass(const std::string& name);

}  // namespace StarterKit
