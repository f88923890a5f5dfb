// UITest: the engine test fixture with helpers that build canvases, UI objects, an event system
// and scripted pointer input.
#pragma once

#include <memory>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/StandaloneInputModule.h"
#include "engine/ui/raycast/GraphicRaycaster.h"

namespace QuarnEngine::Testing {

class UITest : public EngineTest {
 protected:
  // Screen centre of the headless 1080 x 1920 screen.
  static constexpr float kCenterX = 540.0f;
  static constexpr float kCenterY = 960.0f;

  Ref<EventSystems::EventSystem> MakeEventSystem() {
    auto go = CreateObject("EventSystem");
    auto es = go->AddComponent<EventSystems::EventSystem>();
    go->AddComponent<EventSystems::StandaloneInputModule>();
    return es;
  }

  // An overlay canvas with a ray caster.
  Ref<Canvas> MakeCanvas(const std::string& name = "Canvas") {
    auto go = CreateObject(name);
    go->AddComponent<RectTransform>();
    auto canvas = go->AddComponent<Canvas>();
    go->AddComponent<UI::GraphicRaycaster>();
    return canvas;
  }

  // A child RectTransform of `size` centred on its parent's centre plus `offset`.
  Ref<RectTransform> MakeRect(const std::string& name, const Ref<GameObject>& parent,
                              const Vector2& size, const Vector2& offset = Vector2::zero()) {
    auto go = CreateObject(name);
    auto rt = go->AddComponent<RectTransform>();
    if (parent) rt->SetParent(parent->transform(), false);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
  }

  std::shared_ptr<ScriptedInputSource> ScriptInput() {
    auto source = std::make_shared<ScriptedInputSource>();
    Input::SetSource(source);
    return source;
  }
};

}  // namespace QuarnEngine::Testing
