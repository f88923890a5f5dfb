// Window: SDL2 window and GL context, event pump, Screen updates and frame pacing.
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace QuarnEngine {

// Opens an SDL2 window with an OpenGL 3.3 core context, feeds its events to the engine and times
// the frames. Open must finish first: each failure path undoes the SDL steps taken so far, and
// success hands the window and context to a Window whose destructor releases them. PumpEvents
// handles quit, focus and resize events itself and passes the others to the WindowInput that Open
// also installed as the Input source. SyncScreen copies the drawable size, dpi and orientation
// into Screen on opening and after size changes. FramePacer shares no state with Window; it takes
// its rate from Application.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return std::unique_ptr<Window>();
  };
  if (options.offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else if (!SDL_GetHint(SDL_HINT_VIDEODRIVER) && !std::getenv("WAYLAND_DISPLAY") &&
             !std::getenv("XDG_RUNTIME_DIR")) {
    // Wayland cannot connect without either; trying it would only print its error on stderr.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  // Both hints stop SDL from turning mouse events into touches or touches into mouse events.
  // WindowInput::Poll makes its own touch from the left button, so a synthesized event would count
  // one press twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail(std::string("No display to open a window on (") + SDL_GetError() +
                "). Run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without a "
                "display.");
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driverName = driver ? driver : "";
  if (!options.offscreen && driverName == "offscreen" && !std::getenv("SDL_VIDEODRIVER")) {
    // SDL falls back to drawing offscreen when no display answers: that is no window (unless
    // the user asked for that driver).
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(
        "No display answered to open a window on. Run with --headless, or set "
        "SDL_VIDEODRIVER=offscreen to draw without a display.");
  }
  if (driverName == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(
        "SDL's dummy video driver has no OpenGL. Set SDL_VIDEODRIVER=offscreen to draw without a "
        "display, or run with --headless.");
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both calls.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, options.width), std::max(1, options.height), flags);
  if (!window) {
    // The SDL error text is copied before the cleanup call, which could replace it.
    std::string message = std::string("Could not open a window (") + SDL_GetError() +
                          "). Run with --headless, or set SDL_VIDEODRIVER=offscreen.";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(message);
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::string message = std::string("No OpenGL 3.3 core context (") + SDL_GetError() +
                          "). Install Mesa's drivers (libgl1-mesa-dri) or run with --headless.";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(message);
  }
  SDL_GL_MakeCurrent(window, context);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  QualitySettings::SetVSyncCount(options.vsync ? 1 : 0);

  // The constructor is private, so std::make_unique cannot be used. Once the two handles are
  // stored, the destructor is responsible for them.
  std::unique_ptr<Window> w(new Window());
  w->window_ = window;
  w->context_ = context;
  w->driver_ = driverName;
  // Taken from the driver SDL really started, not from options.offscreen, so it is also true when
  // the user chose that driver through the environment.
  w->offscreen_ = driverName == "offscreen";
  w->input_ = std::make_shared<WindowInput>();
  Input::SetSource(w->input_);
  // Needs window_ to be set, since the size and display queries go through it.
  w->SyncScreen();
  return w;
}

Window::~Window() {
  // The source is cleared only while it is still this window's input; one installed later by other
  // code stays in place. The context then goes before its window, and the video subsystem last.
  if (Input::source() == input_) Input::SetSource(nullptr);
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SyncScreen() {
  const int w = pixelWidth(), h = pixelHeight();
  // Setting the resolution only on a real change makes repeated calls for the same size harmless.
  if (Screen::width() != w || Screen::height() != h) {
    Screen::SetResolution(w, h, FullScreenMode::Windowed);
  }
  float ddpi = 0.0f;
  const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  // If the display is unknown or reports no dpi, Screen keeps its earlier value.
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
    Screen::SetDpi(ddpi);
  }
  // A square window counts as portrait: 960x540 gives LandscapeLeft, while 540x960 and 800x800
  // give Portrait.
  Screen::SetOrientation(w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait);
}

// Drains the whole queue even after a close request, so later events still reach the input, and
// calls Application::Quit once at the end.
bool Window::PumpEvents() {
  SDL_Event event;
  bool open = true;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
  const int pw = pixelWidth(), ph = pixelHeight();
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          // SDL can send both events for one resize; the second SyncScreen then finds the
          // resolution already set.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            SyncScreen();
            SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Engine::SetFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key and button releases may go to another window once focus is lost, so held input
            // is dropped here or it would stay down.
            input_->ReleaseAll();
            Engine::SetFocus(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            open = false;
            break;
          default:
            break;
        }
        break;
      default:
        input_->HandleSdlEvent(&event, ww, wh, pw, ph);
        break;
    }
  }
  if (!open) Application::Quit();
  return open;
}

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

int Window::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  // Never below 1, so callers can divide by the size even if SDL reports 0.
  return std::max(1, w);
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return std::max(1, h);
}

void Window::SetSize(int width, int height) {
  SDL_SetWindowSize(static_cast<SDL_Window*>(window_), std::max(1, width), std::max(1, height));
  // Updates Screen right away instead of waiting for PumpEvents to see the resize event.
  SyncScreen();
}

// ---- FramePacer ----

FramePacer::FramePacer() : last_(std::chrono::steady_clock::now()), due_(last_) {}

float FramePacer::WaitNextFrame() {
  using clock = std::chrono::steady_clock;
  const int target = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
  const auto period =
      std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / target));
  // The deadline advances by whole periods rather than from the wake-up time, so oversleeping does
  // not add up. At 60 fps, a frame due at 100 ms that wakes at 101 ms is still followed by one due
  // at about 116.7 ms. A frame late by up to four periods (about 67 ms) returns without sleeping
  // and keeps the schedule, so the next ones catch up.
  due_ += period;
  auto now = clock::now();
  if (due_ > now) {
    std::this_thread::sleep_until(due_);
    now = clock::now();
  } else if (now - due_ > period * 4) {
    due_ = now;  // far behind (a stall): start counting again instead of racing to catch up
  }
  const float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  // After a 2 s stall the caller gets 0.25 s; last_ has already moved to now, so the remainder is
  // dropped, not carried into the next frame.
  return std::min(dt, 0.25f);
}

}  // namespace QuarnEngine
