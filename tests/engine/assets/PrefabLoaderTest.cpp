// Tests of prefab files: the template's tree, placement and fields, references inside the file,
// copies made by Instantiate (references re-pointed at the copy), and logged faults.
#include "engine/assets/PrefabLoader.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/storage/FileSystem.h"
#include "tests/engine/assets/AssetTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

// Loads prefab files and compares the resulting templates, their copies and the logged messages
// with what the files hold. A load yields a cached template outside any scene, and Instantiate
// turns it into a live object with its own inner references. Most tests read the shared fixture
// folder, while those that need special files first switch to a scratch content root and write
// them there. Faults are observed in two places: the returned or stored reference is empty, and
// the log holds a matching message.
class PrefabLoaderTest : public AssetsTest {};

// The search starts below go, so the path leaves out go's own name. When nothing is found the
// result is an empty reference, which spares callers from reaching through a missing transform.
Ref<GameObject> Child(const Ref<GameObject>& go, const char* path) {
  Ref<Transform> t = go->transform()->Find(path);
  return t ? t->gameObject() : Ref<GameObject>();
}

// Compares each axis within 1e-4, because angles that pass through a rotation and back are not
// exact.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(PrefabLoaderTest, TemplateHoldsTheFileTreeOutsideScenes) {
  Ref<GameObject> ball = PrefabLoader::Load("Ball");
  ASSERT_TRUE(ball);
  // The short name and the one with its folder lead to the same file, so both must give the same
  // object and not merely an equal tree.
  EXPECT_EQ(PrefabLoader::Load("Prefabs/Ball"), ball) << "templates are cached per file";
  EXPECT_TRUE(ball->isAsset());
  EXPECT_FALSE(ball->activeInHierarchy());
  EXPECT_FALSE(GameObject::Find("Ball")) << "a template is in no scene";

  EXPECT_EQ(ball->layer(), 8);
  EXPECT_EQ(ball->tag(), "Player");
  ExpectNear(ball->transform()->localPosition(), Vector3(1, 2, 3));
  ExpectNear(ball->transform()->localEulerAngles(), Vector3(0, 90, 0));
  ExpectNear(ball->transform()->localScale(), Vector3(2, 2, 2));
  ASSERT_EQ(ball->transform()->childCount(), 2);
  Ref<GameObject> visual = Child(ball, "Visual");
  Ref<GameObject> shadow = Child(ball, "Visual/Shadow");
  Ref<GameObject> hidden = Child(ball, "Hidden");
  ASSERT_TRUE(visual && shadow && hidden);
  ExpectNear(visual->transform()->localPosition(), Vector3(0, 0.5f, 0));
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(visual->activeSelf());

  Ref<Spinner> main = ball->GetComponent<Spinner>();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->awakeCalls, 0) << "template components get no lifecycle calls";
  EXPECT_FLOAT_EQ(main->speed, 4.5f);
  EXPECT_EQ(main->count, 7);
  EXPECT_EQ(main->label, "main");
  ExpectNear(main->axis, Vector3(0, 1, 0));
  EXPECT_FLOAT_EQ(main->tint.r, 1.0f);
  // The alpha comes from an 8-bit channel, so it is 128/255, about 0.502, and not exactly one
  // half.
  EXPECT_NEAR(main->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(main->mode, SpinMode::Fast);
  EXPECT_EQ(main->target, shadow->transform());
  Ref<Spinner> inner = visual->GetComponent<Spinner>();
  EXPECT_EQ(main->partner, inner);
  EXPECT_EQ(inner->partner, main) << "a reference may point up the tree";
  EXPECT_FALSE(inner->enabled());
  // The last entry is empty but still holds its place, so the list has three items and the
  // positions of the others do not shift.
  ASSERT_EQ(main->items.size(), 3u);
  EXPECT_EQ(main->items[0], visual);
  EXPECT_EQ(main->items[1], hidden);
  EXPECT_TRUE(main->items[2].IsEmpty());
  ExpectNoErrors();
}

