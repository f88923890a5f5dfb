// Tests of the transform helpers: path look-ups, axis setters, scale forms, parenting that keeps
// the world position, sibling order, child destruction and iteration.
#include "kits/extension/Extension.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"

using Brace::Extension::Extension;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {

class ExtensionTest : public QuarnEngine::Testing::EngineTest {};

// Compares each axis with a tolerance, because converting between world and local space in float
// arithmetic need not give exact values.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(ExtensionTest, LookUpsByPathSearchBelowTheReceiver) {
  auto root = CreateObject("Root");
  auto level = CreateObject("Level", root);
  auto marker = CreateObject("Marker_Finish", level);
  auto plane = CreateObject("Marker_FinishPlane", marker);
  auto image = plane->AddComponent<QuarnEngine::UI::Image>();
  auto rootTransform = root->transform();

  // Without a path the look-up returns the receiver's own object, here reached from its transform.
  EXPECT_EQ(Extension::Q(rootTransform), root);
  // The path starts at the receiver's children, so "Root" is not part of it, and each slash goes
  // down one level.
  EXPECT_EQ(Extension::Q(root, "Level/Marker_Finish"), marker);
  EXPECT_EQ(
      Extension::Q<QuarnEngine::UI::Image>(rootTransform, "Level/Marker_Finish/Marker_FinishPlane"),
      image);
  EXPECT_EQ(Extension::Q<QuarnEngine::UI::Image>(image), image);      // empty path: own component
  EXPECT_FALSE(Extension::Q<QuarnEngine::UI::Image>(root, "Level"));  // object has none
  EXPECT_FALSE(Extension::Q(level->transform(), "Level"));            // only below the receiver
  // A failed look-up gives an empty reference instead of throwing.
  EXPECT_FALSE(Extension::Q(root, "Nope"));
}

TEST_F(ExtensionTest, SettersChangeOnlyWhatTheyName) {
  auto parent = CreateObject("Parent");
  // The parent's offset makes world and local x differ, so a setter that wrote to the wrong space
  // would show up.
  parent->transform()->SetPosition({10, 0, 0});
  auto child = CreateObject("Child", parent)->transform();
  Extension::Position(child, 1, 2, 3);
  // Replaces x alone: world (1, 2, 3) becomes (5, 2, 3).
  Extension::X(child, 5);
  ExpectNear(Extension::Position(child), {5, 2, 3});
  Extension::LocalY(child, 7);
  // Local x is the world 5 minus the parent's 10. The parent's y is 0, so the local y of 7 is also
  // the world y checked next.
  ExpectNear(Extension::LocalPosition(child), {-5, 7, 3});
  EXPECT_FLOAT_EQ(Extension::Y(child), 7);
  // A single number sets all three axes, while Sacle below takes one factor per axis.
  Extension::Scale(child, 2);
  ExpectNear(Extension::Scale(child), {2, 2, 2});
  Extension::Sacle(child, {1, 2, 3});
  ExpectNear(Extension::Scale(child), {1, 2, 3});
}

TEST_F(ExtensionTest, ParentKeepsTheWorldPositionAndSiblingsReorder) {
  auto a = CreateObject("A");
  auto b = CreateObject("B");
  a->transform()->SetPosition({1, 1, 1});
  b->transform()->SetPosition({4, 0, 0});
  auto c1 = CreateObject("c1", b);
  auto c2 = CreateObject("c2", b);
  // To stay at world (1, 1, 1) under a parent at (4, 0, 0), A's local position has to become (-3,
  // 1, 1).
  Extension::Parent(a->transform(), b->transform());
  ExpectNear(Extension::Position(a), {1, 1, 1});
  EXPECT_EQ(Extension::Parent(a), b->transform());
  Extension::FirstSibling(a);
  // With A first the order is A, c1, c2. Moving c1 to index 2 shifts c2 down to 1, giving A, c2,
  // c1.
  Extension::SiblingIndex(c1, 2);
  const auto children = Extension::AllChilds(b->transform());
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0], a->transform());
  EXPECT_EQ(children[1], c2->transform());
  EXPECT_EQ(children[2], c1->transform());
  // The result leaves out the receiver itself, so a transform without children gives an empty
  // list.
  EXPECT_TRUE(Extension::AllChilds(c1->transform()).empty());
}

TEST_F(ExtensionTest, DestroyAllChildrenAtTheEndOfTheFrameAndTraverse) {
  auto root = CreateObject("Root");
  for (const char* name : {"a", "b", "c"}) CreateObject(name, root);
  std::vector<int> visited;
  // The callback receives the child's index along with its transform; the indexes start at 0 and
  // follow sibling order.
  Extension::TraverseChild(root->transform(), [&](int i, Ref<Transform> t) {
    visited.push_back(i);
    (void)t;
  });
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
  Extension::DestroyAllChildren(root->transform());
  EXPECT_EQ(root->transform()->childCount(), 3);  // still counted until the frame ends
  // Destruction is deferred, so code that needs the children gone must wait for the frame to end.
  StepFrame();
  EXPECT_EQ(root->transform()->childCount(), 0);
  visited.clear();
  // With no children left the callback is never called.
  Extension::TraverseChild(root->transform(), [&](int i, Ref<Transform>) { visited.push_back(i); });
  EXPECT_TRUE(visited.empty());
}

}  // namespace
