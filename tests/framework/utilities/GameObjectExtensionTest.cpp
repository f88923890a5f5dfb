// Tests of the scene-object helpers: search by name (table), get-or-add, visibility and child
// loops, destruction guards, hand-back to the pooled object loader (default and installed),
// properties and chaining.
#include "framework/utilities/GameObjectExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/testing/EngineFixture.h"
#include "framework/utilities/BundleSeam.h"

using namespace TansyFrameWork;
namespace Ext = TansyFrameWork::GameObjectExtension;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::Transform;

namespace {

// Exercises the scene-object helpers on a small tree rebuilt for each test, in which two objects
// share a name and one branch is inactive. Most helpers take either an object or one of its
// components and return what they were given, so calls can be chained. Destruction takes effect at
// the end of a frame, so tests step a frame before they look at handles or child counts. The
// hand-back test swaps a static loader in and must take it out again.
class Tagged : public QuarnEngine::MonoBehaviour {};

class GameObjectExtensionTest : public QuarnEngine::Testing::EngineTest {
 public:
  // root
  // ├── a
  // │   └── shared        (no Tagged)
  // ├── hidden (inactive)
  // │   └── deep          (Tagged)
  // └── shared            (Tagged)
  void SetUp() override {
    EngineTest::SetUp();
    root = CreateObject("root");
    a = CreateObject("a", root);
    firstShared = CreateObject("shared", a);
    hidden = CreateObject("hidden", root);
    deep = CreateObject("deep", hidden);
    deep->AddComponent<Tagged>();
    // Only this object's own flag is cleared. The child "deep" is inactive through its parent
    // alone, which is what the inactive flag of the searches is tested on.
    hidden->SetActive(false);
    secondShared = CreateObject("shared", root);
    secondShared->AddComponent<Tagged>();
  }

  Ref<GameObject> root, a, firstShared, hidden, deep, secondShared;
};

// Replaces the pooled loader and writes down the name of each object handed to it, in order of
// arrival.
class RecordingLoader : public KilnABManager::Seam::IGameObjectLoader {
 public:
  void UnLoad(const Ref<GameObject>& obj) override {
    names.push_back(obj->name());
    // The object is hidden but neither destroyed nor detached, so it stays a child of its parent
    // and can be handed over again by a later call.
    obj->SetActive(false);
  }
  std::vector<std::string> names;
};

}  // namespace

TEST_F(GameObjectExtensionTest, FindIsSelfFirstDepthFirstWithTheInactiveFlag) {
  struct Case {
    const char* name;
    bool includeInactive;
    Ref<GameObject> GameObjectExtensionTest::*expected;  // null member: nothing found
  };
  // "shared" yields the one below "a", because that branch is walked to its end before root's own
  // child "shared" is reached. "deep" is found only with the flag set, since its parent is
  // inactive, and "Shared" shows that case matters.
  const Case cases[] = {
      {"root", false, &GameObjectExtensionTest::root},
      {"shared", false, &GameObjectExtensionTest::firstShared},
      {"deep", false, nullptr},
      {"deep", true, &GameObjectExtensionTest::deep},
      {"hidden", true, &GameObjectExtensionTest::hidden},
      {"Shared", false, nullptr},
      {"missing", true, nullptr},
  };
  for (const auto& c : cases) {
    Ref<Transform> found = Ext::Find(root, c.name, c.includeInactive);
    if (c.expected == nullptr) {
      EXPECT_FALSE(found) << c.name;
    } else {
      // The table holds member pointers, so each expected object is looked up in the fixture of
      // the running test.
      EXPECT_EQ(found, (this->*c.expected)->transform())
          << c.name << " inactive=" << c.includeInactive;
    }
  }
  // The component form searches from the component's object.
  EXPECT_EQ(Ext::Find(a->transform(), "shared"), firstShared->transform());
}

