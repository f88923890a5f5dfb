// Tests of the SQLite settings store: typed reads with defaults, buffering until Save, survival of
// a reopen, literal storage of SQL-looking text, damaged files moved aside, and a process killed
// mid-save.
#include "engine/storage/PlayerPrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/storage/IOExceptions.h"
#include "tests/engine/storage/TempFolder.h"

namespace QuarnEngine {
namespace {

using Testing::TempFolder;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(PlayerPrefsStore, TypedReadsAnswerDefaultsForMissingAndOtherTypes) {
  TempFolder dir;
  PlayerPrefsStore store(dir.path());
  ASSERT_TRUE(store.isOpen());
  EXPECT_EQ(store.filePath(), dir / "PlayerPrefs.sqlite");

  // Missing keys: the given default, or the type's zero.
  EXPECT_EQ(store.GetInt("none"), 0);
  EXPECT_EQ(store.GetInt("none", 7), 7);
  EXPECT_EQ(store.GetFloat("none"), 0.0f);
  EXPECT_EQ(store.GetFloat("none", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("none"), "");
  EXPECT_EQ(store.GetString("none", "dflt"), "dflt");
  EXPECT_FALSE(store.HasKey("none"));

  store.SetInt("i", 42);
  store.SetFloat("f", 1.25f);
  store.SetString("s", "text");

  struct Case {
    const char* key;
    std::int32_t asInt;
    float asFloat;
    const char* asString;
  };
  // Each key answers its own type; the other two types answer the defaults (-1, -1.5, "d").
  const Case cases[] = {
      {"i", 42, -1.5f, "d"},
      {"f", -1, 1.25f, "d"},
      {"s", -1, -1.5f, "text"},
  };
  for (int round = 0; round < 2; ++round) {  // before and after Save
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (round ? " saved" : " unsaved"));
      EXPECT_TRUE(store.HasKey(c.key));
      EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
      EXPECT_EQ(store.GetFloat(c.key, -1.5f), c.asFloat);
      EXPECT_EQ(store.GetString(c.key, "d"), c.asString);
    }
    store.Save();
  }

  // Overwriting with another type replaces the entry's type.
  store.SetString("i", "now text");
  EXPECT_EQ(store.GetInt("i", -1), -1);
  EXPECT_EQ(store.GetString("i"), "now text");
}

TEST(PlayerPrefsStore, SavedValuesSurviveReopenAndUnsavedOnesDoNot) {
  TempFolder dir;
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const float kInf = std::numeric_limits<float>::infinity();
  const float kTiny = std::numeric_limits<float>::denorm_min();
  const std::string withZero("a\0b", 3);
  {
    PlayerPrefsStore store(dir.path());
    store.SetInt("min", kMin);
    store.SetInt("max", kMax);
    store.SetFloat("inf", -kInf);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("tiny", kTiny);
    store.SetFloat("pi", 3.14159274f);
    store.SetString("utf8", "音量 ✓");
    store.SetString("zero", withZero);
    store.SetString("empty", "");
    store.Save();
    store.SetInt("unsaved", 1);
    store.SetInt("min", 5);  // not saved either
  }
  PlayerPrefsStore store(dir.path());
  EXPECT_EQ(store.GetInt("min"), kMin);
  EXPECT_EQ(store.GetInt("max"), kMax);
  EXPECT_EQ(store.GetFloat("inf"), -kInf);
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  EXPECT_EQ(store.GetFloat("tiny"), kTiny);
  EXPECT_EQ(store.GetFloat("pi"), 3.14159274f);
  EXPECT_EQ(store.GetString("utf8"), "音量 ✓");
  EXPECT_EQ(store.GetString("zero"), withZero);
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "d"), "");
  EXPECT_FALSE(store.HasKey("unsaved"));
}

