// ScreenCapture: screenshots of the drawn frame as PNG files, taken by the render module at the
// end of the frame in which they were asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace QuarnEngine {

class ScreenCapture {
 public:
  // Writes the frame being drawn (after the GUI) to `path` as PNG at the end of this frame.
  // A relative path is taken from the working folder. Without a renderer (headless) nothing is
  // written and a warning is logged at the end of the frame. `superSize` above 1 is ignored.
  static void CaptureScreenshot(const std::string& path, int superSize = 1);

  // ---- Render-module seam ----
  // Paths asked for since the last call.
  static std::vector<std::string> TakePending();
  // Whether a renderer serves the requests (set by the render module while attached).
  static void SetServedInternal(bool served);
  static bool servedInternal();
};

}  // namespace QuarnEngine
