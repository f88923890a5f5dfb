// Bundle, asset and scene loading through the manager: key lower-casing, local over built-in,
// dependencies and dependants, the mappings, caches and release, scene requests, the timed
// release and the report.
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/KilnABTools.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

using namespace KilnABManager;
using QuarnEngine::Ref;
using Mgr = AssetBundleManager;
namespace IO = System::IO;

namespace {

// Gives each test a freshly packed project named Main. Tests that need another project, platform
// or mapping pack or write it themselves, before the first lookup that depends on it.
class ManagerTest : public Testing::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    Pack("Main");
  }
  // Returns a reference, so a caller can pass it straight on or take its address for
  // GetBundleName, which wants a pointer.
  template <class T>
  const System::Type& T_() {
    return System::TypeOf<T>();
  }
};

}  // namespace

// The mixed-case load comes first, so the lower-case load must find the bundle it stored.
// IsLoadedAssetBundle compares the key as given: Main_Data is reported as not loaded although its
// bundle is.
TEST_F(ManagerTest, KeysAreLowerCasedByLoadsButNotByTheLoadedTest) {
  auto a = Mgr::LoadAssetBundle("Main", "Main_Data");
  ASSERT_TRUE(a);
  EXPECT_EQ(Mgr::LoadAssetBundle("Main", "main_data"), a);
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_data"));
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "Main_Data"));
  // A bundle that does not exist gives an empty result, not an exception.
  EXPECT_FALSE(Mgr::LoadAssetBundle("Main", "main_none"));
}

TEST_F(ManagerTest, TheLocalCopyWinsOverTheBuiltInOne) {
  // On Android the data folder is the persistent one: pack a second copy there with other text.
  SetPlatform(QuarnEngine::RuntimePlatform::Android);
  Pack("Main", {.platform = "Android"});
  // The text has to change between the two packs. The built-in copy keeps the old text, so reading
  // "local" below proves which copy was opened.
  WriteContent("Data/Notes.txt", "local");
  Pack("Main", {.platform = "Android"}, QuarnEngine::Application::persistentDataPath());
  // The path query must agree with the load: it joins bundle name and suffix and answers with the
  // local file when both copies exist.
  EXPECT_EQ(Mgr::GetAssetBundlePath("Main", "main_data", ".ab"),
            KilnABTools::LocalResPath("Main", "main_data.ab"));
  auto notes = Mgr::LoadAsset<QuarnEngine::TextAsset>("Main", "Notes");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->text(), "local");
}

// Only the material is asked for, and main_textures comes in as its dependency. Releasing the
// material empties main_materials, which unloads, and that in turn removes the last dependant of
// main_textures.
TEST_F(ManagerTest, DependenciesLoadFirstAndAreUnloadedWithTheirLastDependant) {
  auto red = Mgr::LoadAsset<QuarnEngine::Material>("Main", "Red");
  ASSERT_TRUE(red);
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
  // Dependants are recorded as project/bundle, while the dependency list below holds bare bundle
  // names.
  EXPECT_EQ(Mgr::DependantsOf("Main", "main_textures"),
            std::vector<std::string>{"Main/main_materials"});
  EXPECT_EQ(Mgr::GetAssetBundleDependences("Main", "main_materials"),
            std::vector<std::string>{"main_textures"});
  Mgr::UnloadAsset(red);
  EXPECT_FALSE(red);  // unloaded with its bundle
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_materials"));
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
}

// Covers both orders of a direct load and a dependency load of one bundle. Whichever comes last
// decides: a later dependant ties the bundle to itself, a later direct request frees it from its
// dependants.
TEST_F(ManagerTest, ABundleAskedForDirectlyLeavesTheDependantBookkeeping) {
  // Loaded directly first, then found as a dependency: unloaded with its dependant.
  ASSERT_TRUE(Mgr::LoadAssetBundle("Main", "main_textures"));
  ASSERT_TRUE(Mgr::LoadAssetBundle("Main", "main_materials"));
  // Unloading takes the bundle name without the project prefix, in any case, while LoadAssetBundle
  // takes the full main_materials.
  Mgr::UnLoadAssetBundle("Main", "materials");
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));

  // Held as a dependency, then asked for directly: it stays.
  ASSERT_TRUE(Mgr::LoadAssetBundle("Main", "main_materials"));
  // This call opens nothing new, as textures is already loaded. Its effect is to take textures out
  // of the dependant records, so the unload below leaves it alone.
  ASSERT_TRUE(Mgr::LoadAssetBundle("Main", "main_textures"));
  Mgr::UnLoadAssetBundle("Main", "Materials");
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
}

