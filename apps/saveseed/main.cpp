// saveseed: writes the save a play-through starts from, through the game's own archive code: a
// new archive (the values a first start gets) with the given stored members changed. For
// play-throughs of what a fresh save cannot reach in a short run (the races open at level 11).
//   saveseed --save-dir DIR NAME=VALUE...
// NAME is a stored archive member at the top level (currentLevelIndex, isFirstEnterGame,
// lastSignTime, ...); VALUE is a JSON value (11, false, "text"). The exit status is 0 when the
// save was written, 2 on bad use (an unknown member, a value of another type or beyond what the
// member holds, a folder that already holds a save). pref:KEY=N sets a whole-number settings
// entry instead (the audio kit's switches, e.g. pref:GroupUI_Music_PLAYERPREFS_ON_KEY=0).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/assets/JsonText.h"
#include "engine/core/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/Archive.h"

int main(int argc, char** argv) {
  std::string saveDir;
  std::vector<std::string> fields;
  CLI::App app{"Writes a play-through's starting save."};
  app.add_option("--save-dir", saveDir, "the save folder the run will be given")->required();
  app.add_option("fields", fields,
                 "NAME=VALUE, e.g. currentLevelIndex=11 isFirstEnterGame=false, or pref:KEY=N");
  CLI11_PARSE(app, argc, argv);

  std::filesystem::create_directories(saveDir);
  QuarnEngine::EngineOptions options;
  options.persistentDataPath = std::filesystem::absolute(saveDir).string();
  QuarnEngine::Engine::Initialize(options);
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "saveseed: %s\n", why.c_str());
    QuarnEngine::Engine::Shutdown();
    return 2;
  };
  if (QuarnEngine::PlayerPrefs::HasKey(Game::Archive::_key))
    return fail(saveDir + " already holds a save");
  nlohmann::json archive = nlohmann::json::parse(Game::Archive::GetJson(Game::Archive::Default()));
  std::map<std::string, std::string> given;  // member -> the value's text
  for (const auto& field : fields) {
    const auto at = field.find('=');
    if (at == std::string::npos || at == 0) return fail("\"" + field + "\" is no NAME=VALUE");
    const std::string name = field.substr(0, at);
    QuarnEngine::JsonFault fault;
    const auto parsed = QuarnEngine::ParseJsonText(field.substr(at + 1), fault);
    if (fault.numberTooLarge) return fail("\"" + field + "\": " + fault.what);
    const nlohmann::json value =
        parsed ? *parsed : nlohmann::json(nlohmann::json::value_t::discarded);
    if (name.starts_with("pref:")) {
      if (name.size() == 5 || !value.is_number_integer() || value < INT32_MIN || value > INT32_MAX)
        return fail("\"" + field + "\" is no pref:KEY=N (N a whole number of 32 bits)");
      QuarnEngine::PlayerPrefs::SetInt(name.substr(5), value.get<int>());
      continue;
    }
    if (!archive.contains(name)) return fail("the archive has no member " + name);
    const bool numbers = value.is_number() && archive[name].is_number();
    if (value.is_discarded() || (!numbers && value.type() != archive[name].type()))
      return fail("\"" + field.substr(at + 1) + "\" is no value for " + name);
    archive[name] = value;
    given[name] = field.substr(at + 1);
  }
  // The archive's own reader checks each value against its member (a whole number that fits,
  // a float's range); one it cannot take would be saved as the member's creation value.
  std::vector<std::string> refused;
  auto seeded = Game::Archive::GetObject(archive.dump(), &refused);
  if (!refused.empty())
    return fail("\"" + given[refused.front()] + "\" is no value for " + refused.front() +
                " (it does not fit)");
  seeded->Save();
  std::printf("saveseed: wrote %s\n", saveDir.c_str());
  QuarnEngine::Engine::Shutdown();
  return 0;
}
