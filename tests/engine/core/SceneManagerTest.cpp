// Scenes: build list and builder, single and additive loads, DontDestroyOnLoad, async loads held
// at 0.9, unloads, events, the unknown-scene error.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;

// Tests start with "TestScene" active, three loadable build scenes and a builder that marks each
// scene it builds with one recorded root. The journal tells in which order lifecycle callbacks
// ran, and builds tells whether the builder has been called yet.
class SceneManagerTest : public EngineTest {
 protected:
  // The base set-up goes first, so the build list and the builder are applied on top of the state
  // it prepares. The journal is cleared so that a test compares entries of its own.
  void SetUp() override {
    EngineTest::SetUp();
    TheJournal().Clear();
    // The position in this list is the build index: Menu 0, Game 1, Hud 2. A scene's name is the
    // file name without folder and extension, so "Game" and index 1 mean the same entry.
    SceneManager::SetBuildScenes(
        {"Scenes/Menu.scene.json", "Scenes/Game.scene.json", "Scenes/Hud.scene.json"});
    // Each scene gets one root object "<Scene>Root" with a Recorder.
    SceneManager::SetSceneBuilder([this](Scene& scene) {
      // Counts builder calls, so the async test can show that no scene content exists before
      // activation.
      ++builds;
      auto root = GameObject::Create(scene.name() + "Root");
      root->AddComponent<Recorder>();
      return true;
    });
  }
  int builds = 0;
};

// Two recorded objects differ only in DontDestroyOnLoad. The single load is requested first and
// carried out by the next frame, which destroys "Lost", moves on to the new scene and leaves
// "Kept" alive in its own scene.
TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoad) {
  auto kept = CreateWithComponent<Recorder>("Kept");
  Object::DontDestroyOnLoad(kept);
  auto lost = CreateWithComponent<Recorder>("Lost");
  // The handlers capture this list by reference and append to it, so one list shows the order
  // across the three different events.
  std::vector<std::string> events;
  SceneManager::sceneUnloaded().Add(
      System::Action<Scene>([&](Scene s) { events.push_back("unloaded " + s.name()); }));
  SceneManager::sceneLoaded().Add(System::Action<Scene, LoadSceneMode>(
      [&](Scene s, LoadSceneMode) { events.push_back("loaded " + s.name()); }));
  SceneManager::activeSceneChanged().Add(System::Action<Scene, Scene>(
      [&](Scene a, Scene b) { events.push_back("active " + a.name() + "->" + b.name()); }));

  SceneManager::LoadScene("Game");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene")
      << "a load takes effect at the next frame";
  // Drops the Awake and OnEnable entries made when the two objects were created, leaving just what
  // the load causes.
  TheJournal().Clear();
  StepFrame();

  EXPECT_TRUE(kept);
  EXPECT_FALSE(lost);
  EXPECT_EQ(kept->gameObject()->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  // "Kept" lives in the scene "DontDestroyOnLoad", yet the count is 1: that scene is not included
  // in sceneCount.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_FALSE(SceneManager::GetSceneByName("TestScene").IsValid());
  ASSERT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects()[0]->name(), "GameRoot");
  // The replaced scene is already unloaded when the active scene changes: its handle is invalid.
  EXPECT_EQ(events,
            (std::vector<std::string>{"unloaded TestScene", "active ->Game", "loaded Game"}));
  // The old scene is torn down before the new root awakes. "Kept" was created before the first
  // frame, so its Start is still due and runs after the load, ahead of GameRoot's. "Lost" goes
  // without ever getting a Start.
  EXPECT_EQ(LifecycleOnly(),
            (std::vector<std::string>{"Lost.OnDisable", "Lost.OnDestroy", "GameRoot.Awake",
                                      "GameRoot.OnEnable", "Kept.Start", "GameRoot.Start"}));
  EXPECT_TRUE(GameObject::Find("Kept")) << "DontDestroyOnLoad objects are found";
}

// A child cannot be kept apart from its parent, so the call is refused: the child stays in its
// scene and a message is logged.
TEST_F(SceneManagerTest, DontDestroyOnLoadNeedsRootObject) {
  auto parent = CreateObject("P");
  auto child = CreateObject("C", parent);
  Object::DontDestroyOnLoad(child);
  EXPECT_EQ(child->scene().name(), "TestScene");
  ExpectLog("DontDestroyOnLoad only works for root GameObjects");
}

// With activation disallowed the load advances to 0.9 and waits there. Allowing it lets the next
// frame build the scene, finish the operation and call the completion handler.
TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
  auto op = SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Additive);
  ASSERT_TRUE(op);
  op->SetAllowSceneActivation(false);
  bool completed = false;
  op->AddCompleted(
      AsyncOperation::CompletedHandler([&](AsyncOperation& o) { completed = o.isDone(); }));
  // This handle is taken while the scene is still loading and is used again after activation, so
  // the same handle must go from not loaded to loaded.
  Scene loading = SceneManager::GetSceneByName("Menu");
  EXPECT_TRUE(loading.IsValid()) << "a loading scene is found by name";
  EXPECT_FALSE(loading.isLoaded());

  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    StepFrame();
    progress.push_back(op->progress());
  }
  // One frame brings the progress to 0.3; after six it rests at the 0.9 limit. In between it must
  // not fall, hence the sorted check.
  EXPECT_FLOAT_EQ(progress.front(), 0.3f);
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FALSE(op->isDone());
  // The builder is held back until activation, so a waiting load has created no objects that could
  // awake or be found.
  EXPECT_EQ(builds, 0) << "nothing is built before activation";

  op->SetAllowSceneActivation(true);
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_TRUE(loading.isLoaded());
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene")
      << "additive keeps the active scene";
  EXPECT_TRUE(GameObject::Find("MenuRoot"));

  // A handler added after completion runs at once.
  bool late = false;
  op->AddCompleted(AsyncOperation::CompletedHandler([&](AsyncOperation&) { late = true; }));
  EXPECT_TRUE(late);
}