TEST_F(ManagerTest, AnAssetSetEmptiedWhileADependantNeedsItKeepsTheBundleUntilTheClearing) {
  auto red = Mgr::LoadAsset<QuarnEngine::Material>("Main", "Red");       // textures as a dependency
  auto tex = Mgr::LoadAsset<QuarnEngine::Texture2D>("Main", "Checker");  // then asked directly
  ASSERT_TRUE(tex && red);
  // "Textures" in capitals: the in-use test must lower-case the whole key.
  EXPECT_TRUE(Mgr::IsHaveInUseAssetBundleDependence("Main", "Textures"));
  // Checker is the only cached asset of textures, so its set becomes empty. The bundle would go
  // now if the loaded materials bundle did not still need it.
  Mgr::UnloadAsset(tex);
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
  // Cached assets are counted under the mapping's bundle name, Textures, not under the file key
  // main_textures.
  EXPECT_EQ(Mgr::CachedAssetCount("Main", "Textures"), 0u);
  Mgr::UnloadAsset(red);
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_materials"));
  // Asked for directly, textures left the dependant bookkeeping: the clearing takes it (first
  // pass at once, one candidate per frame; the next pass 300 s later).
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
  StepFrames(2);
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
  // 29 frames of 10 s make 290 s, just short of the next clearing pass at 300 s, so the bundle
  // must still be there.
  StepFrames(29, 10.0f);
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
  // Three more frames bring the total to about 320 s, past the 300 s pass, with a frame or two to
  // spare for the candidate to be handled.
  StepFrames(3, 10.0f);
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
}

// The same two assets as in the test before, loaded in the opposite order. Textures is now
// recorded as a dependency after its direct load, so it needs no timed clearing and unloads
// together with materials.
TEST_F(ManagerTest, DirectlyLoadedThenDependedOnGoesWithItsDependant) {
  auto tex = Mgr::LoadAsset<QuarnEngine::Texture2D>("Main", "Checker");
  auto red = Mgr::LoadAsset<QuarnEngine::Material>("Main", "Red");
  Mgr::UnloadAsset(tex);  // kept: materials needs it
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
  Mgr::UnloadAsset(red);  // materials goes, and its recorded dependency with it
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_materials"));
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
}

// Loads are not counted: two loads of Notes share one object and one cache entry, and a single
// UnloadAsset drops the bundle. Code that shares an asset must therefore agree on who releases it.
TEST_F(ManagerTest, OneObjectPerAssetOneReleaseAndNoneForUnmappedNames) {
  auto a = Mgr::LoadAsset<QuarnEngine::TextAsset>("Main", "Notes");
  auto b = Mgr::LoadAsset<QuarnEngine::TextAsset>("Main", "Notes");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Mgr::CachedAssetCount("Main", "Data"), 1u);
  Mgr::UnloadAsset(a);
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_data"));
  Mgr::UnloadAsset(a);  // nothing more
  // Earlier messages are dropped so that ExpectNoErrors judges only the lookups of the unmapped
  // name.
  ClearLogs();
  EXPECT_FALSE(Mgr::LoadAsset<QuarnEngine::TextAsset>("Main", "Nothing"));
  EXPECT_EQ(Mgr::LoadAssetAsync<QuarnEngine::TextAsset>("Main", "Nothing"), nullptr);
  // An unmapped name ends at the mapping, before any bundle is opened. The asynchronous form
  // returns a null request, so callers must test it before use.
  EXPECT_TRUE(Mgr::LoadedBundleKeys("Main").empty());
  ExpectNoErrors();
  // A texture and a sprite of one image are two assets.
  EXPECT_TRUE(Mgr::LoadAsset<QuarnEngine::Sprite>("Main", "Checker"));
  EXPECT_TRUE(Mgr::LoadAsset<QuarnEngine::Texture2D>("Main", "Checker"));
  EXPECT_EQ(Mgr::CachedAssetCount("Main", "Textures"), 2u);
}

