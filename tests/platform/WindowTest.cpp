// The window's swap control: with vertical sync every swap waits for one
// refresh of the display (interval 1); the adaptive kind (-1), which lets a
// late frame tear, is never asked for, not even as a first try.
//
// Xvfb's GL has no swap control at all, so the interval cannot be read back
// there: the requests themselves are watched on their way to SDL (the
// function below stands in front of SDL's and passes every call on).
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Window.h"

namespace {

std::vector<int> asked_intervals;

}  // namespace

extern "C" int SDL_GL_SetSwapInterval(int interval) {
  asked_intervals.push_back(interval);
  using SetSwapInterval = int (*)(int);
  static const auto sdl = reinterpret_cast<SetSwapInterval>(dlsym(RTLD_NEXT, "SDL_GL_SetSwapInterval"));
  return sdl ? sdl(interval) : -1;
}

namespace {

TEST(Window, VerticalSyncAsksForIntervalOneOnlyAndOffForZero) {
  Platform::WindowSettings settings;
  settings.visible = false;
  Platform::Window window(settings);
  asked_intervals.clear();
  window.SetVSync(true);
  EXPECT_EQ(asked_intervals, std::vector<int>{1}) << "one request, for interval 1";
  const bool has_swap_control = SDL_GL_GetSwapInterval() == 1;
  window.SetVSync(false);
  window.SetVSync(true);
  EXPECT_EQ(asked_intervals, (std::vector<int>{1, 0, 1}));
  if (has_swap_control) {
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 1) << "the driver's interval";
  }
}

}  // namespace
