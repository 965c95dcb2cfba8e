/*
 * Opens one SDL window with an OpenGL context and turns SDL's events into the show's callbacks.
 * The constructor sets the GL attributes, makes the window and context, and retries with default
 * attributes when the driver refuses. PollEvents runs once per loop: it turns the first caught
 * interrupt and SDL's quit event into one close request and passes key-downs and size changes on.
 * RequestClose lets on_close decide, or clears is_open when there is none.
 */
#include "platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <stdexcept>

#include "platform/PartFile.h"

namespace Platform {

namespace {

// Starts the video system only when it is not running yet, so DisplaySize and the constructor can
// run in either order.
void InitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
}

SDL_Window* OpenWindow(const WindowSettings& s) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  flags |= s.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  return SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          s.width, s.height, flags);
}

// Any key not listed here arrives as Key::Other.
Key Translate(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_F1: return Key::F1;
    case SDLK_F10: return Key::F10;
    case SDLK_F11: return Key::F11;
    case SDLK_SPACE: return Key::Space;
    case SDLK_F2: return Key::F2;
    case SDLK_p: return Key::P;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_COMMA: return Key::Comma;
    default: return Key::Other;
  }
}

}  // namespace

// SDL reads these attributes when the window and context are made, so they must be set before
// OpenWindow.
Window::Window(const WindowSettings& settings) {
  InitVideo();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, settings.gl_major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gl_minor);

  window = OpenWindow(settings);
  if (window) context = SDL_GL_CreateContext(window);
  if (!context) {
    // The driver refused the version we asked for: fall back to whatever it
    // offers by default, so the version check can explain the refusal.
    if (window) SDL_DestroyWindow(window);
    // Clears the requested version and profile; only the depth buffer is asked for again.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = OpenWindow(settings);
    if (window) context = SDL_GL_CreateContext(window);
  }
  // A throwing constructor never runs the destructor, so a window without a context has to be
  // destroyed here.
  if (!window || !context) {
    std::string why = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    throw std::runtime_error("cannot open an OpenGL window: " + why);
  }
  SDL_GL_MakeCurrent(window, context);
  // The requested size, not the drawable size, is what RestoreSize sets again later.
  created_width = settings.width;
  created_height = settings.height;
}

Window::~Window() {
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
}

void Window::DisplaySize(int& width, int& height) {
  InitVideo();
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
    throw std::runtime_error(std::string("cannot read the display's size: ") + SDL_GetError());
  width = mode.w;
  height = mode.h;
}

// Each call asks SDL for the drawable size again, so it follows resizes and full screen without
// any stored state.
int Window::Width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return w;
}

int Window::Height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return h;
}

void Window::SetVSync(bool on) {
  // Every frame waits for the display's refresh (interval 1), never the
  // adaptive kind that tears a late frame; a driver without swap control
  // just runs free.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetState(WindowState s) {
  switch (s) {
    // Leaving full screen first lets Maximized and Normal act on an ordinary window.
    case WindowState::Fullscreen:
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    case WindowState::Maximized:
      SDL_SetWindowFullscreen(window, 0);
      SDL_MaximizeWindow(window);
      break;
    case WindowState::Normal:
      SDL_SetWindowFullscreen(window, 0);
      SDL_RestoreWindow(window);
      break;
  }
  // Records the state that was asked for; SDL's result is not checked.
  state = s;
}

std::uintptr_t Window::NativeHandle() const {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Returns 0 when SDL cannot describe the window, when it is not an X11 window, or in builds
  // without the X11 driver.
  if (!SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uintptr_t>(info.info.x11.window);
#endif
  return 0;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window); }

// With on_close set, is_open is left as it is, and the handler decides whether the window closes.
void Window::RequestClose() {
  if (on_close)
    on_close();
  else
    is_open = false;
}

void Window::SetResizable(bool on) { SDL_SetWindowResizable(window, on ? SDL_TRUE : SDL_FALSE); }

void Window::RestoreSize() { SDL_SetWindowSize(window, created_width, created_height); }

void Window::PollEvents() {
  // Interruption keeps returning the signal after the first one, so interrupt_seen makes it one
  // close request.
  if (Interruption() != 0 && !interrupt_seen) {
    interrupt_seen = true;
    RequestClose();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        RequestClose();
        break;
      case SDL_KEYDOWN:
        // Repeats are passed on and flagged, so on_key chooses whether to ignore them.
        if (on_key) on_key(Translate(e.key.keysym.sym), e.key.repeat != 0);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && on_resize) on_resize();
        break;
      default:
        break;
    }
  }
}

}  // namespace Platform