TEST_F(GameObjectExtensionTest, FindOfTStopsAtTheFirstNameMatch) {
  EXPECT_FALSE(Ext::Find<Tagged>(root, "shared"));  // the first "shared" has no Tagged
  EXPECT_EQ(Ext::Find<Tagged>(root, "deep", true), deep->GetComponent<Tagged>());
  EXPECT_EQ(Ext::Find<Transform>(root->transform(), "root"), root->transform());

  // The component goes onto the first object with the name, even though a later "shared" already
  // has one. This matches the plain search, which does not look past the first hit either.
  Ref<Tagged> added = Ext::FindOrAdd<Tagged>(root, "shared");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->gameObject(), firstShared);
  EXPECT_EQ(Ext::FindOrAdd<Tagged>(root, "shared"), added);  // no second one
  // With no object of that name there is nothing to add to, so the answer is null.
  EXPECT_FALSE(Ext::FindOrAdd<Tagged>(root, "missing"));

  // An object already has its Transform, so the existing one is returned and the log line is the
  // only trace of the request.
  EXPECT_EQ(Ext::FindOrAdd<Transform>(root, "a"), a->transform());
  ExpectLog("Transform is held by default and does not trigger additions");
}

TEST_F(GameObjectExtensionTest, GetOrAddComponentAddsOnlyWhenMissing) {
  auto first = Ext::GetOrAddComponent<Tagged>(a);
  // Asking through the Transform reaches the same object, so the component added a line earlier is
  // found and the count below stays at one.
  EXPECT_EQ(Ext::GetOrAddComponent<Tagged>(a->transform()), first);
  EXPECT_EQ(a->GetComponents<Tagged>().size(), 1u);
}

TEST_F(GameObjectExtensionTest, RootObjectLookUps) {
  auto scene = root->scene();
  // A second root with the same name separates the two look-ups: the single form answers with the
  // earlier root, the list form with both in scene order.
  auto twin = CreateObject("root");
  EXPECT_EQ(Ext::FindRootGameObject(scene, "root"), root);
  EXPECT_FALSE(Ext::FindRootGameObject(scene, "a"));  // not a root
  EXPECT_EQ(Ext::FindRootGameObjects(scene, "root"), (std::vector<Ref<GameObject>>{root, twin}));
  EXPECT_TRUE(Ext::FindRootGameObjects(scene, "nothing").empty());
}

TEST_F(GameObjectExtensionTest, VisibilityAndChildLoopsTouchDirectChildrenOnly) {
  Ext::ChildShow(root);
  EXPECT_TRUE(hidden->activeSelf());
  // Hiding clears the flag of each direct child. "firstShared" keeps its own flag but sits below
  // the hidden "a", so ActiveInHierarchy is false for it while Active, which reads the own flag,
  // is true.
  Ext::ChildHide(root->transform());
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(secondShared->activeSelf());
  EXPECT_TRUE(firstShared->activeSelf());  // grandchildren unchanged
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FALSE(Ext::ActiveInHierarchy(firstShared));
  EXPECT_TRUE(Ext::Active(firstShared));

  Ext::ChildShow(deep);  // no children: nothing changes
  // Given a component, Hide switches off the object that carries it and returns the component
  // itself, not the object.
  auto tagged = Ext::Hide(deep->GetComponent<Tagged>());
  EXPECT_FALSE(deep->activeSelf());
  EXPECT_EQ(tagged, deep->GetComponent<Tagged>());
  std::vector<Ref<GameObject>> list{a, secondShared};
  Ext::Show(list);
  EXPECT_TRUE(a->activeSelf() && secondShared->activeSelf());
  EXPECT_FALSE(Ext::ShowOrHide(a, false)->activeSelf());
}

TEST_F(GameObjectExtensionTest, DestroyChildrenAtTheEndOfTheFrame) {
  // The condition rejects every child. The frame step is needed before counting, because a wrongly
  // requested destruction would not show in the count until then.
  Ext::DestroyChildrenWithCondition(
      root, System::Func<bool, Ref<Transform>>([](Ref<Transform>) { return false; }));
  StepFrame();
  EXPECT_EQ(root->transform()->childCount(), 3);

  // Records which children the condition is asked about: direct children in sibling order, the
  // inactive one included, and no grandchildren.
  std::vector<std::string> asked;
  Ext::DestroyChildrenWithCondition(root,
                                    System::Func<bool, Ref<Transform>>([&](Ref<Transform> child) {
                                      asked.push_back(child->gameObject()->name());
                                      return child->gameObject()->name() == "a";
                                    }));
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "hidden", "shared"}));
  EXPECT_FALSE(Ext::IsDestroy(a));  // still there until the end of the frame
  StepFrame();
  EXPECT_TRUE(Ext::IsDestroy(a));

  // "hidden" and "shared" are left at this point, so the count of 0 also shows that inactive
  // children are destroyed.
  Ext::DestroyChildren(root);
  StepFrame();
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_TRUE(Ext::IsDestroy(Ref<GameObject>()));
}

