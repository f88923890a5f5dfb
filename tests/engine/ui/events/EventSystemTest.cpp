// Pointer events through the event system: clicks on buttons and what blocks them, drag order
// and positions, enter/exit, selection, event triggers, and pointer-over queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../UITestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/events/EventTrigger.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;
using namespace QuarnEngine::EventSystems;

// Sends scripted pointer input through the event system and checks which objects respond, in what
// order and at which positions. The button tests share one 200 x 100 button in the middle of the
// screen, whose listener counts clicks; `Tap` plays a whole press and release and steps the frames
// it needs. The later tests use the plain `UITest` fixture and build their own scene, mostly with
// a `Recorder` that logs the events its object gets. In each case the input source has to be
// installed before the frames are stepped, since the events arise during those frames.
class ButtonClickTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas();
    auto rt = MakeRect("Button", canvas->gameObject(), Vector2(200.0f, 100.0f));
    image = rt->gameObject()->AddComponent<Image>();
    button = rt->gameObject()->AddComponent<Button>();
    // The count is never reset within a test, so later expectations are running totals.
    button->onClick().AddListener(System::Action<>([this] { ++clicks; }));
  }

  // A press at frame 1 and a release at frame 3 over `at`; then a few frames.
  void Tap(const Vector2& at) {
    // Each call installs a fresh source, which lets a test tap several times with the same frame
    // numbers.
    auto input = ScriptInput();
    input->Press(1, at).Release(3);
    // Five frames run past the release at frame 3, so the click has been delivered when this
    // returns.
    StepFrames(5);
  }

  Ref<Canvas> canvas;
  Ref<Image> image;
  Ref<Button> button;
  int clicks = 0;
};

TEST_F(ButtonClickTest, PressAndReleaseOverTheButtonClicksOnce) {
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 1);
  ExpectNoErrors();
}

