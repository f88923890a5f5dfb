// Tests of the log kit: prefixed lines and their file form, captured exceptions from several
// threads in one run file, the queue bound while saving is off, and the clean-up that keeps the
// newest files by name.
#define TansyFrameWork_DEBUGFULL 1
#include "framework/core/LogKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using System::IO::Directory;
using System::IO::File;

namespace {

class LogKitTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // Writes the LogConfig asset (custom folder under the test directory) before any use.
  void Configure(const std::string& extra = {}) {
    const std::string content = TempDir() + "/content";
    Directory::CreateDirectory(content + "/Resources");
    File::WriteAllText(
        content + "/Resources/LogConfig.asset.json",
        R"({"folderType": 4, "saveFolder": ")" + TempDir() + R"(/logroot")" + extra + "}");
    QuarnEngine::Resources::SetContentRoot(content);
    logs = TempDir() + "/logroot/Logs";
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& path : Directory::GetFiles(logs))
      names.push_back(System::IO::Path::GetFileName(path));
    return names;
  }
  std::string logs;
};

TEST_F(LogKitTest, LinesAreLoggedSubstitutedAndFiledWithTheirPlaceholders) {
  Configure();
  LogKit::W("speed {0}", 3);
  ExpectLog(">>>> Warning:speed 3");
  ASSERT_EQ(Files().size(), 1u);
  const std::string name = Files()[0];
  EXPECT_EQ(name, LogKit::FileName());
  EXPECT_EQ(name.size(), std::string("2026_12_20_06_08_20.log").size());
  EXPECT_EQ(File::ReadAllText(logs + "/" + name), ">>>> Warning:speed {0}\n");

  LogKit::SetLogEnabled(false);
  LogKit::I("hidden");
  EXPECT_EQ(LogKit::QueuedCount(), 0u);
  ExpectNoLog("hidden");
  EXPECT_EQ(File::ReadAllText(logs + "/" + name), ">>>> Warning:speed {0}\n");
}

TEST_F(LogKitTest, ExceptionsFromFourThreadsAllReachTheRunFile) {
  Configure();
  EXPECT_TRUE(LogKit::LogSaving());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i)
        QuarnEngine::Debug::LogException(
            System::Exception("boom " + std::to_string(t) + "-" + std::to_string(i)));
    });
  for (auto& thread : threads) thread.join();
  LogKit::Exception(System::InvalidOperationException("caught"));
  ASSERT_EQ(Files().size(), 1u);
  const std::string text = File::ReadAllText(logs + "/" + Files()[0]);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i)
      EXPECT_NE(text.find("boom " + std::to_string(t) + "-" + std::to_string(i) + "\n"),
                std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '['), 2 * 101);  // "[time][Exception]" per entry
  EXPECT_NE(text.find("caught\n------------> \nReal StackTrace(捕捉时机堆栈坐标) --> \n"),
            std::string::npos);
}

// The exception entry points set the kit up when they are its first use, so the exception they
// log reaches the run's file through the kit's engine-log hook.
struct FirstUse {
  const char* name;
  void (*log)(const std::exception&);
};
class LogKitFirstUseTest : public LogKitTest, public ::testing::WithParamInterface<FirstUse> {};

TEST_P(LogKitFirstUseTest, AnExceptionAsTheFirstUseReachesTheRunFile) {
  Configure();
  GetParam().log(System::InvalidOperationException("first use"));
  ASSERT_TRUE(Directory::Exists(logs));
  ASSERT_EQ(Files().size(), 1u);
  const std::string text = File::ReadAllText(logs + "/" + Files()[0]);
  EXPECT_NE(text.find("][Exception]"), std::string::npos) << text;
  EXPECT_NE(text.find("first use\n------------> \n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, LogKitFirstUseTest,
    ::testing::Values(
        FirstUse{"Exception", [](const std::exception& e) { LogKit::Exception(e); }},
        FirstUse{"LogException",
                 [](const std::exception& e) { LogKitExtension::LogException(e); }}),
    [](const ::testing::TestParamInfo<FirstUse>& info) { return std::string(info.param.name); });

TEST_F(LogKitTest, QueueIsBoundedWhileSavingIsOff) {
  Configure(R"(, "LogSaving": false)");
  for (size_t i = 0; i < LogKit::MaxQueuedLines + 50; ++i) LogKit::E("line");
  EXPECT_EQ(LogKit::QueuedCount(), LogKit::MaxQueuedLines);
  EXPECT_FALSE(Directory::Exists(logs));
}

TEST_F(LogKitTest, CleanUpRemovesTheOldestByNameAndKeepsTheRunFile) {
  Configure();
  Directory::CreateDirectory(logs);
  // Written newest first, so listing order alone would not tell the age.
  for (int i = 24; i >= 0; --i) {
    char name[64];
    std::snprintf(name, sizeof name, "2020_01_01_00_00_%02d.log", i);
    File::WriteAllText(logs + "/" + name, "old");
  }
  File::WriteAllText(logs + "/2020_01_01_00_00_00.log.meta", "meta");
  LogKit::Initialize();
  LogKit::E("this run");   // the run's file (newest name) exists before the clean-up
  StepFrames(200, 0.02f);  // 4 s: the clean-up starts after 3 s of real time
  // 25 old files + this run's = 26 counted (the .meta is not): the 6 oldest names go.
  std::vector<std::string> names = Files();
  EXPECT_EQ(names.size(), 21u);
  for (int i = 0; i < 8; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "2020_01_01_00_00_%02d.log", i);
    EXPECT_EQ(std::count(names.begin(), names.end(), name), i < 6 ? 0 : 1) << name;
  }
  EXPECT_NE(std::find(names.begin(), names.end(), LogKit::FileName()), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "2020_01_01_00_00_00.log.meta"), names.end());
}

TEST_F(LogKitTest, AFolderTypeOutsideTheEnumerationWritesNothing) {
  Configure(R"(, "folderType": 9)");
  LogKit::E("lost");
  QuarnEngine::Debug::LogException(System::Exception("lost too"));
  EXPECT_FALSE(Directory::Exists(TempDir() + "/logroot"));
}

}  // namespace
