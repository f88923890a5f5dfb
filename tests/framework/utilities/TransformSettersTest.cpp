// Tests of the transform setters: whole, one-axis and two-value forms (table), resets,
// re-parenting that keeps world placement, and vector value helpers.
#include "framework/utilities/TransformSetters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
namespace Ext = TansyFrameWork::GameObjectExtension;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace {

class TransformSettersTest : public QuarnEngine::Testing::EngineTest {};

// Compares axis by axis with a tolerance of 1e-4, since rotations and parent transforms leave
// small rounding errors. The text names the failing table case.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

}  // namespace

// Runs each setter on a new object and reads back one vector. The start values differ from the
// expected ones on the axes that should change, so a setter that does nothing fails its case.
TEST_F(TransformSettersTest, SettersTable) {
  using Apply = std::function<void(const Ref<GameObject>&)>;
  using Read = std::function<Vector3(const Ref<Transform>&)>;
  // Reads the world position, also for the local position setters. That works here because the
  // objects are created without a parent, where local and world position are the same.
  const Read position = [](const Ref<Transform>& t) { return t->position(); };
  const Read localScale = [](const Ref<Transform>& t) { return t->localScale(); };
  // Rotation is never seeded from the start value, so axes that a case leaves alone are expected
  // to read 0 and not 1.
  const Read localEuler = [](const Ref<Transform>& t) { return t->localEulerAngles(); };
  struct Case {
    const char* name;
    // Used for both position and scale, whichever of the two the case reads.
    Vector3 start;
    Apply apply;
    Read read;
    Vector3 expected;
  };
  // Two kinds of rule are held here. One-axis setters keep the other axes: X set to 9 on (1, 2, 5)
  // gives (9, 2, 5). Two-value setters clear the third: (7, 8) on the same start gives (7, 8, 0).
  const Case cases[] = {
      {"SetPosition(x, y) drops z",
       {1, 2, 5},
       [](auto& g) { Ext::SetPosition(g, 7.0f, 8.0f); },
       position,
       {7, 8, 0}},
      {"SetPositionX keeps z",
       {1, 2, 5},
       [](auto& g) { Ext::SetPositionX(g, 9.0f); },
       position,
       {9, 2, 5}},
      {"SetPositionY", {1, 2, 5}, [](auto& g) { Ext::SetPositionY(g, 9.0f); }, position, {1, 9, 5}},
      {"SetPositionZ", {1, 2, 5}, [](auto& g) { Ext::SetPositionZ(g, 9.0f); }, position, {1, 2, 9}},
      {"SetPosition(x, y, z)",
       {1, 2, 5},
       [](auto& g) { Ext::SetPosition(g, 3.0f, 4.0f, 6.0f); },
       position,
       {3, 4, 6}},
      {"SetPosition2D drops z",
       {1, 2, 5},
       [](auto& g) { Ext::SetPosition2D(g, Vector2(3, 4)); },
       position,
       {3, 4, 0}},
      {"SetPositionIdentity",
       {1, 2, 5},
       [](auto& g) { Ext::SetPositionIdentity(g); },
       position,
       {0, 0, 0}},
      {"SetLocalPositionY",
       {1, 2, 5},
       [](auto& g) { Ext::SetLocalPositionY(g->transform(), 4.0f); },
       position,
       {1, 4, 5}},
      {"SetLocalPosition2D",
       {1, 2, 5},
       [](auto& g) { Ext::SetLocalPosition2D(g, Vector2(6, 7)); },
       position,
       {6, 7, 0}},
      {"SetLocalScaleZ",
       {3, 4, 5},
       [](auto& g) { Ext::SetLocalScaleZ(g, 2.0f); },
       localScale,
       {3, 4, 2}},
      {"SetLocalScaleX",
       {3, 4, 5},
       [](auto& g) { Ext::SetLocalScaleX(g->transform(), 2.0f); },
       localScale,
       {2, 4, 5}},
      {"SetLocalScaleIdentity",
       {3, 4, 5},
       [](auto& g) { Ext::SetLocalScaleIdentity(g); },
       localScale,
       {1, 1, 1}},
      {"SetLocalEulerAnglesY",
       {1, 1, 1},
       [](auto& g) { Ext::SetLocalEulerAnglesY(g, 90.0f); },
       localEuler,
       {0, 90, 0}},
      {"SetLocalEulerAngles2D",
       {1, 1, 1},
       [](auto& g) { Ext::SetLocalEulerAngles2D(g, Vector2(30, 40)); },
       localEuler,
       {30, 40, 0}},
  };
  // A new object per case keeps one setter's result from leaking into the next case.
  for (const auto& c : cases) {
    auto go = CreateObject("moved");
    // Every case starts with position and scale both at `start`.
    go->transform()->SetPosition(c.start);
    go->transform()->SetLocalScale(c.start);
    c.apply(go);
    ExpectNear(c.read(go->transform()), c.expected, c.name);
  }
}

