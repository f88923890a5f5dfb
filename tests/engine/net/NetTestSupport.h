// NetTest: an engine test with a loopback server serving a fresh folder, and helpers that step
// frames while a request runs (bounded: a stuck request fails the test instead of hanging it).
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/net/LoopbackServer.h"

namespace QuarnEngine::Testing {

class NetTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    www_ = TempDir() + "/www";
    std::filesystem::create_directories(www_);
    server_ = std::make_unique<LoopbackServer>(www_);
    server_->Start();
  }
  void TearDown() override {
    server_->Stop();
    WebRequest::SetInsecureHttpAllowed(true);
    EngineTest::TearDown();
  }

  // Puts a file into the served folder; returns its URL.
  std::string Serve(const std::string& path, const std::string& bytes) {
    std::ofstream(www_ + path, std::ios::binary) << bytes;
    return server_->Url(path);
  }

  // Steps frames (waiting briefly on the network between them) until `done` holds or about
  // `seconds` of waiting have passed. Returns the frames stepped.
  template <class Done>
  int StepUntil(Done done, double seconds = 5.0) {
    int frames = 0;
    for (int i = 0; i < int(seconds * 50) && !done(); ++i) {
      WebRequest::WaitForNetwork(20);
      StepFrame();
      ++frames;
    }
    return frames;
  }
  void Run(const std::shared_ptr<WebRequest>& request, double seconds = 5.0) {
    request->SendWebRequest();
    StepUntil([&] { return request->isDone(); }, seconds);
    ASSERT_TRUE(request->isDone()) << request->url() << " did not finish";
  }

  std::string www_;
  std::unique_ptr<LoopbackServer> server_;
};

// A pattern of `n` bytes that shows misplaced ranges.
inline std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 26) % 26);
  return s;
}

}  // namespace QuarnEngine::Testing