TEST_F(PrefabLoaderTest, InstantiateCopiesTheTreeAndRepointsInnerReferences) {
  Ref<GameObject> ball = PrefabLoader::Load("Ball");
  Ref<GameObject> copy = Object::Instantiate(ball);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Ball(Clone)");
  EXPECT_FALSE(copy->isAsset());
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(GameObject::Find("Ball(Clone)"), copy);

  Ref<Spinner> main = copy->GetComponent<Spinner>();
  Ref<Spinner> inner = Child(copy, "Visual")->GetComponent<Spinner>();
  EXPECT_EQ(main->awakeCalls, 1);
  EXPECT_TRUE(main->targetSetAtAwake && main->partnerSetAtAwake)
      << "references are set before Awake";
  // Compared with the copy's own child. A reference that still pointed into the template would
  // have the right name but be a different object.
  EXPECT_EQ(main->target, Child(copy, "Visual/Shadow")->transform());
  EXPECT_EQ(main->partner, inner);
  EXPECT_EQ(inner->partner, main);
  EXPECT_EQ(main->items[0], Child(copy, "Visual"));
  EXPECT_EQ(main->items[1], Child(copy, "Hidden"));
  EXPECT_EQ(main->label, "main");
  EXPECT_FALSE(inner->enabled());
  EXPECT_EQ(inner->awakeCalls, 1) << "a disabled behaviour still wakes";

  StepFrame();
  EXPECT_EQ(main->startCalls, 1);
  // The disabled behaviour was woken above, but Start waits until it is enabled, so a frame leaves
  // its count at 0.
  EXPECT_EQ(inner->startCalls, 0);

  // The template is untouched.
  EXPECT_EQ(ball->GetComponent<Spinner>()->target, Child(ball, "Visual/Shadow")->transform());
  EXPECT_EQ(ball->GetComponent<Spinner>()->awakeCalls, 0);
}

TEST_F(PrefabLoaderTest, TemplatesAreDestroyedAndFreedAtTheEngineReset) {
  // The Ball's spinners refer to each other. One template is cached, the other is the caller's
  // own (Parse) and was never destroyed.
  Ref<GameObject> cached = PrefabLoader::Load("Ball");
  // A weak pointer watches the component's memory without keeping it alive, so it can tell later
  // whether the object was really freed.
  std::weak_ptr<Object> cachedSpinner = cached->GetComponent<Spinner>().Shared();
  const std::string file = AssetDataFolder() + "/Prefabs/Ball.prefab.json";
  Ref<GameObject> parsed = PrefabLoader::Parse(System::IO::File::ReadAllText(file), file);
  std::weak_ptr<Object> parsedSpinner = parsed->GetComponent<Spinner>().Shared();
  Engine::Reset();
  // A Ref to a destroyed object compares equal to null while it may still hold the memory. That is
  // why both are also reset below before the weak pointers are checked.
  EXPECT_TRUE(cached == nullptr && parsed == nullptr) << "the reset destroys templates";
  cached.Reset();
  parsed.Reset();
  // The two spinners of a Ball hold each other, so expiry also shows that destruction broke that
  // cycle. Otherwise the pair would outlive the last outside reference.
  EXPECT_TRUE(cachedSpinner.expired());
  EXPECT_TRUE(parsedSpinner.expired());
}

TEST_F(PrefabLoaderTest, ResourcesLoadsPrefabsFromTheResourcesFolder) {
  Ref<GameObject> coin = Resources::Load<GameObject>("Prefabs/Coin");
  ASSERT_TRUE(coin);
  EXPECT_TRUE(coin->isAsset());
  EXPECT_EQ(coin->tag(), "Pickup");
  EXPECT_FLOAT_EQ(coin->GetComponent<Spinner>()->speed, 90.0f);
  EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Coin"), coin);
}

