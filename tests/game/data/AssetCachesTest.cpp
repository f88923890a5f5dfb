// The preloaded asset caches and the kit loaders over a small content folder made per test:
// the label preload and its loading-bar steps, first-stored-wins lookups, the sky themes, the
// clip loader (cached clips at once, failed loads tried again, nothing released under the
// cache), the configuration loaders, the addressable cache component and its singleton base.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/testing/EngineFixture.h"
#include "game/data/AddressableMgr.h"
#include "game/data/Archive.h"
#include "game/data/ConfigLoaders.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SkyboxManager.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"

namespace {

using namespace Game;
using QuarnEngine::Addressables;
using QuarnEngine::AudioClip;
using QuarnEngine::Material;
using QuarnEngine::Ref;
namespace fs = std::filesystem;

// Each group ties a folder to the labels a preload asks for. "Assets" has no label, so its files
// are reached by address only: that keeps ui_Win.wav out of the audio preload and leaves it for
// the clip loader test.
const char* kCatalog = R"({
  "labels": ["CommonUI", "RacesUI", "Materials", "Skin01", "Skin02", "AudioClips", "Balls",
             "SkyTexture"],
  "groups": [
    { "folder": "Common", "labels": ["CommonUI"] },
    { "folder": "Races", "labels": ["RacesUI"] },
    { "folder": "Mats", "labels": ["Materials"] },
    { "folder": "Skin01", "labels": ["Skin01"] },
    { "folder": "Skin02", "labels": ["Skin02"] },
    { "folder": "Clips", "labels": ["AudioClips"] },
    { "folder": "Balls", "labels": ["Balls"] },
    { "folder": "Sky", "labels": ["SkyTexture"] },
    { "folder": "Assets" }
  ]
})";

