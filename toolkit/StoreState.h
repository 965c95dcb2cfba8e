// Save-and-restore pairs for the pieces of fixed-function state that effects
// change around their drawing: push, change only if the pushed value differs
// from the wanted one, draw, pop.
#pragma once

#include <epoxy/gl.h>

namespace Utils {

// One saved value per kind of state and no stack, on purpose: a second push of
// a kind before its pop replaces the saved value, so a nested push/pop of the
// same kind makes the outer pop apply what the inner push saved. A pop applies
// the saved value and keeps it; before any push it applies the initial value.
// The scenes' look depends on this, so do not turn it into a stack.
class StoreState {
 public:
  static bool PushBlend();        // glIsEnabled(GL_BLEND)
  static bool PopBlend();
  static bool PushDepth();        // glIsEnabled(GL_DEPTH_TEST)
  static bool PopDepth();
  static bool PushCullFace();     // glIsEnabled(GL_CULL_FACE)
  static void PopCullFace();
  static bool PushLighting();     // glIsEnabled(GL_LIGHTING)
  static void PopLighting();
  static bool PushDepthMask();    // depth buffer writes allowed
  static bool PopDepthMask();
  static void PushBlendingFactor();  // source and destination blend factors
  static void PopBlendingFactor();
  // Texture environment mode and point-sprite coordinate replacement of the active unit.
  static GLenum PushTexEnvMode();
  static GLenum PopTexEnvMode();
  static GLint PushTexCoordReplaceMode();
  static GLint PopTexCoordReplaceMode();
  // Saves the S wrap mode of the 2-D texture bound now; the pop gives both S
  // and T that mode, on whatever texture is bound at the time of the pop.
  static GLenum PushTexWrapMode();
  static GLenum PopTexWrapMode();

  // Back to the values a fresh program starts with (tests start from them).
  static void Reset();

 private:
  static constexpr GLenum initial_tex_env_mode = GL_MODULATE;
  static constexpr GLint initial_tex_coord_replace = GL_FALSE;
  static constexpr GLenum initial_tex_wrap_mode = GL_CLAMP_TO_EDGE;
  static constexpr GLenum initial_blend_src = GL_ONE;
  static constexpr GLenum initial_blend_dest = GL_ZERO;

  static inline bool blend_on = false;
  static inline bool depth_on = false;
  static inline bool cullface_on = false;
  static inline bool lighting_on = false;
  static inline bool depthmask_on = false;
  static inline GLenum texenvmode = initial_tex_env_mode;
  static inline GLint texcoordreplacemode = initial_tex_coord_replace;
  static inline GLenum texwrapmode = initial_tex_wrap_mode;
  static inline GLenum blendsrc = initial_blend_src;
  static inline GLenum blenddest = initial_blend_dest;
};

}  // namespace Utils