TEST_F(ManagerTest, TheNewerMappingWinsAndALocalFileHidesTheBuiltInOne) {
  std::string dir = KilnABTools::DataPath("Main");
  // Each line of the older format reads name_fullTypeName|bundle. Notes is sent to Other here to
  // clash with the newer mapping, and OnlyOld exists in this file alone.
  IO::File::WriteAllText(dir + "/AssetBundleNameMapping.txt",
                         "Notes_" + System::TypeOf<QuarnEngine::TextAsset>().FullName() +
                             "|Other\nOnlyOld_" +
                             System::TypeOf<QuarnEngine::TextAsset>().FullName() + "|Data\n");
  // Data, not Other: the newer mapping is asked first, and the older file counts only for names
  // the newer one lacks, such as OnlyOld below.
  EXPECT_EQ(Mgr::GetBundleName("Main", "Notes", &T_<QuarnEngine::TextAsset>()), "Data");
  EXPECT_EQ(Mgr::GetBundleName("Main", "OnlyOld", &T_<QuarnEngine::TextAsset>()), "Data");
  // Derived lookups: a base of the stored type finds it, an unrelated type does not.
  EXPECT_EQ(Mgr::GetBundleName("Main", "Notes", &T_<QuarnEngine::Object>()), "Data");
  // No match is reported as an empty string.
  EXPECT_EQ(Mgr::GetBundleName("Main", "Notes", &T_<QuarnEngine::Material>()), "");
}

// Checks that a bad entry in the JSON mapping is passed over without spoiling the lookup, while a
// malformed line in the older text file makes the lookup throw.
TEST_F(ManagerTest, MalformedAndUnsafeMappingEntries) {
  std::string dir = KilnABTools::DataPath("Main");
  // The newer format nests asset name, then type name, then bundle. One entry points outside the
  // project folder, the other names a type that does not exist.
  IO::File::WriteAllText(dir + "/AssetBundleNameMappingUpgrade.txt",
                         R"({"Notes":{"QuarnEngine.TextAsset":"../../outside"},
                             "Cube":{"No.Such.Type":"Prefabs"}})");
  // The entry with the escaping path is refused and logged, and the name still resolves to its
  // proper bundle.
  EXPECT_EQ(Mgr::GetBundleName("Main", "Notes", &T_<QuarnEngine::TextAsset>()), "Data");
  ExpectLog("would leave the project folder");
  EXPECT_EQ(Mgr::GetBundleName("Main", "Cube", &T_<QuarnEngine::GameObject>()), "Prefabs");
  Pack("Second");
  std::string second = KilnABTools::DataPath("Second");
  // Zzz is not in the newer mapping, so the lookup goes on to this file. The line without a bar
  // makes parsing fail even though it has nothing to do with Zzz.
  IO::File::WriteAllText(second + "/AssetBundleNameMapping.txt", "no bar here\n");
  EXPECT_THROW(Mgr::GetBundleName("Second", "Zzz", &T_<QuarnEngine::TextAsset>()),
               System::FormatException);
  // Not stored: the next lookup reads the file again.
  IO::File::WriteAllText(second + "/AssetBundleNameMapping.txt", "");
  EXPECT_EQ(Mgr::GetBundleName("Second", "Zzz", &T_<QuarnEngine::TextAsset>()), "");
}

