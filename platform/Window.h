// The show's window over SDL2: one OpenGL window with its context, window
// states, key-down events and buffer swaps. Nothing here knows about scenes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace Platform {

enum class WindowState { Normal, Maximized, Fullscreen };

// Keys the show reacts to; everything else arrives as Other.
enum class Key { Other, Escape, F1, F2, F10, F11, Space, P, Left, Right, PageUp, PageDown, Home, Period, Comma };

struct WindowSettings {
  int width = 1280;
  int height = 720;
  std::string title = "Copper Kettle Engine";
  bool visible = true;
  int gl_major = 3;  // the show needs a 3.2 compatibility context
  int gl_minor = 2;
};

class Window {
 public:
  // Opens the window and makes its GL context current. Asks for the settings'
  // compatibility context first; when the driver refuses it, opens a default
  // context so that the caller can read GL_VERSION and refuse with its own words.
  explicit Window(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The first display's desktop size in pixels (starts SDL's video system;
  // std::runtime_error when there is no display).
  static void DisplaySize(int& width, int& height);

  int Width() const;   // client size in pixels
  int Height() const;
  void SetVSync(bool on);
  void SetState(WindowState state);
  WindowState State() const { return state; }
  std::uintptr_t NativeHandle() const;  // the X11 window id, or 0
  void SwapBuffers();
  void Close() { is_open = false; }
  bool IsOpen() const { return is_open; }

  // Handles pending events: key-downs (repeats included) go to on_key,
  // size changes to on_resize. A close request (the window's close button,
  // or the first SIGINT or SIGTERM once CatchInterrupts has run) goes to
  // on_close, or closes the window when there is none.
  void PollEvents();
  std::function<void(Key, bool is_repeat)> on_key;
  std::function<void()> on_resize;
  std::function<void()> on_close;
  // Whether the viewer may resize the window.
  void SetResizable(bool on);
  // Back to its size at creation (when not full screen or maximised).
  void RestoreSize();

 private:
  SDL_Window* window = nullptr;
  void* context = nullptr;
  WindowState state = WindowState::Normal;
  bool is_open = true;
  bool interrupt_seen = false;
  int created_width = 0, created_height = 0;

  void RequestClose();
};

}  // namespace Platform