TEST_F(GameObjectExtensionTest, DestroyAnswersTrueAndDestroysLater) {
  EXPECT_TRUE(Ext::Destroy(a));
  // The whole object goes, not just the component, which is why the handle "secondShared" is
  // tested after the frame.
  EXPECT_TRUE(Ext::DestroyGameObject(secondShared->GetComponent<Tagged>()));
  StepFrame();
  // Handles to a destroyed object test false once the frame has ended, although the variables were
  // never cleared.
  EXPECT_FALSE(a);
  EXPECT_FALSE(secondShared);
  EXPECT_TRUE(Ext::Destroy(Ref<GameObject>()));         // the engine ignores a null object
  EXPECT_FALSE(Ext::DestroyGameObject(Ref<Tagged>()));  // an empty handle raises: answered false
}

TEST_F(GameObjectExtensionTest, UnLoadWithoutAPoolDestroysAndWithALoaderHandsOver) {
  // No loader is installed yet, so the object is destroyed at the end of the frame, and the call
  // still returns it.
  EXPECT_EQ(Ext::UnLoad(a), a);
  StepFrame();
  EXPECT_FALSE(a);
  EXPECT_FALSE(Ext::UnLoad(a));  // gone: null, nothing handed over

  auto loader = std::make_shared<RecordingLoader>();
  KilnABManager::Seam::GameObjectLoader::SetImplementation(loader);
  // Only one "shared" is recorded: the other was a child of "a" and was destroyed with it.
  Ext::UnLoadChildrenWithCondition(
      root, System::Func<bool, Ref<Transform>>(
                [](Ref<Transform> child) { return child->gameObject()->name() == "shared"; }));
  Ext::UnLoad(deep->GetComponent<Tagged>());
  EXPECT_EQ(loader->names, (std::vector<std::string>{"shared", "deep"}));
  // Root has two children left, "hidden" and "shared", and both are handed over. With the two
  // names already recorded that makes 4, "shared" being counted a second time because the loader
  // only hid it.
  Ext::UnLoadChildren(root);
  EXPECT_EQ(loader->names.size(), 4u);
  // The loader is static state. Without this reset, later tests would hand objects to it instead
  // of destroying them.
  KilnABManager::Seam::GameObjectLoader::SetImplementation(nullptr);
}

TEST_F(GameObjectExtensionTest, PropertiesAndChaining) {
  // The name must be registered first, so that the text "Pickups" can be resolved to layer 10.
  QuarnEngine::Layers::SetLayerName(10, "Pickups");
  EXPECT_EQ(Ext::Layer(Ext::Tag(a, "Player"), "Pickups")->layer(), 10);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(firstShared->layer(), 0);  // the object alone
  EXPECT_EQ(Ext::SetName(a, "renamed")->name(), "renamed");
  EXPECT_FALSE(Ext::IsSceneObj(secondShared->GetComponent<Tagged>()));
  auto prefab = GameObject::CreateAsset("template");
  EXPECT_TRUE(Ext::IsSceneObj(prefab->AddComponent<Tagged>()));

  int seen = 0;
  // Core passes the value to the callback and returns the same value. An empty callback is
  // skipped, so the second call returns 6 without raising.
  EXPECT_EQ(Ext::Core(5, System::Action<int>([&](int v) { seen = v; })), 5);
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(Ext::Core(6, System::Action<int>()), 6);
}

TEST_F(GameObjectExtensionTest, InstantiateForms) {
  // The copy has no parent although the original sits below root; a parent is set only when one is
  // passed.
  auto copy = Ext::Instantiate(a);
  EXPECT_EQ(copy->name(), "a(Clone)");
  EXPECT_FALSE(copy->transform()->parent());
  auto under = Ext::Instantiate(a, secondShared->transform());
  EXPECT_EQ(under->transform()->parent(), secondShared->transform());
  // The parentless copy is used here. Its scene name shows that it was moved out of the scene it
  // was created in.
  auto kept = Ext::DonDestroyOnLoad(copy);
  EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
}
