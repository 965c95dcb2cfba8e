// A game window: the window plus a fixed-rate loop of update and render
// callbacks. Subclasses override the On* callbacks.
#pragma once

#include <cstdint>

#include "platform/Window.h"

namespace Platform {

class GameWindow {
 public:
  explicit GameWindow(const WindowSettings& settings);
  virtual ~GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Calls OnLoad and OnResize, then runs the loop until the window closes.
  // Paced: updates at a fixed rate of wall time, renders at most at
  // frames_per_second, missed updates caught up before the next render.
  // Unpaced (SetPaced(false)): one update then one render, as fast as possible.
  void Run(double updates_per_second, double frames_per_second);
  void SetPaced(bool on) { is_paced = on; }

  Window& NativeWindow() { return window; }
  const Window& NativeWindow() const { return window; }
  void Close() { window.Close(); }
  // Number of updates the loop has started so far (the first update is index 0).
  std::int64_t UpdateIndex() const { return update_index; }
  // The index the next update gets, for a show that holds its place (paused)
  // or jumps: set during an update, it replaces the count's step after it.
  void SetUpdateIndex(std::int64_t index) {
    update_index = index;
    index_is_set = true;
  }

  // The most updates run back to back before a render; a longer stall is
  // forgotten rather than replayed, so one hiccup cannot make the loop spiral.
  static constexpr int max_catch_up = 10;

 protected:
  virtual void OnLoad() {}
  virtual void OnResize() {}
  virtual void OnUpdateFrame() {}
  virtual void OnRenderFrame() {}
  // Runs one update, counted like the loop's, with no render: for a start
  // part-way into the show, reached by updating from the beginning.
  void UpdateWithoutRender() { Update(); }

 private:
  void RunPaced(double updates_per_second, double frames_per_second);
  void RunUnpaced();
  void Update();

  Window window;
  bool is_paced = true;
  std::int64_t update_index = 0;
  bool index_is_set = false;
};

}  // namespace Platform
