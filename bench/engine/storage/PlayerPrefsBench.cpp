// Cost of PlayerPrefs saves: one changed entry per Save (the settings-bound values flush on every
// change) and a batch of 1,000 changes in one Save, beside rewriting the same entries as one
// whole file through File::WriteAllText (the plain alternative: a JSON file replaced each time).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/FileSystem.h"
#include "engine/storage/PlayerPrefsStore.h"

namespace {

std::string BenchFolder(const char* name) {
  auto folder = std::filesystem::temp_directory_path() /
                ("quarn-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

// A store already holding `keys` entries, as a played game's store does.
void Fill(QuarnEngine::PlayerPrefsStore& store, int keys) {
  for (int i = 0; i < keys; ++i) store.SetString("key" + std::to_string(i), std::string(64, 'v'));
  store.Save();
}

void BM_SaveOneChange(benchmark::State& state) {
  std::string folder = BenchFolder("one");
  {
    QuarnEngine::PlayerPrefsStore store(folder);
    Fill(store, 1000);
    int value = 0;
    for (auto _ : state) {
      store.SetFloat("AUDIOKIT_ALLAUDIOVOLUME_SCALE", static_cast<float>(++value) * 0.001f);
      store.Save();
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveOneChange);

void BM_SaveThousandChanges(benchmark::State& state) {
  std::string folder = BenchFolder("batch");
  {
    QuarnEngine::PlayerPrefsStore store(folder);
    int round = 0;
    for (auto _ : state) {
      ++round;
      for (int i = 0; i < 1000; ++i) store.SetInt("key" + std::to_string(i), round);
      store.Save();
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveThousandChanges);

// The plain alternative: the whole settings text (1,000 entries) rewritten atomically per change.
void BM_RewriteWholeFile(benchmark::State& state) {
  std::string folder = BenchFolder("file");
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "\"key" + std::to_string(i) + "\": \"" + std::string(64, 'v') + "\",\n";
  for (auto _ : state) System::IO::File::WriteAllText(folder + "/prefs.json", text);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RewriteWholeFile);

}  // namespace
