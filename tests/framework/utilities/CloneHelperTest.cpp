// Tests of the deep copy: values copied, nested objects recreated, engine objects and chosen
// types shared, dictionaries and non-serialized fields left at the copy's own, and cycles through
// fields and through list elements ended.
#include "framework/utilities/CloneHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;

namespace CloneTest {
enum class Kind { A, B };
struct Point {
  SYSTEM_TYPE(Point, "CloneTest.Point", .Field("x", &Point::x))
  int32_t x = 0;
};
class Node {
  SYSTEM_TYPE(Node, "CloneTest.Node",
              .Field("id", &Node::id)
                  .Field("name", &Node::name)
                  .Field("kind", &Node::kind)
                  .Field("child", &Node::child)
                  .Field("parent", &Node::parent)
                  .Field("children", &Node::children)
                  .Field("points", &Node::points)
                  .Field("origin", &Node::origin)
                  .Field("table", &Node::table)
                  .Field("cache", &Node::cache, NonSerializedAttribute())
                  .Field("stamp", &Node::stamp, NonSerializedAttribute())
                  .Field("owner", &Node::owner))
 public:
  int32_t id = 0;
  std::string name;
  Kind kind = Kind::A;
  std::shared_ptr<Node> child;
  std::shared_ptr<Node> parent;
  std::vector<std::shared_ptr<Node>> children;
  std::vector<Point> points;
  Point origin;
  std::map<std::string, int32_t> table{{"made", 1}};
  std::shared_ptr<Node> cache;
  int32_t stamp = 0;
  QuarnEngine::Ref<QuarnEngine::GameObject> owner;
};
}  // namespace CloneTest

using CloneTest::Node;

namespace {

class CloneHelperTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CloneHelper::Register<Node>();
    CloneHelper::Register<CloneTest::Point>();
  }
};

TEST_F(CloneHelperTest, DeepCopyRecreatesNestedObjectsAndSharesEngineObjects) {
  auto source = std::make_shared<Node>();
  source->id = 7;
  source->name = "root";
  source->kind = CloneTest::Kind::B;
  source->owner = CreateObject("owner");
  source->child = std::make_shared<Node>();
  source->child->id = 8;
  source->points = {{1}, {2}};
  source->origin.x = 5;
  source->table = {{"source", 2}};
  source->cache = std::make_shared<Node>();
  source->stamp = 3;
  source->children = {std::make_shared<Node>(), nullptr, std::make_shared<Node>()};

  auto copy = CloneHelper::DeepCopy(source);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->id, 7);
  EXPECT_EQ(copy->name, "root");
  EXPECT_EQ(copy->kind, CloneTest::Kind::B);
  EXPECT_EQ(copy->owner, source->owner);  // engine objects are shared
  ASSERT_TRUE(copy->child);
  EXPECT_NE(copy->child, source->child);
  EXPECT_EQ(copy->child->id, 8);
  copy->child->id = 9;
  EXPECT_EQ(source->child->id, 8);
  EXPECT_EQ(copy->points.size(), 2u);
  EXPECT_EQ(copy->points[1].x, 2);
  EXPECT_EQ(copy->origin.x, 5);
  EXPECT_EQ(copy->table,
            (std::map<std::string, int32_t>{{"made", 1}}));  // dictionaries are not copied
  EXPECT_FALSE(copy->cache);                                 // not serialized
  EXPECT_EQ(copy->stamp, 3);  // the mark keeps nested objects only; a scalar is copied
  ASSERT_EQ(copy->children.size(), 3u);
  EXPECT_TRUE(copy->children[0] && copy->children[0] != source->children[0]);
  EXPECT_FALSE(copy->children[1]);

  auto shallow = CloneHelper::Copy(*source);
  EXPECT_EQ(shallow->child, source->child);
  EXPECT_THROW(CloneHelper::DeepCopy(std::shared_ptr<Node>()), System::NullReferenceException);
}

TEST_F(CloneHelperTest, AnObjectMetAgainWithoutACycleIsCopiedEachTime) {
  auto leaf = std::make_shared<Node>();
  leaf->id = 5;
  leaf->name = "leaf";
  auto holder = std::make_shared<Node>();
  holder->child = leaf;
  holder->children = {leaf, leaf};
  auto copy = CloneHelper::DeepCopy(holder);
  ASSERT_TRUE(copy->child);
  ASSERT_EQ(copy->children.size(), 2u);
  for (const auto& slot : {copy->child, copy->children[0], copy->children[1]}) {
    ASSERT_TRUE(slot);
    EXPECT_NE(slot, leaf);
    EXPECT_EQ(slot->id, 5);
    EXPECT_EQ(slot->name, "leaf");
  }
  EXPECT_NE(copy->children[0], copy->children[1]);
}

TEST_F(CloneHelperTest, CyclesThroughFieldsAndListsEnd) {
  auto root = std::make_shared<Node>();
  root->child = std::make_shared<Node>();
  root->child->parent = root;      // back through a field
  root->child->children = {root};  // back through a list element
  root->children = {root, root->child};
  auto copy = CloneHelper::DeepCopy(root);
  ASSERT_TRUE(copy->child);
  EXPECT_FALSE(copy->child->parent);  // the constructor's value, not a loop
  ASSERT_EQ(copy->child->children.size(), 1u);
  EXPECT_FALSE(copy->child->children[0]);
  ASSERT_EQ(copy->children.size(), 2u);
  EXPECT_FALSE(copy->children[0]);
  ASSERT_TRUE(copy->children[1]);  // met again, but not an ancestor: copied again
  EXPECT_NE(copy->children[1], copy->child);
  EXPECT_FALSE(copy->children[1]->parent);
  // Breaking the cycles by hand leaves no reference loop behind.
  root->child->parent.reset();
  root->child->children.clear();
  root->children.clear();

  auto shared = std::make_shared<Node>();
  shared->child = std::make_shared<Node>();
  auto kept = CloneHelper::DeepCopy(shared, {&System::TypeOf<Node>()});
  EXPECT_EQ(kept->child, shared->child);  // a listed type is taken over by reference
}

}  // namespace
