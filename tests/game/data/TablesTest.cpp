// The configuration tables: strict keys and JSON types, ids, lookups, the debug text, and the
// holder's lazy load that starts again after a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/system/Exceptions.h"
#include "game/data/Tables.h"

namespace {

using namespace Brace::Table;
using Json = nlohmann::ordered_json;

// A complete valid row. The tests change one key of it at a time, so a failure can be put down to
// that key.
const char* kBall =
    R"({"id":5,"name":"Lava","is_sign":false,"is_openRaces":true,"is_openBox":true,)"
    R"("is_dropball":false,"unlock_type":2,"unlock_price":0,"asset_name":"Ball_005",)"
    R"("skin_expression":2,"multi_follow_son":["Head","Body"],"game_view_scale":0.8})";

// Replaces a key, adds a new one, or removes it when the value is the library's "discarded"
// marker. No valid JSON text yields that marker, so it cannot be mistaken for a real value such as
// null.
Json BallWith(const std::string& key, Json value) {
  Json row = Json::parse(kBall);
  if (value.is_discarded())
    row.erase(key);
  else
    row[key] = std::move(value);
  return row;
}

TEST(TablesTest, BallRowReadsEveryFieldAndItsDebugText) {
  const TbBall table(Json::array({Json::parse(kBall)}));
  const Ball& ball = table.Get(5);
  EXPECT_EQ(ball.Name, "Lava");
  EXPECT_TRUE(ball.IsOpenRaces);
  EXPECT_EQ(ball.UnlockType, 2);
  EXPECT_EQ(ball.MultiFollowSon, (std::vector<std::string>{"Head", "Body"}));
  EXPECT_FLOAT_EQ(ball.GameViewScale, 0.8f);
  // Comparing addresses shows that both lookups return the stored row itself, not a copy; the
  // reference is therefore good only while the table lives.
  EXPECT_EQ(&table[5], &ball);
  // The text has its own conventions: camel-case names, True and False, a type name in place of an
  // array's elements, and a comma after the last field.
  EXPECT_EQ(ball.ToString(),
            "{ id:5,name:Lava,isSign:False,isOpenRaces:True,isOpenBox:True,isDropball:False,"
            "unlockType:2,unlockPrice:0,assetName:Ball_005,skinExpression:2,"
            "multiFollowSon:System.String[],gameViewScale:0.8,}");
}

TEST(TablesTest, EveryKeyIsRequiredWithItsJsonType) {
  const Json discarded = Json(Json::value_t::discarded);
  const std::vector<std::pair<std::string, Json>> broken{
      {"id", "5"},                                     // an id written as text
      {"game_view_scale", discarded},                  // the last key missing
      {"name", nullptr},                               // null
      {"is_sign", 0},                                  // a number for a boolean
      {"multi_follow_son", Json::array({"Head", 3})},  // a mistyped element
      {"multi_follow_son", "Head"},                    // not an array
  };
  // A fresh table is built for each case, since the error is thrown by the constructor. The key
  // and value in the message tell the cases apart.
  for (const auto& [key, value] : broken)
    EXPECT_THROW(TbBall(Json::array({BallWith(key, value)})), System::SerializationException)
        << key << " = " << value.dump();
  // An empty array is a valid value, unlike a missing key or one that is not an array.
  EXPECT_EQ(TbBall(Json::array({BallWith("multi_follow_son", Json::array())}))
                .Get(5)
                .MultiFollowSon.size(),
            0u);
  // Unknown keys are ignored; numbers drop their fraction for integer fields.
  const TbBall loose(Json::array({BallWith("extra", 1)}));
  // The fraction is cut off towards zero, so -7.9 gives -7 and not -8. A value beyond the 32-bit
  // range, such as 1e12 below, throws instead of wrapping round.
  EXPECT_EQ(TbBall(Json::array({BallWith("unlock_price", -7.9)})).Get(5).UnlockPrice, -7);
  EXPECT_THROW(TbBall(Json::array({BallWith("unlock_price", 1e12)})),
               System::SerializationException);
}

TEST(TablesTest, TopLevelFormsDuplicatesAndLookups) {
  const Json rank = Json::parse(R"({"id":1,"coin":100,"ticket":2,"rank":30,"game_view_scale":1})");
  Json second = rank;
  second["id"] = 2;
  // Duplicate ids are an error; neither row silently wins.
  EXPECT_THROW(TbRaceRank(Json::array({rank, rank})), System::ArgumentException);
  EXPECT_THROW(TbRaceRank(Json::array({rank, 3})), System::SerializationException);
  // A top level that is neither an array nor an object gives an empty table without an error,
  // whereas a bad row inside an array throws.
  EXPECT_TRUE(TbRaceRank(Json(7)).DataList().empty());

  // An object of rows gives its values in file order.
  const TbRaceRank byObject(
      Json::parse(R"({"b":)" + second.dump() + R"(,"a":)" + rank.dump() + "}"));
  // The outer names "b" and "a" are not used as ids. The first row has id 2 because "b" comes
  // first in the text; sorting by name would have put id 1 there.
  ASSERT_EQ(byObject.DataList().size(), 2u);
  EXPECT_EQ(byObject.DataList()[0]->Id, 2);
  // For an id that may be missing use GetOrDefault, which gives null; the index operator throws.
  EXPECT_EQ(byObject.GetOrDefault(9), nullptr);
  EXPECT_THROW(byObject[9], System::KeyNotFoundException);
  EXPECT_EQ(byObject.Get(1).ToString(), "{ id:1,coin:100,ticket:2,rank:30,gameViewScale:1,}");

  // This table is keyed by text, so its ids are strings rather than numbers.
  const TbLanguageConfig texts(
      Json::parse(R"([{"id":"x","zh":"金币","zh_hant":"金幣","en":"Coins"}])"));
  EXPECT_EQ(texts.Get("x").En, "Coins");
}

// The numbers are written out so that a changed hash or type name shows up here. The last check
// ties a row's virtual GetTypeId() to the hash of its plain name.
TEST(TablesTest, TypeIdsAreTheNameHash) {
  EXPECT_EQ(Ball::__ID__, 2062879);
  EXPECT_EQ(RaceRank::__ID__, 171709);
  EXPECT_EQ(Turntable::__ID__, 1898553681);
  EXPECT_EQ(
      LevelEndPos(
          Json::parse(R"({"id":1,"levelName":"L","positionX":1,"positionY":2,"positionZ":3})"))
          .GetTypeId(),
      TypeIdOf("LevelEndPos"));
}

// The holder over the "Table/" text resources of a temporary content folder.
class TableManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps the tests of one run out of each other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("tables-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "Resources/Table");
    const std::string shipped = std::string(QUARN_SOURCE_DIR) + "/content/Resources/Table";
    // copy_file without options throws if the target exists, so the folder has to be new; TearDown
    // removes it for that reason.
    for (const auto& file : std::filesystem::directory_iterator(shipped))
      std::filesystem::copy_file(file.path(), root_ / "Resources/Table" / file.path().filename());
    // Tables already loaded would hide the new folder, so they are dropped before the root is set.
    Game::TableManager::Reset();
    QuarnEngine::Resources::SetContentRoot(root_.string());
  }
  void TearDown() override {
    Game::TableManager::Reset();
    // The root is moved away before the folder is deleted, so that later lookups do not point into
    // it.
    QuarnEngine::Resources::SetContentRoot("content");
    std::filesystem::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "Resources/Table" / (name + ".json"), std::ios::trunc) << text;
    QuarnEngine::Resources::SetContentRoot(root_.string());  // drops the cached text assets
  }

  std::filesystem::path root_;
};

