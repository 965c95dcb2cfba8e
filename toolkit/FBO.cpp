#include "toolkit/FBO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <utility>

#include "toolkit/GLError.h"
#include "toolkit/Glow.h"
#include "toolkit/ShaderProgram.h"
#include "toolkit/ShaderSources.h"
#include "toolkit/SharedData.h"
#include "toolkit/TexUtil.h"
#include "toolkit/vbo/VertexLayout.h"

namespace Utils {

namespace {

// Three eighths of a pixel: the quad's edges then fall between pixel centres.
constexpr float pixel_shift = 0.375f;
// Depth of the plain textured quad, inside the frame's -1 ... 1.
constexpr float plain_quad_z = -0.2f;

// The column sums of the glow reach 4 (16 taps of a quarter): half floats
// would round them to a thousandth, which the square makes visible.
constexpr GLint column_sums_format = GL_RGBA32F;
constexpr GLenum column_sums_unit = GL_TEXTURE1;
// The glow's cells on the 720-row layout. The taps are in texture
// coordinates, so on a picture with more rows they reach as many more pixels,
// and the cells grow with them.
constexpr int layout_cell_size = 16;

}  // namespace

FBO::FBO(int width_, int height_) : width(width_), height(height_) {}

std::shared_ptr<ShaderProgram> FBO::BuildScreenPass(const std::string& fragment, const std::string& vertex) {
  auto program = std::make_shared<ShaderProgram>();
  program->LoadFromString(fragment, GL_FRAGMENT_SHADER);
  program->LoadFromString(vertex, GL_VERTEX_SHADER);
  program->SetAttribLocation(VBO::VertexLayout::position_name, position_attrib);
  program->SetAttribLocation(VBO::VertexLayout::texcoord_name, texcoord_attrib);
  program->Link();
  return program;
}

void FBO::Init(bool ColorToTexture, bool DepthToTexture, bool UseDepthRenderbuffer, GLenum render_target) {
  if (fbo != 0) throw std::logic_error("off-screen framebuffer initialised twice");
  use_depth_renderbuffer = UseDepthRenderbuffer;
  if (ColorToTexture) color_tex = std::make_unique<ColorTexture>(width, height);
  if (DepthToTexture) depth_tex = std::make_unique<DepthTexture>(width, height, GL_DEPTH_COMPONENT32);

  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  TexLib::TexUtil::LabelObject(GL_FRAMEBUFFER, fbo, "off-screen frame");
  if (use_depth_renderbuffer) {
    glGenRenderbuffers(1, &rb_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_depth);
    TexLib::TexUtil::LabelObject(GL_RENDERBUFFER, rb_depth, "off-screen depth buffer");
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_depth);
  }
  if (color_tex)
    glFramebufferTexture2D(GL_FRAMEBUFFER, render_target, GL_TEXTURE_2D, color_tex->Id(), 0);
  else
    glReadBuffer(GL_NONE);  // older GLs count a read buffer without an attachment as incomplete
  // Replaces the renderbuffer, so the depth texture receives the depth values.
  if (depth_tex) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_tex->Id(), 0);
  GLError::Query("init 3");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the renderbuffer stays bound
}

