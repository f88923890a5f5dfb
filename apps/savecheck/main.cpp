// savecheck: reads the save a ballgame run left in a folder, through the game's own archive code,
// and checks fields of it. Used by the scripted play-throughs (see apps/CMakeLists.txt).
//   savecheck --save-dir DIR [--print] CHECK...
// A CHECK is NAME OP VALUE with OP one of = != < <= > >= ~ (no spaces around it):
//   NAME   a stored archive member, dotted and indexed as in the stored JSON
//          (currentLevelIndex, _coin, dropBallData.totalCoin, RuntimeSkyBoxes[2].IsUnlock,
//          ballLockArr[0]), or one of the short names level (the number of the level being
//          played), coins, lives, keys, tickets (the video tickets), raceTickets, ball, theme;
//          or pref:KEY for a raw entry of the settings store
//   VALUE  a number, true/false, null or a text; `~` means "holds": an array holding the
//          value, or a text containing it
// With --print the archive is printed (its stored JSON, pretty). The exit status is 0 when every
// check holds, 1 when one fails (each failure is printed with the value found), 2 on bad use (a
// VALUE too large a number to compare among them) or when the folder holds no save.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/assets/JsonText.h"
#include "engine/core/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/Archive.h"

namespace {

using nlohmann::json;

struct Check {
  std::string name, op, value;
  json want;  // what `value` stands for
};

std::optional<Check> ParseCheck(const std::string& text) {
  static const char* ops[] = {"!=", "<=", ">=", "=", "<", ">", "~"};
  size_t best = std::string::npos;
  std::string bestOp;
  for (const char* op : ops) {
    const size_t at = text.find(op);
    if (at != std::string::npos && at > 0 && (at < best || (at == best && bestOp.size() < 2))) {
      best = at;
      bestOp = op;
    }
  }
  if (best == std::string::npos) return std::nullopt;
  return Check{text.substr(0, best), bestOp, text.substr(best + bestOp.size()), json()};
}

// The value a check's text stands for: JSON when it reads as a number, bool or null, else text;
// nothing (with `fault` said) for a number too large to compare.
std::optional<json> ValueOf(const std::string& text, QuarnEngine::JsonFault& fault) {
  const auto parsed = QuarnEngine::ParseJsonText(text, fault);
  if (fault.numberTooLarge) return std::nullopt;
  if (parsed &&
      (parsed->is_number() || parsed->is_boolean() || parsed->is_null() || parsed->is_string()))
    return parsed;
  return text;
}

// Walks a dotted, indexed path ("a.b[2].c") through the archive's JSON.
std::optional<json> Lookup(const json& root, const std::string& path) {
  const json* at = &root;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') ++i;
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string::npos || !at->is_array()) return std::nullopt;
      const std::string index = path.substr(i + 1, close - i - 1);
      if (index.empty() || index.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
      const size_t n = std::stoul(index);
      if (n >= at->size()) return std::nullopt;
      at = &(*at)[n];
      i = close + 1;
      continue;
    }
    const size_t end = path.find_first_of(".[", i);
    const std::string member = path.substr(i, end == std::string::npos ? end : end - i);
    if (!at->is_object() || !at->contains(member)) return std::nullopt;
    at = &(*at)[member];
    i = end == std::string::npos ? path.size() : end;
  }
  return *at;
}

// A raw settings-store entry: an int, a float or a text (the store answers the caller's default
// for a key stored with another type, so two different defaults tell which it is).
std::optional<json> Pref(const std::string& key) {
  using QuarnEngine::PlayerPrefs;
  if (!PlayerPrefs::HasKey(key)) return std::nullopt;
  if (PlayerPrefs::GetInt(key, INT_MIN) == PlayerPrefs::GetInt(key, INT_MAX))
    return PlayerPrefs::GetInt(key);
  if (PlayerPrefs::GetFloat(key, -1.0f) == PlayerPrefs::GetFloat(key, 1.0f))
    return PlayerPrefs::GetFloat(key);
  return PlayerPrefs::GetString(key);
}

bool Holds(const json& found, const std::string& op, const json& want) {
  if (op == "~") {
    if (found.is_array()) {
      for (const auto& item : found)
        if (item == want) return true;
      return false;
    }
    return found.is_string() &&
           found.get<std::string>().find(want.is_string() ? want.get<std::string>()
                                                          : want.dump()) != std::string::npos;
  }
  if (op == "=") return found == want;
  if (op == "!=") return found != want;
  if (!found.is_number() || !want.is_number()) return false;
  const double a = found.get<double>(), b = want.get<double>();
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  return a >= b;
}

}  // namespace

int main(int argc, char** argv) {
  std::string saveDir;
  bool print = false;
  std::vector<std::string> checks;
  CLI::App app{"Checks fields of the save a ballgame run left in a folder."};
  app.add_option("--save-dir", saveDir, "the save folder the run was given")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_flag("--print", print, "print the stored archive");
  app.add_option("checks", checks, "NAME OP VALUE, e.g. level=2 coins>=10 pref:Music=0");
  CLI11_PARSE(app, argc, argv);

  std::vector<Check> parsed;
  for (const auto& text : checks) {
    auto check = ParseCheck(text);
    if (!check) {
      std::fprintf(stderr, "savecheck: \"%s\" is no NAME OP VALUE check\n", text.c_str());
      return 2;
    }
    QuarnEngine::JsonFault fault;
    const auto want = ValueOf(check->value, fault);
    if (!want) {
      std::fprintf(stderr, "savecheck: \"%s\": %s\n", text.c_str(), fault.what.c_str());
      return 2;
    }
    check->want = *want;
    parsed.push_back(*check);
  }

  QuarnEngine::EngineOptions options;
  options.persistentDataPath = std::filesystem::absolute(saveDir).string();
  QuarnEngine::Engine::Initialize(options);
  if (!QuarnEngine::PlayerPrefs::HasKey(Game::Archive::_key)) {
    std::fprintf(stderr, "savecheck: %s holds no saved archive\n", saveDir.c_str());
    QuarnEngine::Engine::Shutdown();
    return 2;
  }
  const json archive = json::parse(Game::Archive::GetJson(Game::Archive::Default()));
  if (print) std::printf("%s\n", archive.dump(2).c_str());

  static const std::map<std::string, std::string> shortNames = {
      {"level", "currentLevelIndex"}, {"coins", "_coin"},
      {"lives", "lifeBallCount"},     {"keys", "key"},
      {"tickets", "adTicket"},        {"raceTickets", "raceTicketCount"},
      {"ball", "selectedBallId"},     {"theme", "selectedSkyboxId"}};
  int failed = 0;
  for (const auto& check : parsed) {
    std::optional<json> found;
    if (check.name.rfind("pref:", 0) == 0) {
      found = Pref(check.name.substr(5));
    } else {
      const auto alias = shortNames.find(check.name);
      found = Lookup(archive, alias == shortNames.end() ? check.name : alias->second);
    }
    const std::string text = check.name + check.op + check.value;
    if (!found) {
      std::printf("savecheck: FAILED %s: the save has no %s\n", text.c_str(), check.name.c_str());
      ++failed;
    } else if (!Holds(*found, check.op, check.want)) {
      std::printf("savecheck: FAILED %s: found %s\n", text.c_str(), found->dump().c_str());
      ++failed;
    } else {
      std::printf("savecheck: ok %s\n", text.c_str());
    }
  }
  QuarnEngine::Engine::Shutdown();
  return failed ? 1 : 0;
}
