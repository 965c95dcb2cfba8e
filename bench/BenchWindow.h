// The GL context a benchmark draws in: one hidden 1280 x 720 window with the
// show's 3.2 compatibility context, opened on first use. Needs a display
// (Xvfb is fine).
#pragma once

#include "platform/Window.h"

namespace Bench {

inline Platform::Window& GLWindow() {
  static Platform::Window window([] {
    Platform::WindowSettings s;
    s.visible = false;
    s.title = "kettle bench";
    return s;
  }());
  return window;
}

}  // namespace Bench
