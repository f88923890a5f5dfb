// Transform hierarchy and placement: SetParent with and without world position stays, sibling
// order, path find, space conversions, motion helpers, change tracking; RectTransform layout.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;

// Compares each component by itself, so a failure names the axis. The tolerance absorbs rounding
// from rotations and matrix products.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

class TransformTest : public EngineTest {};

// The parent is moved, turned and scaled at once, so each part of the placement has to be
// converted when a child is attached.
TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
  auto parent = CreateObject("P");
  parent->transform()->SetPosition(Vector3(10, 0, 0));
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale(Vector3(2, 2, 2));

  auto stays = CreateObject("Stays");
  stays->transform()->SetPosition(Vector3(1, 2, 3));
  // By default the world placement is kept and the local values are recalculated. Here the offset
  // (-9, 2, 3) is turned back and halved, giving local position (-1.5, 1, -4.5), and the local
  // scale becomes 0.5 so that 2 * 0.5 = 1.
  stays->transform()->SetParent(parent->transform());
  ExpectNear(stays->transform()->position(), Vector3(1, 2, 3));
  ExpectNear(stays->transform()->lossyScale(), Vector3(1, 1, 1));
  ExpectNear(stays->transform()->eulerAngles(), Vector3(0, 0, 0));

  auto local = CreateObject("Local");
  local->transform()->SetLocalPosition(Vector3(1, 0, 0));
  // Passing false keeps the local numbers instead, so the object jumps in the world.
  local->transform()->SetParent(parent->transform(), false);
  ExpectNear(local->transform()->localPosition(), Vector3(1, 0, 0));
  // Rotated 90 degrees about y and scaled 2: local +x lands at world -z * 2.
  ExpectNear(local->transform()->position(), Vector3(10, 0, -2));

  // Back to the root keeps the world placement.
  local->transform()->SetParent(static_cast<Transform*>(nullptr));
  ExpectNear(local->transform()->position(), Vector3(10, 0, -2));
  EXPECT_EQ(local->transform()->parent(), nullptr);
}

// "B" is already under "A", so attaching "A" to "B" would close a loop in which neither has a
// root. The call is refused, "A" stays a root and a message is logged; attaching an object to
// itself is treated alike.
TEST_F(TransformTest, SetParentRefusesCycles) {
  auto a = CreateObject("A");
  auto b = CreateObject("B", a);
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  a->transform()->SetParent(a->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  ExpectLog("a child of itself or of its own descendants");
}

TEST_F(TransformTest, SiblingIndexMoves) {
  auto parent = CreateObject("P");
  auto a = CreateObject("a", parent);
  auto b = CreateObject("b", parent);
  auto c = CreateObject("c", parent);
  // Joins the child names in their current order. The lambda reads the hierarchy anew at each
  // call, so it can be used after every move.
  auto names = [&] {
    std::string out;
    for (int i = 0; i < parent->transform()->childCount(); ++i)
      out += parent->transform()->GetChild(i)->name();
    return out;
  };
  EXPECT_EQ(names(), "abc");
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(names(), "cab");
  // The largest index among three children is 2, so 99 becomes 2: "cab" without c is "ab", and c
  // goes to the end.
  c->transform()->SetSiblingIndex(99);  // clamped
  EXPECT_EQ(names(), "abc");
  // The index counts after the object has been taken out: "abc" without a is "bc", and inserting a
  // at 1 gives "bac".
  a->transform()->SetSiblingIndex(1);
  EXPECT_EQ(names(), "bac");
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  b->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "acb");
  // With three children the valid indices are 0 to 2. GetChild throws beyond them, whereas
  // SetSiblingIndex clamps.
  EXPECT_THROW(parent->transform()->GetChild(3), System::ArgumentOutOfRangeException);

  // Roots of a scene are ordered the same way.
  auto r2 = CreateObject("R2");
  r2->transform()->SetAsFirstSibling();
  auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "R2");
  EXPECT_EQ(roots[1]->name(), "P");
}

