// content_check: loads every configuration table and configuration asset of a content folder
// with the game's own readers and checks the rules the game relies on, naming every broken
// rule at once.
//
//   content_check content [--code game --code kits --code sdk]
//
// With --code it also names every clip, sprite, address and resource path the code asks for
// that the content lacks.
//
// Exit status 0 when everything holds, 1 when something is broken, 2 for bad arguments.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Texture.h"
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
  // The side games hard-code two balls: the snowball race swaps a multi-part figure for ball 7,
  // template "Ball_012", and the coin run rides ball 11, template "Ball_002"; both must roll.
  for (const auto& [id, asset] : {std::pair{7, "Ball_012"}, std::pair{11, "Ball_002"}}) {
    const auto ball = balls.GetOrDefault(id);
    if (!ball) continue;
    if (ball->AssetName != asset)
      Problem("tbball: ball {} is the template {}, not {}", id, ball->AssetName, asset);
    if (ball->SkinExpression != 1 && ball->SkinExpression != 3 && ball->SkinExpression != 4)
      Problem("tbball: ball {} has skin expression {}, not a rolling ball", id,
              ball->SkinExpression);
  }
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

// The colour at the middle of a picture's top row; none when the file is no picture.
std::optional<QuarnEngine::Color32> TopColour(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  QuarnEngine::Texture2D::DecodedImage image;
  if (bytes.empty() || !QuarnEngine::Texture2D::DecodeImage(bytes, image, nullptr)) return {};
  return image.pixels[static_cast<std::size_t>(image.height - 1) * image.width + image.width / 2];
}

// Each theme's sky is the sky its card shows: the top of its sky picture is nearer in colour to
// the top of its own card than to the top of any other theme's card.
void CheckThemeSkies(const std::filesystem::path& root, const Brace::Table::Tables& tables) {
  struct Art {
    int id;
    QuarnEngine::Color32 sky, card;
  };
  std::vector<Art> arts;
  for (const auto& theme : tables.TbSkyBox().DataList()) {
    const auto sky = TopColour(root / "SkyBox" / (theme->TextureName + ".png"));
    const auto card = TopColour(root / fmt::format("ThemeIcon/ui_theme_skin{:02}.png", theme->Id + 1));
    if (!sky || !card) {
      Problem("tbskybox: theme {} lacks its sky picture {} or its card", theme->Id,
              theme->TextureName);
      continue;
    }
    arts.push_back({theme->Id, *sky, *card});
  }
  auto distance = [](QuarnEngine::Color32 x, QuarnEngine::Color32 y) {
    const int r = x.r - y.r, g = x.g - y.g, b = x.b - y.b;
    return r * r + g * g + b * b;
  };
  for (const auto& art : arts) {
    const Art* nearest = &art;
    for (const auto& other : arts)
      if (distance(art.sky, other.card) < distance(art.sky, nearest->card)) nearest = &other;
    if (nearest->id != art.id)
      Problem("tbskybox: theme {} shows the sky of theme {}'s card", art.id, nearest->id);
  }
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
  // The game finds a ball's template at "Ball/" + the row's name (the screens load it there,
  // the preload takes it by the "Balls" label) and, in the race award, the drop-ball board and
  // the side games, by its asset name: both must be templates of the label at that address.
  bool labelsBalls = false;
  for (const auto& entry : catalog.entries())
    labelsBalls |= std::find(entry.labels.begin(), entry.labels.end(), "Balls") != entry.labels.end();
  if (labelsBalls)
    for (const auto& row : tables.TbBall().DataList())
      for (const std::string& name : {row->Name, row->AssetName}) {
        const auto* entry = catalog.Find("Ball/" + name + ".prefab");
        const bool labelled = entry && std::find(entry->labels.begin(), entry->labels.end(),
                                                 "Balls") != entry->labels.end();
        if (!labelled)
          Problem("tbball: ball {} has no template \"Ball/{}.prefab\" labelled Balls", row->Id,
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

// What the content offers to the names the code asks for.
struct ContentIndex {
  std::filesystem::path root;
  std::set<std::string> stems;        // every file's name up to its first dot
  std::set<std::string> sprites;      // the sprites under "UI/Sprites"
  std::set<std::string> objectNames;  // every object named in a scene or template
  std::set<std::string> addresses;    // the catalog's addresses
  std::set<std::string> folders;      // the first folder of every address
};

// The values of every "name" key in a JSON text, without parsing it.
void CollectNames(const std::string& text, std::set<std::string>& out) {
  static const std::string key = "\"name\"";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    std::size_t i = at + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == ':')) ++i;
    if (i >= text.size() || text[i] != '"') continue;
    const std::size_t end = text.find('"', i + 1);
    if (end == std::string::npos) break;
    out.insert(text.substr(i + 1, end - i - 1));
  }
}

