// Addressables: typed and untyped loads, labels with per-asset callbacks, missing keys, reference
// counting, WaitForCompletion inside a frame, awaiting from tasks and routines, tracked
// instantiation under a parent, address references inside templates.
#include "engine/addressables/Addressables.h"

#include "tests/engine/addressables/AddressablesTestSupport.h"

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataAssetJson.h"
#include "engine/assets/TextAsset.h"
#include "engine/async/QuarnTask.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine::Testing {

// Loads a text with WaitForCompletion inside its Update.
class BlockingLoader : public MonoBehaviour {
 public:
  std::string address;
  std::string seen;
  bool doneInFrame = false;
  void Update() override {
    // An empty address means there is nothing to load, so a loader whose address is never set does
    // nothing and can stand in as a plain component.
    if (address.empty()) return;
    auto handle = Addressables::LoadAssetAsync<TextAsset>(address);
    Ref<TextAsset> text = handle.WaitForCompletion();
    // Read straight after the wait and still inside Update, so the flag tells completion within
    // the frame from completion at a later step.
    doneInFrame = handle.IsDone();
    if (text) seen = text->text();
    // Update runs again on later frames; clearing the address turns each request into a single
    // load.
    address.clear();
  }
};

TEST_F(AddressablesTest, TypedAndUntypedLoadsCompleteFromTheNextFrame) {
  auto typed = Addressables::LoadAssetAsync<TextAsset>("Texts/a_first.txt");
  auto untyped = Addressables::LoadAssetAsync<Object>("Texts/c_third.txt");
  // No frame has been stepped yet, so the handle must be valid but still pending, with None as its
  // status rather than Succeeded or Failed.
  EXPECT_TRUE(typed.IsValid());
  EXPECT_FALSE(typed.IsDone());
  EXPECT_EQ(typed.Status(), AsyncOperationStatus::None);
  ASSERT_TRUE(StepUntilDone(typed));
  ASSERT_TRUE(StepUntilDone(untyped));
  EXPECT_EQ(typed.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_FLOAT_EQ(typed.PercentComplete(), 1.0f);
  ASSERT_TRUE(typed.Result());
  EXPECT_EQ(typed.Result()->text(), "first");
  EXPECT_EQ(typed.Result()->name(), "a_first");
  // The untyped load gives a Ref<Object>, so the text is reached through a cast; the assert below
  // ends the test before an empty cast result would be dereferenced.
  auto asText = RefCast<TextAsset>(untyped.Result());
  ASSERT_TRUE(asText);
  EXPECT_EQ(asText->text(), "third");
  ExpectNoErrors();
}

TEST_F(AddressablesTest, EvenAReadyAssetCompletesOnlyAtTheNextFrame) {
  auto first = Addressables::LoadAssetAsync<TextAsset>("Texts/a_first.txt");
  // Finishes the load without stepping a frame, so the second request below finds the asset
  // already in memory and has no read left to wait for.
  first.WaitForCompletion();
  auto again = Addressables::LoadAssetAsync<TextAsset>("Texts/a_first.txt");
  EXPECT_FALSE(again.IsDone());
  StepFrame();
  EXPECT_TRUE(again.IsDone());
  // Both handles must give the same object, not two copies read from one file.
  EXPECT_EQ(again.Result(), first.Result());
}

TEST_F(AddressablesTest, MissingAddressAndLabelFailWithTheirNames) {
  auto missing = Addressables::LoadAssetAsync<TextAsset>("Texts/nowhere.txt");
  auto label = Addressables::LoadAssetsAsync<Object>("NoSuchLabel");
  auto instance = Addressables::InstantiateAsync("Prefabs/Missing");
  // The call itself does not report the failure: a missing address is pending at first, like a
  // good one, and turns to Failed only when stepped.
  EXPECT_FALSE(missing.IsDone());
  ASSERT_TRUE(StepUntilDone(missing));
  ASSERT_TRUE(StepUntilDone(label));
  ASSERT_TRUE(StepUntilDone(instance));
  EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
  // The quotes belong to the searched text, so the message has to carry the whole address as a
  // quoted name.
  EXPECT_NE(missing.OperationException().find("'Texts/nowhere.txt'"), std::string::npos);
  EXPECT_FALSE(missing.Result());
  EXPECT_EQ(label.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(label.OperationException().find("'NoSuchLabel'"), std::string::npos);
  // An unknown label leaves an empty list as its result, which a caller can still loop over.
  EXPECT_TRUE(label.Result().empty());
  EXPECT_EQ(instance.Status(), AsyncOperationStatus::Failed);
  ExpectLog("Texts/nowhere.txt");
  // A task awaiting a failed handle sees the failure as an exception.
  std::string caught;
  // The lambda is a coroutine, and its captures live in the lambda object, not in the coroutine
  // frame. Keeping it in a named variable makes it outlive the run; a temporary called in place
  // would leave the captures dangling after a suspension.
  auto task = [&]() -> QuarnTask<> {
    try {
      co_await missing;
    } catch (const System::Exception& e) {
      caught = e.Message();
    }
  };
  // The handle is already done, so the await must not suspend: the text is checked on the next
  // line with no frame stepped between.
  auto run = task();
  EXPECT_NE(caught.find("nowhere"), std::string::npos);
}

TEST_F(AddressablesTest, WrongTypeFailsNamingBothTypes) {
  // The address exists and holds a text, so only the requested type is wrong. The message must
  // name the kind found and the kind asked for.
  auto handle = Addressables::LoadAssetAsync<GameObject>("Texts/a_first.txt");
  ASSERT_TRUE(StepUntilDone(handle));
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(handle.OperationException().find("TextAsset"), std::string::npos);
  EXPECT_NE(handle.OperationException().find("GameObject"), std::string::npos);
}

TEST_F(AddressablesTest, LabelDeliversEachAssetInCatalogOrderBeforeCompletion) {
  std::vector<std::string> seen;
  bool completedAfterAll = false;
  auto handle = Addressables::LoadAssetsAsync<TextAsset>(
      "Texts", [&](const Ref<TextAsset>& text) { seen.push_back(text->text()); });
  // The flag records how many texts had arrived at the moment completion ran. If completion came
  // after only two of them, the size would be 2 and the flag would stay false, even though all
  // three are there later.
  handle.AddCompleted([&](AsyncOperationHandle<std::vector<Ref<TextAsset>>> h) {
    completedAfterAll = seen.size() == 3 && h.IsDone();
  });
  ASSERT_TRUE(StepUntilDone(handle));
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(completedAfterAll);
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_EQ(handle.Result().size(), 3u);
  // A callback added to a done handle runs at once.
  int late = 0;
  // No frame is stepped before the count is checked, so the callback has to run inside
  // AddCompleted itself.
  handle.AddCompleted([&](AsyncOperationHandle<std::vector<Ref<TextAsset>>>) { ++late; });
  EXPECT_EQ(late, 1);
}

TEST_F(AddressablesTest, LabelGoesOnPastABrokenFileAndFailsNamingIt) {
  std::vector<std::string> names;
  auto handle = Addressables::LoadAssetsAsync<GameObject>(
      "Broken", [&](const Ref<GameObject>& go) { names.push_back(go->name()); });
  ASSERT_TRUE(StepUntilDone(handle));
  // The per-asset callback runs for the readable template only; the broken file produces no call
  // with an empty Ref.
  EXPECT_EQ(names, (std::vector<std::string>{"Marker"}));
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(handle.OperationException().find("Prop/Bad.prefab.json"), std::string::npos);
  EXPECT_NE(handle.OperationException().find("not valid JSON"), std::string::npos);
  // Failed does not mean empty here: the asset that did load stays in the result, unlike the
  // unknown label, whose list has nothing in it.
  EXPECT_EQ(handle.Result().size(), 1u);
}

TEST_F(AddressablesTest, AnAssetLoadedTwiceNeedsTwoReleases) {
  auto a = Addressables::LoadAssetAsync<TextAsset>("Texts/a_first.txt");
  auto b = Addressables::LoadAssetAsync<TextAsset>("Texts/a_first.txt");
  ASSERT_TRUE(StepUntilDone(a));
  ASSERT_TRUE(StepUntilDone(b));
  // A copied Ref does not keep the asset loaded. It stays usable while a load is unreleased and
  // tests false after the last release, as the checks below show.
  Ref<TextAsset> text = a.Result();
  EXPECT_EQ(text, b.Result());
  // Counts assets, not handles: two handles on one text give 1. The first release leaves it at 1
  // because b still holds the text, and the second brings it to 0.
  EXPECT_EQ(Addressables::LoadedAssetCount(), 1u);
  Addressables::Release(a);
  EXPECT_FALSE(a.IsValid());
  EXPECT_TRUE(text);
  EXPECT_EQ(Addressables::LoadedAssetCount(), 1u);
  Addressables::Release(text);  // by object: releases b
  EXPECT_FALSE(b.IsValid());
  EXPECT_FALSE(text);
  EXPECT_EQ(Addressables::LoadedAssetCount(), 0u);
  // Drops earlier messages so that the expected log can only come from the repeated release.
  ClearLogs();
  Addressables::Release(a);  // a second release is refused, not thrown
  ExpectLog("invalid handle");
}

TEST_F(AddressablesTest, WaitForCompletionInsideAFrame) {
  auto loader = CreateWithComponent<BlockingLoader>("Loader");
  loader->address = "Texts/b_second.txt";
  // One frame is enough because the loader blocks inside its Update. A load that needed the next
  // frame would leave doneInFrame false and seen empty.
  StepFrame();
  EXPECT_TRUE(loader->doneInFrame);
  EXPECT_EQ(loader->seen, "second");
  // A whole label and a template blocking as well.
  auto label = Addressables::LoadAssetsAsync<TextAsset>("Texts");
  EXPECT_EQ(label.WaitForCompletion().size(), 3u);
  // Blocking here has to cover two stages, the load of the template and the making of its
  // instance, since the result is the clone.
  auto piece = Addressables::InstantiateAsync("LevelPrefabs/Piece_A");
  Ref<GameObject> instance = piece.WaitForCompletion();
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->name(), "Piece_A(Clone)");
}

class LevelConfig : public ScriptableObject {
 public:
  int lives = 0;
};
// The JSON library finds this function by argument-dependent lookup, so it must stay in the
// namespace of LevelConfig. A missing key gives 0, which is why the test's file uses 7: a value
// never read would show.
void from_json(const nlohmann::json& j, LevelConfig& c) {
  c.lives = j.value("lives", 0);
}

TEST_F(AddressablesTest, DataAssetsLoadByAddress) {
  // Registered before the load, so that the type name is known when the file is read.
  RegisterDataAsset<LevelConfig>("LevelConfig");
  // The handle is a temporary that is gone after this statement; the checks below count on the
  // asset staying loaded without it.
  auto config =
      Addressables::LoadAssetAsync<LevelConfig>("Configs/Level.asset").WaitForCompletion();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->lives, 7);
  EXPECT_EQ(config->name(), "Level");
}