TEST_F(PrefabLoaderTest, FaultsAreLoggedAndTheRestIsBuilt) {
  Ref<GameObject> faulty = PrefabLoader::Load("Faulty");
  ASSERT_TRUE(faulty);
  ExpectLog("unknown component type 'NoSuchComponent'");
  ExpectLog("Faulty:Spinner.speed");  // a text where a number belongs
  ExpectLog("Spinner has no registered field 'colour'");
  ExpectLog("no object at \"Faulty/Missing\"");
  // The unknown component is skipped without a substitute, so only the known Spinner is left on
  // the object.
  ASSERT_EQ(faulty->GetComponents<Spinner>().size(), 1u);
  Ref<Spinner> spinner = faulty->GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(spinner->speed, 1.0f) << "a bad value keeps the default";
  EXPECT_EQ(spinner->count, 3) << "good fields after a bad one are still read";
  EXPECT_TRUE(spinner->target.IsEmpty());

  // Clears the messages of the first load so that the checks below concern only the two failures
  // that follow.
  ClearLogs();
  EXPECT_FALSE(PrefabLoader::Load("NotThere"));
  ExpectLog("PrefabLoader: no prefab file for 'NotThere'");
  EXPECT_FALSE(PrefabLoader::Parse("{ not json", "inline"));
  ExpectLog("'inline' is not valid JSON");
}

TEST_F(PrefabLoaderTest, APrefabNamingItselfDoesNotRecurse) {
  // Both files must exist before the load, because references to other prefabs are resolved while
  // Loop is being built.
  std::string root = UseScratchContent();
  System::IO::Directory::CreateDirectory(root + "/Prefabs");
  System::IO::File::WriteAllText(root + "/Prefabs/Loop.prefab.json", R"({
    "name": "Loop",
    "components": [ { "type": "Spinner", "fields": { "items": [ { "prefab": "Loop" }, { "prefab": "Other" } ] } } ]
  })");
  System::IO::File::WriteAllText(root + "/Prefabs/Other.prefab.json", R"({ "name": "Other" })");
  Ref<GameObject> loop = PrefabLoader::Load("Loop");
  ASSERT_TRUE(loop);
  ExpectLog("refers to itself");
  // Loop is still under construction when its own field asks for it. That entry stays empty at
  // index 0 instead of starting another load, and the next entry is resolved as usual.
  auto& items = loop->GetComponent<Spinner>()->items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].IsEmpty());
  EXPECT_EQ(items[1], PrefabLoader::Load("Other"))
      << "a reference to another prefab is its template";
}

TEST_F(PrefabLoaderTest, PathsThatLeaveTheContentRootAreRefused) {
  std::string root = UseScratchContent();
  const std::string outside = TempDir() + "/outside";
  System::IO::Directory::CreateDirectory(outside);
  System::IO::File::WriteAllText(outside + "/Secret.prefab.json", R"({ "name": "Secret" })");
  System::IO::Directory::CreateDirectory(root + "/Prefabs");
  System::IO::File::WriteAllText(root + "/Prefabs/Holder.prefab.json", R"({
    "name": "Holder",
    "components": [ { "type": "Spinner", "fields": { "items": [ { "prefab": "../outside/Secret" } ] } } ]
  })");
  // Shows that the file can be reached from the root through the parent folder, so the empty
  // results below come from a refusal and not from a missing file.
  ASSERT_TRUE(System::IO::File::Exists(root + "/../outside/Secret.prefab.json"));

  // Covers relative and absolute forms, with and without the file extension, and a path that
  // begins inside Prefabs and climbs out later.
  for (const std::string& path :
       {std::string("../outside/Secret"), std::string("../outside/Secret.prefab.json"),
        std::string("Prefabs/../../outside/Secret"), outside + "/Secret.prefab.json",
        outside + "/Secret", std::string()}) {
    SCOPED_TRACE(path);
    // Each path needs its own message, so those of the previous round are removed first.
    ClearLogs();
    EXPECT_FALSE(PrefabLoader::Load(path));
    ExpectLog("is not inside the content root");
  }
  ClearLogs();
  // The same check applies to a reference inside a prefab's fields. The holder is still built, and
  // its refused item remains in the list as an empty entry.
  Ref<GameObject> holder = PrefabLoader::Load("Holder");
  ASSERT_TRUE(holder);
  ExpectLog("is not inside the content root");
  ASSERT_EQ(holder->GetComponent<Spinner>()->items.size(), 1u);
  EXPECT_TRUE(holder->GetComponent<Spinner>()->items[0].IsEmpty());
}

}  // namespace
}  // namespace QuarnEngine::Testing
