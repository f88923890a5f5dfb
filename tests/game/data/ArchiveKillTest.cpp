// Reliability: a process that saves the archive in a loop is killed with SIGKILL at 100 random
// moments; every time the store reopens with a readable archive holding the last or the
// previous complete save, never a fresh one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "engine/storage/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "game/data/Archive.h"

namespace {

using Game::Archive;
using QuarnEngine::PlayerPrefs;

// Saves key = 1, 2, 3 ... and reports each finished save on `out`; never returns.
[[noreturn]] void SaveForever(int out, int32_t first) {
  Archive archive;
  archive.SetDefault();
  for (int i = 0; i < 999; ++i)
    archive.runtimeRacesAIInfos.push_back({i % 16, 3000 - i, "Racer", i % 40});
  for (int32_t n = first;; ++n) {
    archive.key = n;
    archive.Save();
    if (write(out, &n, sizeof n) != sizeof n) _exit(1);
  }
}

class ArchiveKillTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(ArchiveKillTest, EveryKillLeavesTheLastOrThePreviousSave) {
  std::mt19937 random(20261227);
  int32_t next = 1;
  for (int round = 0; round < 100; ++round) {
    PlayerPrefs::Close();  // the child opens the store on its own
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SaveForever(pipeFds[1], next);
    }
    close(pipeFds[1]);
    // Let it finish a few saves, then kill it somewhere inside a later one.
    const int saves = std::uniform_int_distribution<int>(1, 4)(random);
    int32_t reported = next - 1;
    for (int i = 0; i < saves; ++i) ASSERT_EQ(read(pipeFds[0], &reported, sizeof reported), 4);
    const auto spin =
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(random));
    for (auto until = std::chrono::steady_clock::now() + spin;
         std::chrono::steady_clock::now() < until;) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int32_t late = 0;
    while (read(pipeFds[0], &late, sizeof late) == sizeof late) reported = late;
    close(pipeFds[0]);

    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::HasKey(Archive::_key)) << "round " << round;
    std::vector<std::string> bad;
    const auto stored = Archive::GetObject(PlayerPrefs::GetString(Archive::_key), &bad);
    ASSERT_TRUE(stored) << "round " << round;
    EXPECT_TRUE(bad.empty()) << "round " << round;
    EXPECT_TRUE(stored->key == reported || stored->key == reported + 1)
        << "round " << round << ": stored " << stored->key << ", last reported " << reported;
    EXPECT_EQ(stored->runtimeRacesAIInfos.size(), 999u);
    next = stored->key + 1;
  }
}

}  // namespace
