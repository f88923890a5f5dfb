// Writes the game's configuration tables ("Resources/Table/*.json") and configuration assets
// ("Assets/AppData/Configs/*.asset.json") below a content folder. The output depends on nothing
// but this program, so running it again gives the same bytes; --check compares instead of
// writing and fails when a committed file differs.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "../GeneratedFiles.h"

namespace {

using Json = nlohmann::ordered_json;

// One row per line, so that changes read well in a diff.
std::string Rows(const std::vector<Json>& rows) {
  std::string out = "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i)
    out += "  " + rows[i].dump(-1, ' ', false) + (i + 1 < rows.size() ? ",\n" : "\n");
  return out + "]\n";
}

struct BallSpec {
  int id;
  const char* name;
  int unlockType;
  int price;
  int skin;
  bool openBox;
  bool dropBall;
  int asset;  // number of the template "Ball_NNN"
};

std::string Balls() {
  // Unlock types: 0 coins, 1 with a theme, 2 race-ladder award, 3 sign-in award. The game
  // hard-codes two pairs: the snowball race swaps a multi-part figure for ball 7, template
  // "Ball_012", and the coin run rides ball 11, template "Ball_002"; both are plain rolling balls.
  const std::vector<BallSpec> balls{
      {0, "Classic", 0, 0, 1, false, false, 0},    {1, "Marble", 0, 500, 1, true, true, 1},
      {2, "Dragon", 0, 800, 5, true, true, 11},    {3, "Ice", 0, 1200, 4, true, true, 3},
      {4, "Melon", 0, 1600, 1, true, false, 4},    {5, "Meadow", 1, 0, 1, false, false, 5},
      {6, "Desert", 1, 0, 3, false, false, 6},     {7, "Crown", 3, 0, 1, false, false, 12},
      {8, "Trophy", 2, 0, 1, false, false, 8},     {9, "Rocket", 2, 0, 5, false, false, 9},
      {10, "Aurora", 1, 0, 4, false, false, 10},   {11, "Lava", 3, 0, 3, false, false, 2},
      {12, "Panda", 2, 0, 2, false, false, 7},     {13, "Candy", 0, 2000, 1, true, true, 13},
      {14, "Planet", 0, 2500, 3, true, false, 14}, {15, "Football", 0, 3000, 1, false, true, 15},
  };
  std::vector<Json> rows;
  for (const auto& b : balls) {
    Json row;
    row["id"] = b.id;
    row["name"] = b.name;
    row["is_sign"] = b.unlockType == 3;
    row["is_openRaces"] = b.unlockType == 2;
    row["is_openBox"] = b.openBox;
    row["is_dropball"] = b.dropBall;
    row["unlock_type"] = b.unlockType;
    row["unlock_price"] = b.price;
    row["asset_name"] = fmt::format("Ball_{:03}", b.asset);
    row["skin_expression"] = b.skin;
    row["multi_follow_son"] = b.skin == 2 ? Json::array({"Head", "Body"}) : Json::array();
    row["game_view_scale"] = b.skin == 5 ? 0.8 : 1.0;
    rows.push_back(row);
  }
  return Rows(rows);
}

std::string Languages() {
  const std::vector<std::vector<const char*>> texts{
      {"coin", "金币", "金幣", "Coins"},   {"key", "钥匙", "鑰匙", "Keys"},
      {"level", "关卡", "關卡", "Level"},  {"race", "竞速", "競速", "Race"},
      {"sign", "签到", "簽到", "Sign in"},
  };
  std::vector<Json> rows;
  for (const auto& t : texts)
    rows.push_back(Json{{"id", t[0]}, {"zh", t[1]}, {"zh_hant", t[2]}, {"en", t[3]}});
  return Rows(rows);
}

// One row per single-template level and per piece of a piece level. Piece level n has
// 3 + n % 3 mid pieces; every offset is a whole number of tenths so the text stays short.
std::string LevelEnds() {
  std::vector<Json> rows;
  int id = 1;
  auto add = [&](const std::string& name, double x, double y, double z) {
    rows.push_back(Json{
        {"id", id++}, {"levelName", name}, {"positionX", x}, {"positionY", y}, {"positionZ", z}});
  };
  for (int n = 1; n <= 19; ++n)
    if (n % 4 != 0) add(fmt::format("LevelCourse_{:03}", n), 0.0, -2.0 - n % 3, 60.0 + n);
  for (int k = 1; k <= 13; ++k) add(fmt::format("LevelBonus_{:03}", k), 0.0, -1.0, 40.0 + k);
  for (int n = 21; n <= 139; ++n) {
    if (n % 4 == 0) continue;
    add(fmt::format("LevelNormal_{:03}_Start", n), 0.0, 0.0, 12.0);
    const int mids = 3 + n % 3;
    for (int i = 1; i <= mids; ++i)
      add(fmt::format("LevelNormal_{:03}_Mid{:02}", n, i), (i % 2 ? 1.5 : -1.5), -0.5 * i,
          18.0 + (n + i) % 5);
    add(fmt::format("LevelNormal_{:03}_End", n), 0.0, -1.0, 10.0);
  }
  return Rows(rows);
}

std::string RaceRanks() {
  const int coins[] = {300, 200, 150, 100, 80, 60, 40, 30, 20};
  const int tickets[] = {3, 2, 2, 1, 1, 1, 0, 0, 0};
  const int ranks[] = {30, 25, 20, 15, 10, 8, 6, 4, 2};
  std::vector<Json> rows;
  for (int place = 1; place <= 9; ++place)
    rows.push_back(Json{{"id", place},
                        {"coin", coins[place - 1]},
                        {"ticket", tickets[place - 1]},
                        {"rank", ranks[place - 1]},
                        {"game_view_scale", 1.0}});
  return Rows(rows);
}

std::string SkyBoxes() {
  // Theme id, name (its sky material), ball granted with it, level at which it is reached.
  const std::vector<std::tuple<int, const char*, int, int>> themes{{0, "Skybox_Sunny", 0, 0},
                                                                   {1, "Skybox_Meadow", 5, 20},
                                                                   {2, "Skybox_Desert", 6, 40},
                                                                   {3, "Skybox_Aurora", 10, 60}};
  std::vector<Json> rows;
  for (const auto& [id, name, ball, level] : themes)
    rows.push_back(Json{{"id", id},
                        {"name", name},
                        {"is_unlock", id == 0},
                        {"unlock_ball_Id", ball},
                        {"unlock_level", level},
                        {"texture_name", fmt::format("SkyTexture_{:02}", id + 1)}});
  return Rows(rows);
}

std::string SkyBoxNewUser() {
  const std::vector<std::vector<int>> orders{
      {0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}, {0, 1, 3, 2}};
  std::vector<Json> rows;
  for (std::size_t i = 0; i < orders.size(); ++i)
    rows.push_back(Json{{"id", static_cast<int>(i) + 1}, {"skybox_sort", orders[i]}});
  return Rows(rows);
}

std::string Turntable() {
  // Award types: 0 coins, 1 keys, 2 race tickets, 3 ad tickets.
  const std::vector<std::tuple<const char*, int, int>> prizes{
      {"Coin", 0, 100}, {"Key", 1, 1}, {"Coin", 0, 200},   {"RaceTicket", 2, 2},
      {"Coin", 0, 300}, {"Key", 1, 2}, {"AdTicket", 3, 1}, {"Coin", 0, 500}};
  std::vector<Json> rows;
  int id = 1;
  for (const auto& [name, type, num] : prizes)
    rows.push_back(Json{{"id", id++}, {"name", name}, {"awardType", type}, {"awardNum", num}});
  return Rows(rows);
}

// The push of a computer ball's last stretch ("PhysicsSpeed", newtons): what holds a 100 kg
// ball at 1.2 times its agent's speed against the game's rolling brake (0.05 v^2 (8 + 8 v))
// and drag (0.1 per second), so the ball keeps its pace to the line. Halves of a newton.
double HoldingPush(double agentSpeed) {
  const double v = 1.2 * agentSpeed;
  return std::round(2 * (0.05 * v * v * (8 + 8 * v) + 100 * 0.1 * v)) / 2;
}

// Navigation group i: eight agents (ids 0-7) whose speeds grow with the group.
std::string AIConfig(int group) {
  Json infos = Json::array();
  for (int agent = 0; agent < 8; ++agent) {
    const double speed = 6.0 + group * 0.5 + agent * 0.25;
    infos.push_back(
        Json{{"id", agent},
             {"agentSpeed", speed},
             {"speed", speed},
             {"parameters", Json::array({Json{{"paramKey", "PhysicsSpeed"},
                                              {"paramType", 0},
                                              {"floatValue", HoldingPush(speed)}}})},
             {"areaCastInfos", Json::array({Json{{"areaName", "Walkable"}, {"cast", 1.0}},
                                            Json{{"areaName", "Jump"}, {"cast", 2.0}}})},
             {"isLinkIgnore", false},
             {"pathingMoveMode", 0}});
  }
  Json config{{"$type", "AIServicesConfig"},
              {"groupName", std::to_string(group)},
              {"aiServicesInfos", infos}};
  return config.dump(2) + "\n";
}

// Seven days; day 7 awards a sign-in ball (its award values are ball ids).
std::string SignConfig() {
  Json days = Json::array();
  const int coins[] = {100, 150, 200, 250, 300, 400};
  for (int day = 0; day < 6; ++day)
    days.push_back(Json{{"_id", day},
                        {"_name", "Coin"},
                        {"_description", fmt::format("{} coins", coins[day])},
                        {"_awards", Json::array({Json{{"name", "Coin"}, {"value", coins[day]}}})}});
  days.push_back(Json{{"_id", 6},
                      {"_name", "Ball"},
                      {"_description", "A sign-in ball"},
                      {"_awards", Json::array({Json{{"name", "Ball"}, {"value", 7}},
                                               Json{{"name", "Ball"}, {"value", 11}}})}});
  Json config{{"$type", "SignConfigDataBase"}, {"id", 0}, {"maxDay", 7}, {"signDatas", days}};
  return config.dump(2) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the configuration tables and assets of the game's content"};
  std::string root;
  bool check = false;
  app.add_option("content", root, "content folder")->required();
  app.add_flag("--check", check, "compare with the files instead of writing them");
  CLI11_PARSE(app, argc, argv);

  std::vector<std::pair<std::string, std::string>> files{
      {"Resources/Table/tbball.json", Balls()},
      {"Resources/Table/tblanguageconfig.json", Languages()},
      {"Resources/Table/tblevelendpos.json", LevelEnds()},
      {"Resources/Table/tbracerank.json", RaceRanks()},
      {"Resources/Table/tbskybox.json", SkyBoxes()},
      {"Resources/Table/tbskyboxnewuser.json", SkyBoxNewUser()},
      {"Resources/Table/tbturntable.json", Turntable()},
      {"Assets/AppData/Configs/SignConfig.asset.json", SignConfig()},
  };
  for (int i = 0; i < 10; ++i)
    files.emplace_back(fmt::format("Assets/AppData/Configs/AIConfig {}.asset.json", i),
                       AIConfig(i));

  return Tools::WriteOrCheck(root, files, check, "content_gen", "content");
}
