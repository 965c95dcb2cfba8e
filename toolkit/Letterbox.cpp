/*
 * Works out the centred 16:9 picture rectangle for a window and blacks out the bars around it with
 * scissored clears.
 */
#include "toolkit/Letterbox.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>

namespace Utils {

PictureRect PictureIn(int width, int height) {
  PictureRect r;
  // A zero or negative size gives the empty rectangle at the origin.
  if (width <= 0 || height <= 0) return r;
  // Wider than 16:9 (or exactly): the height decides; else the width does.
  if (static_cast<std::int64_t>(width) * 9 >= static_cast<std::int64_t>(height) * 16) {
    r.height = height;
    r.width = static_cast<int>(std::lround(height * 16.0 / 9.0));
  } else {
    r.width = width;
    r.height = static_cast<int>(std::lround(width * 9.0 / 16.0));
  }
  // An odd leftover rounds toward the left or bottom. For example, 1920x1200 gives 1920*9 = 17280
  // < 1200*16 = 19200, so the width decides: the picture is 1920x1080 at y 60.
  r.x = (width - r.width) / 2;
  r.y = (height - r.height) / 2;
  return r;
}

void ClearBars(int width, int height, const PictureRect& p) {
  if (p.x == 0 && p.y == 0 && p.width == width && p.height == height) return;
  // Pushing these two groups brings back the scissor test, the scissor box, the colour mask and
  // the clear colour that are changed below.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
  glEnable(GL_SCISSOR_TEST);
  // All channels, alpha included, are cleared whatever mask the drawing left.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  // Left, right, below, above; a bar of no size is skipped.
  const PictureRect bars[] = {{0, 0, p.x, height},
                              {p.x + p.width, 0, width - p.x - p.width, height},
                              {p.x, 0, p.width, p.y},
                              {p.x, p.y + p.height, p.width, height - p.y - p.height}};
  for (const PictureRect& bar : bars) {
    if (bar.width <= 0 || bar.height <= 0) continue;
    glScissor(bar.x, bar.y, bar.width, bar.height);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glPopAttrib();
}

}  // namespace Utils