// A path is resolved one level per segment, starting at the direct children of the transform
// asked. There is no deep search, and a segment that does not match makes the whole result null.
TEST_F(TransformTest, FindWalksDirectChildrenByPath) {
  auto root = CreateObject("Root");
  auto a = CreateObject("a", root);
  auto b = CreateObject("b", a);
  auto c = CreateObject("c", b);
  c->SetActive(false);  // inactive children are found too
  EXPECT_EQ(root->transform()->Find("a/b/c"), c->transform());
  EXPECT_EQ(root->transform()->Find("a"), a->transform());
  EXPECT_EQ(root->transform()->Find("b"), nullptr) << "not a direct child";
  EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
  EXPECT_TRUE(c->transform()->IsChildOf(root->transform()));
  // A transform counts as a child of itself; callers that need a true descendant must compare the
  // two as well.
  EXPECT_TRUE(c->transform()->IsChildOf(c->transform()));
  EXPECT_FALSE(root->transform()->IsChildOf(c->transform()));
  EXPECT_EQ(c->transform()->root(), root->transform());
}

// Parent and child are both turned, moved and scaled, the parent unevenly, so a wrong order of the
// matrix steps would not cancel out by luck. Each conversion is then undone by its inverse for
// several points.
TEST_F(TransformTest, SpaceConversionsRoundTrip) {
  auto parent = CreateObject("P");
  parent->transform()->SetPosition(Vector3(3, -1, 2));
  parent->transform()->SetRotation(Quaternion::Euler(30, 45, 10));
  parent->transform()->SetLocalScale(Vector3(2, 1, 0.5f));
  auto child = CreateObject("C", parent);
  child->transform()->SetLocalPosition(Vector3(1, 2, 3));
  child->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 60));
  child->transform()->SetLocalScale(Vector3(1.5f, 1.5f, 1.5f));

  const Transform& t = *child->transform();
  for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, 0.5f, 7)}) {
    ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p);
    ExpectNear(t.InverseTransformDirection(t.TransformDirection(p)), p);
    ExpectNear(t.InverseTransformVector(t.TransformVector(p)), p);
  }
  // The local origin maps to the transform's own world position, which ties the conversion to
  // position().
  ExpectNear(t.TransformPoint(Vector3::zero()), t.position());
  ExpectNear(t.forward(), t.TransformDirection(Vector3::forward()));
  // Moving the parent moves the child (cached matrices are invalidated).
  const Vector3 before = t.position();
  // The position was read just before, so its matrix may be cached. The parent's move has to reach
  // the child although nothing was set on the child itself.
  parent->transform()->Translate(Vector3(0, 5, 0), Space::World);
  ExpectNear(t.position(), before + Vector3(0, 5, 0));
}

// One transform goes through a chain of moves, each starting from the state the previous one left,
// so the order of these steps matters.
TEST_F(TransformTest, MotionHelpers) {
  auto go = CreateObject("A");
  auto t = go->transform();
  t->Rotate(Vector3(0, 90, 0));
  // A positive turn of 90 degrees about y takes forward from +z to +x.
  ExpectNear(t->forward(), Vector3(1, 0, 0));
  t->Translate(Vector3(0, 0, 2));  // self space: along the new forward
  ExpectNear(t->position(), Vector3(2, 0, 0));
  t->Translate(Vector3(0, 0, 2), Space::World);
  ExpectNear(t->position(), Vector3(2, 0, 2));
  // From (2, 0, 2) the target (2, 0, 10) lies straight along +z, so the earlier turn is undone.
  t->LookAt(Vector3(2, 0, 10));
  ExpectNear(t->forward(), Vector3(0, 0, 1));
  t->SetPosition(Vector3(1, 0, 0));
  // The position circles the origin: a quarter turn about y carries +x to -z, so (1, 0, 0) ends at
  // (0, 0, -1).
  t->RotateAround(Vector3::zero(), Vector3::up(), 90);
  ExpectNear(t->position(), Vector3(0, 0, -1));
}

TEST_F(TransformTest, ChangeTrackingCoversParentMoves) {
  auto parent = CreateObject("P");
  auto child = CreateObject("C", parent);
  // The flag stays set until it is cleared by hand, so it is reset here to make sure the parent's
  // move is what raises it.
  child->transform()->SetHasChanged(false);
  // The version is a second way to notice changes: it only has to grow, so an observer can keep
  // its own last value without clearing a flag others may read.
  const auto version = child->transform()->changeVersion();
  parent->transform()->SetPosition(Vector3(1, 0, 0));
  EXPECT_TRUE(child->transform()->hasChanged());
  EXPECT_GT(child->transform()->changeVersion(), version);
}