// The resource, sky, table and archive holders outlive a single test, so they are reset both
// before and after each one. The content folder lies under the fixture's TempDir().
class AssetCachesTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // The base SetUp comes first because TempDir() belongs to it. The content is written before
  // Assets::Initialize gets the folder, and the holders are emptied afterwards so that nothing
  // loaded from an earlier folder answers a lookup.
  void SetUp() override {
    EngineTest::SetUp();
    root_ = fs::path(TempDir()) / "content";
    const fs::path source = fs::path(QUARN_SOURCE_DIR);
    const fs::path png = source / "tests/engine/addressables/data/Textures/checker.png";
    Write("catalog.json", kCatalog);
    // One picture serves under every name, so the tests tell sprites apart by name or identity,
    // not by pixels. "shared" is put under both the CommonUI and the RacesUI label on purpose, to
    // make the two collide.
    Copy(png, "Common/icon_Lava.png");
    Copy(png, "Common/shared.png");
    Copy(png, "Races/shared.png");
    Copy(png, "Races/race_flag.png");
    Write("Mats/Road.mat", R"({"shader": "Unlit"})");
    Write("Skin01/Tumbler_Skin01.mat", R"({"shader": "Unlit"})");
    Write("Skin02/Tumbler_Skin02.mat", R"({"shader": "Unlit"})");
    Wav("Clips/ui_Click.wav");
    // This path must match the address the clip loader builds from the bare name "ui_Win".
    Wav("Assets/AppData/AudioClip/WAV/ui_Win.wav");
    Write("Balls/ball_001.prefab.json", R"({"name": "ball_001"})");
    Write("Sky/Skybox_Sunny.mat", R"({"shader": "Skybox"})");
    Copy(png, "Sky/SkyTexture_01.png");
    Copy(png, "Sky/ReflectionProbe-1.png");
    Copy(png, "Sky/Unmatched.png");
    // These are the shipped configuration files, so the values expected of them, such as maxDay 7,
    // change with the content.
    for (const auto* file : {"SignConfig.asset.json", "AIConfig 0.asset.json"})
      Copy(source / "content/Assets/AppData/Configs" / file,
           fs::path("Assets/AppData/Configs") / file);
    // A recursive fs::copy creates the target folder itself but not its parents, so Resources has
    // to exist first.
    fs::create_directories(root_ / "Resources");
    fs::copy(source / "content/Resources/Table", root_ / "Resources/Table",
             fs::copy_options::recursive);
    QuarnEngine::Assets::Initialize(root_.string());
    TableManager::Reset();
    Archive::ResetDefault();
    ResourcesManager::Instance()->Dispose();
    SkyboxManager::Instance()->Dispose();
    TansyFrameWork::AI::AIServicesConfig::Register();
    TansyFrameWork::Sign::SignConfigDataBase::Register();
  }
  // The holders let go of their assets while the engine fixture is still up; the base TearDown
  // therefore comes last.
  void TearDown() override {
    ResourcesManager::Instance()->Dispose();
    SkyboxManager::Instance()->Dispose();
    TableManager::Reset();
    Archive::ResetDefault();
    EngineTest::TearDown();
  }

  // Parent folders are made on demand. Binary mode writes the bytes unchanged, which the WAV data
  // built by Wav() needs.
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file, std::ios::binary) << text;
  }
  void Copy(const fs::path& from, const fs::path& to) {
    fs::create_directories((root_ / to).parent_path());
    fs::copy_file(from, root_ / to, fs::copy_options::overwrite_existing);
  }
  // A short 16-bit mono PCM clip.
  void Wav(const fs::path& file) {
    // 200 zero bytes are 100 silent samples of 2 bytes each, or 12.5 ms at 8000 Hz.
    std::string data(200, '\0');
    // WAV numbers are little-endian. Writing the low byte first by shifting gives the same file on
    // any host.
    auto u32 = [](uint32_t v) {
      return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36, plus 200 data bytes gives 236. The byte rate 16000 is 8000 samples
    // times 2 bytes, and the block size is 2.
    Write(file, "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                    u32(8000) + u32(16000) + u16(2) + u16(16) + "data" + u32(data.size()) + data);
  }
  // Each round waits for the file reads and then steps a frame so that the waiting code can go on.
  // The limit of 30 turns a stuck task into a false result instead of a hang. Completion alone
  // does not prove success, so some tests check IsCompletedSuccessfully as well.
  template <class T>
  bool Settle(const QuarnEngine::QuarnTask<T>& task) {
    for (int i = 0; i < 30 && !task.IsCompleted(); ++i) {
      Addressables::WaitForPendingReads();
      StepFrame();
    }
    return task.IsCompleted();
  }
  // For callbacks and background loads, where there is no task to watch: it runs the full number
  // of frames even if the work ends sooner.
  void Settle(int frames = 10) {
    for (int i = 0; i < frames; ++i) {
      Addressables::WaitForPendingReads();
      StepFrame();
    }
  }

  fs::path root_;
};

// Level 10 sits on both borders. A sky box with UnlockLevel 9 is awaited and one with 10 is not,
// so the comparison is strict; the race sprites are not awaited until level 11, as the next test
// shows.
TEST_F(AssetCachesTest, PreloadDrivesTheLoadingBarAndFillsTheCaches) {
  Archive& archive = Archive::Default();
  archive.currentLevelIndex = 10;
  archive.RuntimeSkyBoxes = {RuntimeSkyBox{}, RuntimeSkyBox{}};
  archive.RuntimeSkyBoxes[0].Id = 0;
  archive.RuntimeSkyBoxes[0].UnlockLevel = 9;  // reached: awaited
  archive.RuntimeSkyBoxes[1].Id = 1;
  archive.RuntimeSkyBoxes[1].UnlockLevel = 10;  // not yet: in the background, logged
  std::vector<float> bar;
  auto resources = ResourcesManager::Instance();
  auto task =
      resources->InitResources(System::Action<float>([&bar](float p) { bar.push_back(p); }));
  ASSERT_TRUE(Settle(task));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  // Vector equality compares the floats exactly, so the reported steps must be these very values,
  // in this order and without repeats.
  EXPECT_EQ(bar, (std::vector<float>{0.3f, 0.32f, 0.34f, 0.36f, 0.38f, 0.4f}));
  EXPECT_TRUE(resources->GetMaterial("Road"));
  // count() looks in the map without adding an entry, which operator[] would do and so spoil the
  // check.
  EXPECT_TRUE(resources->cacheMaterials.count("Tumbler_Skin01"));
  ExpectLog("需要后台加载的材质:Skin02");
  EXPECT_TRUE(resources->GetAudioClip("ui_Click"));
  EXPECT_TRUE(resources->GetBallPrefab("Ball_001"));  // first letter upper-cased
  EXPECT_FALSE(resources->GetBallPrefab("ball_001"));
  ExpectLog("资源没有提前加载! Ball不存在:ball_001");
  // Ball 11's row is named Lava: its sprite is "icon_Lava".
  EXPECT_EQ(resources->GetSpriteByBall(11), resources->GetSprite("icon_Lava"));
  // A sprite in both labels keeps the CommonUI one, whatever the race label brings later.
  const auto common = resources->GetSprite("shared");
  // The preload task has already finished; these extra frames let the background labels arrive.
  // Only then can the race label's "shared" try to replace the stored one.
  Settle();
  EXPECT_TRUE(resources->GetSprite("race_flag"));
  EXPECT_EQ(resources->GetSprite("shared"), common);
  // Skin02 was only logged as a background load above; this shows that it still reaches the same
  // cache.
  EXPECT_TRUE(resources->cacheMaterials.count("Tumbler_Skin02"));
}

// One level above the previous test. The cache is checked as soon as the task completes, with no
// further frames, so the race sprites must have been part of the awaited work.
TEST_F(AssetCachesTest, RacesSpritesAreAwaitedFromLevelEleven) {
  Archive::Default().currentLevelIndex = 11;
  auto resources = ResourcesManager::Instance();
  auto task = resources->InitResources();
  ASSERT_TRUE(Settle(task));
  EXPECT_TRUE(resources->cacheSprites.count("race_flag"));
}

// The theme rows come from the shipped tables copied in SetUp, while the assets are the few
// written there. A theme's material and texture are joined through the names in its row.
TEST_F(AssetCachesTest, SkyThemesMatchMaterialsAndTexturesByTheirRows) {
  auto sky = SkyboxManager::Instance();
  auto task = sky->InitResources();
  ASSERT_TRUE(Settle(task));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  const auto sunny = sky->GetSkyboxData(0);
  ASSERT_TRUE(sunny);
  EXPECT_EQ(sunny->name, "Skybox_Sunny");
  EXPECT_TRUE(sunny->material);
  EXPECT_TRUE(sunny->texture);               // SkyTexture_01 is theme 0's texture name
  EXPECT_EQ(sky->allSkyboxData.size(), 1u);  // the probe and the unmatched picture are ignored
  // Dropping the preload's own messages makes the empty check below cover the failed lookup alone.
  // Unlike a missing ball prefab, a theme without loaded assets gives null silently.
  ClearLogs();
  EXPECT_FALSE(sky->GetSkyboxData(3));
  EXPECT_TRUE(CapturedLogs().empty());
}

// Covers a cached clip, a clip loaded by address and a failing one. The counter runs on through
// the three uncached requests, so 1, 2 and 3 mean exactly one callback for each.
TEST_F(AssetCachesTest, ClipLoaderUsesTheCacheAndRetriesFailedLoads) {
  SoundManager::SoundLoaderPools pools;
  const auto first = pools.CreateAudioLoader();
  EXPECT_NE(first, pools.CreateAudioLoader());
  EXPECT_THROW(first->LoadClip("ui_Win"), System::NotImplementedException);

  auto resources = ResourcesManager::Instance();
  // Stored by hand because no preload runs here. Clips/ui_Click.wav exists too, so getting this
  // very object back proves that the cache was asked first.
  const auto cached = AudioClip::Create("cached", 10, 1, 8000, false);
  resources->cacheAudioClips["ui_Click"] = cached;
  Ref<AudioClip> got;
  first->LoadClipAsync("ui_Click",
                       System::Action<Ref<AudioClip>>([&got](Ref<AudioClip> c) { got = c; }));
  EXPECT_EQ(got, cached);  // before LoadClipAsync returned, nothing loaded
  first->UnLoad();
  EXPECT_TRUE(cached);  // the cache still hands it out: not released

  // ui_Win is loaded from its address; ui_Missing fails and is not remembered as "no clip".
  int calls = 0;
  Ref<AudioClip> win;
  // Not cached, so the name is turned into the address of the WAV written in SetUp, and the
  // callback runs during the frames of Settle().
  first->LoadClipAsync("ui_Win", System::Action<Ref<AudioClip>>([&](Ref<AudioClip> c) {
                         ++calls;
                         win = c;
                       }));
  Settle();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(win);
  EXPECT_EQ(first->Clip(), win);
  // A successful load is stored for later callers under the bare name, not under the address.
  EXPECT_EQ(resources->cacheAudioClips["ui_Win"], win);

  // A failed load still calls back, with a null clip, so a caller waiting for the answer is not
  // left hanging.
  first->LoadClipAsync("ui_Missing", System::Action<Ref<AudioClip>>([&](Ref<AudioClip> c) {
                         ++calls;
                         EXPECT_FALSE(c);
                       }));
  Settle();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(resources->cacheAudioClips.count("ui_Missing"));
  // Asking again loads again (a clip added to the content later would be found).
  first->LoadClipAsync("ui_Missing",
                       System::Action<Ref<AudioClip>>([&](Ref<AudioClip>) { ++calls; }));
  Settle();
  EXPECT_EQ(calls, 3);
  // Each log entry that mentions the address adds one, so 2 means that both requests really tried
  // to load it.
  int attempts = 0;
  for (const auto& entry : CapturedLogs())
    attempts += entry.condition.find("AudioClip/WAV/ui_Missing.wav") != std::string::npos;
  EXPECT_EQ(attempts, 2);
}

// The synchronous calls return null and log even when the file exists, as SignConfig does here;
// callers must use LoadAsync.
TEST_F(AssetCachesTest, ConfigurationLoadersLoadAsynchronouslyOnly) {
  SignLoader sign;
  EXPECT_FALSE(sign.Load("Assets/AppData/Configs/SignConfig.asset"));
  ExpectLog("Addressable不支持同步加载");
  RacesKit::RecasLoader races;
  EXPECT_FALSE(races.Load("anything"));
  ExpectLog("同步方法不实现");

  Ref<TansyFrameWork::Sign::SignConfigDataBase> config;
  sign.LoadAsync("Assets/AppData/Configs/SignConfig.asset",
                 System::Action<Ref<TansyFrameWork::Sign::SignConfigDataBase>>(
                     [&config](auto c) { config = c; }));
  Ref<TansyFrameWork::AI::AIServicesConfig> agents;
  // The address leaves out the final ".json" of the file on disk. Both loads are under way before
  // Settle(), so one run of frames serves them both.
  races.LoadAsync(
      "Assets/AppData/Configs/AIConfig 0.asset",
      System::Action<Ref<TansyFrameWork::AI::AIServicesConfig>>([&agents](auto c) { agents = c; }));
  Settle();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->maxDay, 7);
  ASSERT_TRUE(agents);
  EXPECT_EQ(agents->groupName, "0");
  EXPECT_EQ(agents->aiServicesInfos.size(), 8u);
}

