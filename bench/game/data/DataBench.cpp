// A full archive save with a 999-entry race ladder beside writing the same text to the
// settings store directly; loading the seven shipped tables beside parsing their JSON alone.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"

namespace {

using QuarnEngine::PlayerPrefs;

// Sets the cost of a game data operation against its bare core: a save against a store write, and
// table loading against JSON parsing. Inputs are built once in function-local statics and shared
// by later runs, so their preparation stays outside the timed loops. The engine is started on
// first use, for the archive pair only, and stays up for the rest of the process.
void StartEngine() {
  static const bool started = [] {
    QuarnEngine::Engine::Initialize();
    return true;
  }();
  (void)started;
}

Game::Archive& LadderArchive() {
  StartEngine();
  static Game::Archive archive = [] {
    Game::Archive a;
    a.SetDefault();
    // The second value falls by 3 per entry, from 3,000 for Racer0 to 6 for Racer998, so it stays
    // positive and already in descending order.
    for (int i = 0; i < 999; ++i)
      a.runtimeRacesAIInfos.push_back({i % 16, 3000 - i * 3, "Racer" + std::to_string(i), i % 40});
    return a;
  }();
  return archive;
}

void BM_ArchiveSave(benchmark::State& state) {
  auto& archive = LadderArchive();
  for (auto _ : state) archive.Save();
}
BENCHMARK(BM_ArchiveSave)->Unit(benchmark::kMicrosecond);

void BM_PlainPrefsWrite(benchmark::State& state) {
  // The text is made before the loop, so turning the archive into JSON is not part of this time.
  const std::string text = Game::Archive::GetJson(LadderArchive());
  for (auto _ : state) {
    PlayerPrefs::SetString(Game::Archive::_key, text);
    PlayerPrefs::Save();
  }
}
BENCHMARK(BM_PlainPrefsWrite)->Unit(benchmark::kMicrosecond);

const std::map<std::string, std::string>& ShippedTexts() {
  static const std::map<std::string, std::string> texts = [] {
    std::map<std::string, std::string> out;
    for (const auto& file : Brace::Table::Tables::FileNames()) {
      // A file that cannot be opened leaves an empty text, which makes the later parse throw.
      std::ifstream in(std::string(QUARN_SOURCE_DIR) + "/content/Resources/Table/" + file +
                       ".json");
      std::stringstream text;
      text << in.rdbuf();
      out[file] = text.str();
    }
    return out;
  }();
  return texts;
}

void BM_LoadTables(benchmark::State& state) {
  const auto& texts = ShippedTexts();
  for (auto _ : state) {
    // The loader parses from memory, so no disk reads are timed; at() throws if a table asks for a
    // name that FileNames does not list.
    Brace::Table::Tables tables([&texts](const std::string& file) {
      return nlohmann::ordered_json::parse(texts.at(file));
    });
    benchmark::DoNotOptimize(tables.TbLevelEndPos().DataList().size());
  }
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMicrosecond);

void BM_PlainJsonParse(benchmark::State& state) {
  const auto& texts = ShippedTexts();
  for (auto _ : state)
    for (const auto& [file, text] : texts) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_PlainJsonParse)->Unit(benchmark::kMicrosecond);

}  // namespace