// Requests for the same asset and type share one object while they run, whether made through the
// typed or the untyped form. Another type of the same name gets a request of its own.
TEST_F(ManagerTest, AsyncAssetRequestsJoinPerKeyIncludingTheType) {
  auto r1 = Mgr::LoadAssetAsync<QuarnEngine::Texture2D>("Main", "Checker");
  auto r2 = Mgr::LoadAssetAsync<QuarnEngine::Texture2D>("Main", "Checker");
  ASSERT_TRUE(r1);
  EXPECT_EQ(r1, r2);
  auto untyped = Mgr::LoadAssetAsync("Main", "Checker", T_<QuarnEngine::Texture2D>());
  // Cast to the base class so that both sides are pointers of the same type. Equality shows that
  // the untyped call joined the typed request.
  EXPECT_EQ(untyped, std::static_pointer_cast<LoadAssetRequest>(r1));
  auto sprite = Mgr::LoadAssetAsync<QuarnEngine::Sprite>("Main", "Checker");
  ASSERT_TRUE(sprite);  // its own request: the type is part of the key
  EXPECT_FALSE(r1->isDone());
  StepFrames(5);
  ASSERT_TRUE(r1->isDone());
  EXPECT_EQ(r1->error(), "");
  EXPECT_TRUE(r1->typedAsset());
  EXPECT_TRUE(sprite->typedAsset());
  EXPECT_NE(r1->asset, sprite->asset);
}

TEST_F(ManagerTest, RequestErrorsCarryTheirTexts) {
  auto empty = Mgr::LoadAssetAsyncInternal("Main", "Data", "", nullptr,
                                           [] { return std::make_shared<LoadAssetRequest>(); });
  // Even an argument error is delivered a frame later, so the request is still open when the call
  // returns.
  EXPECT_FALSE(empty->isDone());
  StepFrame();
  // The message repeats the arguments as given, so Data keeps its capital and the asset name at
  // the end is empty.
  EXPECT_EQ(empty->error(),
            "项目名 bundle名 或 资源名为空! projectName:Main bundleName:Data assetName: ");
  auto missing = Mgr::LoadAssetAsyncInternal("Main", "Gone", "X", nullptr,
                                             [] { return std::make_shared<LoadAssetRequest>(); });
  StepFrames(3);
  std::string path =
      QuarnEngine::Application::streamingAssetsPath() + "/Main/StandaloneLinux64/main_gone.ab";
  // The text nests two failures: the outer part names the lower-cased key, the inner part the full
  // path of the file that could not be loaded.
  EXPECT_EQ(missing->error(),
            "加载AssetBundle:Main/main_gone出错:AssetBundle:" + path + "加载失败!");
  // Here the bundle loads but holds no such asset, so the message names the asset inside main_data
  // instead of a file path.
  auto noAsset = Mgr::LoadAssetAsyncInternal("Main", "Data", "Nope", nullptr,
                                             [] { return std::make_shared<LoadAssetRequest>(); });
  StepFrames(3);
  EXPECT_EQ(noAsset->error(), "资源Main/main_data/Nope加载失败!");

  auto bundle = Mgr::LoadAssetBundleAsync("Main", "main_materials");
  EXPECT_EQ(Mgr::LoadAssetBundleAsync("Main", "main_materials"), bundle);
  StepFrames(4);
  ASSERT_EQ(bundle->error(), "");
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_textures"));
  // After completion a new request finds the bundle loaded and completes in its first step.
  StepFrame();
  auto again = Mgr::LoadAssetBundleAsync("Main", "main_materials");
  EXPECT_NE(again, bundle);
  // Done on return, without a frame in between: callers must expect a request that has already
  // finished.
  EXPECT_TRUE(again->isDone());
}

TEST_F(ManagerTest, AMissingDependencyFileDoesNotStopTheBundle) {
  IO::File::Delete(KilnABTools::DataPath("Main") + "/main_textures.ab");
  EXPECT_TRUE(Mgr::LoadAssetBundle("Main", "main_materials"));
  // Everything is unloaded so that the asynchronous path starts from nothing and meets the absent
  // dependency itself.
  Mgr::UnLoadAllAssetBundles("Main");
  auto r = Mgr::LoadAssetBundleAsync("Main", "main_materials");
  StepFrames(4);
  // The absent dependency does not appear in the request's error, so an empty error does not prove
  // that every dependency was loaded.
  EXPECT_EQ(r->error(), "");
  EXPECT_TRUE(r->assetBundle);
}

TEST_F(ManagerTest, SecretsDecryptBundlesWithASuffix) {
  Pack("Locked", {.secret = "s3cret!"});
  EXPECT_FALSE(Mgr::LoadAsset<QuarnEngine::TextAsset>("Locked", "Notes"));
  ExpectLog("加载失败");
  // The failed attempt above is not remembered: once the secret is set, the same load succeeds.
  Mgr::SetSecret("Locked", "s3cret!");
  auto notes = Mgr::LoadAsset<QuarnEngine::TextAsset>("Locked", "Notes");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->text(), "hello");
  // Neither the failed nor the successful load may write the secret into a log message.
  for (const auto& log : CapturedLogs()) EXPECT_EQ(log.condition.find("s3cret"), std::string::npos);
}