// Being active in the hierarchy depends on the ancestors, while activeSelf is the object's own
// switch. Moving under an inactive parent therefore disables the component, but leaves activeSelf
// true and destroys nothing.
TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
  auto inactive = CreateObject("Off");
  inactive->SetActive(false);
  auto r = CreateWithComponent<Recorder>("Child");
  TheJournal().Clear();
  r->transform()->SetParent(inactive->transform());
  EXPECT_FALSE(r->gameObject()->activeInHierarchy());
  EXPECT_TRUE(r->gameObject()->activeSelf());
  EXPECT_EQ(LifecycleOnly(), (std::vector<std::string>{"Child.OnDisable"}));
}

// ---- RectTransform ----

TEST_F(TransformTest, RectTransformReplacesTransformKeepingPlacement) {
  auto parent = CreateObject("P");
  auto go = CreateObject("UI", parent);
  CreateObject("Kid", go);
  go->transform()->SetLocalPosition(Vector3(5, 6, 7));
  // Adding a RectTransform swaps out the plain Transform. Parent, children and local position
  // carry over, and go->transform() must be read again because it now returns the new one.
  auto rt = go->AddComponent<RectTransform>();
  ASSERT_TRUE(rt);
  EXPECT_EQ(go->transform(), rt);
  EXPECT_EQ(go->GetComponent<RectTransform>(), rt);
  EXPECT_EQ(rt->parent(), parent->transform());
  EXPECT_EQ(rt->childCount(), 1);
  ExpectNear(rt->localPosition(), Vector3(5, 6, 7));
  // The parent has no rectangle to anchor to, so the anchored position equals the local one.
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 5.0f);
  EXPECT_EQ(go->AddComponent<RectTransform>(), rt) << "one Transform per object";
}

TEST_F(TransformTest, RectFollowsAnchorsInParentRect) {
  auto canvas = CreateObject("Canvas")->AddComponent<RectTransform>();
  // The pivot is in the middle, so this rectangle reaches from -500 to 500 and from -250 to 250
  // around its origin.
  canvas->SetSizeDelta(Vector2(1000, 500));
  auto panel = CreateObject("Panel", canvas->gameObject())->AddComponent<RectTransform>();
  // Stretched with 10-unit margins.
  panel->SetAnchorMin(Vector2(0, 0));
  panel->SetAnchorMax(Vector2(1, 1));
  panel->SetOffsetMin(Vector2(10, 10));
  panel->SetOffsetMax(Vector2(-10, -10));
  Rect r = panel->rect();
  // The margins come off both sides: 1000 - 20 = 980 and 500 - 20 = 480.
  EXPECT_FLOAT_EQ(r.width(), 980.0f);
  EXPECT_FLOAT_EQ(r.height(), 480.0f);
  // sizeDelta is the size relative to the span between the anchors: 980 - 1000 = -20. It is
  // negative whenever a stretched rectangle is smaller than that span.
  EXPECT_FLOAT_EQ(panel->sizeDelta().x, -20.0f);
  ExpectNear(panel->localPosition(), Vector3(0, 0, 0));

  // The parent grows: the stretched child follows, the anchored position stays.
  canvas->SetSizeDelta(Vector2(2000, 500));
  // The anchors now span 2000 units and the -20 is unchanged, so the width is 1980.
  EXPECT_FLOAT_EQ(panel->rect().width(), 1980.0f);

  // A fixed-size child anchored at the top-right corner with its pivot there.
  auto badge = CreateObject("Badge", panel->gameObject())->AddComponent<RectTransform>();
  badge->SetAnchorMin(Vector2(1, 1));
  badge->SetAnchorMax(Vector2(1, 1));
  badge->SetPivot(Vector2(1, 1));
  badge->SetSizeDelta(Vector2(50, 20));
  badge->SetAnchoredPosition(Vector2(-5, -5));
  // The panel is 1980 by 480 around its centre, so its top-right corner is at (990, 240). The
  // anchored offset (-5, -5) is added to that.
  ExpectNear(badge->localPosition(), Vector3(990 - 5, 240 - 5, 0));
  auto corners = badge->GetWorldCorners();
  // The pivot is the badge's own top-right corner, so its size extends to the left and downwards.
  // World and local values agree because canvas and panel both sit at the origin.
  ExpectNear(corners[0], Vector3(985 - 50, 235 - 20, 0));  // bottom-left
  ExpectNear(corners[2], Vector3(985, 235, 0));            // top-right
  // The anchor lies at x = 990, so reaching x = 0 takes an anchored position of 0 - 990 = -990.
  badge->SetPosition(Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(badge->anchoredPosition().x, -990.0f)
      << "a world position written becomes anchoredPosition";

  // This moves the horizontal anchors to the chosen edge before setting inset and size, so the
  // badge, until now tied to the right, follows the left edge afterwards.
  badge->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 4, 30);
  EXPECT_FLOAT_EQ(badge->anchorMin().x, 0.0f);
  EXPECT_FLOAT_EQ(badge->rect().width(), 30.0f);
  // Corners are relative to the pivot; adding the local position gives the parent's coordinates.
  // The panel's left edge is at -990, so an inset of 4 puts the badge's left side at -986.
  EXPECT_FLOAT_EQ(badge->GetLocalCorners()[0].x + badge->localPosition().x, -990.0f + 4.0f);
}