ContentIndex IndexContent(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  ContentIndex index;
  index.root = root;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().filename().string();
    const std::string stem = file.substr(0, file.find('.'));
    index.stems.insert(stem);
    if (entry.path().parent_path() == root / "UI/Sprites") index.sprites.insert(stem);
    if (entry.path().extension() == ".json") {
      std::ifstream in(entry.path());
      CollectNames(std::string(std::istreambuf_iterator<char>(in), {}), index.objectNames);
    }
  }
  for (const auto& entry : Addressables::Catalog().entries()) {
    index.addresses.insert(entry.address);
    if (const auto slash = entry.address.find('/'); slash != std::string::npos)
      index.folders.insert(entry.address.substr(0, slash));
  }
  return index;
}

// A resource path the code loads resolves to a file "Resources/<path>.<any extension>".
bool HoldsResource(const ContentIndex& index, const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path wanted = index.root / "Resources" / path;
  if (!fs::is_directory(wanted.parent_path())) return false;
  const std::string prefix = wanted.filename().string() + ".";
  for (const auto& entry : fs::directory_iterator(wanted.parent_path()))
    if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0)
      return true;
  return false;
}

// Settings assets the kits load when present and replace by their defaults when not.
const std::set<std::string> kOptionalResources{"AudioKitSetting", "PloverQuarnTool_DemoLogin"};

