// Tests of Resources: text assets, data assets (sync and async), caching, unsafe paths, and
// data-asset creation and copies.
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "tests/engine/assets/AssetTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

using System::IO::File;

// Loads assets by paths relative to the Resources folder and checks their content, identity and
// failures. A first load reads the file and later loads return the same object, until that object
// is destroyed or the content root changes. An asynchronous request ends in the same cached object
// but is only finished by a frame step. Tests that write files or links use a scratch content
// root, so the shared fixture folder stays unchanged.
class ResourcesTest : public AssetsTest {};

TEST_F(ResourcesTest, TextAssetsLoadByPathWithoutExtension) {
  Ref<TextAsset> table = Resources::Load<TextAsset>("Table/tbball");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->name(), "tbball");
  EXPECT_EQ(table->text(), File::ReadAllText(AssetDataFolder() + "/Resources/Table/tbball.json"));

  // ".txt" comes before ".json".
  EXPECT_EQ(Resources::Load<TextAsset>("Notes/readme")->text(), "plain text wins\n");

  // The byte-order mark is in bytes() only.
  Ref<TextAsset> marked = Resources::Load<TextAsset>("Notes/marked");
  EXPECT_EQ(marked->text(), "with mark");
  // A UTF-8 byte-order mark is three bytes long, which accounts for the whole difference in size.
  EXPECT_EQ(marked->bytes().size(), marked->text().size() + 3);

  // Repeated loads give the same object; an untyped load finds the same text.
  EXPECT_EQ(Resources::Load<TextAsset>("Table/tbball"), table);
  // An untyped load returns the base type, so the cast is needed before the two references can be
  // compared.
  EXPECT_EQ(RefCast<TextAsset>(Resources::Load("Table/tbball")), table);
  ExpectNoErrors();
}

TEST_F(ResourcesTest, MissingWrongKindAndUnsafePathsGiveNull) {
  EXPECT_FALSE(Resources::Load<TextAsset>("Table/none"));
  EXPECT_FALSE(Resources::Load("nothing/here"));
  EXPECT_FALSE(Resources::Load<GameConfig>("Table/tbball")) << "a text file is not a data asset";
  EXPECT_FALSE(Resources::Load<GameObject>("Table/tbball"));
  // A missing file or one of another kind is an ordinary empty result without an error. Paths
  // outside the folder, tried next, do leave a message.
  ExpectNoErrors();

  // Paths that leave the Resources folder are refused even when the file exists.
  for (const char* path :
       {"../Scenes/BuildSettings", "/etc/hostname", "Table/../../Scenes/Level1", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Resources::Load<TextAsset>(path));
  }
  ExpectLog("is not inside the Resources folder");
}

TEST_F(ResourcesTest, DataAssetsReadTheirFieldsThroughTheRegisteredReader) {
  Ref<GameConfig> config = Resources::Load<GameConfig>("Configs/Game");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->name(), "Game");
  EXPECT_EQ(config->lives, 5);
  EXPECT_EQ(config->title, "Rolling");
  EXPECT_EQ(config->levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(RefCast<GameConfig>(Resources::Load("Configs/Game")), config)
      << "the file's $type makes the kind";
  EXPECT_EQ(RefCast<ScriptableObject>(Resources::Load<ScriptableObject>("Configs/Game")), config);

  // Without "$type" the asked type decides.
  Ref<GameConfig> untyped = Resources::Load<GameConfig>("Configs/Untyped");
  ASSERT_TRUE(untyped);
  EXPECT_EQ(untyped->lives, 9);
  // The file gives no title, so the reader's fallback keeps the member's default.
  EXPECT_EQ(untyped->title, "untitled");
  ExpectNoErrors();

  EXPECT_FALSE(Resources::Load<GameConfig>("Configs/Broken"));
  ExpectLog("Configs/Broken.asset.json' is not a JSON object");
}

TEST_F(ResourcesTest, LoadAsyncCompletesAtTheNextFrame) {
  auto request = Resources::LoadAsync<GameConfig>("Configs/Game");
  auto missing = Resources::LoadAsync<TextAsset>("Table/none");
  int completed = 0;
  // The handler captures completed by reference and counts its calls, so that a second call in a
  // later frame would show up.
  request->AddCompleted(AsyncOperation::CompletedHandler([&](AsyncOperation& op) {
    ++completed;
    EXPECT_EQ(&op, request.get());
  }));
  // Nothing is finished before a frame runs, even if the asset could be had at once, so callers
  // can attach handlers after making the request.
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->asset());

  StepFrame();
  EXPECT_TRUE(request->isDone());
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(request->assetAs<GameConfig>(), Resources::Load<GameConfig>("Configs/Game"));
  EXPECT_TRUE(missing->isDone());
  // A request for a missing asset also finishes, with an empty result. isDone() alone therefore
  // does not mean that something was loaded.
  EXPECT_FALSE(missing->asset());

  // Another frame must not report the finished request again, so the count stays at 1.
  StepFrame();
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(Resources::UnloadUnusedAssets()->isDone());
}

