// The kits' bundle loaders: clips held and given back, configurations loaded at once and
// asynchronously, a failed asynchronous load calling back with nothing.
#include <gtest/gtest.h>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/build/BundlePacker.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/EngineFixture.h"
#include "kits/ABManagerLoaders.h"

using namespace TansyFrameWork;
namespace IO = System::IO;

namespace {

// Each test starts from freshly packed bundles. SetUp lays out a small project in a temporary
// folder, with Audio and Configs as its two subfolders, and packs it under the name Kit. The
// loaders under test then find the contents by that project name and a bare asset name, and the
// tests ask for the bundles as kit_audio and kit_configs.
class ABManagerLoadersTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The JSON written below names its type by the string AIServicesConfig, so the type is
    // registered before anything is packed or loaded.
    AI::AIServicesConfig::Register();
    std::string src = TempDir() + "/src";
    // The folder has to exist before the copy into it. Its name also ends up, in lower case, in
    // the bundle name kit_audio.
    IO::Directory::CreateDirectory(src + "/Audio");
    IO::File::Copy(
        std::string(QUARN_SOURCE_DIR) + "/content/Assets/AppData/AudioClip/WAV/Pick_ElseProp.wav",
        src + "/Audio/Pick.wav", true);
    IO::Directory::CreateDirectory(src + "/Configs");
    IO::File::WriteAllText(src + "/Configs/Agents.asset.json",
                           R"({"$type":"AIServicesConfig","aiServicesInfos":[]})");
    KilnABManager::Build::PackOptions options;
    options.projectName = "Kit";
    // The output goes to the streaming assets path, while the sources stay in the temporary
    // folder.
    KilnABManager::Build::PackProject(src, QuarnEngine::Application::streamingAssetsPath(),
                                      KilnABManager::Build::BundlesFromFolders(src), options);
  }
};

}  // namespace

TEST_F(ABManagerLoadersTest, TheAudioLoaderHoldsOneClipAndGivesItBack) {
  Audio::ABManagerAudioLoaderPools pools("Kit");
  auto loader = pools.CreateAudioLoader();
  auto clip = loader->LoadClip("Pick");
  ASSERT_TRUE(clip);
  EXPECT_EQ(loader->LoadClip("Other"), clip);  // the name is not looked at while one is held
  EXPECT_TRUE(KilnABManager::AssetBundleManager::IsLoadedAssetBundle("Kit", "kit_audio"));
  // Unloading empties the loader and takes the bundle down with it, so the asynchronous load below
  // starts from nothing instead of returning a held clip.
  loader->UnLoad();
  EXPECT_FALSE(loader->Clip());
  EXPECT_FALSE(KilnABManager::AssetBundleManager::IsLoadedAssetBundle("Kit", "kit_audio"));

  Audio::ClipRef got;
  int calls = 0;
  loader->LoadClipAsync("Pick", System::Action<Audio::ClipRef>([&](Audio::ClipRef c) {
                          got = c;
                          ++calls;
                        }));
  // The callback writes to got and calls by reference, so both must stay in scope while the frames
  // run.
  StepFrames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(got);
  EXPECT_EQ(loader->Clip(), got);
}

TEST_F(ABManagerLoadersTest, ConfigurationLoadersLoadAtOnceAndAsynchronously) {
  AI::ABManagerServicesLoader loader("Kit");
  auto config = loader.Load("Agents");
  ASSERT_TRUE(config);
  QuarnEngine::Ref<AI::AIServicesConfig> later;
  int calls = 0;
  loader.LoadAsync("Agents", System::Action<QuarnEngine::Ref<AI::AIServicesConfig>>(
                                 [&](QuarnEngine::Ref<AI::AIServicesConfig> c) {
                                   later = c;
                                   ++calls;
                                 }));
  StepFrames(5);
  EXPECT_EQ(calls, 1);
  // The first load has not been given back yet, so the asynchronous one yields the very same
  // object, not an equal copy.
  EXPECT_EQ(later, config);
  // A failed load ends the wait with nothing instead of never calling back.
  int missing = 0;
  loader.LoadAsync("Nope", System::Action<QuarnEngine::Ref<AI::AIServicesConfig>>(
                               [&](QuarnEngine::Ref<AI::AIServicesConfig> c) {
                                 EXPECT_FALSE(c);
                                 ++missing;
                               }));
  StepFrames(2);
  EXPECT_EQ(missing, 1);
  // One UnLoad is enough to drop the bundle here, although the configuration was asked for twice.
  loader.UnLoad(config);
  EXPECT_FALSE(KilnABManager::AssetBundleManager::IsLoadedAssetBundle("Kit", "kit_configs"));
  Sign::ABManagerSignLoader sign("Kit");
  // The asset exists in the project, but its type does not match. The loader answers with an empty
  // reference and does not throw.
  EXPECT_FALSE(sign.Load("Agents"));  // not a sign-in configuration
}