TEST(PlayerPrefsStore, DeleteKeyAndDeleteAllAreBufferedLikeWrites) {
  TempFolder dir;
  {
    PlayerPrefsStore store(dir.path());
    for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
    store.Save();

    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    store.DeleteKey("never-there");
    EXPECT_TRUE(store.HasUnsavedChanges());
    store.Save();
    EXPECT_FALSE(store.HasUnsavedChanges());
  }
  {
    PlayerPrefsStore store(dir.path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));

    // DeleteAll, then writes in the same batch: only the later writes remain.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    store.SetInt("d", 4);
    store.DeleteKey("d");
    store.SetInt("e", 5);
    store.Save();
  }
  PlayerPrefsStore store(dir.path());
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_FALSE(store.HasKey("d"));
  EXPECT_EQ(store.GetInt("e"), 5);
}

TEST(PlayerPrefsStore, SqlLookingKeysAndValuesAreStoredLiterally) {
  TempFolder dir;
  const std::vector<std::string> texts = {
      "'; DROP TABLE prefs; --",     "a'b\"c", "x' OR '1'='1",  "%_*?",
      "key); DELETE FROM prefs; --", "",       "\\' \\\" \n\t",
  };
  {
    PlayerPrefsStore store(dir.path());
    store.SetString("plain", "kept");
    for (size_t i = 0; i < texts.size(); ++i) {
      store.SetString(texts[i], texts[(i + 1) % texts.size()]);
      store.SetInt(texts[i] + "#n", static_cast<std::int32_t>(i));
    }
    store.Save();
  }
  PlayerPrefsStore store(dir.path());
  EXPECT_EQ(store.GetString("plain"), "kept");
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(store.GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]);
    EXPECT_EQ(store.GetInt(texts[i] + "#n", -1), static_cast<std::int32_t>(i));
  }
  // A key that looks like a pattern matches only itself.
  EXPECT_FALSE(store.HasKey("%"));
  EXPECT_FALSE(store.HasKey("x"));
}

// A settings file of several pages, as a player's would be after a while.
std::string MakeSavedFile(const TempFolder& dir) {
  {
    PlayerPrefsStore store(dir.path());
    for (int i = 0; i < 300; ++i)
      store.SetString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
    store.Save();
  }
  return ReadFile(dir / "PlayerPrefs.sqlite");
}

std::vector<std::string> DamagedCopies(const TempFolder& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("PlayerPrefs.damaged-", 0) == 0 && name.ends_with(".sqlite"))
      found.push_back(entry.path().string());
  }
  return found;
}