TEST_F(ButtonClickTest, ReleaseOutsideTheButtonDoesNotClick) {
  auto input = ScriptInput();
  input->Press(1, Vector2(kCenterX, kCenterY))
      .MoveTo(2, Vector2(kCenterX + 400.0f, kCenterY))
      .Release(3);
  StepFrames(5);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClickTest, TapBesideTheButtonDoesNotClick) {
  // One pixel past the right edge, which lies 100 px from the centre.
  Tap(Vector2(kCenterX + 101.0f, kCenterY));
  EXPECT_EQ(clicks, 0);
  // One pixel inside the right and upper edges, so the two taps together pin down the hit area.
  Tap(Vector2(kCenterX + 99.0f, kCenterY + 49.0f));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, CanvasGroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
  auto group = canvas->gameObject()->AddComponent<CanvasGroup>();
  // The group sits on the canvas, an ancestor of the button, so its setting reaches the button's
  // image and the pointer finds nothing to hit.
  group->SetBlocksRaycasts(false);
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 0);
  group->SetBlocksRaycasts(true);
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, NonInteractableCanvasGroupStopsTheClick) {
  auto group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  // The button's own flag is not touched; the answer comes from the group above it.
  EXPECT_FALSE(button->IsInteractable());
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClickTest, GroupIgnoringItsParentsRestoresRaycasts) {
  auto outer = canvas->gameObject()->AddComponent<CanvasGroup>();
  outer->SetBlocksRaycasts(false);
  auto inner = button->gameObject()->AddComponent<CanvasGroup>();
  // This cuts the inner group off from the outer one, so the ray cast setting of the outer group
  // no longer applies to the button.
  inner->SetIgnoreParentGroups(true);
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, RaycastTargetOnTopBlocksTheButtonUnlessItIsNoTarget) {
  // A later sibling draws (and is hit) on top of the button.
  auto cover = MakeRect("Cover", canvas->gameObject(), Vector2(400.0f, 400.0f));
  // The cover handles no clicks, yet the tap does not fall through to the button: an unhandled
  // click is passed up to parents, not across to the sibling beneath.
  auto coverImage = cover->gameObject()->AddComponent<Image>();
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 0);

  coverImage->SetRaycastTarget(false);
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 1);

  // Moved before the button in sibling order it is drawn below and no longer blocks.
  coverImage->SetRaycastTarget(true);
  cover->SetAsFirstSibling();
  Tap(Vector2(kCenterX, kCenterY));
  // The second click of this test; the tap blocked at the start added nothing.
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonClickTest, ChildGraphicsBubbleTheClickToTheButton) {
  auto label = MakeRect("Label", button->gameObject(), Vector2(50.0f, 50.0f));
  // The label's image is on top and takes the hit. It has no click handler, so the click goes up
  // the hierarchy to the button.
  label->gameObject()->AddComponent<Image>();
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, MaskCutsOffHitsOutsideIt) {
  // A 100 x 100 mask in the middle of the 200 x 100 button.
  auto maskRect = MakeRect("Mask", canvas->gameObject(), Vector2(100.0f, 100.0f));
  // The mask's own image is no ray cast target, so the taps below are decided by the button and
  // the mask's area alone.
  maskRect->gameObject()->AddComponent<Image>()->SetRaycastTarget(false);
  maskRect->gameObject()->AddComponent<Mask>();
  // Keeping the world position leaves the button where it was, now as a child of the smaller mask.
  button->transform()->SetParent(maskRect->transform(), true);
  // Inside the button but outside the mask.
  Tap(Vector2(kCenterX + 70.0f, kCenterY));
  EXPECT_EQ(clicks, 0);
  Tap(Vector2(kCenterX - 40.0f, kCenterY));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClickTest, NotInteractableOrDisabledButtonDoesNotClick) {
  button->SetInteractable(false);
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 0);
  // Made interactable again, so that in the second half only the disabled component can stop the
  // click.
  button->SetInteractable(true);
  button->SetEnabled(false);
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClickTest, CopiedButtonKeepsItsOwnGraphicAndNoCodeListeners) {
  auto copy = Object::Instantiate(button->gameObject(), canvas->transform());
  auto copyButton = copy->GetComponent<Button>();
  ASSERT_TRUE(copyButton);
  // The reference has to point to the image on the copy and not to that of the original, or
  // pressing the copy would tint the wrong button.
  EXPECT_EQ(copyButton->targetGraphic(), Ref<Graphic>(copy->GetComponent<Image>()));
  // Listeners added in code are not carried over, which is why tapping the copy leaves `clicks` at
  // 0.
  EXPECT_EQ(copyButton->onClick().GetRuntimeListenerCount(), 0u);
  int copyClicks = 0;
  copyButton->onClick().AddListener(System::Action<>([&] { ++copyClicks; }));
  // The copy is the later sibling, drawn on top of the original at the same place.
  Tap(Vector2(kCenterX, kCenterY));
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClickTest, PressTintsTheTargetGraphicWithoutChangingItsColour) {
  ColorBlock colors;
  // With no fade the pressed tint is reached at once, so the check need not wait for a transition.
  colors.fadeDuration = 0.0f;
  button->SetColors(colors);
  auto input = ScriptInput();
  input->Press(1, Vector2(kCenterX, kCenterY));
  // The script has no release, so the button is still held down when the colour is read.
  StepFrames(2);
  EXPECT_NEAR(image->GetRendererColor().r, colors.pressedColor.r, 1e-4f);
  // The tint is kept in the renderer's colour, apart from the image's own, which stays white.
  EXPECT_EQ(image->color(), Color::white());
}

TEST_F(ButtonClickTest, PressSelectsTheButtonAndPointerOverIsReported) {
  auto es = EventSystem::current();
  ASSERT_TRUE(es);
  auto input = ScriptInput();
  // The pointer stays a mouse and is not turned into a touch, so it exists before the press and
  // after the release, and the query without an argument can follow it.
  input->SetMouseActsAsTouch(false);
  input->MoveTo(0, Vector2(kCenterX, kCenterY)).Press(1, Vector2(kCenterX, kCenterY));
  StepFrames(2);
  EXPECT_TRUE(es->IsPointerOverGameObject());
  EXPECT_EQ(es->currentSelectedGameObject(), button->gameObject());
  // The new point is far from the button, and no other graphic lies there.
  input->MoveTo(2, Vector2(10.0f, 10.0f)).Release(2);
  StepFrames(2);
  EXPECT_FALSE(es->IsPointerOverGameObject());
}

