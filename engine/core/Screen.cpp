// Headless screen and quality settings: a 1080x1920 portrait phone screen until set otherwise.
#include "engine/core/Screen.h"

namespace QuarnEngine {
namespace {

// Holds the display and quality settings in two function-local statics, one struct each, and
// answers the getters straight from them without calling a window or driver. Setters write into
// the same state, so a new value reads back at once. The full-screen flag and the mode are
// separate fields, but the setters change them together: the flag is false exactly when the mode
// is Windowed.
struct ScreenState {
  int width = 1080;
  int height = 1920;
  int refreshRate = 60;
  float dpi = 440.0f;
  bool fullScreen = true;
  FullScreenMode mode = FullScreenMode::FullScreenWindow;
  int sleepTimeout = SleepTimeout::SystemSetting;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
};

struct QualityState {
  int vSyncCount = 1;
  int antiAliasing = 0;
  int level = 2;
};

ScreenState& S() {
  static ScreenState state;
  return state;
}
QualityState& Q() {
  static QualityState state;
  return state;
}

}  // namespace

int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
float Screen::dpi() {
  return S().dpi;
}
void Screen::SetDpi(float value) {
  S().dpi = value;
}
bool Screen::fullScreen() {
  return S().fullScreen;
}
void Screen::SetFullScreen(bool value) {
  S().fullScreen = value;
  // Turning full screen on replaces only Windowed; ExclusiveFullScreen and MaximizedWindow already
  // count as full screen and are kept.
  if (!value)
    S().mode = FullScreenMode::Windowed;
  else if (S().mode == FullScreenMode::Windowed)
    S().mode = FullScreenMode::FullScreenWindow;
}
FullScreenMode Screen::fullScreenMode() {
  return S().mode;
}
void Screen::SetFullScreenMode(FullScreenMode mode) {
  S().mode = mode;
  S().fullScreen = mode != FullScreenMode::Windowed;
}
void Screen::SetResolution(int width, int height, bool fullScreen) {
  SetResolution(width, height,
                fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}
void Screen::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
  // The whole request is dropped, so the mode and refresh rate stay as they were too.
  if (width <= 0 || height <= 0) return;  // the original ignores impossible sizes
  S().width = width;
  S().height = height;
  // 0, the default argument, keeps the current rate: a 60 Hz screen resized without a rate stays
  // at 60.
  if (refreshRate > 0) S().refreshRate = refreshRate;
  SetFullScreenMode(mode);
}
Resolution Screen::currentResolution() {
  return Resolution{S().width, S().height, S().refreshRate};
}
// Built on each call from the current state, so the single entry follows SetResolution.
std::vector<Resolution> Screen::resolutions() {
  return {currentResolution()};
}
int Screen::sleepTimeout() {
  return S().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
  S().sleepTimeout = value;
}
ScreenOrientation Screen::orientation() {
  return S().orientation;
}
void Screen::SetOrientation(ScreenOrientation value) {
  S().orientation = value;
}
void Screen::ResetState() {
  // Assigning a fresh struct keeps the member initialisers as the one source of the start-up
  // values.
  S() = ScreenState{};
}

int QualitySettings::vSyncCount() {
  return Q().vSyncCount;
}
void QualitySettings::SetVSyncCount(int value) {
  // Clamps into 0..4: -1 is stored as 0 and 7 as 4.
  if (value < 0) value = 0;
  if (value > 4) value = 4;
  Q().vSyncCount = value;
}
int QualitySettings::antiAliasing() {
  return Q().antiAliasing;
}
void QualitySettings::SetAntiAliasing(int value) {
  Q().antiAliasing = value;
}
int QualitySettings::GetQualityLevel() {
  return Q().level;
}
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  (void)applyExpensiveChanges;
  if (level < 0) level = 0;
  Q().level = level;
}
void QualitySettings::ResetState() {
  Q() = QualityState{};
}

}  // namespace QuarnEngine
