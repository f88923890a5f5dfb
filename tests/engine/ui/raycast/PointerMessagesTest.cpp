// The pointer over colliders: OnMouse* messages through the main camera, the physics ray caster
// of the event system, and OnCanvasGroupChanged on a group's subtree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../UITestSupport.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/events/EventInterfaces.h"
#include "engine/ui/raycast/PhysicsRaycaster.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::EventSystems;

// Plays scripted pointer steps over 3D and 2D colliders and checks which messages reach their
// behaviours and in what order. MouseLog writes one-off messages as words into a single list, so
// their relative order can be compared, and only counts those that may repeat from frame to frame.
// The fixture supplies the main camera and a box carrying such a log. A pointer test scripts its
// actions by frame number, steps enough frames to play them, and then reads the log.
class MouseLog : public MonoBehaviour, public IPointerClickHandler {
 public:
  std::vector<std::string> log;
  void OnMouseDown() override { log.push_back("down"); }
  void OnMouseUp() override { log.push_back("up"); }
  void OnMouseUpAsButton() override { log.push_back("button"); }
  void OnMouseEnter() override { log.push_back("enter"); }
  void OnMouseExit() override { log.push_back("exit"); }
  void OnMouseOver() override { ++overs; }
  void OnMouseDrag() override { ++drags; }
  void OnPointerClick(PointerEventData& e) override {
    log.push_back("click@" + std::to_string(static_cast<int>(e.position().x)));
  }
  void OnCanvasGroupChanged() override { ++groupChanges; }
  int overs = 0;
  int drags = 0;
  int groupChanges = 0;
};

class PointerMessagesTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    auto camObject = CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
    camera = camObject->AddComponent<Camera>();
    box = CreateObject("Box");
    box->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 2.0f, 2.0f));
    log = box->AddComponent<MouseLog>();
  }
  Ref<Camera> camera;
  Ref<GameObject> box;
  Ref<MouseLog> log;
};

TEST_F(PointerMessagesTest, MouseMessagesFollowPressHoldAndRelease) {
  auto input = ScriptInput();
  // The drift of 5 pixels at frame 4 stays on the box, so the release at frame 5 still counts as a
  // button press.
  input->MoveTo(0, Vector2(10.0f, 10.0f))
      .MoveTo(1, Vector2(kCenterX, kCenterY))
      .Press(2, Vector2(kCenterX, kCenterY))
      .MoveTo(4, Vector2(kCenterX + 5.0f, kCenterY))
      .Release(5)
      .MoveTo(6, Vector2(10.0f, 10.0f));
  StepFrames(8);
  EXPECT_EQ(log->log, (std::vector<std::string>{"enter", "down", "button", "up", "exit"}));
  EXPECT_EQ(log->drags, 2);  // frames 3 and 4: held after the press frame, before the release
  // The pointer rests on the box from frame 1 to frame 5, which makes five calls the least to
  // expect.
  EXPECT_GE(log->overs, 5);
}

TEST_F(PointerMessagesTest, ReleaseAwayFromTheObjectIsNoButtonPress) {
  auto input = ScriptInput();
  // The release at frame 3 happens off the box, yet "up" still goes to the object that took the
  // press; only "button" is withheld.
  input->Press(1, Vector2(kCenterX, kCenterY)).MoveTo(2, Vector2(10.0f, 10.0f)).Release(3);
  StepFrames(5);
  // Button messages of a frame come before its hover messages.
  EXPECT_EQ(log->log, (std::vector<std::string>{"down", "enter", "exit", "up"}));
}

TEST_F(PointerMessagesTest, IgnoreRaycastLayerAndCameraMaskHideTheObject) {
  box->SetLayer(2);
  auto input = ScriptInput();
  input->Press(1, Vector2(kCenterX, kCenterY)).Release(2);
  StepFrames(4);
  EXPECT_TRUE(log->log.empty());
  box->SetLayer(8);
  camera->SetCullingMask(~(1 << 8));
  // No new action is scripted here: the pointer still rests where it was released, so a visible
  // box would at least log "enter".
  StepFrames(2);
  EXPECT_TRUE(log->log.empty());
}

TEST_F(PointerMessagesTest, PhysicsRaycasterDeliversPointerEventsToColliders) {
  MakeEventSystem();
  camera->gameObject()->AddComponent<PhysicsRaycaster>();
  auto input = ScriptInput();
  input->Press(1, Vector2(kCenterX, kCenterY)).Release(2);
  StepFrames(4);
  // The box logs its OnMouse* messages into the same list, so the test looks for the click
  // anywhere in it instead of comparing the whole log.
  EXPECT_NE(std::find(log->log.begin(), log->log.end(), "click@540"), log->log.end());
}

TEST_F(PointerMessagesTest, TwoDimensionalCollidersGetMessagesAndPointerEvents) {
  Object::DestroyImmediate(box);
  auto disc = CreateObject("Disc");
  disc->transform()->SetPosition(Vector3(3.0f, 0.0f, 0.0f));
  disc->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  auto discLog = disc->AddComponent<MouseLog>();
  MakeEventSystem();
  camera->gameObject()->AddComponent<Physics2DRaycaster>();
  // The press position is projected from the disc's centre, and the expected click text below
  // truncates the same x.
  const Vector3 screen = camera->WorldToScreenPoint(Vector3(3.0f, 0.0f, 0.0f));
  auto input = ScriptInput();
  input->Press(1, Vector2(screen.x, screen.y)).Release(2);
  StepFrames(4);
  const std::vector<std::string>& log2d = discLog->log;
  EXPECT_NE(std::find(log2d.begin(), log2d.end(), "down"), log2d.end());
  EXPECT_NE(std::find(log2d.begin(), log2d.end(), "button"), log2d.end());
  EXPECT_NE(
      std::find(log2d.begin(), log2d.end(), "click@" + std::to_string(static_cast<int>(screen.x))),
      log2d.end());
}

TEST_F(PointerMessagesTest, CanvasGroupChangesReachTheBehavioursOfItsSubtree) {
  auto canvas = MakeCanvas();
  auto child = MakeRect("Child", canvas->gameObject(), Vector2(10.0f, 10.0f));
  auto childLog = child->gameObject()->AddComponent<MouseLog>();
  auto outside = CreateObject("Outside")->AddComponent<MouseLog>();
  auto group = canvas->gameObject()->AddComponent<CanvasGroup>();
  // Adding the group already notifies the subtree, so later counts are measured from this
  // baseline.
  const int afterEnable = childLog->groupChanges;
  EXPECT_GE(afterEnable, 1);
  group->SetAlpha(0.5f);
  group->SetAlpha(0.5f);
  group->SetInteractable(false);
  // The first SetAlpha and SetInteractable add one each; setting alpha to 0.5 again changes
  // nothing and sends nothing.
  EXPECT_EQ(childLog->groupChanges, afterEnable + 2);
  EXPECT_EQ(outside->groupChanges, 0);
  // An inactive child is not notified, so the count below stays where it was.
  child->gameObject()->SetActive(false);
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(childLog->groupChanges, afterEnable + 2);
}

}  // namespace
}  // namespace QuarnEngine::Testing