TEST_F(ManagerTest, LoadAllBundlesReadsTheLocalMapping) {
  auto r = Mgr::LoadAllAssetBundles("Main");
  StepFrames(20);
  ASSERT_EQ(r->error(), "");
  EXPECT_EQ(Mgr::LoadedBundleKeys("Main").size(), 5u);
  auto none = Mgr::LoadAllAssetBundles("Nope");
  // The error is there at once, with no frame stepped. Loading everything depends on the build
  // info file in the project's local folder.
  EXPECT_EQ(none->error(), "LoadAllAssetBundles 失败!" +
                               KilnABTools::LocalResPath("Nope", "project_build_info.json") +
                               "文件不存在");
}

TEST_F(ManagerTest, SubAssetsAndLists) {
  auto list = Mgr::LoadAllAssets("Main", "Data");
  EXPECT_EQ(list.size(), 1u);
  EXPECT_FALSE(Mgr::LoadSubAsset("Main", "Checker", "nope", T_<QuarnEngine::Sprite>()));
  auto sub = Mgr::LoadSubAssetAsync("Main", "Checker", "nope", T_<QuarnEngine::Sprite>());
  StepFrames(3);
  // A sub-asset that is not found leaves the error empty and the asset null, so callers must check
  // the asset as well as the error.
  EXPECT_EQ(sub->error(), "");
  EXPECT_FALSE(sub->asset);
  auto all = Mgr::LoadAllAssetsAsync("Main", "Data");
  StepFrames(3);
  ASSERT_TRUE(all->assets);
  EXPECT_EQ(all->assets->size(), 1u);
}

// Follows two requests for scenes of the same name in different projects. The second stays idle
// until the first is done, because a loaded scene is found by its name.
TEST_F(ManagerTest, SceneRequestsJoinSerialiseByNameAndFileTheirScene) {
  auto r1 = Mgr::LoadSceneAsynchrony("Main", "Level1", QuarnEngine::LoadSceneMode::Additive);
  EXPECT_EQ(Mgr::LoadSceneAsynchrony("Main", "Level1", QuarnEngine::LoadSceneMode::Additive), r1);
  // Same scene name in another project waits for the first.
  Pack("Second");
  auto r2 = Mgr::LoadSceneAsynchrony("Second", "Level1", QuarnEngine::LoadSceneMode::Additive);
  EXPECT_TRUE(LoadSceneRequest::LoadingScene());
  float lastProgress = 0;
  bool passedHalf = false;
  // The frame limit turns a request that never finishes into a failed assertion below instead of
  // an endless loop.
  for (int i = 0; i < 30 && !r1->isDone(); ++i) {
    StepFrame();
    if (r1->progress() >= 0.5f) passedHalf = true;
    lastProgress = r1->progress();
    if (!r1->isDone()) {
      // An empty sceneName marks a request that is still waiting its turn.
      EXPECT_EQ(r2->sceneName, "");  // not started while r1 loads
    }
  }
  ASSERT_TRUE(r1->isDone());
  EXPECT_TRUE(passedHalf);
  EXPECT_EQ(lastProgress, 1.0f);
  EXPECT_EQ(r1->error(), "");
  ASSERT_TRUE(r1->Scene.IsValid());
  EXPECT_EQ(r1->Scene.name(), "Level1");
  // The loaded scene counts as an asset of its bundle, which keeps the bundle loaded while the
  // scene is in use.
  EXPECT_EQ(Mgr::CachedAssetCount("Main", "Scenes"), 1u);
  for (int i = 0; i < 30 && !r2->isDone(); ++i) StepFrame();
  EXPECT_EQ(r2->error(), "");
  EXPECT_FALSE(LoadSceneRequest::LoadingScene());

  auto bad = Mgr::LoadSceneAsynchrony("Main", "NoScene", QuarnEngine::LoadSceneMode::Additive);
  StepFrame();
  EXPECT_EQ(bad->error(), "bundleName查询失败: projectName:Main sceneNameNoScene!");
}