// A copy of a screen tree keeps the template's anchoring, also when the copy's root is placed
// under a rectangle of another size (a root canvas scaled for a smaller screen).
TEST_F(TransformTest, InstantiatedRectsKeepTheirAnchoring) {
  auto canvas = CreateObject("Canvas")->AddComponent<RectTransform>();
  canvas->SetSizeDelta(Vector2(1080, 1920));
  auto screen = CreateObject("Screen", canvas->gameObject())->AddComponent<RectTransform>();
  screen->SetAnchorMin(Vector2(0, 0));
  screen->SetAnchorMax(Vector2(1, 1));
  // With fully stretched anchors a size delta of 0 means exactly the parent's size, so the screen
  // takes its size from whichever parent it gets.
  screen->SetSizeDelta(Vector2(0, 0));
  auto coin = CreateObject("Coin", screen->gameObject())->AddComponent<RectTransform>();
  coin->SetAnchorMin(Vector2(0, 1));
  coin->SetAnchorMax(Vector2(0, 1));
  coin->SetSizeDelta(Vector2(320, 84));
  // Under the 1080 by 1920 canvas the top-left corner is (-540, 960), so the template coin sits at
  // (-340, 850).
  coin->SetAnchoredPosition(Vector2(200, -110));

  struct Case {
    const char* parent;
    Vector2 size;
  };
  // A size of 0 marks the case in which the copy gets no parent at all.
  for (const Case& c : {Case{"same size", Vector2(1080, 1920)}, Case{"smaller", Vector2(540, 960)},
                        Case{"none", Vector2(0, 0)}}) {
    Ref<RectTransform> under;
    if (c.size.x > 0) {
      under = CreateObject(c.parent)->AddComponent<RectTransform>();
      under->SetSizeDelta(c.size);
    }
    // The final false keeps the template's local layout values instead of its world placement;
    // otherwise the old canvas position would leak into the copy.
    auto copy =
        Object::Instantiate(screen->gameObject(), under ? Ref<Transform>(under) : nullptr, false);
    auto copied = RefCast<RectTransform>(copy->transform()->Find("Coin"));
    ASSERT_TRUE(copied) << c.parent;
    EXPECT_FLOAT_EQ(copied->anchoredPosition().x, 200.0f) << c.parent;
    EXPECT_FLOAT_EQ(copied->anchoredPosition().y, -110.0f) << c.parent;
    // Placed from the copy's own parent rectangle (top-left corner, pivot in the middle).
    SCOPED_TRACE(c.parent);
    // Under the 540 by 960 parent this gives (-270 + 200, 480 - 110) = (-70, 370). Without a
    // parent the copied screen has no extent, and the coin lies at (200, -110).
    ExpectNear(copied->localPosition(), Vector3(-c.size.x / 2 + 200, c.size.y / 2 - 110, 0));
  }
}

}  // namespace
}  // namespace CoreTests
