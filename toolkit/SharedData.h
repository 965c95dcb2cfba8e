// The show's shared registry: the window's creation size and the GL resources
// that several scenes share, under string keys.
#pragma once

namespace Utils {

class SharedData {
 public:
  // The window's size as created, before it went full screen; every off-screen
  // picture and full-screen pass uses it.
  static inline int window_width = 1280;
  static inline int window_height = 720;

  static void Init();
};

}  // namespace Utils