// Records the pointer events one object gets, with positions.
class Recorder : public MonoBehaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  struct Entry {
    std::string name;
    Vector2 position;
  };
  // Entries are kept in the order of arrival, so a test can compare both the sequence and the
  // position at a given index.
  std::vector<Entry> log;
  // Drops the positions so that a sequence can be compared with a plain list of names.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : log) out.push_back(e.name);
    return out;
  }
  void OnPointerEnter(PointerEventData& e) override { log.push_back({"enter", e.position()}); }
  void OnPointerExit(PointerEventData& e) override { log.push_back({"exit", e.position()}); }
  void OnPointerDown(PointerEventData& e) override { log.push_back({"down", e.position()}); }
  void OnPointerUp(PointerEventData& e) override { log.push_back({"up", e.position()}); }
  void OnPointerClick(PointerEventData& e) override { log.push_back({"click", e.position()}); }
  // Sent on the press, before it is known whether the pointer will move far enough to drag.
  void OnInitializePotentialDrag(PointerEventData& e) override {
    log.push_back({"potential", e.position()});
  }
  void OnBeginDrag(PointerEventData& e) override { log.push_back({"begin", e.position()}); }
  void OnDrag(PointerEventData& e) override { log.push_back({"drag", e.position()}); }
  void OnEndDrag(PointerEventData& e) override { log.push_back({"end", e.position()}); }
  void OnDrop(PointerEventData& e) override { log.push_back({"drop", e.position()}); }
};

TEST_F(UITest, DragEventsArriveInOrderWithPositions) {
  MakeEventSystem();
  auto canvas = MakeCanvas();
  // Large enough that the whole 100 px drag stays on the surface, so the release still hits it.
  auto rt = MakeRect("Surface", canvas->gameObject(), Vector2(1000.0f, 1000.0f));
  rt->gameObject()->AddComponent<Image>();
  auto recorder = rt->gameObject()->AddComponent<Recorder>();

  auto input = ScriptInput();
  const Vector2 start(kCenterX, kCenterY);
  // The drag fills frames 2 to 5, one step in each, and the finger lifts in the frame after.
  input->Press(1, start).Drag(2, start, start + Vector2(100.0f, 0.0f), 4).Release(6);
  StepFrames(8);

  // Four 25 px steps: the first passes the 10 px threshold, so the drag begins in that frame.
  // Press and drag belong to the same object, so the click stays eligible. The lifted finger
  // exits; the emulated mouse, still over the surface, enters afterwards.
  const std::vector<std::string> expected = {"enter", "down", "potential", "begin", "drag",
                                             "drag",  "drag", "drag",      "up",    "click",
                                             "drop",  "end",  "exit"};
  std::vector<std::string> names = recorder->Names();
  // Stops here if events are missing, since the resize below would pad a short list with empty
  // names. In a longer list it cuts off what the emulated mouse adds afterwards.
  ASSERT_GE(names.size(), expected.size()) << ::testing::PrintToString(names);
  names.resize(expected.size());
  EXPECT_EQ(names, expected);
  const auto& log = recorder->log;
  EXPECT_EQ(log[1].position, start);
  // The drag begins at the pointer's position in that frame, 25 px along, and not at the point of
  // the press.
  EXPECT_EQ(log[3].position, start + Vector2(25.0f, 0.0f));
  float lastX = start.x;
  // Indices 4 to 7 are the four drag events. Starting from 540, their x positions are 565, 590,
  // 615 and 640, so the first drag shares its position with the begin event.
  for (size_t i = 4; i < 8; ++i) {
    EXPECT_FLOAT_EQ(log[i].position.x, lastX + 25.0f);
    lastX = log[i].position.x;
  }
  // Index 10 is the drop, which the surface gets itself because the pointer is released over it.
  EXPECT_EQ(log[10].position, start + Vector2(100.0f, 0.0f));
}

TEST_F(UITest, SmallMovesBelowTheThresholdStillClick) {
  MakeEventSystem();
  auto canvas = MakeCanvas();
  auto rt = MakeRect("Surface", canvas->gameObject(), Vector2(500.0f, 500.0f));
  rt->gameObject()->AddComponent<Image>();
  auto recorder = rt->gameObject()->AddComponent<Recorder>();
  auto input = ScriptInput();
  const Vector2 start(kCenterX, kCenterY);
  // A move of 5 px stays under the 10 px threshold, so the press is still treated as a tap.
  input->Press(1, start).MoveTo(2, start + Vector2(5.0f, 0.0f)).Release(3);
  StepFrames(5);
  const auto names = recorder->Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string("begin")), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string("click")), 1);
}

