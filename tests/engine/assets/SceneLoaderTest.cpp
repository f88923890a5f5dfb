// Tests of scene files loaded through SceneManager: the build list, single and additive loads,
// references across roots resolved before Awake, and missing or malformed files.
#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/storage/FileSystem.h"
#include "tests/engine/assets/AssetTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

// Loads scene files by name or build index and inspects the objects they create. Initializing the
// assets reads the build list and layer settings, a load request is then carried out by stepping
// frames, and only after that are objects looked up. Tests with special files write them under a
// scratch root and initialize again so that the settings are read. When a load fails, the active
// scene must stay as it was and the log must say why.
class SceneLoaderTest : public AssetsTest {};

TEST_F(SceneLoaderTest, BuildListComesFromBuildSettings) {
  // "Missing" is listed although it has no scene file. Reading the list does not look for the
  // files; the absence only shows when that scene is loaded.
  EXPECT_EQ(SceneManager::buildScenes(), (std::vector<std::string>{"Level1", "Level2", "Missing"}));
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
}

TEST_F(SceneLoaderTest, SingleLoadBuildsTheFileAndWakesObjectsWithReferencesSet) {
  SceneManager::LoadScene("Level1");
  // LoadScene only asks for the load. The scene and its objects are there after the frame.
  StepFrame();
  Scene scene = SceneManager::GetActiveScene();
  EXPECT_EQ(scene.name(), "Level1");
  EXPECT_EQ(scene.buildIndex(), 0);
  ASSERT_EQ(scene.rootCount(), 2);
  EXPECT_EQ(scene.GetRootGameObjects()[0]->name(), "Player");

  Ref<GameObject> player = GameObject::Find("Player");
  Ref<GameObject> goal = GameObject::Find("Goal");
  ASSERT_TRUE(player && goal);
  EXPECT_EQ(GameObject::FindWithTag("Player"), player);
  EXPECT_FLOAT_EQ(goal->transform()->position().z, 10.0f);
  Ref<Spinner> p = player->GetComponent<Spinner>();
  Ref<Spinner> g = goal->GetComponent<Spinner>();
  EXPECT_EQ(p->label, "player");
  EXPECT_EQ(p->target, goal->transform());
  EXPECT_EQ(p->partner, g);
  // The two roots refer to each other, so whichever is built first needs an object that does not
  // exist yet. References can only be filled in once both roots are built, and still before Awake.
  EXPECT_EQ(g->partner, p) << "a reference may point at a later or an earlier root";
  EXPECT_EQ(p->awakeCalls, 1);
  EXPECT_TRUE(p->targetSetAtAwake && p->partnerSetAtAwake);
  EXPECT_TRUE(g->partnerSetAtAwake);

  Ref<Transform> flag = goal->transform()->Find("Flag");
  ASSERT_TRUE(flag);
  EXPECT_FALSE(flag->gameObject()->activeSelf());
  EXPECT_EQ(flag->GetComponent<Spinner>()->awakeCalls, 0) << "inactive objects wake at activation";

  StepFrame();
  EXPECT_EQ(p->startCalls, 1);
  ExpectNoErrors();
}

TEST_F(SceneLoaderTest, AdditiveLoadKeepsTheActiveSceneAndSingleLoadReplacesIt) {
  // Index 0 is the first entry of the build list, Level1.
  SceneManager::LoadScene(0);
  StepFrame();
  SceneManager::LoadScene("Level2", LoadSceneMode::Additive);
  StepFrame();
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level1");
  EXPECT_TRUE(GameObject::Find("Player"));
  Ref<GameObject> extra = GameObject::Find("Extra");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->scene().name(), "Level2");
  EXPECT_EQ(extra->GetComponent<Spinner>()->label, "extra");

  // Taken before the single load, so that the reference can show afterwards that its object was
  // destroyed.
  Ref<GameObject> player = GameObject::Find("Player");
  auto op = SceneManager::LoadSceneAsync("Level2", LoadSceneMode::Single);
  ASSERT_TRUE(op);
  // Limited to ten frames, so a load that never finishes fails the check below instead of hanging
  // the test.
  for (int i = 0; i < 10 && !op->isDone(); ++i) StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level2");
  EXPECT_TRUE(player == nullptr) << "the single load destroyed the other scenes' objects";
  ExpectNoErrors();
}

