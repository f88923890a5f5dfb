// The bundle container and the packer: what a packed project holds, reading assets back,
// dependencies in the manifest, encryption, bad files, a second open of one file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

#include "BundleTestSupport.h"
#include "assetbundles/AssetBundle.h"
#include "assetbundles/EncryptTools.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/ProjectBuildInfo.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

using namespace KilnABManager;
using QuarnEngine::Ref;
namespace IO = System::IO;

namespace {
// Packs the small content folder and opens the results directly, without the manager. Packing
// writes one bundle per content folder, a manifest bundle named after the platform, and the text
// files that describe them; the tests compare these with each other and with the files on disk.
// Loading then goes from an opened bundle to an asset by name and type. The remaining tests cover
// encrypted and damaged bytes, refused pack options and the cipher alone.
class ContainerTest : public Testing::BundleTest {};
}  // namespace

TEST_F(ContainerTest, APackedProjectHoldsEveryFileTheLoaderReads) {
  auto result = Pack("Main", {.version = "2", .zip = true});
  const std::string& dir = result.folder;
  EXPECT_EQ(dir, QuarnEngine::Application::streamingAssetsPath() + "/Main/StandaloneLinux64");
  // Bundle files are named by project and folder in lower case plus the suffix: "Main" and
  // "Textures" give main_textures.ab.
  for (const char* f : {"main_textures.ab", "main_materials.ab", "main_prefabs.ab", "main_data.ab",
                        "main_scenes.ab", "StandaloneLinux64", "project_build_info.json",
                        "AssetBundleNameMapping.txt", "AssetBundleNameMappingUpgrade.txt",
                        "bundles_suffix_info", "Main.zip", "Main_md5.txt"})
    EXPECT_TRUE(IO::File::Exists(dir + "/" + f)) << f;
  EXPECT_EQ(IO::File::ReadAllText(dir + "/bundles_suffix_info"), ".ab");
  std::string md5 = IO::File::ReadAllText(dir + "/Main_md5.txt");
  EXPECT_EQ(md5, KilnABTools::md5file(dir + "/Main.zip"));
  // An MD5 written as hexadecimal text has 32 characters, so the file holds the checksum with no
  // line end.
  EXPECT_EQ(md5.size(), 32u);

  auto info = ProjectBuildInfo::Parse(IO::File::ReadAllText(dir + "/project_build_info.json"));
  EXPECT_EQ(info.version, "2");
  // One entry more than the five folder bundles.
  EXPECT_EQ(info.bundleInfos.size(), 6u);
  for (const BundleInfo& b : info.bundleInfos) {
    // Checksum and size must describe the finished file, so they have to be taken after its last
    // byte is written.
    EXPECT_EQ(b.md5, KilnABTools::md5file(dir + "/" + b.bundleName));
    EXPECT_EQ(b.bundleSize, IO::FileInfo(dir + "/" + b.bundleName).Length());
  }
  auto upgrade =
      nlohmann::json::parse(IO::File::ReadAllText(dir + "/AssetBundleNameMappingUpgrade.txt"));
  // This mapping goes from asset name to type name to bundle, because one name can be loaded as
  // several types: the image Checker is also listed as a sprite. The bundle is given by its
  // folder's name, not its file name.
  EXPECT_EQ(upgrade["Checker"][System::TypeOf<QuarnEngine::Sprite>().FullName()], "Textures");
  EXPECT_EQ(upgrade["Level1"]["KilnABManager.SceneObject"], "Scenes");
  std::string old = IO::File::ReadAllText(dir + "/AssetBundleNameMapping.txt");
  // The older mapping is flat, one line per asset and type, in the form name_type|bundle.
  EXPECT_NE(old.find("Cube_" + System::TypeOf<QuarnEngine::GameObject>().FullName() + "|Prefabs\n"),
            std::string::npos);
}