// Unloading a scene does not release its bundle at once. It leaves a record, and the bundle goes
// only when a periodic check finds that record older than 600 s.
TEST_F(ManagerTest, UnloadedScenesAreReleasedAtTheFirstCheckAfterTenMinutes) {
  auto r = Mgr::LoadSceneAsynchrony("Main", "Level1", QuarnEngine::LoadSceneMode::Additive);
  for (int i = 0; i < 30 && !r->isDone(); ++i) StepFrame();
  ASSERT_EQ(r->error(), "");
  QuarnEngine::SceneManager::UnloadSceneAsync(r->Scene);
  StepFrames(2);
  ASSERT_EQ(Mgr::UnloadedSceneObjects().size(), 1u);
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_scenes"));
  // Checks come every 60 s; the one at 600 s finds the record not yet older than 600 s.
  StepFrames(59, 10.0f);
  EXPECT_TRUE(Mgr::IsLoadedAssetBundle("Main", "main_scenes"));
  StepFrames(2, 1.0f);
  EXPECT_EQ(Mgr::UnloadedSceneObjects().size(), 1u);
  // 70 s more brings the total to about 662 s, past the check at 660 s, where the record is old
  // enough to be released.
  StepFrames(7, 10.0f);
  EXPECT_TRUE(Mgr::UnloadedSceneObjects().empty());
  EXPECT_FALSE(Mgr::IsLoadedAssetBundle("Main", "main_scenes"));
}

TEST_F(ManagerTest, SceneToolNeedsInitAndSafeLoadSkipsALoadedScene) {
  KilnABManagerSceneTool tool;
  EXPECT_THROW(tool.LoadSceneAsync("Level1"), System::InvalidOperationException);
  // Unlike the asynchronous form, this one returns quietly when Init has not been called.
  tool.LoadScene("Level1");  // nothing before Init
  tool.Init("Main");
  int finished = 0;
  // TestScene is already loaded, so the callback runs inside the call and no frame is needed
  // before the check.
  tool.LoadSceneAsyncSafe("TestScene", {}, std::function<void()>([&] { ++finished; }));
  EXPECT_EQ(finished, 1);
  QuarnEngine::Scene got;
  // The explicit std::function type chooses the callback form that receives the scene; the call
  // above chose the one without arguments.
  tool.LoadSceneAsyncSafe(
      "Level1", {}, std::function<void(QuarnEngine::Scene)>([&](QuarnEngine::Scene s) { got = s; }),
      QuarnEngine::LoadSceneMode::Additive);
  StepFrames(20);
  EXPECT_TRUE(got.IsValid());
}

TEST_F(ManagerTest, ReportListsBundlesAssetsAndDependants) {
  // A match of rfind at position 0 means that the report starts with this text.
  EXPECT_EQ(Mgr::GetAssetBundleInfo().rfind("已加载的AssetBundle数量:0\n", 0), 0u);
  Mgr::LoadAsset<QuarnEngine::Material>("Main", "Red");
  std::string report = Mgr::GetAssetBundleInfo();
  // Two bundles for one asset: main_materials and its dependency main_textures, which is the one
  // listed with a single dependant.
  EXPECT_EQ(report.rfind("已加载的AssetBundle数量:2\n", 0), 0u);
  EXPECT_NE(report.find("---<color=yellow>Main</color>---"), std::string::npos);
  EXPECT_NE(report.find("依赖此bundle的数量:1"), std::string::npos);
  EXPECT_NE(report.find("bundle:Main/main_materials"), std::string::npos);
}

