// ScreenTool: the setters and their events.
#include "framework/utilities/ScreenTool.h"

namespace TansyFrameWork {

// Passes screen and vertical sync settings to the engine, then sends the matching event, so
// handlers run after the engine call. Events are sent on each call, even when the value is
// unchanged, and both live in function-local statics built on first use.
EasyEvent<>& ScreenTool::OnScreenChanged() {
  static EasyEvent<> event;
  return event;
}

EasyEvent<>& ScreenTool::OnvSyncChanged() {
  static EasyEvent<> event;
  return event;
}

void ScreenTool::SetFullScreen(bool active) {
  QuarnEngine::Screen::SetFullScreen(active);
  OnScreenChanged().SendEvent();
}

QuarnEngine::FullScreenMode ScreenTool::GetScreenMode() {
  return QuarnEngine::Screen::fullScreenMode();
}

void ScreenTool::SetResolution(int width, int height, bool fullScreen) {
  QuarnEngine::Screen::SetResolution(width, height, fullScreen);
  OnScreenChanged().SendEvent();
}

void ScreenTool::SetvSyncCount(int count) {
  QuarnEngine::QualitySettings::SetVSyncCount(count);
  OnvSyncChanged().SendEvent();
}

}  // namespace TansyFrameWork
