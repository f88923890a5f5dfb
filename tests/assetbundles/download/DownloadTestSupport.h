// Shared fixture of the download tests: a fresh engine, a loopback server over a folder of the
// test's own, and frame stepping that waits briefly for network activity (or, when no request
// runs, for worker threads) between frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/net/LoopbackServer.h"

namespace KilnABManager::Testing {

class LoopbackTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    serverDir = TempDir() + "/server";
    localDir = TempDir() + "/local";
    std::filesystem::create_directories(serverDir);
    std::filesystem::create_directories(localDir);
    server = std::make_unique<QuarnEngine::Testing::LoopbackServer>(serverDir);
    server->Start();
  }
  void TearDown() override {
    server->Stop();
    QuarnEngine::WebRequest::SetInsecureHttpAllowed(true);
    EngineTest::TearDown();
  }

  // A server file of `size` bytes of a fixed pattern (seeded), returned as text.
  std::string Serve(const std::string& name, std::size_t size, unsigned seed = 1) {
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
      x = x * 1103515245u + 12345u;
      b = static_cast<char>(x >> 16);
    }
    Write(serverDir + "/" + name, bytes);
    return bytes;
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // Steps frames (waiting up to `waitMs` for network activity before each) until `done` or
  // `maxFrames` have passed; true when `done`.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000, int waitMs = 20,
                 float delta = kFrame) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      if (waitMs > 0) QuarnEngine::WebRequest::WaitForNetwork(waitMs);
      // Work on worker threads (unpacking, checksum store) needs a moment of real time.
      if (waitMs > 0 && QuarnEngine::WebRequest::RunningCount() == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      StepFrame(delta);
    }
    return done();
  }
  template <class R>
  bool Finish(const std::shared_ptr<R>& request, int maxFrames = 2000) {
    return StepUntil([&] { return request->isDone(); }, maxFrames);
  }
  // GET requests of `path` the server has seen so far.
  int Gets(const std::string& path) const {
    int n = 0;
    for (const auto& r : server->Requests())
      if (r.method == "GET" && r.path == path) ++n;
    return n;
  }

  std::string serverDir, localDir;
  std::unique_ptr<QuarnEngine::Testing::LoopbackServer> server;
};

}  // namespace KilnABManager::Testing
