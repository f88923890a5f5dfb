// Project update throughput: a project brought from the loopback server into an empty data
// folder by the update pipeline (check, ten downloads at a time, checksum of every file,
// re-check; engine frames stepped back to back, waiting up to 1 ms on the network between
// frames), beside plain engine web requests (ten at a time) and the curl command fetching the
// same files, ten at a time. Two shapes: 100 bundles of 64 MiB in all, and 200 bundles of 20 KB.
// Two more show what an update must do beyond the plain requests: the plain requests with each
// file written under a temporary name and moved into place, and one check of a project that is
// up to date (an update checks before and after its downloads).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/ProjectBuildInfo.h"
#include "assetbundles/update/CheckResUpdateRequest.h"
#include "assetbundles/update/UpdateOrDownloadResRequest.h"
#include "engine/assets/Resources.h"
#include "engine/codec/Digest.h"
#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using namespace KilnABManager;

constexpr size_t kPlainParallel = 10;

// One published project: `count` bundles of `size` bytes each.
struct Shape {
  const char* project;
  int count;
  std::int64_t size;
};
constexpr Shape kLarge{"Bench", 100, (std::int64_t(64) << 20) / 100};
constexpr Shape kSmall{"Small", 200, 20 * 1024};

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Setup {
  fs::path folder;
  std::unique_ptr<QuarnEngine::Testing::LoopbackServer> server;
  std::map<std::string, std::vector<std::string>> urls;  // by project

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
    std::string profiles;
    for (const Shape& shape : {kLarge, kSmall}) {
      if (!profiles.empty()) profiles += ",";
      profiles += fmt::format(R"({{"name":"{0}","url":"{1}","updateModel":0,"ProjectName":"{0}"}})",
                              shape.project, server->Url(""));
      Publish(shape);
    }
    WriteFile(folder / "content/Resources/KilnABManagerSettings.asset.json",
              R"({"$type":"KilnABManagerSettings","Profiles":[)" + profiles + "]}");
  }
  ~Setup() {
    QuarnEngine::Engine::Shutdown();
    server->Stop();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  void Publish(const Shape& shape) {
    const std::string platform = KilnABTools::GetCurrentPlatformName();
    const fs::path versionFolder = folder / "www" / shape.project / "1.0" / platform;
    ProjectBuildInfo info(shape.project);
    info.version = "1.0";
    std::mt19937_64 rng(7);
    std::string bytes(static_cast<size_t>(shape.size), '\0');
    for (int i = 0; i < shape.count; ++i) {
      for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
        const std::uint64_t v = rng();
        std::memcpy(bytes.data() + k, &v, 8);
      }
      const std::string name = fmt::format("bundle{:03}.ab", i);
      WriteFile(versionFolder / name, bytes);
      info.bundleInfos.push_back(
          {name, shape.size, QuarnEngine::Codec::Md5::HexOf(std::string_view(bytes))});
      urls[shape.project].push_back(server->Url(
          fmt::format("/{0}/1.0/{1}/{2}", shape.project, platform, name)));
    }
    WriteFile(versionFolder / "project_build_info.json", info.ToJson());
    WriteFile(folder / "www/versions" / shape.project / "version.txt", "1.0");
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

// `frames`: engine frames stepped, over every iteration.
void Report(benchmark::State& state, const Shape& shape, std::int64_t frames = 0) {
  state.SetBytesProcessed(state.iterations() * shape.count * shape.size);
  state.counters["bundles"] = shape.count;
  if (frames > 0)
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_Pipeline(benchmark::State& state, const Shape& shape) {
  Shared();
  auto& store = LocalAssetBundleInfoManager::Instance();
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store.WaitForSyncs();
    std::error_code ec;
    fs::remove_all(KilnABTools::DataPath(shape.project), ec);
    store.Clear();
    state.ResumeTiming();
    auto update = AssetBundleManager::UpdateOrDownloadRes(shape.project);
    while (!update->isDone()) {
      QuarnEngine::WebRequest::WaitForNetwork(1);
      QuarnEngine::Engine::Step(1.0f / 60.0f);
      ++frames;
    }
    if (!update->error().empty())
      state.SkipWithError(("update failed: " + update->error()).c_str());
    // What the store still has to write and make durable belongs to the update.
    store.WaitForSyncs();
  }
  Report(state, shape, frames);
}

// The same files through plain engine web requests, ten at a time, no pipeline; with
// `moveIntoPlace`, each file is downloaded under a temporary name and moved into place on the
// main thread when it has arrived, as an update's downloads do.
void PlainRequests(benchmark::State& state, const Shape& shape, bool moveIntoPlace) {
  auto& s = Shared();
  const auto& urls = s.urls[shape.project];
  const fs::path out = s.folder / (moveIntoPlace ? "moved" : "plain");
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out);
    state.ResumeTiming();
    size_t next = 0;
    struct Running {
      std::shared_ptr<QuarnEngine::WebRequest> request;
      fs::path file;
    };
    std::vector<Running> running;
    while (next < urls.size() || !running.empty()) {
      std::erase_if(running, [moveIntoPlace](const Running& r) {
        if (!r.request->isDone()) return false;
        std::error_code moved;
        if (moveIntoPlace) fs::rename(fs::path(r.file).concat(".temp"), r.file, moved);
        return true;
      });
      while (running.size() < kPlainParallel && next < urls.size()) {
        const fs::path file = out / fmt::format("bundle{:03}.ab", next);
        auto r = QuarnEngine::WebRequest::Get(urls[next]);
        r->SetDownloadHandler(std::make_shared<QuarnEngine::DownloadHandlerFile>(
            (moveIntoPlace ? fs::path(file).concat(".temp") : file).string()));
        r->SendWebRequest();
        running.push_back({r, file});
        ++next;
      }
      QuarnEngine::WebRequest::WaitForNetwork(1);
      QuarnEngine::Engine::Step(1.0f / 60.0f);
      ++frames;
    }
  }
  Report(state, shape, frames);
}