TEST_F(ContainerTest, BundlesGiveTheirAssetsAndTheManifestListsDependencies) {
  auto result = Pack("Main");
  auto manifestBundle = AssetBundle::LoadFromFile(result.folder + "/StandaloneLinux64");
  ASSERT_TRUE(manifestBundle);
  auto manifest = QuarnEngine::RefCast<AssetBundleManifest>(
      manifestBundle->LoadAsset("AssetBundleManifest", typeid(QuarnEngine::Object)));
  ASSERT_TRUE(manifest);
  // Red.mat names Textures/Checker.png, which makes its bundle depend on the textures bundle. The
  // dependency runs one way only, as the next check shows.
  EXPECT_EQ(manifest->GetAllDependencies("main_materials.ab"),
            std::vector<std::string>{"main_textures.ab"});
  EXPECT_TRUE(manifest->GetAllDependencies("main_textures.ab").empty());

  auto textures = AssetBundle::LoadFromFile(result.folder + "/main_textures.ab");
  auto materials = AssetBundle::LoadFromFile(result.folder + "/main_materials.ab");
  ASSERT_TRUE(textures && materials);
  auto red = QuarnEngine::RefCast<QuarnEngine::Material>(
      materials->LoadAsset("Red", typeid(QuarnEngine::Material)));
  ASSERT_TRUE(red);
  EXPECT_EQ(red->name(), "Red");
  auto tex = textures->LoadAsset("Checker", typeid(QuarnEngine::Texture2D));
  ASSERT_TRUE(tex);
  EXPECT_EQ(textures->LoadAsset("Checker", typeid(QuarnEngine::Texture2D)), tex);  // one object
  EXPECT_TRUE(QuarnEngine::RefCast<QuarnEngine::Sprite>(
      textures->LoadAsset("Checker", typeid(QuarnEngine::Sprite))));
  // The name exists in the bundle but not as a material, so the load gives null and not an object
  // of another type.
  EXPECT_FALSE(textures->LoadAsset("Checker", typeid(QuarnEngine::Material)));

  // A second open of the same file works and is independent.
  auto again = AssetBundle::LoadFromFile(result.folder + "/main_textures.ab");
  ASSERT_TRUE(again);
  // Each open makes its own bundle object with its own assets, so unloading the first one below
  // must leave the second able to load.
  EXPECT_NE(again->GetInstanceID(), textures->GetInstanceID());
  textures->Unload(true);
  EXPECT_FALSE(tex);  // destroyed with its bundle
  EXPECT_TRUE(again->LoadAsset("Checker", typeid(QuarnEngine::Texture2D)));

  auto scenes = AssetBundle::LoadFromFile(result.folder + "/main_scenes.ab");
  EXPECT_TRUE(scenes->isStreamedSceneAssetBundle());
  // Scenes are reached by a path looked up from their name, not loaded as asset objects.
  EXPECT_FALSE(scenes->ScenePath("Level1").empty());
  auto data = AssetBundle::LoadFromFile(result.folder + "/main_data.ab");
  auto notes = QuarnEngine::RefCast<QuarnEngine::TextAsset>(
      data->LoadAsset("Notes", typeid(QuarnEngine::TextAsset)));
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->text(), "hello");
}

TEST_F(ContainerTest, EncryptedBundlesOpenOnlyFromTheirDecryptedBytes) {
  auto result = Pack("Secret", {.secret = "k3y"});
  auto bytes = IO::File::ReadAllBytes(result.folder + "/secret_data.ab");
  // Drops the messages from packing, so that both log checks below see only what opening and
  // decrypting report.
  ClearLogs();
  EXPECT_FALSE(AssetBundle::LoadFromMemory(bytes));
  ExpectLog("not a bundle file");
  auto plain = EncryptTools::Decrypt(bytes, "k3y");
  ASSERT_TRUE(plain);
  auto bundle = AssetBundle::LoadFromMemory(*plain);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->Contains("Notes"));
  // The key must not show up in a log message, not even after the failed open above.
  for (const auto& log : CapturedLogs()) EXPECT_EQ(log.condition.find("k3y"), std::string::npos);
}

TEST_F(ContainerTest, DamagedFilesAreRefusedWithTheReason) {
  auto result = Pack("Main");
  auto bytes = IO::File::ReadAllBytes(result.folder + "/main_data.ab");
  // The start of the file stays intact, so the container is recognised and the refusal comes from
  // an entry that reaches past the shortened end.
  bytes.resize(bytes.size() - 3);  // payload cut short
  EXPECT_FALSE(AssetBundle::LoadFromMemory(bytes, "cut"));
  ExpectLog("outside the file");
  EXPECT_FALSE(AssetBundle::LoadFromFile(result.folder + "/none.ab"));
  // Packing refuses an empty project name, a suffix with a slash, and a secret combined with an
  // empty suffix.
  EXPECT_THROW(Pack(""), System::ArgumentException);
  EXPECT_THROW(Pack("P", {.suffix = "/x"}), System::ArgumentException);
  EXPECT_THROW(Pack("P", {.suffix = "", .secret = "k"}), System::ArgumentException);
}

TEST_F(ContainerTest, CipherRoundTripsAndKeysCountByTheirFirstEightBytes) {
  std::vector<std::uint8_t> empty;
  auto enc = EncryptTools::Encrypt(empty, "key");
  ASSERT_TRUE(enc);
  // Empty input still gives one whole 8-byte block, and decrypting it gives empty data back.
  EXPECT_EQ(enc->size(), 8u);
  EXPECT_EQ(EncryptTools::Decrypt(*enc, "key"), empty);
  std::vector<std::uint8_t> data{1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto a = EncryptTools::Encrypt(data, "12345678abc");
  // Both keys begin with 12345678; what follows is ignored, so either one opens the other's data.
  EXPECT_EQ(EncryptTools::Decrypt(*a, "12345678xyz"), data);
  EXPECT_EQ(EncryptTools::Decrypt(EncryptTools::Encrypt("text", "k"), "k"), "text");
  // Three bytes are no whole block, so the answer is an empty optional and not an exception.
  EXPECT_EQ(EncryptTools::Decrypt(std::vector<std::uint8_t>{1, 2, 3}, "k"), std::nullopt);
}
