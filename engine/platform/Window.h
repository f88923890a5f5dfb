// Window: the program's window with its OpenGL 3.3 core context (SDL2), its event pump and the
// frame pacing of the windowed player.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/platform/WindowInput.h"

namespace QuarnEngine {

struct WindowOptions {
  std::string title = "Ball Game";
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  // Force SDL's offscreen video driver (no display needed): tests, screenshots, CI.
  bool offscreen = false;
};

// One window per process. Open sets Screen's size, dpi and orientation and keeps them following
// the window; the engine's input source becomes the window's input. Main thread.
class Window {
 public:
  // Opens the window and its GL context. Null when that fails; `error` then says why and what
  // to do (no display: run with --headless, or set SDL_VIDEODRIVER=offscreen).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles the pending events (input, resizes, focus, close). False once the window was asked
  // to close (Application::Quit is called then).
  bool PumpEvents();
  void SwapBuffers();
  void MakeCurrent();

  // The drawable size in pixels (what Screen reports).
  int pixelWidth() const;
  int pixelHeight() const;
  // Resizes the window (points).
  void SetSize(int width, int height);
  bool offscreen() const noexcept { return offscreen_; }
  const std::string& videoDriver() const noexcept { return driver_; }
  const std::shared_ptr<WindowInput>& input() const noexcept { return input_; }

  // The window's SDL_Window* (for the GUI library's backend).
  void* nativeHandle() const noexcept { return window_; }
  void* glContext() const noexcept { return context_; }

 private:
  Window() = default;
  void SyncScreen();

  void* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  std::string driver_;
  std::shared_ptr<WindowInput> input_;
};

// Paces the windowed loop at Application::targetFrameRate() (60 when the platform default is
// asked for) and measures each frame's delta. With vertical sync the swap already waits; the
// pacer then only sleeps when frames come faster than the target.
class FramePacer {
 public:
  FramePacer();
  // Sleeps until the next frame is due; returns the seconds since the previous call (capped at
  // 0.25 s).
  float WaitNextFrame();

 private:
  std::chrono::steady_clock::time_point last_;
  std::chrono::steady_clock::time_point due_;
};

}  // namespace QuarnEngine
