// ApplicationHelper: forwards to the engine's application state.
#include "framework/core/ApplicationHelper.h"

#include "engine/core/Application.h"

namespace TansyFrameWork {

// Asks the engine's Application for the play state and passes quit requests on to it, and turns
// texts into GUI contents, with no state of its own.
bool ApplicationHelper::GetRuntimeOrEditor() {
  return QuarnEngine::Application::isPlaying();
}

void ApplicationHelper::Quit() {
  QuarnEngine::Application::Quit();
}

std::vector<QuarnEngine::GUIContent> ApplicationHelper::ToContents(
    const std::vector<std::string>& texts) {
  std::vector<QuarnEngine::GUIContent> contents;
  // Room for all labels is taken once, so the loop never reallocates.
  contents.reserve(texts.size());
  for (const auto& text : texts) contents.emplace_back(text);
  return contents;
}

}  // namespace TansyFrameWork