// The Textures bundle holds Checker both as a texture and as a sprite. The typed forms filter by
// type, so one sprite comes back, and a type the bundle lacks gives an empty list.
TEST_F(ManagerTest, TypedFormsKeepOnlyTheirType) {
  auto sprites = Mgr::LoadAllAssets<QuarnEngine::Sprite>("Main", "Textures");
  EXPECT_EQ(sprites.size(), 1u);
  EXPECT_TRUE(Mgr::LoadAllAssets<QuarnEngine::Material>("Main", "Textures").empty());
  auto withSubs = Mgr::LoadAssetWithSubAssets<QuarnEngine::Texture2D>("Main", "Checker");
  EXPECT_EQ(withSubs.size(), 1u);
  try {
    Mgr::ArrayCast<QuarnEngine::Sprite>(nullptr);
    // Reached only if no exception was thrown; without it the test would pass silently.
    ADD_FAILURE();
  } catch (const System::ArgumentNullException& e) {
    EXPECT_EQ(e.Message(), "objects is null!");
  }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST_F(ManagerTest, FormsTakingABundleNameUseItOnlyWhenTheMappingNamesNone) {
  using QuarnEngine::TextAsset;
  using QuarnEngine::Texture2D;
  // A mapped asset is found under its mapped bundle, whatever bundle the caller names.
  auto mapped = Mgr::LoadAsset<TextAsset>("Main", "Wrong", "Notes");
  ASSERT_TRUE(mapped);
  EXPECT_EQ(Mgr::CachedAssetCount("Main", "Data"), 1u);

  // A project whose mappings name nothing: only the given bundle names find the assets.
  Pack("Bare");
  const std::string dir = KilnABTools::DataPath("Bare");
  // Both mapping files are emptied, since a name missing from the newer one is still looked up in
  // the older one.
  IO::File::WriteAllText(dir + "/AssetBundleNameMappingUpgrade.txt", "{}");
  IO::File::WriteAllText(dir + "/AssetBundleNameMapping.txt", "");
  EXPECT_FALSE(Mgr::LoadAsset<TextAsset>("Bare", "Notes"));
  auto notes = Mgr::LoadAsset<TextAsset>("Bare", "Data", "Notes");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->text(), "hello");
  EXPECT_EQ(Mgr::LoadAssetWithSubAssets<Texture2D>("Bare", "Textures", "Checker").size(), 1u);
  EXPECT_FALSE(Mgr::LoadAssetWithSubAssets("Bare", "Textures", "Checker", T_<Texture2D>()).empty());

  auto request = Mgr::LoadAssetAsync<TextAsset>("Bare", "Data", "Notes");
  auto subs = Mgr::LoadAssetWithSubAssetsAsync<Texture2D>("Bare", "Textures", "Checker");
  auto untypedSubs =
      Mgr::LoadAssetWithSubAssetsAsync("Bare", "Textures", "Checker", T_<Texture2D>());
  auto scene = Mgr::LoadSceneAsync("Bare", "Scenes", "Level1", QuarnEngine::LoadSceneMode::Additive);
  ASSERT_TRUE(request && subs && untypedSubs && scene);
  // The four requests run side by side, and the loop waits for all of them, at most 30 frames.
  for (int i = 0; i < 30 && !(request->isDone() && subs->isDone() && untypedSubs->isDone() &&
                               scene->isDone());
       ++i)
    StepFrame();
  EXPECT_EQ(request->error(), "");
  // The asynchronous load returns the very object the synchronous one cached.
  EXPECT_EQ(request->asset, notes);
  ASSERT_TRUE(subs->assets && untypedSubs->assets);
  EXPECT_EQ(subs->assets->size(), 1u);
  EXPECT_EQ(Mgr::CachedAssetCount("Bare", "Scenes"), 1u);
  EXPECT_TRUE(QuarnEngine::SceneManager::GetSceneByName("Level1").IsValid());

  // The tables themselves.
  ASSERT_NE(Mgr::AssetBundles().Find("Bare"), nullptr);
  // The two tables use different keys below the project: bundles the lower-cased file key
  // bare_data, loaded assets the mapping name Data. Find returns a pointer that is null when the
  // key is absent, hence the assertions before it is followed.
  EXPECT_NE(Mgr::AssetBundles().Find("Bare")->Find("bare_data"), nullptr);
  ASSERT_NE(Mgr::BundleLoadedAssets().Find("Bare"), nullptr);
  // Still one entry after a synchronous and an asynchronous load of Notes.
  EXPECT_EQ(Mgr::BundleLoadedAssets().Find("Bare")->Find("Data")->size(), 1u);
}
#pragma GCC diagnostic pop
