#include "show/StatsOverlay.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/SharedData.h"
#include "toolkit/TextureFont.h"

namespace StarterKit {

void DrawStatsOverlay(const FrameStats& stats, int window_width, int window_height) {
  auto font = Utils::SharedData::GetFont("verdana");
  const std::vector<std::string> lines = stats.OverlayLines();
  if (!font || lines.empty()) return;
  // In percent of the window: a dark panel in the top left corner, as wide as the widest line.
  constexpr double line_height = 3.0, left = 1.0, top = 99.0, margin = 0.5;
  const double aspect = static_cast<double>(window_height) / std::max(1, window_width);
  std::vector<double> widths;
  for (const std::string& line : lines) widths.push_back(font->ComputeWidth(line) * line_height * aspect);
  const double bottom = top - line_height * (static_cast<double>(lines.size()) + 0.5);

  // Everything changed here goes back as it was: the next frame must not see the overlay's state.
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    for (GLenum off : {GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_FOG, GL_TEXTURE_2D}) glDisable(off);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
      glLoadIdentity();
      glOrtho(0, 100, 0, 100, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
        glLoadIdentity();
        glColor4f(0, 0, 0, 0.6f);
        glRectd(left - margin, bottom, left + *std::max_element(widths.begin(), widths.end()) + margin,
                top + margin);
      glPopMatrix();
      glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 0.6f, 1);
    // The font centres a string; these start at the panel's left edge.
    for (std::size_t i = 0; i < lines.size(); ++i)
      font->WriteStringAt(lines[i], line_height, left + widths[i] / 2,
                          top - line_height * (static_cast<double>(i) + 0.5), 0);
  glPopAttrib();  // also the texture bound on unit 0
  glUseProgram(static_cast<GLuint>(program));
}

}  // namespace StarterKit
