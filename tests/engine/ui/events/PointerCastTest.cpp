// When the input module casts the mouse pointer into the UI: only when the pointer moved,
// pressed, released or scrolled, or the UI under it changed; hover still follows a moving UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../UITestSupport.h"
#include "engine/core/Time.h"
#include "engine/input/InputSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/events/EventInterfaces.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;
using namespace QuarnEngine::EventSystems;

// A graphic ray caster that counts its casts.
class CountingRaycaster : public GraphicRaycaster {
 public:
  int casts = 0;
  void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) override {
    ++casts;
    GraphicRaycaster::Raycast(eventData, results);
  }
};

class HoverLog : public MonoBehaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  std::vector<std::string> log;
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
};

class PointerCastTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    auto go = CreateObject("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    caster = go->AddComponent<CountingRaycaster>();
    panel = MakeRect("Panel", go, Vector2(200.0f, 200.0f));
    panel->gameObject()->AddComponent<Image>();
    hover = panel->gameObject()->AddComponent<HoverLog>();
    input = ScriptInput();
    input->SetMouseActsAsTouch(false);
  }
  // Casts made by the next `frames` frames.
  int CastsOver(int frames) {
    const int before = caster->casts;
    StepFrames(frames);
    return caster->casts - before;
  }

  Ref<CountingRaycaster> caster;
  Ref<RectTransform> panel;
  Ref<HoverLog> hover;
  std::shared_ptr<ScriptedInputSource> input;
};

TEST_F(PointerCastTest, AStillPointerOverAStillUIIsNotCastAgain) {
  input->MoveTo(1, Vector2(kCenterX, kCenterY));
  StepFrames(3);
  EXPECT_EQ(hover->log, std::vector<std::string>{"enter"});
  EXPECT_EQ(CastsOver(30), 0);

  // Moving, pressing, releasing and scrolling each cast in their frame.
  const int now = Time::frameCount();
  input->MoveTo(now + 1, Vector2(kCenterX + 5.0f, kCenterY))
      .Press(now + 3, Vector2(kCenterX + 5.0f, kCenterY))
      .Release(now + 5)
      .Scroll(now + 7, Vector2(0.0f, 1.0f));
  EXPECT_EQ(CastsOver(10), 4);
  EXPECT_EQ(hover->log, std::vector<std::string>{"enter"});
}

TEST_F(PointerCastTest, HoverFollowsAUIThatMovesOrChangesUnderAStillPointer) {
  input->MoveTo(1, Vector2(kCenterX, kCenterY));
  StepFrames(3);
  ASSERT_EQ(hover->log, std::vector<std::string>{"enter"});

  panel->SetAnchoredPosition(Vector2(400.0f, 0.0f));  // slides out from under the pointer
  StepFrames(2);
  EXPECT_EQ(hover->log, (std::vector<std::string>{"enter", "exit"}));
  panel->SetAnchoredPosition(Vector2::zero());
  StepFrames(2);
  EXPECT_EQ(hover->log, (std::vector<std::string>{"enter", "exit", "enter"}));

  // A group that stops blocking ray casts, a graphic that stops being a target.
  auto group = panel->gameObject()->AddComponent<CanvasGroup>();
  StepFrames(2);
  group->SetBlocksRaycasts(false);
  StepFrames(2);
  EXPECT_EQ(hover->log.back(), "exit");
  group->SetBlocksRaycasts(true);
  StepFrames(2);
  EXPECT_EQ(hover->log.back(), "enter");
  panel->GetComponent<Image>()->SetRaycastTarget(false);
  StepFrames(2);
  EXPECT_EQ(hover->log.back(), "exit");
  panel->GetComponent<Image>()->SetRaycastTarget(true);
  StepFrames(2);
  EXPECT_EQ(hover->log.back(), "enter");
  // A cover drawn on top (a later sibling) appears over the panel, then goes.
  auto cover = MakeRect("Cover", panel->parent()->gameObject(), Vector2(300.0f, 300.0f));
  cover->gameObject()->AddComponent<Image>();
  StepFrames(2);
  EXPECT_EQ(hover->log.back(), "exit");
  cover->gameObject()->SetActive(false);
  StepFrames(2);
  EXPECT_EQ(hover->log.back(), "enter");
  EXPECT_EQ(CastsOver(20), 0) << "settled again";
}

// A phone without a finger on the screen: no mouse, no touches.
class NoPointerSource : public InputSource {
 public:
  void Poll(InputSnapshot& state) override { state.mousePresent = false; }
};

TEST_F(PointerCastTest, NoPointerNoCast) {
  Input::SetSource(std::make_shared<NoPointerSource>());
  EXPECT_EQ(CastsOver(20), 0);
}

}  // namespace
}  // namespace QuarnEngine::Testing
