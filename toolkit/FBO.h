// An off-screen picture of a fixed size (the window's creation size in the
// show) and the full-screen quad that puts it back on the screen, through a
// post-processing program or as a plain textured quad.
//
// Every pass reads as a pair:
//   fbo.RenderToFrameBuffer(true, GL_COLOR_ATTACHMENT0);
//     ... draw the content ...
//   fbo.RenderToScreen(true);
//   shader.Use();
//     fbo.BindColorTexture();
//       fbo.DrawFramebuffer(shader);
//     fbo.UnbindColorTexture();
//   shader.DontUse();
//
// The glow and flash of "blink_screen" is one call instead of the last five
// lines:
//   fbo.RenderToScreen(true);
//   fbo.DrawBlinkScreen(*shader_blink, brightness);
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/ColorTexture.h"
#include "toolkit/DepthTexture.h"
#include "toolkit/Glow.h"

namespace Utils {

class ShaderProgram;

class FBO {
 public:
  // Registry names of the two-pass form of "blink_screen".
  static constexpr const char* blink_vertical_pass = "blink_screen_vertical";
  static constexpr const char* blink_horizontal_pass = "blink_screen_horizontal";
  // Registry names of the passes that let it skip the places where the glow
  // is 0 or white: a small one that maps them, and the second pass's program
  // for them.
  static constexpr const char* blink_lit_cells_pass = "blink_screen_lit_cells";
  static constexpr const char* blink_plain_cells_pass = "blink_screen_plain_cells";

  // The attribute slots of a screen pass: DrawFramebuffer(shader) sends each
  // corner's texture coordinate on texcoord_attrib, then its position on
  // position_attrib, which must be 0 because attribute 0 completes a vertex.
  static constexpr GLuint position_attrib = 0;
  static constexpr GLuint texcoord_attrib = 3;

  // A screen-pass program: the two sources compiled, "vPosition" bound to
  // position_attrib and "vTexCoord" to texcoord_attrib, linked. A source that
  // does not compile leaves it unlinked (IsLinked() says so); needs a
  // current context.
  static std::shared_ptr<ShaderProgram> BuildScreenPass(const std::string& fragment, const std::string& vertex);

  // Stores the size; makes no GL object.
  FBO(int width, int height);

  // Makes the render targets asked for and the framebuffer, attaching colour
  // at `render_target` (GL_COLOR_ATTACHMENT0) and depth at the depth
  // attachment; a depth texture takes the place of the renderbuffer there.
  // Leaves framebuffer 0 bound. Calling it twice throws std::logic_error.
  void Init(bool ColorToTexture, bool DepthToTexture, bool UseDepthRenderbuffer, GLenum render_target);

  // Sends drawing off screen with the viewport at width x height, saving the
  // caller's viewport; clears colour and depth when asked.
  void RenderToFrameBuffer(bool clear_buffer, GLenum render_target);
  // Back to the window with the saved viewport; clears it when asked. A
  // second call without a new RenderToFrameBuffer only binds and clears.
  void RenderToScreen(bool clear_buffer);

  // Bind / Unbind of a render target; nothing when it was not asked for.
  void BindColorTexture() const;
  void UnbindColorTexture() const;
  void BindDepthTexture() const;
  void UnbindDepthTexture() const;

  // The render targets, or null when not asked for; they belong to the FBO.
  const ColorTexture* GetRenderedColorTexture() const { return color_tex.get(); }
  const DepthTexture* GetRenderedDepthTexture() const { return depth_tex.get(); }
  // GL name of the depth texture (0 without one).
  GLuint GetDeptTex() const { return depth_tex ? depth_tex->Id() : 0; }

  int Width() const { return width; }
  int Height() const { return height; }

  // The full-screen quad through `shader`: sets its `modelview` and
  // `projection` and sends texture coordinates on attribute 3 and positions
  // on attribute 0. The caller binds the colour texture and sets the
  // program's own uniforms; the program stays in use afterwards.
  void DrawFramebuffer(const ShaderProgram& shader) const;
  // The colour (or depth) texture as a plain fixed-function quad, bound and
  // unbound here; colour, texture environment, blending and depth test are
  // the caller's. Without that render target they throw std::logic_error.
  void DrawFramebuffer() const;
  void DrawDepthbuffer() const;

  // The ways DrawBlinkScreen can draw the glow, all the same picture within
  // a step of 255 a channel.
  enum class GlowForm {
    single_pass,  // `blink_screen` itself: 96 taps a pixel
    two_passes,   // the registry's two-pass programs: 22 taps a pixel, none where the cells need none
    processor,    // the picture read back, the glow summed on every core, the sums drawn
  };

