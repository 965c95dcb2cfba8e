// Drawing over the finished picture, in percent of the window (0 to 100 from
// the lower left): panels and lines of text for the F1 statistics, the F2
// timeline strip and the live messages. Made after a capture has taken the
// frame; everything it changes in the GL goes back as it was when it goes,
// so the next frame never sees it.
#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace TexLib {
class TextureFont;
}

namespace StarterKit {

class OverlayPainter {
 public:
  OverlayPainter(int window_width, int window_height);
  ~OverlayPainter();
  OverlayPainter(const OverlayPainter&) = delete;
  OverlayPainter& operator=(const OverlayPainter&) = delete;

  // False without the font ("verdana"): nothing can be written.
  bool CanWrite() const { return font != nullptr; }
  // A text's width in percent of the window's width, glyphs line_height high.
  double TextWidth(const std::string& text, double line_height) const;
  void Rect(double left, double bottom, double right, double top, const glm::vec4& colour);
  // From its left edge, centred on y.
  void Text(const std::string& text, double line_height, double left, double y, const glm::vec4& colour);

 private:
  std::shared_ptr<TexLib::TextureFont> font;
  double aspect;  // height / width
  GLint program = 0;
};

}  // namespace StarterKit