// Follows one address through the cache: the first load, a repeat, a request as another type and a
// failure, then the asynchronous path and the release.
TEST_F(AssetCachesTest, AddressableCacheLoadsOnceAndAnswersByType) {
  auto mgr = AddressableMgr::Instance();
  ASSERT_TRUE(mgr);
  EXPECT_EQ(mgr->gameObject()->name(), "AddressableMgr");
  EXPECT_EQ(AddressableMgr::Instance(), mgr);

  EXPECT_FALSE(mgr->GetAssetCache<Material>(""));
  ExpectLog("AddressableMgr: 资源名称为空");
  const auto road = mgr->GetAssetCache<Material>("Mats/Road.mat");
  ASSERT_TRUE(road);
  // The count is taken after the first load. If it is unchanged after the second request, the
  // answer came from the cache and nothing was loaded again.
  const auto loaded = Addressables::LoadedAssetCount();
  EXPECT_EQ(mgr->GetAssetCache<Material>("Mats/Road.mat"), road);
  EXPECT_EQ(Addressables::LoadedAssetCount(), loaded);
  EXPECT_FALSE(mgr->GetAssetCache<AudioClip>("Mats/Road.mat"));  // cached as another type
  EXPECT_FALSE(mgr->GetAssetCache<Material>("Mats/None.mat"));
  ExpectLog("AddressableMgr: 加载资源失败 - Mats/None.mat");

  auto async = mgr->GetAssetCacheAsync<Material>("Skin01/Tumbler_Skin01.mat");
  ASSERT_TRUE(Settle(async));
  EXPECT_TRUE(async.GetResult());
  EXPECT_TRUE(mgr->assetCache.count("Skin01/Tumbler_Skin01.mat"));
  // A finished load must leave the list of running ones; what remains of it is the cache entry.
  EXPECT_TRUE(mgr->loadingHandles.empty());

  mgr->ReleaseAllAssets();
  EXPECT_TRUE(mgr->assetCache.empty() && mgr->resourceHandles.empty());
}