TEST(PlayerPrefsStore, ADamagedFileIsMovedAsideWholeAndANewOneWorks) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& saved)> damage;
  };
  const Case cases[] = {
      {"cut at a page boundary", [](const std::string& f) { return f.substr(0, 4096 * 3); }},
      {"cut in the middle", [](const std::string& f) { return f.substr(0, f.size() / 2 + 100); }},
      {"garbage", [](const std::string&) { return std::string(8192, 'Z'); }},
      {"garbage over the header",
       [](const std::string& f) { return std::string(100, '\x7f') + f.substr(100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string damaged = c.damage(MakeSavedFile(dir));
    std::ofstream(dir / "PlayerPrefs.sqlite", std::ios::binary | std::ios::trunc) << damaged;

    LogCapture log;
    PlayerPrefsStore store(dir.path());
    EXPECT_TRUE(store.isOpen());
    ASSERT_FALSE(store.damagedCopy().empty());
    EXPECT_EQ(ReadFile(store.damagedCopy()), damaged) << "the damaged file is kept byte for byte";
    EXPECT_EQ(DamagedCopies(dir), std::vector<std::string>{store.damagedCopy()});
    EXPECT_TRUE(log.Contains(LogType::Error, store.damagedCopy()));
    EXPECT_TRUE(log.Contains(LogType::Error, "is damaged"));

    // The run's progress is saved, and a later normal run finds it and leaves the copy alone.
    store.SetInt("level", 4);
    store.Save();
    PlayerPrefsStore later(dir.path());
    EXPECT_EQ(later.GetInt("level"), 4);
    EXPECT_TRUE(later.damagedCopy().empty());
    EXPECT_EQ(DamagedCopies(dir).size(), 1u);
    EXPECT_EQ(ReadFile(store.damagedCopy()), damaged);
  }
}

TEST(PlayerPrefsStore, AZeroLengthFileIsAnEmptyStoreNotADamagedOne) {
  TempFolder dir;
  std::ofstream(dir / "PlayerPrefs.sqlite", std::ios::binary);
  PlayerPrefsStore store(dir.path());
  EXPECT_TRUE(store.isOpen());
  EXPECT_TRUE(store.damagedCopy().empty());
  store.SetInt("k", 3);
  store.Save();
  PlayerPrefsStore reopened(dir.path());
  EXPECT_EQ(reopened.GetInt("k"), 3);
  EXPECT_TRUE(DamagedCopies(dir).empty());
}

TEST(PlayerPrefsStore, WithoutFolderKeepsValuesInMemoryAndSaveRaises) {
  LogCapture log;
  PlayerPrefsStore store("");
  EXPECT_FALSE(store.isOpen());
  store.SetString("k", "v");
  EXPECT_EQ(store.GetString("k"), "v");
  EXPECT_THROW(store.Save(), System::IO::IOException);
  EXPECT_TRUE(log.Contains(LogType::Error, "no persistent data folder"));
}

TEST(PlayerPrefsStore, TwoStoresOnOneFileSeeEachOthersSavesOnReopen) {
  TempFolder dir;
  PlayerPrefsStore a(dir.path());
  PlayerPrefsStore b(dir.path());
  a.SetInt("x", 1);
  a.Save();
  b.SetInt("y", 2);
  b.Save();  // a second connection must not wipe the first one's entries
  PlayerPrefsStore c(dir.path());
  EXPECT_EQ(c.GetInt("x"), 1);
  EXPECT_EQ(c.GetInt("y"), 2);
}

// A child process saves generation after generation of many values and is killed with SIGKILL
// right after reporting a generation, mostly while the next save is in flight. Reopening must
// show one complete generation, never a mix, and never less than the last one reported.
TEST(PlayerPrefsStore, ProcessKilledDuringSaveLeavesOneCompleteGeneration) {
  TempFolder dir;
  constexpr int kKeys = 200;
  auto textOf = [](int generation) {
    return std::string(300, static_cast<char>('a' + generation % 26)) + std::to_string(generation);
  };

  int lastReported = 0;
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      PlayerPrefsStore store(dir.path());
      for (int generation = store.GetInt("generation") + 1;; ++generation) {
        store.SetInt("generation", generation);
        for (int k = 0; k < kKeys; ++k) {
          store.SetInt("int" + std::to_string(k), generation);
          store.SetString("text" + std::to_string(k), textOf(generation));
        }
        store.Save();
        if (::write(fds[1], &generation, sizeof generation) != sizeof generation) ::_exit(1);
      }
    }
    ::close(fds[1]);
    // Kill after a different number of saves in each round.
    const int savesThisRound = 3 + round * 4;
    int reported = 0;
    for (int seen = 0; seen < savesThisRound; ++seen)
      ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Saves the child finished before it died are still in the pipe.
    while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
    }
    ::close(fds[0]);
    lastReported = reported;

    PlayerPrefsStore store(dir.path());
    ASSERT_TRUE(store.isOpen());
    const int generation = store.GetInt("generation");
    SCOPED_TRACE("round " + std::to_string(round) + ", generation " + std::to_string(generation));
    // Every reported save is there; at most one more finished unreported (killed before telling).
    EXPECT_GE(generation, lastReported);
    EXPECT_LE(generation, lastReported + 1);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(store.GetInt("int" + std::to_string(k)), generation) << "key " << k;
      ASSERT_EQ(store.GetString("text" + std::to_string(k)), textOf(generation)) << "key " << k;
    }
  }
}

}  // namespace
}  // namespace QuarnEngine
