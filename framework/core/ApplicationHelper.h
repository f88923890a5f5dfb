// ApplicationHelper: whether the application is running, asking it to quit, and GUI label
// contents for a list of texts.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/GUIContent.h"

namespace TansyFrameWork {

class ApplicationHelper {
 public:
  ApplicationHelper() = delete;
  static bool GetRuntimeOrEditor();
  static void Quit();
  // One immediate-mode GUI label content per text, in order.
  static std::vector<QuarnEngine::GUIContent> ToContents(const std::vector<std::string>& texts);
};

}  // namespace TansyFrameWork