void FBO::RenderToFrameBuffer(bool clear_buffer, GLenum render_target) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (use_depth_renderbuffer) glBindRenderbuffer(GL_RENDERBUFFER, rb_depth);
  if (!viewport_saved) {
    glPushAttrib(GL_VIEWPORT_BIT);
    viewport_saved = true;
  }
  glViewport(0, 0, width, height);
  // Without a colour target (the depth-only picture) no colour is kept
  // anywhere; GL_NONE keeps the framebuffer complete on every GL.
  glDrawBuffer(color_tex ? render_target : GL_NONE);
  if (clear_buffer) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FBO::RenderToScreen(bool clear_buffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Only the group this FBO pushed is popped. A second RenderToScreen in the
  // same frame (the ninja's two passes) finds nothing to restore and just
  // clears the window again, erasing the first pass: only the second stays.
  if (viewport_saved) {
    glPopAttrib();
    viewport_saved = false;
  }
  if (clear_buffer) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FBO::BindColorTexture() const {
  if (color_tex) color_tex->Bind();
}

void FBO::UnbindColorTexture() const {
  if (color_tex) color_tex->Unbind();
}

void FBO::BindDepthTexture() const {
  if (depth_tex) depth_tex->Bind();
}

void FBO::UnbindDepthTexture() const {
  if (depth_tex) depth_tex->Unbind();
}

template <typename Draw>
void FBO::InScreenFrame(Draw draw) const {
  const float w = static_cast<float>(SharedData::window_width);
  const float h = static_cast<float>(SharedData::window_height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-w / 2, w / 2, -h / 2, h / 2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(pixel_shift, pixel_shift, 0);

  draw();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void FBO::DrawFramebuffer(const ShaderProgram& shader) const { DrawQuadParts(shader, {{0.0f, 0.0f, 1.0f, 1.0f}}); }

void FBO::DrawFramebuffer() const {
  if (!color_tex) throw std::logic_error("off-screen framebuffer without a colour texture drawn");
  DrawTexturedQuad(*color_tex);
}

void FBO::DrawDepthbuffer() const {
  if (!depth_tex) throw std::logic_error("off-screen framebuffer without a depth texture drawn");
  DrawTexturedQuad(*depth_tex);
}

bool FBO::MakeTarget(Target& target, GLint format, int w, int h, const char* label) {
  if (target.fbo != 0 && target.width == w && target.height == h) return true;
  GLint previous_texture = 0, previous_draw = 0, previous_read = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_texture);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_draw);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous_read);
  if (target.tex == 0) {
    glGenTextures(1, &target.tex);
    glBindTexture(GL_TEXTURE_2D, target.tex);
    TexLib::TexUtil::LabelObject(GL_TEXTURE, target.tex, label);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glBindTexture(GL_TEXTURE_2D, target.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_texture));
  if (target.fbo == 0) {
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    TexLib::TexUtil::LabelObject(GL_FRAMEBUFFER, target.fbo, label);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.tex, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // Starts at 0: a pass may read texels that no pass has drawn yet (with
    // weight 0, which only an undefined value could spoil).
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous_draw));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous_read));
  if (!complete) {
    glDeleteFramebuffers(1, &target.fbo);
    glDeleteTextures(1, &target.tex);
    target = Target{};
    return false;
  }
  target.width = w;
  target.height = h;
  return true;
}

bool FBO::ColumnSumsFor(int rows) {
  if (float_target_refused || rows <= 0) return false;
  if (MakeTarget(column_sums, column_sums_format, width, rows, "glow column sums")) return true;
  float_target_refused = true;  // the single pass from now on
  return false;
}

int FBO::CellSize() {
  return std::max(layout_cell_size, static_cast<int>(std::ceil(layout_cell_size * SharedData::PixelsPer720())));
}

bool FBO::CellsMapped() {
  if (cell_targets_refused) return false;
  const int cell_size = CellSize();
  const int w = (width + cell_size - 1) / cell_size, h = (height + cell_size - 1) / cell_size;
  if (MakeTarget(lit_cells, GL_RGBA8, w, h, "glow cells")) return true;
  cell_targets_refused = true;  // the glow gathers everywhere from now on
  return false;
}

namespace {

// One direction of pixel transfers: its buffer binding and layout settings.
struct PixelTransfer {
  GLenum buffer, binding, alignment, row_length, skip_rows, skip_pixels, swap_bytes;
};
constexpr PixelTransfer reading = {GL_PIXEL_PACK_BUFFER, GL_PIXEL_PACK_BUFFER_BINDING, GL_PACK_ALIGNMENT,
                                   GL_PACK_ROW_LENGTH,  GL_PACK_SKIP_ROWS,            GL_PACK_SKIP_PIXELS,
                                   GL_PACK_SWAP_BYTES};
constexpr PixelTransfer writing = {GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_UNPACK_BUFFER_BINDING, GL_UNPACK_ALIGNMENT,
                                   GL_UNPACK_ROW_LENGTH,   GL_UNPACK_SKIP_ROWS,            GL_UNPACK_SKIP_PIXELS,
                                   GL_UNPACK_SWAP_BYTES};

// Runs `transfer` with that direction's layout plain (rows tight, from the
// bottom, bytes as they are) and no pixel buffer bound, then puts the
// caller's back.
template <typename Transfer>
void InPlainLayout(const PixelTransfer& d, Transfer transfer) {
  GLint previous_buffer = 0;
  glGetIntegerv(d.binding, &previous_buffer);
  glBindBuffer(d.buffer, 0);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(d.alignment, 1);
  for (GLenum zero : {d.row_length, d.skip_rows, d.skip_pixels}) glPixelStorei(zero, 0);
  glPixelStorei(d.swap_bytes, GL_FALSE);
  transfer();
  glPopClientAttrib();
  glBindBuffer(d.buffer, static_cast<GLuint>(previous_buffer));
}

}  // namespace