// Two loads fail in different ways before a good one. The change of exception shows that a failed
// load is not remembered and that the files are read afresh.
TEST_F(TableManagerTest, LoadsTheShippedTablesOnceAndAgainAfterAFailure) {
  // A row with only an id lacks the other required keys, so the JSON is read but the row is
  // refused.
  Write("tbturntable", "[{\"id\":1}]");
  EXPECT_THROW(Game::TableManager::Instance(), System::SerializationException);
  std::filesystem::remove(root_ / "Resources/Table/tbturntable.json");
  // Broken JSON gives the parser's own exception. With tbturntable missing as well, getting this
  // error rather than a null reference shows that tbball is read first.
  Write("tbball", "[");
  EXPECT_THROW(Game::TableManager::Instance(), nlohmann::json::parse_error);

  std::filesystem::copy_file(std::string(QUARN_SOURCE_DIR) + "/content/Resources/Table/tbball.json",
                             root_ / "Resources/Table/tbball.json",
                             std::filesystem::copy_options::overwrite_existing);
  // An empty array is a valid table, so this file stands in for the removed one without needing
  // any rows.
  Write("tbturntable", "[]");
  QuarnEngine::Resources::SetContentRoot(root_.string());
  const auto& tables = Game::TableManager::Instance();
  // The same address twice: after a success the tables are kept and not loaded again.
  EXPECT_EQ(&Game::TableManager::Instance(), &tables);
  EXPECT_NE(tables.TbBall().GetOrDefault(0), nullptr);
  EXPECT_EQ(tables.TbRaceRank().DataList().size(), 9u);
  EXPECT_TRUE(tables.TbTurntable().DataList().empty());
}

TEST_F(TableManagerTest, AMissingFileFailsWithANullReference) {
  std::filesystem::remove(root_ / "Resources/Table/tbskybox.json");
  // Setting the root again drops cached text assets, so the deleted file cannot be served from
  // memory.
  QuarnEngine::Resources::SetContentRoot(root_.string());
  EXPECT_THROW(Game::TableManager::Instance(), System::NullReferenceException);
}

}  // namespace
