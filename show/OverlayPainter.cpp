/*
 * Draws rectangles and text over the finished frame with the fixed-function GL, in a 0 to 100
 * space on both axes. The constructor saves the current program and every attribute, then sets
 * blending and turns off depth, lighting, culling, fog and texturing. The destructor restores
 * them, so one painter's lifetime brackets the overlay drawing of a frame.
 */
#include "show/OverlayPainter.h"

#include <algorithm>

#include "toolkit/SharedData.h"
#include "toolkit/TextureFont.h"

namespace StarterKit {

OverlayPainter::OverlayPainter(int window_width, int window_height)
    : font(Utils::SharedData::GetFont("verdana")),
      aspect(static_cast<double>(window_height) / std::max(1, window_width)) {
  // The bound program is not part of the attribute stack, so it is saved here and restored in the
  // destructor.
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  for (GLenum off : {GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_FOG, GL_TEXTURE_2D}) glDisable(off);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

OverlayPainter::~OverlayPainter() {
  glPopAttrib();  // also the texture bound on unit 0
  glUseProgram(static_cast<GLuint>(program));
}

double OverlayPainter::TextWidth(const std::string& text, double line_height) const {
  // The font's measure times line_height is in percent of the height, and aspect turns it into
  // percent of the width. At 1280 x 720, 12 percent of the height is 12 x 0.5625 = 6.75 percent of
  // the width.
  return font ? font->ComputeWidth(text) * line_height * aspect : 0.0;
}

void OverlayPainter::Rect(double left, double bottom, double right, double top, const glm::vec4& colour) {
  // Text leaves texturing on, so Rect turns it off; otherwise the rectangle would be sampled from
  // the font's texture.
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
    glLoadIdentity();
    // Both matrices are pushed and popped around the 0 to 100 projection, so the caller's matrices
    // are unchanged.
    glOrtho(0, 100, 0, 100, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
      glLoadIdentity();
      glColor4f(colour.r, colour.g, colour.b, colour.a);
      glRectd(left, bottom, right, top);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void OverlayPainter::Text(const std::string& text, double line_height, double left, double y,
                          const glm::vec4& colour) {
  // Without the font, text is silently not drawn. CanWrite lets callers test for that.
  if (!font) return;
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // With GL_MODULATE, the glyph texture is multiplied by this colour, so the colour tints the
  // glyphs and their alpha blends.
  glColor4f(colour.r, colour.g, colour.b, colour.a);
  // The font centres a string.
  font->WriteStringAt(text, line_height, left + TextWidth(text, line_height) / 2, y, 0);
}

}  // namespace StarterKit