std::vector<std::uint8_t> FBO::ReadBack(const Target& target) {
  std::vector<std::uint8_t> values(static_cast<size_t>(target.width) * target.height * 4);
  // Into our own memory, whatever the caller reads into and how.
  GLint previous_read = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous_read);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
  InPlainLayout(reading, [&] {
    glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, values.data());
  });
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous_read));
  return values;
}

bool FBO::GlowProgramsBuiltIn() {
  const std::array<const char*, 4> names = {blink_vertical_pass, blink_horizontal_pass, blink_lit_cells_pass,
                                            blink_plain_cells_pass};
  std::vector<std::shared_ptr<ShaderProgram>> programs;
  for (const char* name : names) programs.push_back(SharedData::GetShader(name));
  if (programs == glow_programs_checked) return glow_programs_built_in;
  glow_programs_checked = programs;
  glow_programs_built_in = true;
  for (size_t i = 0; i < names.size(); ++i) {
    glow_programs_built_in = glow_programs_built_in && programs[i] && programs[i]->IsLinked();
    for (const auto& stage : ShaderSources::BuiltIn())
      if (glow_programs_built_in && std::string(names[i]) == stage.program)
        glow_programs_built_in = ShaderSources::Text(stage.program, stage.stage) == stage.built_in;
  }
  return glow_programs_built_in;
}

bool FBO::SumsPassBuilt() {
  if (!sums_pass) sums_pass = BuildScreenPass(SharedData::blink_screen_sums_frag, SharedData::blink_screen_sums_vert);
  return sums_pass->IsLinked();
}

void FBO::DrawGlowFromProcessor(const ShaderProgram& plain, float brightness) {
  const int cell_size = CellSize();
  const int across = (width + cell_size - 1) / cell_size, up = (height + cell_size - 1) / cell_size;
  const size_t pixels = static_cast<size_t>(width) * height;
  glow_source.resize(pixels * 4);
  glow_sums.resize(pixels * 4);

  // The picture into memory, planned and summed there. It stays bound on
  // unit 0 for the passes, which read the pixel's own value from it.
  // A software GL may still be drawing the picture on its own threads; a
  // read of the texture alone does not always wait for that (seen as tiles
  // missing from the read-back), so every drawing ends first.
  glFinish();
  BindColorTexture();
  InPlainLayout(reading,
                [&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, glow_source.data()); });
  const Glow::Plan plan =
      Glow::PlanCells(Glow::CellValues(glow_source.data(), width, height, cell_size), across, up, brightness);
  // One unit of the screen frame is one pixel here, so the quad's shift is
  // in pixels too.
  glow.Sum(glow_source.data(), width, height, cell_size, pixel_shift, plan, glow_sums.data());

  // The sums up to their texture, on the unit of the column sums: a
  // rectangle a row of cells, from its first gathering cell to its last.
  glActiveTexture(column_sums_unit);
  if (glow_sums_texture == 0) {
    glGenTextures(1, &glow_sums_texture);
    glBindTexture(GL_TEXTURE_2D, glow_sums_texture);
    TexLib::TexUtil::LabelObject(GL_TEXTURE, glow_sums_texture, "glow sums");
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);  // one texel a pixel
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, column_sums_format, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glBindTexture(GL_TEXTURE_2D, glow_sums_texture);
  InPlainLayout(writing, [&] {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    for (int cy = 0; cy < up; ++cy) {
      const std::uint8_t* row = &plan.gather[static_cast<size_t>(cy) * across];
      int first = across, end = 0;  // the gathering cells' span
      for (int cx = 0; cx < across; ++cx)
        if (row[cx]) first = std::min(first, cx), end = cx + 1;
      if (first >= end) continue;
      const int x0 = first * cell_size, x1 = std::min(width, end * cell_size);
      const int y0 = cy * cell_size, y1 = std::min(height, y0 + cell_size);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_FLOAT,
                      &glow_sums[(static_cast<size_t>(y0) * width + x0) * 4]);
    }
  });
  glActiveTexture(GL_TEXTURE0);

  // The gathering cells through the sums' pass, to where the caller draws,
  // the others as the two passes draw them.
  sums_pass->Use();
  sums_pass->SetUniform("rendered_texture", GLint{0});
  sums_pass->SetUniform("glow_sums", GLint{column_sums_unit - GL_TEXTURE0});
  sums_pass->SetUniform("brightness", brightness);
  DrawQuadParts(*sums_pass, CellParts(plan.gather, across, up));
  DrawPlainCells(plain, plan, brightness, across, up);
  glActiveTexture(column_sums_unit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  UnbindColorTexture();
  plain.DontUse();
}

