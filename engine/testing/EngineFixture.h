// EngineTest: the GoogleTest fixture that gives each test a fresh engine (temporary folders,
// one empty active scene "TestScene", captured log) and steps frames with a fixed delta.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace QuarnEngine::Testing {

// SetUp: a unique temporary directory with persistent/, cache/, data/ and
// data/StreamingAssets/ folders for Application's paths; Engine::Initialize (every module's reset
// hook runs, clocks restart, fixed delta 0.02); the active scene "TestScene"; log capture on; the
// engine's random numbers seeded with kRandomSeed.
// TearDown: Engine::Shutdown (OnApplicationQuit, OnDisable/OnDestroy of every object) and the
// directory is removed. Frames never depend on the wall clock.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kRandomSeed = 7;

  void SetUp() override;
  void TearDown() override;

  // Runs `count` frames of `deltaTime` seconds each.
  void StepFrames(int count, float deltaTime = kFrame);
  void StepFrame(float deltaTime = kFrame) { StepFrames(1, deltaTime); }

  // Makes the program run as on `platform`, keeping the test's folders.
  void SetPlatform(RuntimePlatform platform);

  // An active root object in the active scene (or a child of `parent`, local placement zero).
  Ref<GameObject> CreateObject(const std::string& name, const Ref<GameObject>& parent = nullptr);
  template <class T>
  Ref<T> CreateWithComponent(const std::string& name, const Ref<GameObject>& parent = nullptr) {
    return CreateObject(name, parent)->AddComponent<T>();
  }

  // Every log entry since SetUp (or the last ClearLogs).
  std::vector<LogEntry> CapturedLogs() const;
  bool HasLog(std::string_view text) const;
  bool HasLog(LogType type, std::string_view text) const;
  // Fails the test (non-fatally) when no captured entry contains `text`.
  void ExpectLog(std::string_view text) const;
  void ExpectNoLog(std::string_view text) const;
  // Fails when any error, assert or exception entry was logged.
  void ExpectNoErrors() const;
  void ClearLogs();

  // The test's temporary directory (removed in TearDown).
  const std::string& TempDir() const { return tempDir_; }

 private:
  std::string DescribeLogs() const;

  std::unique_ptr<LogCapture> logs_;
  std::string tempDir_;
};

}  // namespace QuarnEngine::Testing