// The address is taken by value so that the coroutine frame owns its copy; a reference could
// dangle once the caller's temporary string is gone and the task is still suspended.
QuarnTask<std::string> AwaitText(std::string address) {
  Ref<TextAsset> text = co_await Addressables::LoadAssetAsync<TextAsset>(address);
  co_return text->text();
}

// The string behind out is written only after the yield resumes, some frames later, so it must
// outlive the routine.
Routine YieldHandle(AsyncOperationHandle<Ref<TextAsset>> handle, std::string* out) {
  co_yield handle;
  *out = handle.Result()->text();
}

TEST_F(AddressablesTest, AwaitFromATaskAndYieldFromARoutine) {
  auto task = AwaitText("Texts/c_third.txt");
  EXPECT_FALSE(task.IsCompleted());
  std::string fromRoutine;
  // Only a host for the routine: its address stays empty, so its own Update returns at once.
  auto host = CreateWithComponent<BlockingLoader>("Host");
  host->StartCoroutine(
      YieldHandle(Addressables::LoadAssetAsync<TextAsset>("Texts/a_first.txt"), &fromRoutine));
  // StepUntilDone takes one handle, while this waits for a task and a routine together, so the
  // loop is written out. A non-empty string marks the routine as finished, and the limit of 20
  // frames turns a stuck load into a failed check instead of a hang.
  for (int i = 0; i < 20 && (!task.IsCompleted() || fromRoutine.empty()); ++i) {
    Addressables::WaitForPendingReads();
    StepFrame();
  }
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  // Reads the stored result without awaiting; the assert above makes sure there is one.
  EXPECT_EQ(*task.state()->value, "third");
  EXPECT_EQ(fromRoutine, "first");
}