void FBO::DrawPlainCells(const ShaderProgram& plain, const Glow::Plan& plan, float brightness, int across,
                         int up) const {
  plain.Use();
  plain.SetUniform("rendered_texture", GLint{0});
  plain.SetUniform("lift", glm::vec4(brightness, brightness, brightness, 0.0f));
  DrawQuadParts(plain, CellParts(plan.plain, across, up));
  plain.SetUniform("lift", glm::vec4(1.0f));  // the framebuffer clamps it to white
  DrawQuadParts(plain, CellParts(plan.white, across, up));
}

std::vector<FBO::QuadPart> FBO::CellParts(const std::vector<std::uint8_t>& cells, int across, int up) const {
  // Runs of wanted cells, row by row; a run with the same ends as one on the
  // row below grows that one upwards.
  struct Run {
    int x0, x1, y0, y1;  // cells [x0, x1) x [y0, y1)
  };
  std::vector<Run> done, open, next;
  for (int y = 0; y < up; ++y) {
    next.clear();
    for (int x = 0; x < across;) {
      if (!cells[static_cast<size_t>(y) * across + x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < across && cells[static_cast<size_t>(y) * across + end]) ++end;
      next.push_back({x, end, y, y + 1});
      x = end;
    }
    for (Run& run : next)
      for (Run& below : open)
        if (below.x0 == run.x0 && below.x1 == run.x1) {
          run.y0 = below.y0;
          below.x1 = below.x0;  // taken over
        }
    for (const Run& below : open)
      if (below.x1 > below.x0) done.push_back(below);
    std::swap(open, next);
  }
  done.insert(done.end(), open.begin(), open.end());

  std::vector<QuadPart> parts;
  parts.reserve(done.size());
  const float cell_s = static_cast<float>(CellSize()) / static_cast<float>(width);
  const float cell_t = static_cast<float>(CellSize()) / static_cast<float>(height);
  for (const Run& r : done)
    parts.push_back({r.x0 * cell_s, r.y0 * cell_t, std::min(1.0f, r.x1 * cell_s), std::min(1.0f, r.y1 * cell_t)});
  return parts;
}

void FBO::DrawQuadParts(const ShaderProgram& shader, const std::vector<QuadPart>& parts) const {
  InScreenFrame([&] {
    glm::mat4 modelview(1.0f), projection(1.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, glm::value_ptr(modelview));
    glGetFloatv(GL_PROJECTION_MATRIX, glm::value_ptr(projection));
    shader.Use();
    shader.SetUniform("modelview", modelview);
    shader.SetUniform("projection", projection);

    // The whole quad's corners and texture coordinates, cut at each part's
    // edges; neighbouring parts share their edges exactly. Texture
    // coordinate (0, 0) is the picture's lower-left corner, so it comes back
    // upright. Attribute 0 comes last: it completes the vertex.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    auto corner = [&](float s, float t) {
      glVertexAttrib2f(texcoord_attrib, s, t);
      glVertexAttrib3f(position_attrib, (s - 0.5f) * w, (t - 0.5f) * h, 0);
    };
    glBegin(GL_QUADS);
    for (const QuadPart& p : parts) {
      corner(p.s0, p.t0);
      corner(p.s1, p.t0);
      corner(p.s1, p.t1);
      corner(p.s0, p.t1);
    }
    glEnd();
  });
}

