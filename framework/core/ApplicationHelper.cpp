// ApplicationHelper: forwards to the engine's application state.
#include "framework/core/ApplicationHelper.h"

#include "engine/core/Application.h"

namespace TansyFrameWork {

bool ApplicationHelper::GetRuntimeOrEditor() { return QuarnEngine::Application::isPlaying(); }

void ApplicationHelper::Quit() { QuarnEngine::Application::Quit(); }

}  // namespace TansyFrameWork