TEST_F(AddressablesTest, InstantiateUnderAParentKeepsTheLocalPose) {
  auto parent = CreateObject("LevelRoot");
  // The parent is both moved and turned, so an instance that kept its world pose instead of its
  // local one would fail the checks below.
  parent->transform()->SetPosition(Vector3(10, 0, 0));
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  auto handle = Addressables::InstantiateAsync("LevelPrefabs/Piece_A", parent->transform());
  ASSERT_TRUE(StepUntilDone(handle));
  Ref<GameObject> piece = handle.Result();
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->transform()->parent(), parent->transform());
  EXPECT_EQ(piece->transform()->localPosition(), Vector3::zero());
  Ref<Transform> body = piece->transform()->Find("Body");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->localPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(body->position().x, 10 + 3, 1e-4);  // (1, 2, 3) turned 90° about y
  // Turning by 90° about y maps (x, y, z) to (z, y, -x), so (1, 2, 3) becomes (3, 2, -1); adding
  // the parent's (10, 0, 0) gives (13, 2, -1).
  EXPECT_NEAR(body->position().z, -1, 1e-4);
  // The template's address reference was loaded with it.
  auto holder = piece->GetComponent<AssetHolder>();
  ASSERT_TRUE(holder && holder->text);
  EXPECT_EQ(holder->text->text(), "second");
  EXPECT_EQ(Addressables::LoadedAssetCount(), 2u);  // the template and its text

  // The first call gives the instance back and the second is refused, even though no frame has
  // passed between them.
  EXPECT_TRUE(Addressables::ReleaseInstance(piece));
  EXPECT_FALSE(Addressables::ReleaseInstance(piece));
  StepFrame();
  EXPECT_FALSE(piece);
  EXPECT_EQ(Addressables::LoadedAssetCount(), 0u);
  // The parent was created directly and not through Addressables, so it is not a tracked instance
  // and the call returns false.
  EXPECT_FALSE(Addressables::ReleaseInstance(parent));
}