TEST_F(SceneLoaderTest, ObjectsOfAReplacedSceneAreFreedAfterTheFrame) {
  // Player and Goal refer to each other through registered fields.
  SceneManager::LoadScene("Level1");
  StepFrame();
  // The Refs used here are temporaries that end with the statement. Only weak pointers remain, so
  // the test itself does not keep the components alive.
  std::weak_ptr<Object> player = GameObject::Find("Player")->GetComponent<Spinner>().Shared();
  std::weak_ptr<Object> goal = GameObject::Find("Goal")->GetComponent<Spinner>().Shared();
  ASSERT_FALSE(player.expired());
  SceneManager::LoadScene("Level2");
  // One frame switches the scene and the other gives the destroyed objects time to be released.
  StepFrames(2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level2");
  EXPECT_TRUE(player.expired() && goal.expired()) << "the pair kept each other alive";
}

TEST_F(SceneLoaderTest, MissingOrMalformedSceneFilesFailWithALog) {
  SceneManager::LoadScene("Missing");
  StepFrame();
  ExpectLog("Scenes/Missing.scene.json' does not exist");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene")
      << "the failed load changed nothing";

  std::string root = UseScratchContent();
  System::IO::Directory::CreateDirectory(root + "/Scenes");
  System::IO::File::WriteAllText(root + "/Scenes/BuildSettings.json", R"({"scenes": ["Bad"]})");
  System::IO::File::WriteAllText(root + "/Scenes/Bad.scene.json", "{ \"roots\": [");
  // The switch to the scratch root took place before any settings were written. Initializing again
  // is what reads the new build list.
  Assets::Initialize(root);
  EXPECT_EQ(SceneManager::buildScenes(), std::vector<std::string>{"Bad"});
  SceneManager::LoadScene("Bad");
  StepFrame();
  ExpectLog("Scenes/Bad.scene.json' is not valid JSON");

  // The number 3 is not a scene name. The whole list is rejected, including the valid "Ok", and
  // the earlier list stays in force.
  System::IO::File::WriteAllText(root + "/Scenes/BuildSettings.json", R"({"scenes": ["Ok", 3]})");
  EXPECT_FALSE(SceneLoader::ReadBuildSettings());
  EXPECT_EQ(SceneManager::buildScenes(), std::vector<std::string>{"Bad"})
      << "a bad list changes nothing";
}

TEST_F(SceneLoaderTest, SceneNamesThatLeaveTheContentRootAreRefused) {
  std::string root = UseScratchContent();
  const std::string outside = TempDir() + "/outside";
  System::IO::Directory::CreateDirectory(outside);
  System::IO::File::WriteAllText(outside + "/Secret.scene.json",
                                 R"({ "roots": [ { "name": "Intruder" } ] })");
  // The first name climbs out of both Scenes and the content root, the second climbs one level
  // only, and the third is absolute.
  const std::vector<std::string> names = {"../../outside/Secret", "../outside/Secret.scene.json",
                                          outside + "/Secret.scene.json"};
  System::IO::Directory::CreateDirectory(root + "/Scenes");
  nlohmann::json list = {{"scenes", names}};
  System::IO::File::WriteAllText(root + "/Scenes/BuildSettings.json", list.dump());
  Assets::Initialize(root);
  // The build list takes the names as they are. The refusal comes later, when one of them is
  // loaded.
  ASSERT_EQ(SceneManager::buildScenes(), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ClearLogs();
    SceneManager::LoadScene(name);
    StepFrame();
    ExpectLog("is not inside the content root");
    EXPECT_FALSE(GameObject::Find("Intruder"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestScene");
  }
}

TEST_F(SceneLoaderTest, BuildSettingsNameTheProjectsLayersAndTheirCollisions) {
  std::string root = UseScratchContent();
  System::IO::Directory::CreateDirectory(root + "/Scenes");
  // Only 8 and 9 are accepted. 5 is already built in, 40 is out of range, "x" is not a number, and
  // 10 has a number for its name. The collision table also mentions two names that belong to no
  // layer.
  System::IO::File::WriteAllText(root + "/Scenes/BuildSettings.json", R"({
    "scenes": ["Board"],
    "layers": {"8": "UI3D", "9": "Water2", "5": "Mine", "40": "Far", "x": "Bad", "10": 3},
    "layerCollisions": {"UI3D": ["UI3D", "Nowhere"], "Unknown": ["Default"]}
  })");
  System::IO::File::WriteAllText(root + "/Scenes/Board.scene.json",
                                 R"({ "roots": [ { "name": "Peg", "layer": "UI3D" } ] })");
  Assets::Initialize(root);
  EXPECT_EQ(Layers::NameToLayer("UI3D"), 8);
  EXPECT_EQ(Layers::NameToLayer("Water2"), 9);
  EXPECT_EQ(Layers::LayerToName(5), "UI") << "a built-in layer keeps its name";
  EXPECT_EQ(Layers::LayerToName(10), "");
  // Each rejected entry must be named in the log. Layer keys are searched for with their quotes,
  // so that "5" is not found inside some other number.
  for (const char* bad : {"\"5\"", "\"40\"", "\"x\"", "\"10\"", "Nowhere", "Unknown"}) {
    SCOPED_TRACE(bad);
    ExpectLog(bad);
  }
  const auto& matrix = LayerCollisionMatrix::Get3D();
  EXPECT_FALSE(matrix.GetIgnoreLayerCollision(8, 8));
  // A layer with a row collides only with the layers listed there. The row for 8 names only
  // itself, so pairs with others are ignored, whereas 0 and 9 have no row and still collide.
  for (int other : {0, 5, 9, 31}) EXPECT_TRUE(matrix.GetIgnoreLayerCollision(8, other)) << other;
  EXPECT_FALSE(matrix.GetIgnoreLayerCollision(0, 9)) << "other layers keep colliding";

  SceneManager::LoadScene("Board");
  StepFrame();
  Ref<GameObject> peg = GameObject::Find("Peg");
  ASSERT_TRUE(peg);
  EXPECT_EQ(peg->layer(), 8) << "scene files name the layer";
}

}  // namespace
}  // namespace QuarnEngine::Testing
