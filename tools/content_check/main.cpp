// content_check: loads every configuration table and configuration asset of a content folder
// with the game's own readers and checks the rules the game relies on, naming every broken
// rule at once.
//
//   content_check content [--code game --code kits]
//
// Exit status 0 when everything holds, 1 when something is broken, 2 for bad arguments.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "game/data/Tables.h"
#include "kits/ai/AIServicesConfig.h"
#include "kits/sign/SignData.h"

namespace {

using QuarnEngine::Addressables;

std::vector<std::string> problems;

template <class... A>
void Problem(fmt::format_string<A...> text, A&&... args) {
  problems.push_back(fmt::format(text, std::forward<A>(args)...));
}

void CheckBalls(const Brace::Table::Tables& tables) {
  const auto& balls = tables.TbBall();
  for (int id : {0, 7, 11})
    if (!balls.GetOrDefault(id)) Problem("tbball: ball id {} is missing", id);
  int ladder = 0, dropBall = 0, box = 0;
  for (const auto& ball : balls.DataList()) {
    if (ball->UnlockType < 0 || ball->UnlockType > 3)
      Problem("tbball: ball {} has unlock type {}", ball->Id, ball->UnlockType);
    if (ball->UnlockType == 2) ++ladder;
    if (ball->UnlockType == 0 && ball->IsDropball) ++dropBall;
    if (ball->UnlockType == 0 && ball->IsOpenBox) ++box;
    if (ball->SkinExpression == 2 && ball->MultiFollowSon.empty())
      Problem("tbball: multi-part ball {} names no child objects", ball->Id);
  }
  if (ladder < 2)
    Problem("tbball: {} ladder-award balls (unlock type 2), at least 2 needed", ladder);
  if (dropBall == 0) Problem("tbball: no coin ball may be the drop-ball prize");
  if (box == 0) Problem("tbball: no coin ball may be a safe-box prize");
}

void CheckThemes(const Brace::Table::Tables& tables) {
  const auto& themes = tables.TbSkyBox();
  std::set<int> ids;
  for (const auto& theme : themes.DataList()) {
    ids.insert(theme->Id);
    if (!tables.TbBall().GetOrDefault(theme->UnlockBallId))
      Problem("tbskybox: theme {} grants unknown ball {}", theme->Id, theme->UnlockBallId);
  }
  if (ids != std::set<int>{0, 1, 2, 3}) Problem("tbskybox: theme ids must be 0 to 3");
  if (!tables.TbSkyBoxNewUser().GetOrDefault(1)) Problem("tbskyboxnewuser: row 1 is missing");
  for (const auto& order : tables.TbSkyBoxNewUser().DataList())
    for (int id : order->SkyboxSort)
      if (!themes.GetOrDefault(id))
        Problem("tbskyboxnewuser: row {} names unknown theme {}", order->Id, id);
}

void CheckRanks(const Brace::Table::Tables& tables) {
  for (int place = 1; place <= 9; ++place)
    if (!tables.TbRaceRank().GetOrDefault(place)) Problem("tbracerank: place {} is missing", place);
}

// One row per course level, bonus template and piece of a piece level, and nothing else.
std::set<std::string> ExpectedLevelNames(const Brace::Table::Tables& tables) {
  std::set<std::string> names;
  for (int n = 1; n <= 19; ++n)
    if (n % 4 != 0) names.insert(fmt::format("LevelCourse_{:03}", n));
  for (int k = 1; k <= 13; ++k) names.insert(fmt::format("LevelBonus_{:03}", k));
  std::set<std::string> present;
  for (const auto& row : tables.TbLevelEndPos().DataList()) present.insert(row->LevelName);
  for (int n = 21; n <= 139; ++n) {
    if (n % 4 == 0) continue;
    names.insert(fmt::format("LevelNormal_{:03}_Start", n));
    names.insert(fmt::format("LevelNormal_{:03}_End", n));
    // Mids run from Mid01 without a gap, at most five.
    for (int i = 1; i <= 5; ++i) {
      const auto mid = fmt::format("LevelNormal_{:03}_Mid{:02}", n, i);
      if (!present.count(mid)) break;
      names.insert(mid);
    }
    if (!present.count(fmt::format("LevelNormal_{:03}_Mid01", n)))
      Problem("tblevelendpos: piece level {} has no mid piece", n);
  }
  return names;
}

void CheckLevels(const Brace::Table::Tables& tables) {
  const auto expected = ExpectedLevelNames(tables);
  std::set<std::string> seen;
  int starts = 0, mids = 0, ends = 0, bonuses = 0;
  for (const auto& row : tables.TbLevelEndPos().DataList()) {
    const auto& name = row->LevelName;
    if (!seen.insert(name).second) Problem("tblevelendpos: {} has two rows", name);
    if (!expected.count(name)) Problem("tblevelendpos: {} is no level template or piece", name);
    // The random pools pick rows by these substrings: each row belongs to at most one.
    const int pools =
        (name.find("Start") != std::string::npos) + (name.find("Mid") != std::string::npos) +
        (name.find("End") != std::string::npos) + (name.find("Bonus") != std::string::npos);
    if (pools > 1) Problem("tblevelendpos: {} falls into several random pools", name);
    starts += name.find("Start") != std::string::npos;
    mids += name.find("Mid") != std::string::npos;
    ends += name.find("End") != std::string::npos;
    bonuses += name.find("Bonus") != std::string::npos;
  }
  for (const auto& name : expected)
    if (!seen.count(name)) Problem("tblevelendpos: {} has no row", name);
  if (starts < 1 || ends < 1 || bonuses < 1 || mids < 5)
    Problem("tblevelendpos: random pools need a start, an end, a bonus and five mid rows");
}

// Addresses the tables name are checked once the catalog holds their kind of asset (an
// address under the same folder), so content can arrive one kind at a time.
void CheckAddresses(const Brace::Table::Tables& tables) {
  const auto& catalog = Addressables::Catalog();
  auto holdsFolder = [&](std::string_view folder) {
    for (const auto& entry : catalog.entries())
      if (entry.address.rfind(folder, 0) == 0) return true;
    return false;
  };
  auto require = [&](const std::string& address, std::string_view table) {
    if (!catalog.Find(address)) Problem("{}: address {} is not in the catalog", table, address);
  };
  if (holdsFolder("LevelPrefabs/"))
    for (const auto& row : tables.TbLevelEndPos().DataList())
      require("LevelPrefabs/" + row->LevelName, "tblevelendpos");
  // The game finds a ball's template by the row's name and, in the race award, the drop-ball
  // board and the side games, by its asset name: both must be templates of the "Balls" label.
  if (holdsFolder("Balls/"))
    for (const auto& row : tables.TbBall().DataList())
      for (const std::string& name : {row->Name, row->AssetName}) {
        const auto* entry = catalog.Find("Balls/" + name + ".prefab");
        const bool labelled = entry && std::find(entry->labels.begin(), entry->labels.end(),
                                                 "Balls") != entry->labels.end();
        if (!labelled)
          Problem("tbball: ball {} has no template \"Balls/{}.prefab\" labelled Balls", row->Id,
                  name);
      }
  if (holdsFolder("SkyBox/"))
    for (const auto& row : tables.TbSkyBox().DataList()) {
      require("SkyBox/" + row->Name + ".mat", "tbskybox");
      require(fmt::format("SkyBox/ReflectionProbe-{}.exr", row->Id + 1), "tbskybox");
    }
}

void CheckConfigs(const Brace::Table::Tables& tables) {
  TansyFrameWork::AI::AIServicesConfig::Register();
  TansyFrameWork::Sign::SignConfigDataBase::Register();
  for (int group = 0; group <= 9; ++group) {
    const auto address = fmt::format("Assets/AppData/Configs/AIConfig {}.asset", group);
    auto handle = Addressables::LoadAssetAsync<TansyFrameWork::AI::AIServicesConfig>(address);
    const auto config = handle.WaitForCompletion();
    if (!config) {
      Problem("{}: {}", address, handle.OperationException());
      continue;
    }
    if (config->groupName != std::to_string(group))
      Problem("{}: group name {:?} is not {}", address, config->groupName, group);
    std::set<int> agents;
    for (const auto& info : config->aiServicesInfos) {
      if (!info) {
        Problem("{}: an empty agent configuration", address);
        continue;
      }
      agents.insert(info->id);
      bool physicsSpeed = false;
      for (const auto& p : info->parameters)
        physicsSpeed |= p.paramKey == "PhysicsSpeed" &&
                        p.paramType == TansyFrameWork::AI::AIServicesParamType::Float;
      if (!physicsSpeed) Problem("{}: agent {} has no float \"PhysicsSpeed\"", address, info->id);
      std::set<std::string> areas;
      for (const auto& area : info->areaCastInfos) areas.insert(area.areaName);
      if (!areas.count("Walkable") || !areas.count("Jump"))
        Problem("{}: agent {} lacks the area costs Walkable and Jump", address, info->id);
      if (info->speed <= 0 || info->agentSpeed <= 0)
        Problem("{}: agent {} has no speed", address, info->id);
    }
    if (agents != std::set<int>{0, 1, 2, 3, 4, 5, 6, 7})
      Problem("{}: agent ids must be 0 to 7", address);
    Addressables::Release(handle);
  }

  const std::string signAddress = "Assets/AppData/Configs/SignConfig.asset";
  auto handle = Addressables::LoadAssetAsync<TansyFrameWork::Sign::SignConfigDataBase>(signAddress);
  const auto sign = handle.WaitForCompletion();
  if (!sign) {
    Problem("{}: {}", signAddress, handle.OperationException());
    return;
  }
  if (sign->signDatas.empty() || sign->maxDay != static_cast<int>(sign->signDatas.size()))
    Problem("{}: maxDay {} does not match its {} days", signAddress, sign->maxDay,
            sign->signDatas.size());
  else
    for (const auto& award : sign->signDatas.back()._awards) {
      const auto ball = tables.TbBall().GetOrDefault(static_cast<int>(award.value));
      if (!ball || ball->UnlockType != 3)
        Problem("{}: last-day award {} is no sign-in ball", signAddress, award.value);
    }
  Addressables::Release(handle);
}

// Every clip name the code asks for has its clip. Clip names are the string literals of the
// sound families ("BGM_…", "ui_…", "Ball_…", "Pick_…", "Trap_…", …) in the code's sources; one
// resolves when the content holds the clip, or — for names of those families that are sprites or
// templates ("ui_LevelBar_Star") — any file of that name.
void CheckClips(const std::filesystem::path& content, const std::vector<std::string>& codeDirs) {
  namespace fs = std::filesystem;
  std::set<std::string> stems;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().filename().string();
    stems.insert(file.substr(0, file.find('.')));
  }
  static const std::set<std::string> families{"BGM",    "ui",       "Ball",    "Pick",
                                              "Trap",   "SnowRace", "SafeBox", "Pachinko",
                                              "Circus", "Sound",    "Terrain"};
  static const std::regex literal(R"re("([A-Za-z][A-Za-z0-9]*)_([A-Za-z0-9_]+)")re");
  const fs::path clips = content / "Assets/AppData/AudioClip/WAV";
  for (const auto& dir : codeDirs) {
    if (!fs::is_directory(dir)) {
      Problem("clips: no code folder {}", dir);
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
          if (!families.count((*it)[1].str())) continue;
          const std::string name = (*it)[1].str() + "_" + (*it)[2].str();
          if (fs::exists(clips / (name + ".wav")) || stems.count(name)) continue;
          Problem("clips: {}:{} asks for the clip \"{}\", which the content does not hold",
                  entry.path().string(), number, name);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks the game's configuration tables and configuration assets."};
  std::string root = "content";
  app.add_option("content", root, "the content folder")->capture_default_str();
  std::vector<std::string> codeDirs;
  app.add_option("--code", codeDirs, "source folders whose clip names must exist in the content");
  CLI11_PARSE(app, argc, argv);

  QuarnEngine::Engine::Initialize();
  QuarnEngine::Assets::Initialize(root);
  try {
    const auto& tables = Game::TableManager::Instance();
    CheckBalls(tables);
    CheckThemes(tables);
    CheckRanks(tables);
    CheckLevels(tables);
    CheckAddresses(tables);
    CheckConfigs(tables);
  } catch (const std::exception& e) {
    Problem("the tables do not load: {}", e.what());
  }
  QuarnEngine::Engine::Shutdown();
  CheckClips(root, codeDirs);
  for (const auto& problem : problems) std::cout << problem << '\n';
  std::cout << problems.size() << " problem(s)\n";
  return problems.empty() ? 0 : 1;
}