TEST_F(AddressablesTest, DestroyedInstanceGivesBackItsTemplate) {
  auto a = Addressables::InstantiateAsync("Prop/Marker.prefab");
  auto b = Addressables::InstantiateAsync("Prop/Marker.prefab", Vector3(5, 0, 0),
                                          Quaternion::identity());
  ASSERT_TRUE(StepUntilDone(a));
  ASSERT_TRUE(StepUntilDone(b));
  EXPECT_EQ(b.Result()->transform()->position(), Vector3(5, 0, 0));
  // Without a given position the template's own (0, 1, 0) is used. The position given for b
  // replaces it and is not added to it: (5, 0, 0), not (5, 1, 0).
  EXPECT_EQ(a.Result()->transform()->position(), Vector3(0, 1, 0));
  // Destroyed the ordinary way, without telling Addressables, which must notice it and invalidate
  // the handle. The template stays loaded because b still uses it.
  Object::Destroy(a.Result());
  StepFrames(2);
  EXPECT_FALSE(a.IsValid());
  EXPECT_EQ(Addressables::LoadedAssetCount(), 1u);
  Addressables::Release(b);  // releasing the handle destroys its instance
  StepFrame();
  EXPECT_EQ(Addressables::LoadedAssetCount(), 0u);
}

TEST_F(AddressablesTest, ParentDestroyedBeforeTheLoadFailsTheInstance) {
  auto parent = CreateObject("Parent");
  auto handle = Addressables::InstantiateAsync("Prop/Marker.prefab", parent->transform());
  // Destroyed at once and before any frame, so the parent is already gone when the pending load
  // comes to make its instance.
  Object::DestroyImmediate(parent);
  ASSERT_TRUE(StepUntilDone(handle));
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(handle.OperationException().find("parent"), std::string::npos);
}

