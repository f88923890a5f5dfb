// EngineTest: fresh engine per test, stepped frames, captured log.
#include "engine/testing/EngineFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Random.h"

namespace QuarnEngine::Testing {

// Builds the state each test starts from: a unique temporary folder, log capture, the engine's
// paths, then the engine itself. Capture starts before Engine::Initialize, and the seed is set
// after it.
void EngineTest::SetUp() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "quarn-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so pattern holds the real path afterwards. On
  // failure FAIL returns from SetUp with tempDir_ still empty.
  if (::mkdtemp(pattern.data()) == nullptr) {
    FAIL() << "could not make a temporary directory under " << base;
  }
  tempDir_ = pattern;
  logs_ = std::make_unique<LogCapture>();

  EngineOptions options;
  options.persistentDataPath = (fs::path(tempDir_) / "persistent").string();
  options.temporaryCachePath = (fs::path(tempDir_) / "cache").string();
  options.dataPath = (fs::path(tempDir_) / "data").string();
  options.streamingAssetsPath = (fs::path(tempDir_) / "data" / "StreamingAssets").string();
  // The data folder is not listed because create_directories makes it on the way to
  // data/StreamingAssets.
  for (const auto& folder :
       {options.persistentDataPath, options.temporaryCachePath, options.streamingAssetsPath}) {
    fs::create_directories(folder, ec);
  }
  options.initialSceneName = "TestScene";
  Engine::Initialize(options);
  // The program seeds from the clock; a test meets the same opponents, pieces and slots on
  // every run, alone or after any other test.
  Random::InitState(kRandomSeed);
}

// The engine shuts down first, while the log capture and the test's folders still exist.
void EngineTest::TearDown() {
  Engine::Shutdown();
  logs_.reset();
  // An empty tempDir_ means SetUp never made a folder, so there is nothing to remove.
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

void EngineTest::StepFrames(int count, float deltaTime) {
  for (int i = 0; i < count; ++i) Engine::Step(deltaTime);
}

// A fresh Settings does not hold the test's paths, so the four current ones are copied in before
// Configure receives it with the new platform.
void EngineTest::SetPlatform(RuntimePlatform platform) {
  Application::Settings s;
  s.persistentDataPath = Application::persistentDataPath();
  s.streamingAssetsPath = Application::streamingAssetsPath();
  s.dataPath = Application::dataPath();
  s.temporaryCachePath = Application::temporaryCachePath();
  s.platform = platform;
  Application::Configure(s);
}

Ref<GameObject> EngineTest::CreateObject(const std::string& name, const Ref<GameObject>& parent) {
  auto go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent->transform(), false);
  return go;
}

// Returns a copy, which is empty when no capture is running.
std::vector<LogEntry> EngineTest::CapturedLogs() const {
  return logs_ ? logs_->Entries() : std::vector<LogEntry>{};
}
bool EngineTest::HasLog(std::string_view text) const {
  return logs_ && logs_->Contains(text);
}
bool EngineTest::HasLog(LogType type, std::string_view text) const {
  return logs_ && logs_->Contains(type, text);
}

std::string EngineTest::DescribeLogs() const {
  std::string out;
  for (const auto& e : CapturedLogs())
    out += std::string("  ") + LogTypeName(e.type) + ": " + e.condition + "\n";
  return out.empty() ? "  (nothing logged)\n" : out;
}

void EngineTest::ExpectLog(std::string_view text) const {
  EXPECT_TRUE(HasLog(text)) << "expected a log entry containing \"" << text << "\"; captured:\n"
                            << DescribeLogs();
}

void EngineTest::ExpectNoLog(std::string_view text) const {
  EXPECT_FALSE(HasLog(text)) << "unexpected log entry containing \"" << text << "\"; captured:\n"
                             << DescribeLogs();
}

// Only Log and Warning entries pass. Each other entry adds its own non-fatal failure, so one call
// reports them all.
void EngineTest::ExpectNoErrors() const {
  for (const auto& e : CapturedLogs()) {
    EXPECT_TRUE(e.type == LogType::Log || e.type == LogType::Warning)
        << "unexpected " << LogTypeName(e.type) << ": " << e.condition;
  }
}

void EngineTest::ClearLogs() {
  if (logs_) logs_->Clear();
}

}  // namespace QuarnEngine::Testing
