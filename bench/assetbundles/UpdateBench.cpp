// Project update throughput: a project of 100 bundles (64 MiB) brought from the loopback server
// into an empty data folder by the update pipeline (check, sizes, ten downloads at a time,
// checksum of every file, re-check; engine frames stepped back to back, waiting up to 1 ms on
// the network between frames), beside plain engine web requests (ten at a time) and the curl
// command fetching the same 100 files, ten at a time.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/ProjectBuildInfo.h"
#include "assetbundles/update/UpdateOrDownloadResRequest.h"
#include "engine/assets/Resources.h"
#include "engine/codec/Digest.h"
#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using namespace KilnABManager;

constexpr int kBundles = 100;
constexpr size_t kPlainParallel = 10;

constexpr std::int64_t kTotal = std::int64_t(64) << 20;
constexpr std::int64_t kBundleSize = kTotal / kBundles;

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Setup {
  fs::path folder;
  std::unique_ptr<QuarnEngine::Testing::LoopbackServer> server;
  std::vector<std::string> urls;

  Setup() {
    folder = fs::temp_directory_path() / ("quarn-update-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "www");
    server = std::make_unique<QuarnEngine::Testing::LoopbackServer>((folder / "www").string());
    server->Start();

    QuarnEngine::EngineOptions options;
    options.initialSceneName = "Bench";
    options.streamingAssetsPath = (folder / "streaming").string();
    options.persistentDataPath = (folder / "persistent").string();
    QuarnEngine::Engine::Initialize(options);
    QuarnEngine::Resources::SetContentRoot((folder / "content").string());
    WriteFile(folder / "content/Resources/KilnABManagerSettings.asset.json",
              fmt::format(R"({{"$type":"KilnABManagerSettings","Profiles":[{{"name":"Bench",)"
                          R"("url":"{0}","updateModel":0,"ProjectName":"Bench"}}]}})",
                          server->Url("")));

    const fs::path versionFolder = folder / "www/Bench/1.0" / KilnABTools::GetCurrentPlatformName();
    ProjectBuildInfo info("Bench");
    info.version = "1.0";
    std::mt19937_64 rng(7);
    std::string bytes(static_cast<size_t>(kBundleSize), '\0');
    for (int i = 0; i < kBundles; ++i) {
      for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
        const std::uint64_t v = rng();
        std::memcpy(bytes.data() + k, &v, 8);
      }
      const std::string name = fmt::format("bundle{:03}.ab", i);
      WriteFile(versionFolder / name, bytes);
      info.bundleInfos.push_back(
          {name, kBundleSize, QuarnEngine::Codec::Md5::HexOf(std::string_view(bytes))});
      urls.push_back(
          server->Url("/Bench/1.0/" + KilnABTools::GetCurrentPlatformName() + "/" + name));
    }
    WriteFile(versionFolder / "project_build_info.json", info.ToJson());
    WriteFile(folder / "www/versions/Bench/version.txt", "1.0");
  }
  ~Setup() {
    QuarnEngine::Engine::Shutdown();
    server->Stop();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Report(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_ProjectUpdate100Bundles64MiB_Pipeline(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    state.PauseTiming();
    LocalAssetBundleInfoManager::Instance().WaitForSyncs();
    std::error_code ec;
    fs::remove_all(KilnABTools::DataPath("Bench"), ec);
    LocalAssetBundleInfoManager::Instance().Clear();
    state.ResumeTiming();
    auto update = AssetBundleManager::UpdateOrDownloadRes("Bench");
    while (!update->isDone()) {
      QuarnEngine::WebRequest::WaitForNetwork(1);
      QuarnEngine::Engine::Step(1.0f / 60.0f);
    }
    if (!update->error().empty())
      state.SkipWithError(("update failed: " + update->error()).c_str());
    state.PauseTiming();
    LocalAssetBundleInfoManager::Instance().WaitForSyncs();
    state.ResumeTiming();
  }
  Report(state);
  state.counters["bundles"] = kBundles;
}
BENCHMARK(BM_ProjectUpdate100Bundles64MiB_Pipeline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files through plain engine web requests, ten at a time, no pipeline.
void BM_ProjectUpdate100Bundles64MiB_WebRequests(benchmark::State& state) {
  auto& s = Shared();
  const fs::path out = s.folder / "plain";
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    state.ResumeTiming();
    size_t next = 0;
    std::vector<std::shared_ptr<QuarnEngine::WebRequest>> running;
    while (next < s.urls.size() || !running.empty()) {
      std::erase_if(running, [](const auto& r) { return r->isDone(); });
      while (running.size() < kPlainParallel && next < s.urls.size()) {
        auto r = QuarnEngine::WebRequest::Get(s.urls[next]);
        r->SetDownloadHandler(std::make_shared<QuarnEngine::DownloadHandlerFile>(
            (out / fmt::format("bundle{:03}.ab", next)).string()));
        r->SendWebRequest();
        running.push_back(r);
        ++next;
      }
      QuarnEngine::WebRequest::WaitForNetwork(1);
      QuarnEngine::Engine::Step(1.0f / 60.0f);
    }
  }
  Report(state);
}
BENCHMARK(BM_ProjectUpdate100Bundles64MiB_WebRequests)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ProjectUpdate100Bundles64MiB_curl(benchmark::State& state) {
  auto& s = Shared();
  const fs::path out = s.folder / "curl";
  const fs::path config = s.folder / "curl.cfg";
  {
    std::ofstream cfg(config);
    for (int i = 0; i < kBundles; ++i)
      cfg << "url = \"" << s.urls[static_cast<size_t>(i)] << "\"\noutput = \""
          << (out / fmt::format("bundle{:03}.ab", i)).string() << "\"\n";
  }
  const std::string command =
      "curl -s -S -f --no-progress-meter --parallel --parallel-max 10 --create-dirs -K '" +
      config.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(out, ec);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  Report(state);
  state.counters["bundles"] = kBundles;
}
BENCHMARK(BM_ProjectUpdate100Bundles64MiB_curl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
