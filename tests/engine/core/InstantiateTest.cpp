// Instantiate: hierarchy copies with every component (copy constructors), remapped internal
// references, naming, placement forms, lifecycle of the copy; data objects through CloneObject.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;

// Compares each axis within 1e-4, since positions and scales that pass through parent transforms
// pick up float rounding.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Relies on the implicit copy constructor, so a copy starts with the values of its template,
// awakes included. The tests therefore compare awakes with the template's count.
class Holder : public MonoBehaviour {
 public:
  int value = 0;
  std::string text;
  Ref<Transform> inside;    // points into the copied hierarchy
  Ref<GameObject> outside;  // points elsewhere
  Ref<Holder> sibling;      // another component of the copy
  int awakes = 0;

  void Awake() override { ++awakes; }

 protected:
  // The copied fields still point at the template's objects until this runs. outside goes through
  // the map as well, to show that a reference to something not copied stays as it is.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(inside);
    map.Remap(outside);
    map.Remap(sibling);
  }
};

class NoCopy : public MonoBehaviour {
 public:
  // Declaring the copy constructor, even as deleted, removes the implicit default one, which
  // AddComponent needs.
  NoCopy() = default;
  NoCopy(const NoCopy&) = delete;
};

class InstantiateTest : public EngineTest {};

TEST_F(InstantiateTest, CopiesComponentsAndRemapsInternalReferences) {
  auto outsider = CreateObject("Outsider");
  auto prefab = CreateObject("Ball");
  prefab->SetLayer(8);
  prefab->SetTag("Player");
  auto child = CreateObject("Mesh", prefab);
  // Switched off before its Holder is added, so neither that Holder nor its copy gets an Awake.
  child->SetActive(false);
  auto h = prefab->AddComponent<Holder>();
  h->value = 42;
  h->text = "hello";
  h->inside = child->transform();
  h->outside = outsider;
  auto h2 = child->AddComponent<Holder>();
  // Points from the root to a component on the child, so remapping has to work across the objects
  // of the hierarchy, not just within one.
  h->sibling = h2;

  auto copy = Object::Instantiate(prefab);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Ball(Clone)");
  EXPECT_EQ(copy->layer(), 8);
  EXPECT_EQ(copy->tag(), "Player");
  EXPECT_NE(copy->GetInstanceID(), prefab->GetInstanceID());
  auto ch = copy->GetComponent<Holder>();
  ASSERT_TRUE(ch);
  EXPECT_NE(ch, h);
  EXPECT_EQ(ch->value, 42);
  EXPECT_EQ(ch->text, "hello");
  // If the template has had one Awake, the copied count is 1 and the copy's own call makes it 2.
  EXPECT_EQ(ch->awakes, h->awakes + 1) << "fields are copied, then the copy gets its own Awake";
  auto copiedChild = copy->transform()->Find("Mesh");
  ASSERT_TRUE(copiedChild);
  EXPECT_EQ(copiedChild->name(), "Mesh") << "only the root is renamed";
  EXPECT_FALSE(copiedChild->gameObject()->activeSelf());
  EXPECT_EQ(ch->inside, copiedChild);
  EXPECT_EQ(ch->outside, outsider);
  EXPECT_EQ(ch->sibling, copiedChild->GetComponent<Holder>());
  EXPECT_EQ(ch->sibling->awakes, 0) << "inactive child: no Awake yet";
  EXPECT_EQ(h->inside, child->transform()) << "the template is unchanged";
}

TEST_F(InstantiateTest, ComponentTemplateReturnsTheCopiedComponent) {
  auto prefab = CreateObject("T");
  auto h = prefab->AddComponent<Holder>();
  // A component as template still copies its whole object, as the "(Clone)" name shows, but
  // returns the matching component of the copy.
  Ref<Holder> copy = Object::Instantiate(h);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, h);
  EXPECT_EQ(copy->gameObject()->name(), "T(Clone)");
}