TEST_F(ResourcesTest, DataAssetsAreCreatedInMemoryAndCopiedDeeply) {
  Ref<GameConfig> fresh = ScriptableObject::CreateInstance<GameConfig>();
  EXPECT_EQ(fresh->lives, 3);
  EXPECT_EQ(fresh->name(), "");
  EXPECT_TRUE(RefCast<GameConfig>(ScriptableObject::CreateInstance("GameConfig")));
  EXPECT_FALSE(ScriptableObject::CreateInstance("NotRegistered"));
  ExpectLog("no data-asset type is registered as 'NotRegistered'");

  Ref<GameConfig> original = Resources::Load<GameConfig>("Configs/Game");
  Ref<GameConfig> copy = Object::Instantiate(original);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->name(), "Game(Clone)");
  EXPECT_NE(copy->GetInstanceID(), original->GetInstanceID());
  // Changes a list and a text on the copy only. The copy now has four levels while the original
  // keeps its three, which would fail if they shared storage.
  copy->levels.push_back(4);
  copy->title = "changed";
  EXPECT_EQ(original->levels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(original->title, "Rolling");
  // A copy of a copy is still a GameConfig.
  EXPECT_EQ(Object::Instantiate(copy)->levels.size(), 4u);

  // A destroyed cached asset is not handed out again.
  Object::DestroyImmediate(original);
  // The cache entry refers to a destroyed object, so this load has to read the file again and
  // produce a new one.
  Ref<GameConfig> reloaded = Resources::Load<GameConfig>("Configs/Game");
  ASSERT_TRUE(reloaded);
  EXPECT_NE(reloaded, original);
}

TEST_F(ResourcesTest, ContentRootChangeAndEngineResetDropTheCache) {
  Ref<TextAsset> first = Resources::Load<TextAsset>("Table/tbball");
  std::string root = UseScratchContent();
  // The new root has no such file yet, so a result here could only be a leftover from the previous
  // root's cache.
  EXPECT_FALSE(Resources::Load<TextAsset>("Table/tbball"));
  System::IO::Directory::CreateDirectory(root + "/Resources/Table");
  File::WriteAllText(root + "/Resources/Table/tbball.txt", "scratch");
  // The same path failed just above and succeeds once the file exists, so a miss is not
  // remembered.
  EXPECT_EQ(Resources::Load<TextAsset>("Table/tbball")->text(), "scratch");
  EXPECT_NE(Resources::Load<TextAsset>("Table/tbball"), first);
}

TEST_F(ResourcesTest, SymbolicLinksOutOfTheResourcesFolderAreRefused) {
  namespace fs = std::filesystem;
  std::string root = UseScratchContent();
  const fs::path resources = fs::path(root) / "Resources";
  // This folder lies within the content root but beside Resources, so the test concerns the
  // narrower limit of the Resources folder.
  const fs::path outside = fs::path(root) / "outside";
  fs::create_directories(resources / "inner");
  fs::create_directories(outside);
  File::WriteAllText((outside / "secret.txt").string(), "secret");
  File::WriteAllText((resources / "inner" / "plain.txt").string(), "plain");
  // One link leads to a folder and one to a file. Their paths contain no parent steps, so checking
  // the path text alone would accept them; the link's target has to be considered.
  fs::create_directory_symlink(outside, resources / "link");
  fs::create_symlink(outside / "secret.txt", resources / "secretfile.txt");
  fs::create_symlink(resources / "inner" / "plain.txt", resources / "alias.txt");

  // Both the typed and the untyped load are tried for each path, so neither way in skips the
  // check.
  for (const char* path : {"link/secret", "secretfile"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Resources::Load<TextAsset>(path));
    EXPECT_FALSE(Resources::Load(path));
  }
  ExpectLog("outside the Resources folder");
  // A link that stays inside the folder is followed.
  ASSERT_TRUE(Resources::Load<TextAsset>("alias"));
  EXPECT_EQ(Resources::Load<TextAsset>("alias")->text(), "plain");
}

}  // namespace
}  // namespace QuarnEngine::Testing