TEST_F(UITest, DragTakenByAParentCancelsTheChildsClick) {
  MakeEventSystem();
  auto canvas = MakeCanvas();
  auto list = MakeRect("List", canvas->gameObject(), Vector2(800.0f, 800.0f));
  list->gameObject()->AddComponent<Image>();
  auto listRecorder = list->gameObject()->AddComponent<Recorder>();
  auto item = MakeRect("Item", list->gameObject(), Vector2(200.0f, 200.0f));
  item->gameObject()->AddComponent<Image>();
  // The button handles clicks but not drags, so the press belongs to the item and the drag goes to
  // the list, the nearest parent with drag handlers.
  auto button = item->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick().AddListener(System::Action<>([&] { ++clicks; }));

  auto input = ScriptInput();
  const Vector2 start(kCenterX, kCenterY);
  // Three steps of 20 px, each above the threshold on its own. The finger ends 60 px from the
  // centre, still within the item's half size of 100, so it is the drag that cancels the click and
  // not leaving the button.
  input->Press(1, start).Drag(2, start, start + Vector2(0.0f, 60.0f), 3).Release(5);
  StepFrames(7);
  EXPECT_EQ(clicks, 0);
  const auto names = listRecorder->Names();
  // The list gets one complete drag, with its begin and end paired.
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string("begin")), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string("end")), 1);
}

TEST_F(UITest, EventTriggerRunsEntriesOfTheKindInOrder) {
  MakeEventSystem();
  auto canvas = MakeCanvas();
  auto rt = MakeRect("Target", canvas->gameObject(), Vector2(300.0f, 300.0f));
  rt->gameObject()->AddComponent<Image>();
  auto trigger = rt->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> calls;
  // The down entry is placed between the two click entries on purpose: it runs first because the
  // press comes first, while the clicks keep their order in the list.
  for (auto [id, label] : {std::pair{EventTriggerType::PointerClick, "click-a"},
                           std::pair{EventTriggerType::PointerDown, "down"},
                           std::pair{EventTriggerType::PointerClick, "click-b"}}) {
    EventTrigger::Entry entry;
    entry.eventID = id;
    // Makes a string the lambda can own; before C++20 a structured binding cannot be captured.
    const std::string text = label;
    // The cast to `PointerEventData` holds because the three entries are for pointer events; an
    // entry for another kind of event would need a different type here.
    entry.callback.AddListener(
        EventTrigger::TriggerEvent::Listener([&calls, text](BaseEventData& data) {
          calls.push_back(
              text + "@" +
              std::to_string(static_cast<int>(static_cast<PointerEventData&>(data).position().x)));
        }));
    trigger->triggers.push_back(std::move(entry));
  }
  auto input = ScriptInput();
  input->Press(1, Vector2(kCenterX, kCenterY)).Release(2);
  StepFrames(4);
  // The suffix is the x position cut to a whole number, here the centre at 540.
  EXPECT_EQ(calls, (std::vector<std::string>{"down@540", "click-a@540", "click-b@540"}));
}

TEST_F(UITest, EnterAndExitFollowTheMouseAcrossNestedObjects) {
  MakeEventSystem();
  auto canvas = MakeCanvas();
  auto outer = MakeRect("Outer", canvas->gameObject(), Vector2(600.0f, 600.0f));
  outer->gameObject()->AddComponent<Image>();
  auto outerLog = outer->gameObject()->AddComponent<Recorder>();
  auto inner = MakeRect("Inner", outer->gameObject(), Vector2(100.0f, 100.0f));
  inner->gameObject()->AddComponent<Image>();
  auto innerLog = inner->gameObject()->AddComponent<Recorder>();

  auto input = ScriptInput();
  // As a real mouse the pointer can hover without a press, which the moves below depend on.
  input->SetMouseActsAsTouch(false);
  input
      ->MoveTo(1, Vector2(kCenterX + 200.0f, kCenterY))  // outer only
      .MoveTo(2, Vector2(kCenterX, kCenterY))            // into inner: outer stays entered
      .MoveTo(3, Vector2(10.0f, 10.0f));                 // out of both
  StepFrames(5);
  // Inner is a child of outer, so moving onto it adds neither an exit nor a second enter for
  // outer. Leaving both in one step gives each its single exit.
  EXPECT_EQ(outerLog->Names(), (std::vector<std::string>{"enter", "exit"}));
  EXPECT_EQ(innerLog->Names(), (std::vector<std::string>{"enter", "exit"}));
}

}  // namespace
}  // namespace QuarnEngine::Testing
