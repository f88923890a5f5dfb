// Memory of destroyed objects: components that refer to each other (or to their own object) are
// freed once they are destroyed and the frame has ended, templates go with the engine reset, and
// an object may destroy itself from inside its own callback.
#include <gtest/gtest.h>

#include <memory>

#include "CoreTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;

// Holds handles to another component and to its own object; lists them for Instantiate.
class Linked : public MonoBehaviour {
 public:
  Ref<Linked> other;
  Ref<GameObject> owner;
  std::function<void(Linked&)> onUpdate;
  bool touchedAfterDestroy = false;

  void Update() override {
    if (onUpdate) onUpdate(*this);
  }

 protected:
  void RemapReferences(const CloneMap& map) override {
    map.Remap(other);
    map.Remap(owner);
  }
};

struct Watch {
  std::weak_ptr<Object> a, b, objectA, objectB;
  bool AllExpired() const {
    return a.expired() && b.expired() && objectA.expired() && objectB.expired();
  }
};

// Two objects whose Linked components point at each other and at their own objects; the test
// keeps only weak pointers.
Watch MakePair(Ref<GameObject> goA, Ref<GameObject> goB) {
  auto la = goA->AddComponent<Linked>();
  auto lb = goB->AddComponent<Linked>();
  la->other = lb;
  lb->other = la;
  la->owner = goA;
  lb->owner = goB;
  return Watch{la.Shared(), lb.Shared(), goA.Shared(), goB.Shared()};
}

template <class T>
Ref<T> Lock(const std::weak_ptr<Object>& weak) {
  auto shared = weak.lock();
  return shared ? RefCast<T>(Ref<Object>(shared)) : Ref<T>();
}

class ObjectMemoryTest : public EngineTest {};

TEST_F(ObjectMemoryTest, MutuallyReferencingComponentsAreFreedAfterTheFrame) {
  struct Case {
    const char* name;
    void (*destroy)(const Watch&);
  };
  const Case cases[] = {
      {"Destroy of both objects",
       [](const Watch& w) {
         Object::Destroy(Lock<GameObject>(w.objectA));
         Object::Destroy(Lock<GameObject>(w.objectB));
       }},
      {"DestroyImmediate of both objects",
       [](const Watch& w) {
         Object::DestroyImmediate(Lock<GameObject>(w.objectA));
         Object::DestroyImmediate(Lock<GameObject>(w.objectB));
       }},
      {"Destroy of the components only",
       [](const Watch& w) {
         Object::Destroy(Lock<Linked>(w.a));
         Object::Destroy(Lock<Linked>(w.b));
         Object::Destroy(Lock<GameObject>(w.objectA));
         Object::Destroy(Lock<GameObject>(w.objectB));
       }},
      {"a parent taking its child along",
       [](const Watch& w) { Object::Destroy(Lock<GameObject>(w.objectA)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    if (std::string(c.name) == "a parent taking its child along")
      b->transform()->SetParent(a->transform());
    const Watch w = MakePair(std::move(a), std::move(b));
    StepFrame();
    EXPECT_FALSE(w.a.expired()) << "live objects stay";
    c.destroy(w);
    StepFrame();
    EXPECT_TRUE(w.AllExpired()) << "destroyed objects that referred to each other were kept alive";
  }
}

TEST_F(ObjectMemoryTest, ADestroyedComponentDropsItsHandlesButALiveOneKeepsThem) {
  auto a = GameObject::Create("A");
  auto b = GameObject::Create("B");
  const Watch w = MakePair(a, b);
  Ref<Linked> la = a->GetComponent<Linked>();
  Ref<Linked> lb = b->GetComponent<Linked>();
  Object::Destroy(a);
  StepFrame();
  EXPECT_TRUE(la == nullptr);
  EXPECT_TRUE(la->other.IsEmpty()) << "the destroyed component let go of its handles";
  EXPECT_TRUE(lb->other == nullptr) << "destroyed means null for the live side";
  EXPECT_FALSE(lb->other.IsEmpty()) << "the live side keeps its handle";
  la.Reset();
  lb.Reset();
  a.Reset();
  EXPECT_FALSE(w.a.expired()) << "the live component still holds the destroyed one";
  Object::Destroy(b);
  b.Reset();
  StepFrame();
  EXPECT_TRUE(w.AllExpired());
}

TEST_F(ObjectMemoryTest, ReferencesStayReadableUntilTheFrameEnds) {
  // Another object's OnDestroy later in the same pass may still read the fields.
  auto a = GameObject::Create("A");
  auto b = GameObject::Create("B");
  MakePair(a, b);
  Ref<Linked> la = a->GetComponent<Linked>();
  Object::DestroyImmediate(a);
  EXPECT_FALSE(la->other.IsEmpty());
  EXPECT_TRUE(la->other) << "the other component is alive";
  StepFrame();
  EXPECT_TRUE(la->other.IsEmpty());
}

TEST_F(ObjectMemoryTest, AnObjectMayDestroyItselfInsideItsOwnUpdate) {
  struct Case {
    const char* name;
    bool wholeObject;
  };
  for (const Case& c : {Case{"the object", true}, Case{"the component", false}}) {
    SCOPED_TRACE(c.name);
    std::weak_ptr<Object> weak;
    {
      auto go = GameObject::Create("Self");
      auto linked = go->AddComponent<Linked>();
      linked->owner = go;
      linked->onUpdate = [whole = c.wholeObject](Linked& self) {
        if (whole)
          Object::DestroyImmediate(self.gameObject());
        else
          Object::DestroyImmediate(RefOf(&self));
        // The memory stays until the frame ends: the behaviour may still touch itself.
        self.touchedAfterDestroy = self.IsDestroyed();
      };
      weak = linked.Shared();
    }
    StepFrame();
    EXPECT_TRUE(weak.expired());
  }
}

TEST_F(ObjectMemoryTest, TemplatesWithInnerReferencesAreFreed) {
  Watch destroyed = MakePair(GameObject::CreateAsset("A"), GameObject::CreateAsset("B"));
  Object::DestroyImmediate(Lock<GameObject>(destroyed.objectA));
  Object::DestroyImmediate(Lock<GameObject>(destroyed.objectB));
  StepFrame();
  EXPECT_TRUE(destroyed.AllExpired()) << "a destroyed template frees its components";

  auto root = GameObject::CreateAsset("Root");
  auto child = GameObject::CreateAsset("Child");
  child->transform()->SetParent(root->transform());
  Watch kept = MakePair(std::move(root), std::move(child));
  Engine::Reset();
  EXPECT_TRUE(kept.AllExpired()) << "the engine reset destroys templates nobody destroyed";
}

}  // namespace
}  // namespace CoreTests
