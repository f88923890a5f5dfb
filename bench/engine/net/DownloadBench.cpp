// Download throughput: a 64 MiB file from the loopback server into a file, through WebRequest
// (engine frames stepped back to back, the network poll once per frame) beside `curl -o` of the
// same URL in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using namespace QuarnEngine;

// Writes 64 MiB of pseudo-random bytes to a temporary folder, serves it from a local server and
// times fetching it to disk. The first benchmark to call Shared() builds that setup, and the later
// ones reuse its server and engine. Both WebRequest variants go through Download(), which steps
// engine frames until the request is done, while the curl variant runs a shell command against the
// same URL.
constexpr std::int64_t kBytes = std::int64_t(64) << 20;

struct Setup {
  fs::path folder;
  std::unique_ptr<Testing::LoopbackServer> server;
  std::string url;

  Setup() {
    folder = fs::temp_directory_path() / ("quarn-net-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "www");
    std::ofstream out((folder / "www" / "big.bin").string(), std::ios::binary);
    std::mt19937_64 rng(1);
    // 1 << 17 words of 8 bytes make 1 MiB, the same amount the loop below writes and counts per
    // pass, so 64 passes fill the file.
    std::vector<std::uint64_t> block(1 << 17);
    for (std::int64_t done = 0; done < kBytes; done += 1 << 20) {
      for (auto& v : block) v = rng();
      out.write(reinterpret_cast<const char*>(block.data()), 1 << 20);
    }
    out.close();
    server = std::make_unique<Testing::LoopbackServer>((folder / "www").string());
    server->Start();
    url = server->Url("/big.bin");
    EngineOptions options;
    options.initialSceneName = "Bench";
    Engine::Initialize(options);
  }
  ~Setup() {
    // The engine goes down before the server it downloads from, and the folder is removed last
    // because the server serves out of it.
    Engine::Shutdown();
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
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void Download(benchmark::State& state, bool waitBetweenFrames) {
  auto& s = Shared();
  std::string target = (s.folder / "ours.bin").string();
  for (auto _ : state) {
    auto request = WebRequest::Get(s.url);
    request->SetDownloadHandler(std::make_shared<DownloadHandlerFile>(target));
    request->SendWebRequest();
    while (!request->isDone()) {
      // Waits here, with an argument of 5, before stepping; without the flag the loop spins
      // through frames back to back.
      if (waitBetweenFrames) WebRequest::WaitForNetwork(5);
      Engine::Step(1.0f / 60.0f);
    }
    // Checking the byte count as well as the result keeps a short file from being reported as full
    // throughput.
    if (request->result() != WebRequest::Result::Success || request->downloadedBytes() != kBytes) {
      state.SkipWithError(("download failed: " + request->error()).c_str());
    }
  }
  Report(state);
}

void BM_Download64MiB_WebRequest(benchmark::State& state) {
  Download(state, false);
}
BENCHMARK(BM_Download64MiB_WebRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Download64MiB_WebRequestWaitingOnNetwork(benchmark::State& state) {
  Download(state, true);
}
BENCHMARK(BM_Download64MiB_WebRequestWaitingOnNetwork)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Download64MiB_curl(benchmark::State& state) {
  auto& s = Shared();
  std::string command = "curl -s -f -o '" + (s.folder / "curl.bin").string() + "' '" + s.url + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  Report(state);
}
BENCHMARK(BM_Download64MiB_curl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