TEST_F(TransformSettersTest, ResetsAndRotations) {
  auto parent = CreateObject("parent");
  // The parent is both turned and moved so that local and world values differ; otherwise the local
  // and world resets below would give the same result.
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetPosition(Vector3(5, 0, 0));
  auto child = CreateObject("child", parent);
  child->transform()->SetLocalPosition(Vector3(1, 2, 3));
  child->transform()->SetLocalScale(Vector3(2, 2, 2));
  child->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 30));

  // The local reset makes the child match its parent: its local position is zero and its world
  // rotation equals the parent's 90 degree turn.
  Ext::ResetLocalIdentity(child);
  ExpectNear(child->transform()->localPosition(), Vector3::zero(), "local position");
  ExpectNear(child->transform()->localScale(), Vector3::one(), "local scale");
  // Rotations are compared by the angle between them, because a quaternion and its negation
  // describe the same rotation and a comparison by component could fail.
  EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), parent->transform()->rotation()),
              0.0f, 1e-3f);

  // The world reset goes to the world origin and to no rotation even though the parent sits at (5,
  // 0, 0) and is turned by 90 degrees.
  Ext::ResetIdentity(child->transform());
  ExpectNear(child->transform()->position(), Vector3::zero(), "world position");
  EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), Quaternion::identity()), 0.0f,
              1e-3f);

  // Depends on the reset just above: the child starts from no world rotation, so turning it by 45
  // degrees about y must read back as 45.
  Ext::Rotate(child, Vector3(0, 45, 0));
  EXPECT_NEAR(child->transform()->eulerAngles().y, 45.0f, 1e-3f);
  // The setters can be nested because each returns something the next accepts. The inner one gives
  // a world turn of 100 degrees about y (90 from the parent plus 10), which the outer one must
  // bring back to none.
  Ext::SetRotationIdentity(Ext::SetLocalRotation(child, Quaternion::Euler(0, 10, 0)));
  EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), Quaternion::identity()), 0.0f,
              1e-3f);
}

TEST_F(TransformSettersTest, SetParentKeepsWorldPlacementAndSiblingsMove) {
  auto parent = CreateObject("parent");
  // With this offset and turn, a child that kept its local values would end up far from (1, 2, 3),
  // so the check below can tell the two kinds of re-parenting apart.
  parent->transform()->SetPosition(Vector3(10, -3, 4));
  parent->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  auto item = CreateObject("item");
  item->transform()->SetPosition(Vector3(1, 2, 3));
  Ext::SetParent(item, parent->transform());
  EXPECT_EQ(item->transform()->parent(), parent->transform());
  ExpectNear(item->transform()->position(), Vector3(1, 2, 3), "world position kept");

  // Created under the parent after the item was attached, so the parent now has two children and
  // the sibling indices are 0 and 1.
  auto other = CreateObject("other", parent);
  Ext::SetAsFirstSibling(other->transform());
  EXPECT_EQ(other->transform()->GetSiblingIndex(), 0);
  // Last means index 1 here because there are two siblings; the call also undoes the move to the
  // front.
  Ext::SetAsLastSibling(other);
  EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
}

TEST_F(TransformSettersTest, VectorHelpersReturnCopies) {
  const Vector3 v(1, 2, 3);
  // The source is const and still reads 1 afterwards, so callers must use the returned vector to
  // see the change.
  const Vector3 changed = Ext::SetX(v, 9);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(changed.x, 9.0f);
  // Chained calls build on each other: y becomes 8 first and must survive the later change of z to
  // 7.
  EXPECT_EQ(Ext::SetZ(Ext::SetY(v, 8), 7).y, 8.0f);
  EXPECT_EQ(Ext::SetY(Vector2(1, 2), 5).y, 5.0f);
  EXPECT_EQ(Ext::SetX(Vector2(1, 2), 5).x, 5.0f);
}

TEST_F(TransformSettersTest, AnchoredPositionSetters) {
  auto go = CreateObject("panel");
  auto rect = go->AddComponent<QuarnEngine::RectTransform>();
  Ext::SetAnchoredPosition(rect, Vector2(3, 4));
  // Only x is replaced: (3, 4) becomes (7, 4).
  Ext::SetAnchoredPositionX(rect, 7);
  EXPECT_EQ(rect->anchoredPosition().x, 7.0f);
  EXPECT_EQ(rect->anchoredPosition().y, 4.0f);
  Ext::SetAnchoredPosition3D(rect, Vector3(1, 2, 3));
  // Only z is replaced, so (1, 2, 3) becomes (1, 2, 9).
  Ext::SetAnchoredPosition3DZ(rect, 9);
  ExpectNear(rect->anchoredPosition3D(), Vector3(1, 2, 9), "anchored 3D");
}
