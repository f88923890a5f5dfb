// Memory of destroyed objects: the engine owns scene objects and handles only watch them, so
// components that refer to each other (or to their own object) are freed once they are destroyed
// and the frame has ended, without listing their fields anywhere; a handle kept across that reads
// null and raises on use. Templates (shared by their handles) go with the engine reset.
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "CoreTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;

// Holds handles to another component and to its own object, and lists none of them.
class Linked : public MonoBehaviour {
 public:
  Ref<Linked> other;
  Ref<GameObject> owner;
  std::function<void(Linked&)> onUpdate;
  bool touchedAfterDestroy = false;

  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
};

// Links a and b both ways; each also holds its own object.
void Link(const Ref<Linked>& a, const Ref<Linked>& b) {
  a->other = b;
  b->other = a;
  a->owner = a->gameObject();
  b->owner = b->gameObject();
}

class ObjectMemoryTest : public EngineTest {};

TEST_F(ObjectMemoryTest, MutuallyReferencingComponentsAreFreedAfterTheFrame) {
  struct Case {
    const char* name;
    bool oneObject;  // both components on one object
    bool childOfA;   // B's object is a child of A's
    void (*destroy)(const Ref<Linked>& a, const Ref<Linked>& b);
  };
  const Case cases[] = {
      {"Destroy of both objects", false, false,
       [](const Ref<Linked>& a, const Ref<Linked>& b) {
         Object::Destroy(a->gameObject());
         Object::Destroy(b->gameObject());
       }},
      {"DestroyImmediate of both objects", false, false,
       [](const Ref<Linked>& a, const Ref<Linked>& b) {
         Object::DestroyImmediate(a->gameObject());
         Object::DestroyImmediate(b->gameObject());
       }},
      {"Destroy of the components, then of the objects", false, false,
       [](const Ref<Linked>& a, const Ref<Linked>& b) {
         auto goA = a->gameObject();
         auto goB = b->gameObject();
         Object::Destroy(a);
         Object::Destroy(b);
         Object::Destroy(goA);
         Object::Destroy(goB);
       }},
      {"a parent taking its child along", false, true,
       [](const Ref<Linked>& a, const Ref<Linked>&) { Object::Destroy(a->gameObject()); }},
      {"both components on one object", true, false,
       [](const Ref<Linked>& a, const Ref<Linked>&) { Object::Destroy(a->gameObject()); }},
      {"both components on one object, destroyed alone", true, false,
       [](const Ref<Linked>& a, const Ref<Linked>& b) {
         Object::Destroy(a);
         Object::Destroy(b);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t baseline = Object::LiveSceneObjectCount();
    auto goA = GameObject::Create("A");
    auto goB = c.oneObject ? goA : GameObject::Create("B");
    if (c.childOfA) goB->transform()->SetParent(goA->transform());
    auto a = goA->AddComponent<Linked>();
    auto b = goB->AddComponent<Linked>();
    Link(a, b);
    StepFrame();
    EXPECT_TRUE(a && b) << "live objects stay";
    c.destroy(a, b);
    StepFrame();
    EXPECT_TRUE(a.IsEmpty() && b.IsEmpty())
        << "destroyed objects that referred to each other were kept alive";
    const bool componentsOnly =
        c.oneObject && std::string(c.name).find("alone") != std::string::npos;
    EXPECT_EQ(goA.IsEmpty(), !componentsOnly);
    if (componentsOnly) {
      EXPECT_EQ(Object::LiveSceneObjectCount(), baseline + 2) << "the object and its Transform";
      Object::Destroy(goA);
      StepFrame();
    }
    EXPECT_EQ(Object::LiveSceneObjectCount(), baseline);
  }
}

TEST_F(ObjectMemoryTest, AHandleKeptAcrossTheDestroyReadsNullAndRaisesOnUse) {
  auto go = GameObject::Create("A");
  Ref<Linked> kept = go->AddComponent<Linked>();
  Ref<Component> asComponent = kept;
  const Ref<Linked> copy = kept;
  std::unordered_set<Ref<Component>> set{asComponent};
  Object::Destroy(go);
  StepFrame();

  EXPECT_FALSE(kept);
  EXPECT_TRUE(kept == nullptr);
  EXPECT_TRUE(kept.IsEmpty());
  EXPECT_EQ(kept.Get(), nullptr);
  EXPECT_FALSE(kept.Shared());
  EXPECT_THROW((void)kept->other, System::NullReferenceException);
  EXPECT_THROW((void)*kept, System::NullReferenceException);
  EXPECT_THROW((void)asComponent->gameObject(), System::NullReferenceException);
  EXPECT_TRUE(RefCast<Linked>(asComponent).IsEmpty());
  EXPECT_TRUE(kept == copy) << "identity survives the destruction";
  EXPECT_EQ(set.count(asComponent), 1u) << "and so does the hash";
  EXPECT_FALSE(kept == Ref<Linked>()) << "a freed handle is not an empty one";

  // New objects take the freed slots (and often the freed memory): the old handle stays dead.
  std::vector<Ref<Linked>> fresh;
  for (int i = 0; i < 8; ++i) fresh.push_back(GameObject::Create("N")->AddComponent<Linked>());
  EXPECT_TRUE(kept.IsEmpty());
  for (const auto& f : fresh) {
    EXPECT_FALSE(f == kept);
    EXPECT_EQ(set.count(f), 0u);
  }
}

TEST_F(ObjectMemoryTest, ReferencesStayReadableUntilTheFrameEnds) {
  // Another object's OnDestroy later in the same pass may still read the fields.
  auto a = GameObject::Create("A")->AddComponent<Linked>();
  auto b = GameObject::Create("B")->AddComponent<Linked>();
  Link(a, b);
  Object::DestroyImmediate(a->gameObject());
  EXPECT_TRUE(a == nullptr);
  EXPECT_FALSE(a.IsEmpty()) << "held until the end of the frame";
  EXPECT_TRUE(a->other) << "the other component is alive";
  EXPECT_TRUE(b->other == nullptr) << "destroyed means null for the live side";
  StepFrame();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(b->other.IsEmpty()) << "the live side's handle reads the freed object as gone";
  EXPECT_TRUE(b->owner) << "and keeps its other handles";
}

TEST_F(ObjectMemoryTest, AnObjectMayDestroyItselfInsideItsOwnUpdate) {
  struct Case {
    const char* name;
    bool wholeObject;
  };
  for (const Case& c : {Case{"the object", true}, Case{"the component", false}}) {
    SCOPED_TRACE(c.name);
    auto go = GameObject::Create("Self");
    auto linked = go->AddComponent<Linked>();
    linked->owner = go;
    bool touched = false;
    linked->onUpdate = [whole = c.wholeObject, &touched](Linked& self) {
      if (whole)
        Object::DestroyImmediate(self.gameObject());
      else
        Object::DestroyImmediate(RefOf(&self));
      // The memory stays until the frame ends: the behaviour may still touch itself.
      self.touchedAfterDestroy = self.IsDestroyed();
      touched = self.touchedAfterDestroy;
    };
    StepFrame();
    EXPECT_TRUE(touched);
    EXPECT_TRUE(linked.IsEmpty());
    EXPECT_EQ(go.IsEmpty(), c.wholeObject);
  }
}

TEST_F(ObjectMemoryTest, AnUnloadedSceneOfCrossReferencingObjectsIsFreed) {
  const size_t baseline = Object::LiveSceneObjectCount();
  Scene crowd = SceneManager::CreateScene("Crowd");
  ASSERT_TRUE(SceneManager::SetActiveScene(crowd));
  constexpr int kObjects = 1000;
  std::vector<Ref<Linked>> all;
  for (int i = 0; i < kObjects; ++i) {
    // Every fifth object is a child of the one before, so trees are torn down too.
    Ref<GameObject> parent = i % 5 == 4 ? all.back()->gameObject() : Ref<GameObject>();
    auto go = CreateObject("O" + std::to_string(i), parent);
    all.push_back(go->AddComponent<Linked>());
    all.back()->owner = go;
  }
  for (int i = 0; i < kObjects; ++i) {
    all[i]->other = all[(i * 7 + 3) % kObjects];  // many to one, cycles of every length
    if (i % 3 == 0) all[i]->gameObject()->AddComponent<Linked>()->other = all[i];
  }
  StepFrame();
  EXPECT_GT(Object::LiveSceneObjectCount(), baseline + 3 * kObjects);
  SceneManager::UnloadSceneAsync(crowd);
  StepFrames(2);
  EXPECT_FALSE(crowd.IsValid());
  EXPECT_EQ(Object::LiveSceneObjectCount(), baseline);
  for (const auto& l : all) EXPECT_TRUE(l.IsEmpty());
}

// Templates are shared by their handles: watch them through shared pointers.
struct Watch {
  std::weak_ptr<Object> a, b, objectA, objectB;
  bool AllExpired() const {
    return a.expired() && b.expired() && objectA.expired() && objectB.expired();
  }
};

Watch MakeTemplatePair(Ref<GameObject> goA, Ref<GameObject> goB) {
  auto la = goA->AddComponent<Linked>();
  auto lb = goB->AddComponent<Linked>();
  Link(la, lb);
  return Watch{la.Shared(), lb.Shared(), goA.Shared(), goB.Shared()};
}

TEST_F(ObjectMemoryTest, TemplatesWithInnerReferencesAreFreed) {
  Watch destroyed = MakeTemplatePair(GameObject::CreateAsset("A"), GameObject::CreateAsset("B"));
  Object::DestroyImmediate(Ref<Object>(destroyed.objectA.lock()));
  Object::DestroyImmediate(Ref<Object>(destroyed.objectB.lock()));
  StepFrame();
  EXPECT_TRUE(destroyed.AllExpired()) << "a destroyed template frees its components";

  auto root = GameObject::CreateAsset("Root");
  auto child = GameObject::CreateAsset("Child");
  child->transform()->SetParent(root->transform());
  Watch kept = MakeTemplatePair(std::move(root), std::move(child));
  Engine::Reset();
  EXPECT_TRUE(kept.AllExpired()) << "the engine reset destroys templates nobody destroyed";
}

}  // namespace
}  // namespace CoreTests
