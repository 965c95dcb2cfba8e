/*
 * Runs the window's loop: each pass polls events first and stops as soon as the window closes,
 * then either alternates one update and one render or paces both against steady wall time.
 */
#include "platform/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Platform {

GameWindow::GameWindow(const WindowSettings& settings) : window(settings) {
  window.on_resize = [this] { OnResize(); };
}

void GameWindow::Run(double updates_per_second, double frames_per_second) {
  OnLoad();
  if (!window.IsOpen()) return;
  OnResize();
  if (is_paced)
    RunPaced(updates_per_second, frames_per_second);
  else
    RunUnpaced();
}

void GameWindow::Update() {
  index_is_set = false;
  OnUpdateFrame();
  // Unless OnUpdateFrame called SetUpdateIndex, the count steps by one; an index set during the
  // callback stands as the next update's index.
  if (!index_is_set) ++update_index;
  index_is_set = false;
}

void GameWindow::RunUnpaced() {
  while (window.IsOpen()) {
    window.PollEvents();
    if (!window.IsOpen()) break;
    Update();
    if (!window.IsOpen()) break;
    OnRenderFrame();
  }
}

void GameWindow::RunPaced(double updates_per_second, double frames_per_second) {
  using clock = std::chrono::steady_clock;
  const auto update_period = std::chrono::duration_cast<clock::duration>(
      std::chrono::duration<double>(1.0 / updates_per_second));
  const auto render_period = std::chrono::duration_cast<clock::duration>(
      std::chrono::duration<double>(1.0 / frames_per_second));

  auto next_update = clock::now();
  auto next_render = next_update;
  bool updated_since_render = false;

  while (window.IsOpen()) {
    window.PollEvents();
    if (!window.IsOpen()) break;

    // Effects advance per update, so updates keep pace with the music even
    // when rendering falls behind: run the ones that are due, up to a limit.
    int run = 0;
    auto now = clock::now();
    while (now >= next_update && run < max_catch_up && window.IsOpen()) {
      Update();
      next_update += update_period;
      updated_since_render = true;
      ++run;
      now = clock::now();
    }
    if (!window.IsOpen()) break;
    // At 60 updates per second, a 1 s stall runs ten updates, which leaves next_update far behind
    // now, so it jumps to now instead of replaying the rest.
    if (now >= next_update + update_period) next_update = now;  // forget a long stall

    // A render needs at least one update since the last render, and clamping next_render to now
    // keeps a slow render from queuing more.
    if (updated_since_render && now >= next_render) {
      OnRenderFrame();
      updated_since_render = false;
      next_render += render_period;
      if (next_render < now) next_render = now;
      continue;
    }
    // With nothing new to render, sleeps until the next update; otherwise until the update or the
    // render, whichever is due first.
    auto wake = std::min(next_update, updated_since_render ? next_render : next_update);
    auto wait = wake - clock::now();
    if (wait > clock::duration::zero()) std::this_thread::sleep_for(wait);
  }
}

}  // namespace Platform