void BM_WebRequests(benchmark::State& state, const Shape& shape) {
  PlainRequests(state, shape, false);
}

void BM_WebRequestsMovedIntoPlace(benchmark::State& state, const Shape& shape) {
  PlainRequests(state, shape, true);
}

// One check of a project whose files are all in place and verified: the check an update makes
// after its downloads (the one before them, of an empty folder, asks the server as much).
void BM_CheckUpToDate(benchmark::State& state, const Shape& shape) {
  Shared();
  auto& store = LocalAssetBundleInfoManager::Instance();
  {
    auto update = AssetBundleManager::UpdateOrDownloadRes(shape.project);
    while (!update->isDone()) {
      QuarnEngine::WebRequest::WaitForNetwork(1);
      QuarnEngine::Engine::Step(1.0f / 60.0f);
    }
    store.WaitForSyncs();
    if (!update->error().empty()) state.SkipWithError(("update failed: " + update->error()).c_str());
  }
  for (auto _ : state) {
    auto check = CheckResUpdateRequest::CheckResUpdate(shape.project);
    while (!check->isDone()) {
      QuarnEngine::WebRequest::WaitForNetwork(1);
      QuarnEngine::Engine::Step(1.0f / 60.0f);
    }
    if (!check->error().empty() || check->result->updateType != UpdateType::DontNeedUpdate)
      state.SkipWithError("the project was not up to date");
  }
  store.WaitForSyncs();
}

void BM_curl(benchmark::State& state, const Shape& shape) {
  auto& s = Shared();
  const auto& urls = s.urls[shape.project];
  const fs::path out = s.folder / "curl";
  const fs::path config = s.folder / (std::string(shape.project) + "-curl.cfg");
  {
    std::ofstream cfg(config);
    for (size_t i = 0; i < urls.size(); ++i)
      cfg << "url = \"" << urls[i] << "\"\noutput = \""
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
  Report(state, shape);
}

#define UPDATE_BENCH(name, fn, shape) \
  BENCHMARK_CAPTURE(fn, name, shape)->Unit(benchmark::kMillisecond)->UseRealTime()

UPDATE_BENCH(100Bundles64MiB, BM_Pipeline, kLarge);
UPDATE_BENCH(100Bundles64MiB, BM_WebRequests, kLarge);
UPDATE_BENCH(100Bundles64MiB, BM_WebRequestsMovedIntoPlace, kLarge);
UPDATE_BENCH(100Bundles64MiB, BM_CheckUpToDate, kLarge);
UPDATE_BENCH(100Bundles64MiB, BM_curl, kLarge);
UPDATE_BENCH(200Bundles20KB, BM_Pipeline, kSmall);
UPDATE_BENCH(200Bundles20KB, BM_WebRequests, kSmall);
UPDATE_BENCH(200Bundles20KB, BM_WebRequestsMovedIntoPlace, kSmall);
UPDATE_BENCH(200Bundles20KB, BM_CheckUpToDate, kSmall);
UPDATE_BENCH(200Bundles20KB, BM_curl, kSmall);

}  // namespace
