// The program's log file: the engine log and the program's lines in order, the previous run's
// file kept aside, and the size bounded however much a run logs.
#include "apps/ballgame/ProgramLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LogOutput.h"

namespace {

namespace fs = std::filesystem;
using Ballgame::ProgramLog;
using QuarnEngine::Debug;

// Runs ProgramLog against a scratch folder and reads back what it wrote. Engine entries made
// through Debug and lines given to Say go to the same file, ballgame.log, while the console gets
// only the entries its echo level lets through. Opening the file moves the previous run's file to
// ballgame.log.1, and a run that outgrows a part does the same. A log takes over the engine's
// stderr output for its lifetime, so the scopes around the logs matter.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests do not share a folder; leftovers of an interrupted
    // run are removed before use.
    dir_ = fs::temp_directory_path() /
           ("ballgame-log-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ProgramLogTest, KeepsTheEngineLogAndTheProgramsLinesInOrder) {
  {
    // The inner scope ends the first run before the second opens the same folder.
    ProgramLog log(Ballgame::EchoLevel::Warning);
    std::string error;
    ASSERT_TRUE(log.OpenFile(dir_.string(), error)) << error;
    EXPECT_EQ(log.path(), (dir_ / "ballgame.log").string());
    Debug::Log("first run");
  }
  ProgramLog log(Ballgame::EchoLevel::Warning);
  std::string error;
  ASSERT_TRUE(log.OpenFile(dir_.string(), error)) << error;
  Debug::Log("direction (0, 1)");
  log.Say("screen %s opened", "MenuView");
  Debug::LogWarning("careful");
  // Read while the log is still open, so lines must reach the file without waiting for its
  // destructor.
  EXPECT_EQ(Read(dir_ / "ballgame.log"),
            "Log: direction (0, 1)\nscreen MenuView opened\nWarning: careful\n");
  EXPECT_EQ(Read(dir_ / "ballgame.log.1"), "Log: first run\n");
}

TEST_F(ProgramLogTest, TheConsoleShowsWhatTheEchoLevelLetsThrough) {
  const struct {
    Ballgame::EchoLevel level;
    const char* console;
  } cases[] = {
      {Ballgame::EchoLevel::Error, "Error: broken\n"},
      {Ballgame::EchoLevel::Warning, "Warning: careful\nError: broken\n"},
      {Ballgame::EchoLevel::Info, "Log: direction\nWarning: careful\nError: broken\n"},
  };
  for (const auto& c : cases) {
    // The engine's own copy of every entry is what the program takes over.
    const bool before = QuarnEngine::SetLogStderrOutput(true);
    std::string console;
    {
      ProgramLog log(c.level);
      ::testing::internal::CaptureStderr();
      Debug::Log("direction");
      Debug::LogWarning("careful");
      Debug::LogError("broken");
      console = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(console, c.console);
    // The call returns the setting it replaces: true here shows that the destroyed log gave the
    // engine's output back. The same call restores the value from before the test.
    EXPECT_TRUE(QuarnEngine::SetLogStderrOutput(before));
  }
}

TEST_F(ProgramLogTest, AFloodOfLinesStaysWithinTwoParts) {
  ProgramLog log(Ballgame::EchoLevel::Warning);
  std::string error;
  ASSERT_TRUE(log.OpenFile(dir_.string(), error)) << error;
  const std::string line(99, 'x');
  // Each entry takes 105 bytes (the prefix "Log: ", 99 characters and a line end), so this many
  // fill about 3.15 parts and force more than one change of file.
  const size_t lines = 3 * ProgramLog::kPartBytes / 100;
  for (size_t i = 0; i < lines; ++i) Debug::Log(line);
  Debug::Log("the last line");
  const auto size = fs::file_size(dir_ / "ballgame.log");
  const auto older = fs::file_size(dir_ / "ballgame.log.1");
  EXPECT_LE(size, ProgramLog::kPartBytes);
  EXPECT_LE(older, ProgramLog::kPartBytes);
  // A part is closed only when nearly full, which shows that lines are not dropped early.
  EXPECT_GT(older, ProgramLog::kPartBytes - 200);
  const std::string text = Read(dir_ / "ballgame.log");
  EXPECT_EQ(text.rfind("(the earlier lines of this run are in ballgame.log.1)\n", 0), 0u);
  EXPECT_NE(text.find("Log: the last line\n"), std::string::npos);
}

}  // namespace
