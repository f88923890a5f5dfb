// Screen and QualitySettings: display size, full-screen state, resolution, dpi, sleep time-out and
// vertical sync, with headless values (a 1080x1920 portrait phone screen) that tests can set.
#pragma once

#include <vector>

namespace QuarnEngine {

enum class FullScreenMode {
  ExclusiveFullScreen = 0,
  FullScreenWindow = 1,
  MaximizedWindow = 2,
  Windowed = 3
};
enum class ScreenOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5
};

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

// Sleep time-out values.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

// Main thread. Headless: width/height are the current resolution, changed by SetResolution (the
// windowed player also sets them when its window resizes).
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static void SetDpi(float value);
  static bool fullScreen();
  static void SetFullScreen(bool value);
  static FullScreenMode fullScreenMode();
  static void SetFullScreenMode(FullScreenMode mode);
  static void SetResolution(int width, int height, bool fullScreen);
  static void SetResolution(int width, int height, FullScreenMode mode, int refreshRate = 0);
  static Resolution currentResolution();
  static std::vector<Resolution> resolutions();
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation value);

  static void ResetState();
};

class QualitySettings {
 public:
  // 0: no vertical sync; 1..4: every n-th vertical blank.
  static int vSyncCount();
  static void SetVSyncCount(int value);
  static int antiAliasing();
  static void SetAntiAliasing(int value);
  static int GetQualityLevel();
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

  static void ResetState();
};

}  // namespace QuarnEngine
