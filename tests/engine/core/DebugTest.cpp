// The engine log: entry types and texts, exceptions, positional formats, handlers called on the
// logging thread and added or removed from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"

namespace CoreTests {
namespace {

using namespace QuarnEngine;

TEST(DebugTest, EntriesCarryTypeAndText) {
  LogCapture capture;
  Debug::Log("hello");
  Debug::LogWarning("careful");
  Debug::LogError("broken");
  Debug::Assert(true, "never");
  Debug::Assert(false, "asserted");
  Debug::LogFormat("{0} of {1} ({0})", 3, "five");
  Debug::LogException(System::InvalidOperationException("bad state"));
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].type, LogType::Log);
  EXPECT_EQ(entries[1].type, LogType::Warning);
  EXPECT_EQ(entries[2].condition, "broken");
  EXPECT_EQ(entries[3].type, LogType::Assert);
  EXPECT_EQ(entries[4].condition, "3 of five (3)");
  EXPECT_EQ(entries[5].type, LogType::Exception);
  EXPECT_EQ(entries[5].condition, "InvalidOperationException: bad state");
}

TEST(DebugTest, HandlersRunOnTheLoggingThread) {
  std::atomic<int> fromWorkers{0};
  const auto mainId = std::this_thread::get_id();
  const int id =
      Debug::AddLogHandler([&](const std::string& condition, const std::string&, LogType) {
        if (condition == "worker" && std::this_thread::get_id() != mainId) ++fromWorkers;
      });
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([] {
      for (int j = 0; j < 50; ++j) Debug::Log("worker");
      // Handlers may come and go from other threads while logging runs.
      int tmp = Debug::AddLogHandler([](const std::string&, const std::string&, LogType) {});
      Debug::RemoveLogHandler(tmp);
    });
  }
  for (auto& w : workers) w.join();
  Debug::RemoveLogHandler(id);
  EXPECT_EQ(fromWorkers.load(), 200);
  Debug::Log("worker");  // removed: not counted
  EXPECT_EQ(fromWorkers.load(), 200);
}

TEST(DebugTest, MalformedFormatKeepsTheText) {
  LogCapture capture;
  Debug::LogFormat("{0} and {9}", 1);
  EXPECT_TRUE(capture.Contains("{0} and {9}"));
}

}  // namespace
}  // namespace CoreTests