// Every name the code asks the content for, by the string literals of its sources:
// - clips: literals of the sound families ("BGM_…", "ui_…", "Ball_…", "Pick_…", "Trap_…", …);
//   one resolves when the content holds the clip or — for names of those families that are
//   sprites or templates ("ui_LevelBar_Star") — any file of that name;
// - sprites: literals of the sprite families ("Btn_…", "btn_…", "frame_…", "img_…", "icon_…"),
//   which resolve to a sprite, or to an object of a scene or template (a button "Btn_Close");
// - addresses: whole literals "Folder/Name.prefab" (".mat", ".asset", ".png", ".exr") below a
//   folder of the catalog, which must be catalog addresses (formatted ones are left to the
//   table checks);
// - addresses loaded by address: what the addressable loads (LoadAssetAsync, InstantiateAsync,
//   LoadSceneAsync) and the asset cache (GetAssetCache, GetAssetCacheAsync) are given, a literal
//   or a constant, which must be a catalog address whatever its folder;
// - resource paths: what Resources::Load and LoadAsync are given, a literal or a constant
//   ("kName") defined by one, which must be a file below "Resources"; a path or address put
//   together at run time is not checked here.
void CheckCode(const ContentIndex& index, const std::vector<std::string>& codeDirs) {
  namespace fs = std::filesystem;
  static const std::set<std::string> clipFamilies{"BGM",    "ui",       "Ball",    "Pick",
                                                  "Trap",   "SnowRace", "SafeBox", "Pachinko",
                                                  "Circus", "Sound",    "Terrain"};
  static const std::set<std::string> spriteFamilies{"Btn", "btn", "frame", "img", "icon"};
  static const std::regex named(R"re("([A-Za-z][A-Za-z0-9]*)_([A-Za-z0-9_]+)")re");
  static const std::regex address(
      R"re("(([A-Za-z0-9_]+)/[A-Za-z0-9_ ./-]+\.(prefab|mat|asset|png|exr))")re");
  // Named constants ("kResourceName = "…";"), and loads given a whole literal or a constant.
  static const std::regex constant(R"re(\b(k[A-Z][A-Za-z0-9_]*)\s*=\s*"([^"\\]*)"\s*;)re");
  static const std::regex load(
      R"re(Resources::Load(?:Async)?(?:<[^>()]*>)?\(\s*(?:"([^"\\]*)"|(k[A-Z][A-Za-z0-9_]*))\s*[,)])re");
  static const std::regex byAddress(
      R"re(\b(?:LoadAssetAsync|InstantiateAsync|LoadSceneAsync|GetAssetCache|GetAssetCacheAsync))re"
      R"re((?:<[^>()]*>)?\(\s*(?:"([^"\\]*)"|(k[A-Z][A-Za-z0-9_]*))\s*[,)])re");
  const fs::path clips = index.root / "Assets/AppData/AudioClip/WAV";

  struct Source {
    std::string path, text;
  };
  std::vector<Source> sources;
  for (const auto& dir : codeDirs) {
    if (!fs::is_directory(dir)) {
      Problem("code: no code folder {}", dir);
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      sources.push_back({entry.path().string(), std::string(std::istreambuf_iterator<char>(in), {})});
    }
  }
  std::sort(sources.begin(), sources.end(),
            [](const Source& x, const Source& y) { return x.path < y.path; });
  std::map<std::string, std::string> constants;
  for (const auto& source : sources)
    for (std::sregex_iterator it(source.text.begin(), source.text.end(), constant), end;
         it != end; ++it)
      constants.emplace((*it)[1].str(), (*it)[2].str());
  // The literal a load is given, or the literal its constant stands for; empty for a value
  // computed at run time.
  const auto given = [&](const std::smatch& m) -> std::string {
    if (m[1].matched) return m[1].str();
    const auto found = constants.find(m[2].str());
    return found == constants.end() ? std::string() : found->second;
  };

  for (const auto& source : sources) {
    std::istringstream lines(source.text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it) {
        const std::string family = (*it)[1].str();
        const std::string name = family + "_" + (*it)[2].str();
        if (clipFamilies.count(family) && !fs::exists(clips / (name + ".wav")) &&
            !index.stems.count(name))
          Problem("clips: {}:{} asks for the clip \"{}\", which the content does not hold",
                  source.path, number, name);
        if (spriteFamilies.count(family) && !index.sprites.count(name) &&
            !index.objectNames.count(name))
          Problem("sprites: {}:{} asks for the sprite \"{}\", which the content does not hold",
                  source.path, number, name);
      }
      for (std::sregex_iterator it(line.begin(), line.end(), address), end; it != end; ++it)
        if (index.folders.count((*it)[2].str()) && !index.addresses.count((*it)[1].str()))
          Problem("addresses: {}:{} asks for \"{}\", which is not in the catalog", source.path,
                  number, (*it)[1].str());
      for (std::sregex_iterator it(line.begin(), line.end(), byAddress), end; it != end; ++it) {
        const std::string wanted = given(*it);
        if (!wanted.empty() && !index.addresses.count(wanted))
          Problem("addresses: {}:{} loads \"{}\", which is not in the catalog", source.path, number,
                  wanted);
      }
      for (std::sregex_iterator it(line.begin(), line.end(), load), end; it != end; ++it) {
        const std::string path = given(*it);
        if (path.empty()) continue;  // a path computed at run time
        if (!kOptionalResources.count(path) && !HoldsResource(index, path))
          Problem("resources: {}:{} loads \"{}\", which is not below Resources", source.path,
                  number, path);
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
  app.add_option("--code", codeDirs,
                 "source folders whose clips, sprites, addresses and resources the content must hold");
  CLI11_PARSE(app, argc, argv);

  QuarnEngine::Engine::Initialize();
  QuarnEngine::Assets::Initialize(root);
  try {
    const auto& tables = Game::TableManager::Instance();
    CheckBalls(tables);
    CheckThemes(tables);
    CheckThemeSkies(root, tables);
    CheckRanks(tables);
    CheckLevels(tables);
    CheckAddresses(tables);
    CheckConfigs(tables);
  } catch (const std::exception& e) {
    Problem("the tables do not load: {}", e.what());
  }
  CheckCode(IndexContent(root), codeDirs);
  QuarnEngine::Engine::Shutdown();
  for (const auto& problem : problems) std::cout << problem << '\n';
  std::cout << problems.size() << " problem(s)\n";
  return problems.empty() ? 0 : 1;
}