// Loads are handled one at a time. A held load stops the queue, and once it is released the
// waiting load with the higher priority goes first, even though it was requested later.
TEST_F(SceneManagerTest, HeldLoadBlocksLaterLoadsAndPriorityOrdersQueued) {
  auto first = SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Additive);
  first->SetAllowSceneActivation(false);
  StepFrame();  // the first load is under way: later ones queue behind it
  auto low = SceneManager::LoadSceneAsync("Game", LoadSceneMode::Additive);
  auto high = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
  high->SetPriority(5);
  // Ten frames are more than a free load needs to reach 0.9, so a progress of 0 shows that the
  // queued loads have not begun.
  StepFrames(10);
  EXPECT_FLOAT_EQ(low->progress(), 0.0f);
  EXPECT_FLOAT_EQ(high->progress(), 0.0f);
  first->SetAllowSceneActivation(true);
  // Five frames are enough to activate "Menu" and finish "Hud" (priority 5), but not "Game" as
  // well, which needs the next five.
  StepFrames(5);
  EXPECT_TRUE(high->isDone());
  EXPECT_FALSE(low->isDone());
  StepFrames(5);
  EXPECT_TRUE(low->isDone());
}

// Covers the ways a load can be refused: an unlisted name, an index past the end of the list, and
// a listed scene with no builder set. Each logs a message, and the async form also returns null
// instead of an operation.
TEST_F(SceneManagerTest, UnknownSceneOrMissingBuilderLogsAndDoesNothing) {
  SceneManager::LoadScene("Nowhere");
  ExpectLog(
      "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or "
      "the AssetBundle has "
      "not been loaded.");
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  SceneManager::LoadScene(7);
  ExpectLog("Scene with build index: 7 couldn't be loaded");
  SceneManager::SetSceneBuilder(nullptr);
  // Earlier refusals are removed from the log, so the next expectation must be met by the "Game"
  // load.
  ClearLogs();
  SceneManager::LoadScene("Game");
  ExpectLog("Scene 'Game' couldn't be loaded");
  // A load would take effect at a frame, so one has to pass before the unchanged active scene
  // proves anything.
  StepFrame();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene");
}

TEST_F(SceneManagerTest, LoadByIndexAndUnload) {
  SceneManager::LoadScene(2, LoadSceneMode::Additive);
  StepFrame();
  Scene hud = SceneManager::GetSceneByName("Hud");
  ASSERT_TRUE(hud.isLoaded());
  // "TestScene" holds position 0 and the additive scene is appended after it. This position among
  // loaded scenes is not the build index, which is 2 for "Hud".
  EXPECT_EQ(SceneManager::GetSceneAt(1), hud);
  auto hudRoot = hud.GetRootGameObjects().at(0);
  TheJournal().Clear();
  auto op = SceneManager::UnloadSceneAsync(hud);
  ASSERT_TRUE(op);
  // Unloading also waits for the next frame. It then destroys the scene's objects, so both the
  // object reference and the scene handle turn invalid.
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(hudRoot);
  EXPECT_FALSE(hud.IsValid());
  EXPECT_EQ(LifecycleOnly(), (std::vector<std::string>{"HudRoot.OnDisable", "HudRoot.OnDestroy"}));
  EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene()), nullptr)
      << "the last scene stays";
}

// A created scene is empty and does not become active by itself; SetActiveScene makes it the place
// for new objects. Scene names must be unique, so creating "Extra" twice throws.
TEST_F(SceneManagerTest, NewObjectsGoIntoActiveScene) {
  Scene extra = SceneManager::CreateScene("Extra");
  EXPECT_THROW(SceneManager::CreateScene("Extra"), System::ArgumentException);
  ASSERT_TRUE(SceneManager::SetActiveScene(extra));
  auto go = CreateObject("X");
  EXPECT_EQ(go->scene(), extra);
  SceneManager::MoveGameObjectToScene(go, SceneManager::GetSceneByName("TestScene"));
  EXPECT_EQ(go->scene().name(), "TestScene");
  // "X" is the sole root in "TestScene" after the move, so its index is 0.
  EXPECT_EQ(go->transform()->GetSiblingIndex(), 0);
}

// A builder that returns false cancels the load. Even in single mode the old scene and its objects
// must survive, and the failed scene must not remain findable by name.
TEST_F(SceneManagerTest, BuilderFailureLeavesScenesAlone) {
  SceneManager::SetSceneBuilder([](Scene&) { return false; });
  auto stay = CreateObject("Stay");
  SceneManager::LoadScene("Game");
  StepFrame();
  EXPECT_TRUE(stay);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene");
  EXPECT_FALSE(SceneManager::GetSceneByName("Game").IsValid());
  ExpectLog("could not be built");
}

}  // namespace
}  // namespace CoreTests
