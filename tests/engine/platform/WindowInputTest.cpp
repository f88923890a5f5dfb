// Tests of the window's input: scripted SDL events reach the polling input API and the
// input-action devices; the mouse acts as the first touch; Screen follows the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/platform/Window.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/ScopedEnvironment.h"

namespace QuarnEngine::Testing {
namespace {

class WindowInputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WindowOptions options;
    options.width = 200;
    options.height = 100;
    options.offscreen = true;
    std::string error;
    window_ = Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
  }
  void TearDown() override {
    window_.reset();
    EngineTest::TearDown();
  }

  // Pushes the events, lets the window read them and steps one frame.
  void Feed(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
    window_->PumpEvents();
    StepFrame();
  }
  static SDL_Event MouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event KeyEvent(bool down, SDL_Keycode key, SDL_Scancode scan) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scan;
    return e;
  }

  std::unique_ptr<Window> window_;
};

TEST_F(WindowInputTest, ScreenFollowsTheWindow) {
  EXPECT_EQ(Screen::width(), window_->pixelWidth());
  EXPECT_EQ(Screen::height(), window_->pixelHeight());
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(WindowInputTest, MouseDragActsAsTheFirstTouchAndFeedsTheDevices) {
  Feed({Motion(20, 30), MouseButton(true, 20, 30)});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 20.0f);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 70.0f) << "origin at the bottom left";
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  auto mouse = Mouse::current();
  ASSERT_TRUE(mouse);
  EXPECT_TRUE(mouse->leftButton().isPressed());
  EXPECT_EQ(mouse->position().ReadValue(), Vector2(20.0f, 70.0f));

  Feed({Motion(60, 30)});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 40.0f);
  EXPECT_GT(Input::GetAxis("Mouse X"), 0.0f);

  Feed({MouseButton(false, 60, 30)});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(mouse->leftButton().isPressed());
  Feed({});
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowInputTest, KeysReachThePollingApiAndTheKeyboard) {
  Feed({KeyEvent(true, SDLK_SPACE, SDL_SCANCODE_SPACE), KeyEvent(true, SDLK_a, SDL_SCANCODE_A)});
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  auto keyboard = Keyboard::current();
  ASSERT_TRUE(keyboard);
  EXPECT_TRUE((*keyboard)[Key::Space].isPressed());
  Feed({KeyEvent(false, SDLK_SPACE, SDL_SCANCODE_SPACE)});
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE((*keyboard)[Key::Space].isPressed());
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

TEST_F(WindowInputTest, CloseRequestQuitsTheApplication) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window_->PumpEvents());
  EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
}  // namespace QuarnEngine::Testing

namespace QuarnEngine::Testing {
namespace {

// Each test sets the display variables it needs: the caller's (a display, or a video driver
// named for the whole suite) would change which driver SDL takes.
class WindowOpenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
      environment_.Clear(name);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  void TearDown() override {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    environment_.Restore();
    EngineTest::TearDown();
  }

  ScopedEnvironment environment_;
};

TEST_F(WindowOpenTest, NoDisplayGivesAClearMessage) {
  // The dummy driver stands for a machine without a display: it has no GL.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  std::string error;
  auto window = Window::Open(WindowOptions{}, &error);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  EXPECT_FALSE(window);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
}

// A display named but not answering, on a machine where Wayland cannot connect either: no
// window (SDL's own fall-back draws offscreen, which is no window), and no toolkit noise.
TEST_F(WindowOpenTest, ADisplayThatDoesNotAnswerIsNoWindow) {
  environment_.Set("DISPLAY", ":7654321");
  ::testing::internal::CaptureStderr();
  std::string error;
  auto window = Window::Open(WindowOptions{}, &error);
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(window) << "driver " << (window ? window->videoDriver() : "");
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_EQ(console, "");
}

}  // namespace
}  // namespace QuarnEngine::Testing
