// ContentCatalog: address forms, folder groups, file resolution and every problem named at once.
#include "engine/addressables/ContentCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace QuarnEngine {
namespace {

namespace fs = std::filesystem;

// Gives each test a small content folder of its own on disk, because the catalog resolves
// addresses against real files.
class ContentCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so two tests of this fixture do not share files.
    root_ = (fs::temp_directory_path() /
             ("catalog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    // Clears what an interrupted run may have left: a stray file would become an extra entry in a
    // folder group. An absent folder is no error here.
    fs::remove_all(root_);
    // Bare "{}" is enough, since parsing a catalog needs the files to exist but does not look
    // inside them.
    for (const char* file :
         {"LevelPrefabs/LevelCourse_001.prefab.json", "LevelPrefabs/LevelCourse_002.prefab.json",
          "LevelPrefabs/notes.txt", "Prop/Obj_ResetObj.prefab.json",
          "ThemeIcon/ui_theme_skin01.png", "SkyBox/Skybox_Races.mat", "Scenes/Game.scene.json"})
      Write(file, "{}");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Replaces a file that already exists, which the reference test uses to give a prefab real
  // content. The stream is a temporary, so the text is on disk before the next statement.
  void Write(const std::string& relative, const std::string& text) {
    fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  ContentCatalog Parse(const std::string& json) {
    return ContentCatalog::Parse(json, root_, "cat");
  }

  std::string root_;
};

// A trailing .json goes only when another extension stands before it, so tbball.json keeps its
// own. Dropping the extension takes .prefab.json as a whole. The dot in "a.b/c" belongs to a
// folder and is left alone.
TEST(ContentCatalogAddress, AddressFormOfFiles) {
  struct Case {
    const char* file;
    bool drop;
    const char* address;
  } cases[] = {
      {"Prop/Obj_ResetObj.prefab.json", false, "Prop/Obj_ResetObj.prefab"},
      {"LevelPrefabs/LevelCourse_001.prefab.json", true, "LevelPrefabs/LevelCourse_001"},
      {"Tables/tbball.json", false, "Tables/tbball.json"},
      {"ThemeIcon/ui_theme_skin01.png", false, "ThemeIcon/ui_theme_skin01.png"},
      {"ThemeIcon/ui_theme_skin01.png", true, "ThemeIcon/ui_theme_skin01"},
      {"a.b/c", false, "a.b/c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ContentCatalog::AddressOfFile(c.file, c.drop), c.address) << c.file;
}

TEST_F(ContentCatalogTest, GroupsAndEntriesResolveToFiles) {
  auto catalog = Parse(R"({
    "labels": ["Levels", "RacesUI", "Sky"],
    "groups": [{ "folder": "LevelPrefabs", "labels": ["Levels"], "dropExtension": true,
                 "extensions": [".prefab"] }],
    "entries": [
      { "address": "Prop/Obj_ResetObj.prefab" },
      { "address": "ThemeIcon/ui_theme_skin01.png", "labels": ["RacesUI"] },
      { "address": "SkyBox/Skybox_Races.mat", "labels": ["Sky"] },
      { "address": "Game", "file": "Scenes/Game.scene.json" }
    ]})");
  EXPECT_TRUE(catalog.ok()) << ::testing::PrintToString(catalog.problems());
  ASSERT_TRUE(catalog.Find("LevelPrefabs/LevelCourse_002"));
  // The group filters on ".prefab" while the file ends in ".prefab.json", so the extension is
  // compared without the trailing .json.
  EXPECT_EQ(catalog.Find("LevelPrefabs/LevelCourse_002")->file,
            "LevelPrefabs/LevelCourse_002.prefab.json");
  EXPECT_FALSE(catalog.Find("LevelPrefabs/notes"));  // filtered by extension
  // This entry gives no file, so it is found from the address by adding .json; "Game" below names
  // its file because the two have nothing in common.
  EXPECT_EQ(catalog.Find("Prop/Obj_ResetObj.prefab")->file, "Prop/Obj_ResetObj.prefab.json");
  EXPECT_EQ(catalog.Find("Game")->file, "Scenes/Game.scene.json");
  auto levels = catalog.WithLabel("Levels");
  ASSERT_EQ(levels.size(), 2u);
  // A directory listing has no guaranteed order, so this pins the entries of a group to the order
  // of their names.
  EXPECT_EQ(levels[0]->address, "LevelPrefabs/LevelCourse_001");
}

TEST_F(ContentCatalogTest, EveryBrokenEntryIsNamedAtOnce) {
  // One misspelled label brings two problems: 'Skin1' is not listed, and 'Skin01' is left without
  // an entry. 'Balls' counts as unused too, because the only entry that carries it has no address.
  auto catalog = Parse(R"({
    "labels": ["Balls", "Skin01"],
    "groups": [{ "folder": "NoSuchFolder" }, { "folder": "../outside" }],
    "entries": [
      { "address": "Prop/Missing.prefab" },
      { "address": "Prop/Obj_ResetObj.prefab", "labels": ["Skin1"] },
      { "address": "Prop/Obj_ResetObj.prefab" },
      { "address": "Escape", "file": "../../etc/passwd" },
      { "labels": ["Balls"] }
    ]})");
  const auto& p = catalog.problems();
  auto has = [&](const std::string& text) {
    return std::any_of(p.begin(), p.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("groups[0]: the folder 'NoSuchFolder' does not exist"));
  EXPECT_TRUE(has("groups[1]: the folder '../outside' is not inside the content root"));
  EXPECT_TRUE(has("entries[0]: no file for the address 'Prop/Missing.prefab'"));
  EXPECT_TRUE(
      has("entries[2]: the address 'Prop/Obj_ResetObj.prefab' is already given by entries[1]"));
  EXPECT_TRUE(has("entries[3]: the file '../../etc/passwd' is not inside the content root"));
  EXPECT_TRUE(has("entries[4]: an entry needs {\"address\": text}"));
  EXPECT_TRUE(has("the label 'Skin1' of 'Prop/Obj_ResetObj.prefab' is not listed"));
  EXPECT_TRUE(has("the label 'Balls' has no entry"));
  EXPECT_TRUE(has("the label 'Skin01' has no entry"));
  // The nine are two groups, four entries and three labels. The exact count also catches a problem
  // reported twice or one that should not be there.
  EXPECT_EQ(p.size(), 9u) << ::testing::PrintToString(p);
  // A broken entry stays findable, so a load of it fails with its reason.
  ASSERT_TRUE(catalog.Find("Prop/Missing.prefab"));
  EXPECT_FALSE(catalog.Find("Prop/Missing.prefab")->error.empty());
}

TEST_F(ContentCatalogTest, ReferencesInsideFilesAndAskedLabelsAreChecked) {
  // Three references: one to a known address, one with a sub-address, which is looked up by the
  // part before the bracket, and one that leads nowhere.
  Write("Prop/Obj_ResetObj.prefab.json",
        R"({"name": "R", "components": [{"type": "X", "fields": {
             "good": {"address": "SkyBox/Skybox_Races.mat"},
             "sheet": {"address": "SkyBox/Skybox_Races.mat[sub]"},
             "bad": {"address": "Meshes/Nowhere.obj"}}}]})");
  Write("Broken/b.prefab.json", "{ oops");
  auto catalog = Parse(R"({ "labels": ["Sky"], "groups": [{ "folder": "Broken" }], "entries": [
      { "address": "Prop/Obj_ResetObj.prefab" },
      { "address": "SkyBox/Skybox_Races.mat", "labels": ["Sky"] } ]})");
  // The broken file passes at this point, because contents are read only by CheckReferences.
  ASSERT_TRUE(catalog.ok()) << ::testing::PrintToString(catalog.problems());
  EXPECT_EQ(catalog.CheckReferences(), 2u);
  EXPECT_NE(catalog.problems()[0].find("not valid JSON"), std::string::npos);
  EXPECT_NE(catalog.problems()[1].find("'Meshes/Nowhere.obj' names no address"), std::string::npos);
  // Returns the one problem this call adds, not the total with the two found before; 'Sky' is
  // known and adds none.
  EXPECT_EQ(catalog.RequireLabels({"Sky", "CommonUI"}), 1u);
  EXPECT_NE(catalog.problems().back().find("'CommonUI'"), std::string::npos);
}

TEST_F(ContentCatalogTest, MalformedOrMissingCatalogIsOneProblem) {
  EXPECT_EQ(Parse("{ not json").problems().size(), 1u);
  // The problem says where the text goes wrong, a number too large for a double included.
  const auto overflow = Parse("{\n  \"labels\": [1e400]}").problems();
  ASSERT_EQ(overflow.size(), 1u);
  // On the second line two spaces, "labels" in quotes, the colon, a space and the bracket fill
  // columns 1 to 13, so the number starts at 14.
  EXPECT_EQ(overflow[0], "cat: line 2, column 14: 1e400 is too large a number.");
  // A missing folder does not throw: the catalog comes back empty, with the reason as its one
  // problem.
  auto missing = ContentCatalog::Load(root_ + "/nowhere");
  EXPECT_EQ(missing.problems().size(), 1u);
  EXPECT_TRUE(missing.entries().empty());
}

}  // namespace
}  // namespace QuarnEngine