TEST_F(InstantiateTest, PlacementForms) {
  auto prefab = CreateObject("P");
  prefab->transform()->SetPosition(Vector3(1, 2, 3));
  prefab->transform()->SetLocalScale(Vector3(2, 2, 2));
  auto parent = CreateObject("Parent");
  parent->transform()->SetPosition(Vector3(10, 0, 0));
  parent->transform()->SetLocalScale(Vector3(2, 2, 2));

  auto alone = Object::Instantiate(prefab);
  ExpectNear(alone->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(alone->transform()->parent(), nullptr);

  // Without the flag the template's position is read as local to the parent: 10 + 2 * 1 = 12, 2 *
  // 2 = 4 and 2 * 3 = 6 in the world.
  auto local = Object::Instantiate(prefab, parent->transform());
  EXPECT_EQ(local->transform()->parent(), parent->transform());
  ExpectNear(local->transform()->localPosition(), Vector3(1, 2, 3));
  ExpectNear(local->transform()->position(), Vector3(12, 4, 6));

  // With true the world placement is kept instead. Under a parent at x = 10 with scale 2, that
  // means a local x of (1 - 10) / 2 = -4.5 and a local scale of 1.
  auto world = Object::Instantiate(prefab, parent->transform(), true);
  ExpectNear(world->transform()->position(), Vector3(1, 2, 3));
  ExpectNear(world->transform()->lossyScale(), Vector3(2, 2, 2));

  // A quarter turn around y takes the forward axis from +z to +x.
  auto at = Object::Instantiate(prefab, Vector3(0, 5, 0), Quaternion::Euler(0, 90, 0));
  ExpectNear(at->transform()->position(), Vector3(0, 5, 0));
  ExpectNear(at->transform()->forward(), Vector3(1, 0, 0));

  // The position is a world position even with a parent given; read as local, it would end at (10,
  // 10, 0).
  auto atUnder =
      Object::Instantiate(prefab, Vector3(0, 5, 0), Quaternion::identity(), parent->transform());
  EXPECT_EQ(atUnder->transform()->parent(), parent->transform());
  ExpectNear(atUnder->transform()->position(), Vector3(0, 5, 0));
}

TEST_F(InstantiateTest, AssetTemplatesStayOutOfScenes) {
  auto asset = GameObject::CreateAsset("Prefab");
  auto h = asset->AddComponent<Holder>();
  EXPECT_EQ(h->awakes, 0) << "asset objects get no lifecycle";
  EXPECT_FALSE(asset->activeInHierarchy());
  EXPECT_FALSE(Object::FindObjectOfType<Holder>(true));
  auto copy = Object::Instantiate(asset);
  EXPECT_TRUE(copy->activeInHierarchy());
  // The asset's count of 0 is copied, so the 1 comes from the copy's own Awake: the lifecycle
  // starts with the instance.
  EXPECT_EQ(copy->GetComponent<Holder>()->awakes, 1);
  EXPECT_EQ(copy->scene(), SceneManager::GetActiveScene());
}

TEST_F(InstantiateTest, NonCopyableComponentIsSkippedWithWarning) {
  auto prefab = CreateObject("P");
  prefab->AddComponent<NoCopy>();
  auto copy = Object::Instantiate(prefab);
  // Instantiate still returns an object; the component that cannot be copied is left out.
  EXPECT_FALSE(copy->GetComponent<NoCopy>());
  ExpectLog("has no copy constructor");
}

class Plain : public MonoBehaviour {
 public:
  Ref<Transform> target;  // no RemapReferences override: a registered remapper handles it
};

TEST_F(InstantiateTest, RegisteredRemapperReachesEveryCopy) {
  static int calls = 0;
  // The remapper is not removed again, so the static initialiser registers it once per process,
  // even when the test is repeated. calls is static as well, because the lambda outlives this test
  // body.
  static bool once = [] {
    Object::AddInstantiateRemapper([](Component& copy, const CloneMap& map) {
      ++calls;
      // The remapper is handed components of other types too, so it has to pick out its own.
      if (auto* p = dynamic_cast<Plain*>(&copy)) map.Remap(p->target);
    });
    return true;
  }();
  (void)once;
  auto prefab = CreateObject("P");
  auto child = CreateObject("C", prefab);
  prefab->AddComponent<Plain>()->target = child->transform();
  // Earlier copies may have raised the counter, so just the difference is checked.
  const int before = calls;
  auto copy = Object::Instantiate(prefab);
  // Both copied objects have a transform, yet the count is expected to rise by one, for the Plain
  // component.
  EXPECT_EQ(calls, before + 1);
  EXPECT_EQ(copy->GetComponent<Plain>()->target, copy->transform()->GetChild(0));
}

TEST_F(InstantiateTest, NullTemplateThrows) {
  // go keeps its handle after the object is destroyed, and such a handle must be refused like a
  // null one.
  auto go = CreateObject("P");
  Object::DestroyImmediate(go);
  EXPECT_THROW(Object::Instantiate(go), System::ArgumentException);
}

}  // namespace
}  // namespace CoreTests
