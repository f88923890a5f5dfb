// ScreenTool: setters of the screen mode, resolution and vertical sync that announce each
// change through an event.
#pragma once

#include "engine/core/Screen.h"
#include "framework/events/EasyEvent.h"

namespace TansyFrameWork {

// Main thread (engine calls).
class ScreenTool {
 public:
  ScreenTool() = delete;

  // Sent after SetFullScreen and SetResolution.
  static EasyEvent<>& OnScreenChanged();
  // Sent after SetvSyncCount.
  static EasyEvent<>& OnvSyncChanged();

  static void SetFullScreen(bool active);
  static QuarnEngine::FullScreenMode GetScreenMode();
  static void SetResolution(int width, int height, bool fullScreen);
  // Frames per vertical blank.
  static void SetvSyncCount(int count);
};

}  // namespace TansyFrameWork