TEST_F(AddressablesTest, SelfReferencingTemplateLoadsWithTheReferenceEmpty) {
  auto handle = Addressables::LoadAssetAsync<GameObject>("Prop/Loop.prefab");
  ASSERT_TRUE(StepUntilDone(handle));
  ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
  auto holder = handle.Result()->GetComponent<AssetHolder>();
  ASSERT_TRUE(holder);
  // The load succeeds all the same; the reference that closes the circle is left empty and shows
  // up only in the log.
  EXPECT_FALSE(holder->prefab);
  ExpectLog("refers back");
}

TEST_F(AddressablesTest, APerAssetCallbackMayReleaseItsOwnLabelLoad) {
  // Declared before the load so that the callback can capture it by reference. This works because
  // callbacks run on later steps, when the returned handle has already been assigned.
  AsyncOperationHandle<std::vector<Ref<TextAsset>>> handle;
  int calls = 0;
  handle = Addressables::LoadAssetsAsync<TextAsset>("Texts", [&](const Ref<TextAsset>&) {
    // Released on the second of three texts, so a third call would mean that delivery went on
    // after the release.
    if (++calls == 2) Addressables::Release(handle);
  });
  StepUntilDone(handle);  // invalid once released: stops at its limit
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(handle.IsValid());
  EXPECT_EQ(Addressables::LoadedAssetCount(), 0u);
}

TEST_F(AddressablesTest, ReleasingAnUnfinishedLoadFailsItAndFreesTheAsset) {
  auto handle = Addressables::LoadAssetAsync<TextAsset>("Texts/a_first.txt");
  int completed = 0;
  handle.AddCompleted([&](AsyncOperationHandle<Ref<TextAsset>>) { ++completed; });
  // Release itself runs the completion callback, since the count is 1 before any frame is stepped.
  Addressables::Release(handle);
  EXPECT_EQ(completed, 1);
  // Gives a read already under way time to come back; it must neither bring the asset back nor run
  // the callback a second time.
  StepFrames(3);
  EXPECT_EQ(Addressables::LoadedAssetCount(), 0u);
  EXPECT_EQ(completed, 1);
}

TEST_F(AddressablesTest, SceneLoadsByAddressSingleAdditiveAndHeld) {
  auto single = Addressables::LoadSceneAsync("Game", LoadSceneMode::Single, true, 100);
  ASSERT_TRUE(StepUntilDone(single));
  ASSERT_EQ(single.Status(), AsyncOperationStatus::Succeeded) << single.OperationException();
  Scene scene = single.Result().Scene();
  EXPECT_TRUE(scene.isLoaded());
  // The scene's name is not its address: it is loaded as "Game" and is called "Level".
  EXPECT_EQ(scene.name(), "Level");
  EXPECT_EQ(SceneManager::GetActiveScene(), scene);
  EXPECT_EQ(SceneManager::sceneCount(), 1);  // the test scene was replaced
  ASSERT_EQ(scene.rootCount(), 1);
  auto renderer = scene.GetRootGameObjects()[0]->GetComponent<MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->sharedMaterial());
  EXPECT_EQ(renderer->sharedMaterial()->name(), "Road");

  // Additive and held: the handle completes once the scene is ready, activation waits.
  auto held = Addressables::LoadSceneAsync("Game", LoadSceneMode::Additive, false);
  ASSERT_TRUE(StepUntilDone(held));
  Scene second = held.Result().Scene();
  // For a held scene, a done handle and a loaded scene are different things: isLoaded turns true
  // only after ActivateAsync has run its course.
  EXPECT_FALSE(second.isLoaded());
  auto activation = held.Result().ActivateAsync();
  // Activation is an operation of its own and not an addressable handle, so it is stepped by its
  // own bounded loop.
  for (int i = 0; i < 10 && !activation->isDone(); ++i) StepFrame();
  EXPECT_TRUE(second.isLoaded());
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  // Adding a scene does not make it the active one; the first scene keeps that role.
  EXPECT_EQ(SceneManager::GetActiveScene(), scene);

  auto unload = Addressables::UnloadSceneAsync(held);
  ASSERT_TRUE(StepUntilDone(unload));
  EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(SceneManager::sceneCount(), 1);

  auto missing = Addressables::LoadSceneAsync("NoScene");
  ASSERT_TRUE(StepUntilDone(missing));
  EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(missing.OperationException().find("'NoScene'"), std::string::npos);
}

}  // namespace QuarnEngine::Testing
