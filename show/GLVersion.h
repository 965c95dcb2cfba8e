// The OpenGL version the show needs, and reading it from GL_VERSION.
#pragma once

#include <optional>
#include <string_view>

namespace StarterKit {

struct GLVersion {
  int major = 0;
  int minor = 0;
};

// "3.3 Mesa 22.3.6" -> 3.3; "4.0" -> 4.0; anything without a leading
// "major.minor" -> nullopt.
std::optional<GLVersion> ParseGLVersion(std::string_view text);
// True for 3.2 and later.
bool IsSupportedGLVersion(std::string_view text);

constexpr const char* old_gl_message =
    "This thing uses opengl version >= 3.2. This is just to fuck with you. But it won't run without it. "
    "Sorry. Go treat yourself to a new gfx card or update your driver";

}  // namespace StarterKit