  // The glow and flash of "blink_screen" (passed as `blink_screen`, the
  // registry's single-pass program) from the colour texture over the current
  // viewport, lifted by `brightness`. It takes the two-pass form from the
  // registry when both of its programs are there and this GL renders to a
  // float target (22 taps a pixel instead of 96, the same picture, and with
  // the cell programs there no taps at all where the glow adds nothing or
  // makes white in a framebuffer that clamps); otherwise it draws
  // `blink_screen` itself. Where the two-pass programs and their cell
  // programs are the built-in ones (no loose or live-edited shader text to
  // show) and the viewport has the picture's size, it works the same sums out
  // on the processor instead, which a software GL runs several times faster.
  // Either way it leaves what the plain sequence leaves: no program in use,
  // no texture bound, unit 0 active, and the GL state, framebuffer binding
  // and viewport as they were.
  void DrawBlinkScreen(const ShaderProgram& blink_screen, float brightness);
  // The form the last DrawBlinkScreen took.
  GlowForm BlinkScreenForm() const { return blink_form; }
  // Whether the processor form may be taken (yes unless told otherwise): the
  // tests and benchmarks compare it with the GL's forms.
  void SetGlowOnProcessor(bool allowed) { processor_glow_allowed = allowed; }

 private:
  // Runs `draw` in the full-screen frame centred on the origin, one unit per
  // pixel of the window's creation size, and restores both matrices.
  template <typename Draw>
  void InScreenFrame(Draw draw) const;
  void DrawTexturedQuad(const Texture& tex) const;
  // A texture and the framebuffer that renders to it, for the glow's passes.
  struct Target {
    GLuint tex = 0;
    GLuint fbo = 0;
    int width = 0;
    int height = 0;
  };
  // Makes (or remakes, at another size) `target` in `format`; false, with
  // nothing left behind, when this GL cannot render to such a texture.
  static bool MakeTarget(Target& target, GLint format, int w, int h, const char* label);
  // The float target of the column sums for a viewport of `rows` rows; false
  // when this GL cannot render to it.
  bool ColumnSumsFor(int rows);
  // Pixels a side of the glow's cells: at least 16, more on a picture of
  // more than 720 rows.
  static int CellSize();
  // The map of the picture's cells (see the glow's sources); false without
  // its target, and the glow then gathers everywhere.
  bool CellsMapped();
  // The RGBA bytes of an RGBA8 target, rows from the bottom, leaving the
  // caller's read framebuffer, pixel buffer and pack layout as they were.
  static std::vector<std::uint8_t> ReadBack(const Target& target);
  // Whether the glow's programs in the registry are built from the built-in
  // texts (checked again only when the registry holds other programs).
  bool GlowProgramsBuiltIn();
  // The processor form: the colour texture read back, planned and summed on
  // the processor, the sums drawn through their pass where cells gather and
  // the rest as the two passes draw it.
  void DrawGlowFromProcessor(const ShaderProgram& plain, float brightness);
  // A part of the full-screen quad, in texture coordinates.
  struct QuadPart {
    float s0, t0, s1, t1;
  };
  // The parts of the quad that cover the cells marked in `cells` (one byte
  // a cell of the map, row by row from the lower left). Each run of marked
  // cells along a row is one part, and the same run on the rows above joins
  // it: few and large parts, which a software renderer fills far faster
  // than many small ones.
  std::vector<QuadPart> CellParts(const std::vector<std::uint8_t>& cells, int across, int up) const;
  // The plan's plain cells (the picture and the flash) and white ones through
  // the plain cells' program, left in use.
  void DrawPlainCells(const ShaderProgram& plain, const Glow::Plan& plan, float brightness, int across, int up) const;
  // The processor form's last pass, built on its first use; whether it links.
  bool SumsPassBuilt();
  // The given parts of the full-screen quad through `shader`, each as the
  // whole quad would draw that part of it (DrawFramebuffer's positions,
  // texture coordinates and uniforms).
  void DrawQuadParts(const ShaderProgram& shader, const std::vector<QuadPart>& parts) const;

  std::unique_ptr<DepthTexture> depth_tex;
  std::unique_ptr<ColorTexture> color_tex;
  GLuint fbo = 0;
  GLuint rb_depth = 0;
  int width = 0;
  int height = 0;
  bool use_depth_renderbuffer = false;
  bool viewport_saved = false;  // a RenderToFrameBuffer is waiting for its RenderToScreen
  // The two-pass glow's intermediate target: width x column_rows, made on the
  // first glow.
  Target column_sums;
  Target lit_cells;  // each cell's largest and smallest values
  bool float_target_refused = false;
  bool cell_targets_refused = false;
  GlowForm blink_form = GlowForm::single_pass;
  bool processor_glow_allowed = true;
  // The processor form's picture, its sums and the texture that takes them
  // to the GL, and its last pass (made on the first such glow).
  Glow glow;
  std::vector<std::uint8_t> glow_source;
  std::vector<float> glow_sums;
  GLuint glow_sums_texture = 0;
  std::shared_ptr<ShaderProgram> sums_pass;
  // The programs last found built-in (or not), held so that their addresses
  // cannot be taken by others.
  std::vector<std::shared_ptr<ShaderProgram>> glow_programs_checked;
  bool glow_programs_built_in = false;
};

}  // namespace Utils
