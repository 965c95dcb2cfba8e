// The show is composed at 16:9. A window or frame of another shape shows the
// whole picture, centred, with black bars above and below (letterbox) or left
// and right (pillarbox): never stretched, never cut.
#pragma once

namespace Utils {

struct PictureRect {
  int x = 0, y = 0;  // lower-left corner, in window pixels
  int width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest 16:9 rectangle centred in a width x height window (the whole
// window when it is 16:9 to the pixel).
PictureRect PictureIn(int width, int height);

// Clears what lies outside `picture` in the width x height framebuffer bound
// for drawing to black; the GL state stays as it was. Nothing when the
// picture fills it.
void ClearBars(int width, int height, const PictureRect& picture);

}  // namespace Utils