TEST_F(AssetCachesTest, ASecondSingletonDestroysOnlyItsOwnObject) {
  auto mgr = AddressableMgr::Instance();
  auto extra = CreateWithComponent<AddressableMgr>("Extra");
  // The duplicate's object is gone only once a frame has run, so checking before this step would
  // be too early.
  StepFrame();
  EXPECT_FALSE(extra);
  EXPECT_TRUE(mgr);
  EXPECT_EQ(AddressableMgr::Instance(), mgr);
}

// Asks for the cache component in its own creation step.
class EarlyCaller : public QuarnEngine::MonoBehaviour {
 public:
  // Awake runs inside SetActive(true), before the later sibling has woken, which is the moment the
  // test needs.
  void Awake() override { found = AddressableMgr::Instance(); }
  // Static, so the test can read it without keeping the component. It also outlives the test and
  // must be cleared by hand.
  static inline Ref<AddressableMgr> found;
};

TEST_F(AssetCachesTest, AnInstanceFoundBeforeItsCreationStepSurvivesIt) {
  // Both objects wake when their parent is switched on: the caller first, and its Instance()
  // finds the cache component whose own creation step has not run yet.
  auto root = CreateObject("Root");
  // Children added under an inactive parent do not wake when they are created, so both wait for
  // the switch below.
  root->SetActive(false);
  CreateWithComponent<EarlyCaller>("Caller", root);
  auto mgr = CreateWithComponent<AddressableMgr>("Mgr", root);
  root->SetActive(true);
  // If the cache component had taken itself for a duplicate, its object would be gone after this
  // frame and the next check would fail.
  StepFrame();
  ASSERT_TRUE(mgr);
  EXPECT_EQ(EarlyCaller::found, mgr);
  EXPECT_EQ(AddressableMgr::Instance(), mgr);
  // Otherwise the static reference would outlive the fixture's objects.
  EarlyCaller::found = nullptr;
}

}  // namespace
