// Time helpers on a fixed clock: elapsed time never negative, the short texts, and stored
// universal time stamps (round trip, lenient texts, unreadable texts).
#include "game/data/TimeUtils.h"

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Game::TimeUtils;
using QuarnEngine::PlayerPrefs;
using System::DateTime;
using System::DateTimeKind;
using System::TimeSpan;

// 2025-12-08 10:00:00 UTC.
int64_t FixedClock() {
  // The clock hook works in ticks of 100 nanoseconds. As this time never moves on, the tests can
  // compare with UtcNow() exactly.
  return DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Utc).Ticks();
}

class TimeUtilsTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DateTime::SetClockForTesting(&FixedClock);
  }
  void TearDown() override {
    // The hook is static, so it is removed here to keep the fixed time out of other tests.
    DateTime::SetClockForTesting(nullptr);
    EngineTest::TearDown();
  }
  static DateTime Ago(TimeSpan span) { return DateTime::UtcNow() - span; }
};

TEST_F(TimeUtilsTest, ElapsedTimeIsNeverNegativeAndCountsWholeDays) {
  // A future time counts as zero elapsed, and zero is "older" than 0 days because the limit itself
  // is included. Exactly 2 days therefore pass for 2, while 47 hours are only one whole day and
  // fail.
  const DateTime future = DateTime::UtcNow() + TimeSpan::FromHours(1);
  EXPECT_EQ(TimeUtils::TimeSinceUtc(future), TimeSpan::Zero());
  EXPECT_TRUE(TimeUtils::IsOlderThanDays(future, 0));
  EXPECT_TRUE(TimeUtils::IsOlderThanDays(Ago(TimeSpan::FromDays(2)), 2));
  EXPECT_FALSE(TimeUtils::IsOlderThanDays(Ago(TimeSpan::FromHours(47)), 2));
  // A local time is converted before the subtraction.
  const DateTime local = DateTime::UtcNow().ToLocalTime() - TimeSpan::FromMinutes(5);
  // Without the conversion the result would be wrong by the machine's offset from universal time;
  // on a machine set to UTC the two readings agree.
  EXPECT_EQ(TimeUtils::TimeSinceUtc(local), TimeSpan::FromMinutes(5));
}

TEST_F(TimeUtilsTest, ShortTextsOfTheTimeSince) {
  // At most the two largest units are shown: 90 seconds become 1m30s and 26 hours become 1d2h.
  EXPECT_EQ(TimeUtils::FormatTimeSince(Ago(TimeSpan::FromSeconds(90))), "1m30s");
  EXPECT_EQ(TimeUtils::FormatTimeSince(Ago(TimeSpan::FromSeconds(59))), "59s");
  EXPECT_EQ(TimeUtils::FormatTimeSince(Ago(TimeSpan::FromHours(26))), "1d2h");
  // Three arguments are hours, minutes and seconds; the four on the next line start with days.
  EXPECT_EQ(TimeUtils::FormatTimeSince(Ago(TimeSpan(3, 5, 0))), "3h5m");
  EXPECT_EQ(TimeUtils::FormatTimeSince(Ago(TimeSpan(2, 5, 0, 0))), "2d5h");
}

TEST_F(TimeUtilsTest, StoredTimeStamps) {
  TimeUtils::SaveUtcToPrefs("stamp");
  // Seven decimals hold every tick, so the time read back equals the saved one exactly.
  EXPECT_EQ(PlayerPrefs::GetString("stamp"), "2025-12-08T10:00:00.0000000Z");
  const auto saved = TimeUtils::LoadUtcFromPrefs("stamp");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, DateTime::UtcNow());
  EXPECT_EQ(saved->Kind(), DateTimeKind::Utc);

  // A text without a zone is taken as universal time, not as local time.
  PlayerPrefs::SetString("plain", "2025-12-08 10:00:00");
  const auto plain = TimeUtils::LoadUtcFromPrefs("plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(plain->Kind(), DateTimeKind::Utc);

  // Empty, unreadable and absent entries all give an empty result, leaving the choice of a
  // fallback to the caller.
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetString("words", "next tuesday");
  EXPECT_FALSE(TimeUtils::LoadUtcFromPrefs("empty"));
  EXPECT_FALSE(TimeUtils::LoadUtcFromPrefs("words"));
  EXPECT_FALSE(TimeUtils::LoadUtcFromPrefs("absent"));
}

TEST_F(TimeUtilsTest, ParseOrNowReadsOffsetsAndFallsBackToNow) {
  // The offset is taken off to reach universal time: 18:30 at +08:00 is 10:30 UTC.
  const DateTime parsed = TimeUtils::ParseOrNowUtc("2025-12-08T18:30:00+08:00");
  EXPECT_EQ(parsed, DateTime(2025, 12, 8, 10, 30, 0, DateTimeKind::Utc));
  EXPECT_EQ(parsed.Kind(), DateTimeKind::Utc);
  // Unlike LoadUtcFromPrefs, this gives the current time for a missing or unreadable text, so a
  // caller cannot tell the fallback from a real time stamp.
  EXPECT_EQ(TimeUtils::ParseOrNowUtc(std::nullopt), DateTime::UtcNow());
  EXPECT_EQ(TimeUtils::ParseOrNowUtc(""), DateTime::UtcNow());
  EXPECT_EQ(TimeUtils::ParseOrNowUtc("garbage"), DateTime::UtcNow());
}

}  // namespace