void FBO::DrawBlinkScreen(const ShaderProgram& blink_screen, float brightness) {
  const auto vertical = SharedData::GetShader(blink_vertical_pass);
  const auto horizontal = SharedData::GetShader(blink_horizontal_pass);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const auto plain = SharedData::GetShader(blink_plain_cells_pass);
  // The processor's sums are laid out pixel for pixel: the viewport and the
  // screen frame must both have the picture's size.
  const bool pixel_for_pixel = viewport[2] == width && viewport[3] == height && width == SharedData::window_width &&
                               height == SharedData::window_height;
  if (processor_glow_allowed && color_tex && pixel_for_pixel && GlowProgramsBuiltIn() && SumsPassBuilt()) {
    blink_form = GlowForm::processor;
    DrawGlowFromProcessor(*plain, brightness);
    return;
  }
  const bool two_passes = color_tex && vertical && horizontal && vertical->IsLinked() && horizontal->IsLinked() &&
                          ColumnSumsFor(viewport[3]);
  blink_form = two_passes ? GlowForm::two_passes : GlowForm::single_pass;
  if (!two_passes) {
    blink_screen.Use();
    blink_screen.SetUniform("brightness", brightness);
    BindColorTexture();
    DrawFramebuffer(blink_screen);
    UnbindColorTexture();
    blink_screen.DontUse();
    return;
  }

  // The small passes and the vertical one draw into the glow's own targets,
  // unblended and untested whatever the caller has on.
  GLint previous_draw = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous_draw);
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
  for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP})
    glDisable(cap);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  BindColorTexture();

  // Where the glow adds nothing or makes white whatever it gathers, it need
  // not gather: each cell's largest and smallest values, read back to plan
  // the passes.
  const auto lit = SharedData::GetShader(blink_lit_cells_pass);
  const bool planned = lit && plain && lit->IsLinked() && plain->IsLinked() && CellsMapped();
  Glow::Plan plan;
  if (planned) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, lit_cells.fbo);
    glViewport(0, 0, lit_cells.width, lit_cells.height);
    lit->Use();
    lit->SetUniform("rendered_texture", GLint{0});
    lit->SetUniform("cell_size", GLint{CellSize()});
    DrawFramebuffer(*lit);
    plan = Glow::PlanCells(ReadBack(lit_cells), lit_cells.width, lit_cells.height, brightness);
  }

  // Vertical: the column sums into the float target, whose rows are the
  // viewport's rows; only those the second pass reads.
  const std::vector<QuadPart> whole = {{0.0f, 0.0f, 1.0f, 1.0f}};
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, column_sums.fbo);
  glViewport(0, 0, column_sums.width, column_sums.height);
  vertical->Use();
  vertical->SetUniform("rendered_texture", GLint{0});
  DrawQuadParts(*vertical, planned ? CellParts(plan.column_sums, lit_cells.width, lit_cells.height) : whole);
  glPopAttrib();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous_draw));

  // Horizontal: to where the caller draws, as the single pass would.
  horizontal->Use();
  horizontal->SetUniform("rendered_texture", GLint{0});
  horizontal->SetUniform("column_sums", GLint{column_sums_unit - GL_TEXTURE0});
  horizontal->SetUniform("first_row", static_cast<GLfloat>(viewport[1]));
  horizontal->SetUniform("brightness", brightness);
  glActiveTexture(column_sums_unit);
  glBindTexture(GL_TEXTURE_2D, column_sums.tex);
  glActiveTexture(GL_TEXTURE0);
  DrawQuadParts(*horizontal, planned ? CellParts(plan.gather, lit_cells.width, lit_cells.height) : whole);
  if (planned) DrawPlainCells(*plain, plan, brightness, lit_cells.width, lit_cells.height);
  glActiveTexture(column_sums_unit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  UnbindColorTexture();  // unit 0 active again
  horizontal->DontUse();  // or the plain cells' program: none in use
}

void FBO::DrawTexturedQuad(const Texture& tex) const {
  InScreenFrame([&] {
    tex.Bind();
    GLError::Query("after depth tex bind");
    // Sized by the window, not by this framebuffer.
    const float x = static_cast<float>(SharedData::window_width) / 2;
    const float y = static_cast<float>(SharedData::window_height) / 2;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-x, -y, plain_quad_z);
    glTexCoord2f(1, 0);
    glVertex3f(x, -y, plain_quad_z);
    glTexCoord2f(1, 1);
    glVertex3f(x, y, plain_quad_z);
    glTexCoord2f(0, 1);
    glVertex3f(-x, y, plain_quad_z);
    glEnd();
    tex.Unbind();
  });
}

}  // namespace Utils
