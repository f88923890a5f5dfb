// DateTime and TimeSpan: calendar fields, kinds and zone conversions (in a fixed +08:00 zone
// and a zone with daylight saving), the invariant text forms both ways, arithmetic and
// comparisons, Unix stamps and HTTP dates.
#include "engine/system/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "engine/system/Exceptions.h"

namespace System {
// Failure messages show the round-trip text.
void PrintTo(const DateTime& value, std::ostream* out) {
  *out << value.ToString("o");
}
}  // namespace System

using System::DateTime;
using System::DateTimeKind;
using System::DateTimeStyles;
using System::TimeSpan;

namespace {

// Shifts expected ticks in the parsing table: 10:00Z read as local time in the +08:00 zone is the
// 10:00 tick count plus 8 * kHour.
constexpr int64_t kHour = TimeSpan::TicksPerHour;

// Runs every test in a zone of its choosing (default: a fixed +08:00 without daylight saving).
class DateTimeTest : public ::testing::Test {
 protected:
  // Remembers the caller's TZ before replacing it. hadZone_ keeps an unset variable apart from one
  // set to an empty string, because TearDown must unset the first and restore the second.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz, hadZone_ = true;
    // POSIX zone text counts hours west of Greenwich, so the -8 means eight hours ahead of UTC.
    // The name in angle brackets is only a label.
    UseZone("<+08>-8");
  }
  // Runs even after a failed ASSERT in the test body, so neither the zone nor a replaced clock
  // leaks into the next test.
  void TearDown() override {
    if (hadZone_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    DateTime::SetClockForTesting(nullptr);
  }
  // The C library keeps its own parsed copy of TZ. Without tzset after setenv, conversions could
  // go on using the previous zone.
  static void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::string saved_;
  bool hadZone_ = false;
};

// Builds a date from each row's fields, checks the tick count, then reads the fields back, so both
// directions of the calendar arithmetic are tested. The leap rule is covered from both sides: 29
// February 2000 is day 31 + 29 = 60, while 1900 has no leap day, so 1 March is day 31 + 28 + 1 =
// 60.
TEST_F(DateTimeTest, CalendarFieldsTable) {
  struct Row {
    int y, m, d, h, mi, s, ms;
    // Ticks are 100 ns steps counted from 0001-01-01, 10,000 to the millisecond. The last row
    // stops at .999 seconds, which leaves 9,999 ticks before MaxTicks.
    int64_t ticks;
    System::DayOfWeek weekday;
    int dayOfYear;
  } rows[] = {
      {1, 1, 1, 0, 0, 0, 0, 0, System::DayOfWeek::Monday, 1},
      {1970, 1, 1, 0, 0, 0, 0, DateTime::UnixEpochTicks, System::DayOfWeek::Thursday, 1},
      {2000, 2, 29, 0, 0, 0, 0, 630873792000000000, System::DayOfWeek::Tuesday, 60},
      {1900, 3, 1, 0, 0, 0, 0, 599317056000000000, System::DayOfWeek::Thursday, 60},
      {2025, 12, 8, 10, 0, 0, 0, 639007848000000000, System::DayOfWeek::Monday, 342},
      {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9999, System::DayOfWeek::Friday, 365},
  };
  for (const Row& row : rows) {
    const DateTime t(row.y, row.m, row.d, row.h, row.mi, row.s, row.ms);
    EXPECT_EQ(t.Ticks(), row.ticks) << row.y;
    EXPECT_EQ(t.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(t.Year(), row.y);
    EXPECT_EQ(t.Month(), row.m);
    EXPECT_EQ(t.Day(), row.d);
    EXPECT_EQ(t.Hour(), row.h);
    EXPECT_EQ(t.Minute(), row.mi);
    EXPECT_EQ(t.Second(), row.s);
    EXPECT_EQ(t.Millisecond(), row.ms);
    EXPECT_EQ(t.DayOfWeek(), row.weekday) << row.y;
    EXPECT_EQ(t.DayOfYear(), row.dayOfYear) << row.y;
    // Starts from ticks instead of fields and checks that Date() drops the time of day.
    EXPECT_EQ(DateTime(row.ticks).Date(), DateTime(row.y, row.m, row.d));
  }
  EXPECT_EQ(DateTime(), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime::MaxTicks);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  // 2100 divides by 100 but not by 400, so it is a common year.
  EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);

  EXPECT_THROW(DateTime(2025, 2, 29), System::ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(2025, 13, 1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(0, 1, 1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(2025, 1, 1, 24, 0, 0), System::ArgumentOutOfRangeException);
  // Valid ticks run from 0 to MaxTicks inclusive; this line and the next try the nearest value
  // outside each end.
  EXPECT_THROW(DateTime(-1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), System::ArgumentOutOfRangeException);
}

// Pairs a format with its exact output. In the custom patterns h is a 12-hour clock, so hour 0
// prints as 12 and 13 as 01. Quoted text and a character after a backslash are copied literally,
// and zzz prints the zone's offset even for an Unspecified value.
TEST_F(DateTimeTest, TextFormsTable) {
  // 1,234,500 ticks are 0.12345 s. The two trailing zeros tell the forms apart: "o" prints all
  // seven digits, the F pattern trims to five.
  const DateTime fraction = DateTime(2025, 12, 8, 10, 0, 0).AddTicks(1234500);
  struct Row {
    DateTime value;
    const char* format;
    const char* text;
  } rows[] = {
      {DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Utc), "o", "2025-12-08T10:00:00.0000000Z"},
      {DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Local), "o",
       "2025-12-08T10:00:00.0000000+08:00"},
      {DateTime(2025, 12, 8, 10, 0, 0), "O", "2025-12-08T10:00:00.0000000"},
      {DateTime::SpecifyKind(fraction, DateTimeKind::Utc), "o", "2025-12-08T10:00:00.1234500Z"},
      // The JSON form: fraction trimmed (its point too when nothing is left), the kind's mark.
      {fraction, "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", "2025-12-08T10:00:00.12345"},
      {DateTime::MinValue(), "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", "0001-01-01T00:00:00"},
      {DateTime(2025, 12, 8, 0, 0, 0, DateTimeKind::Local), "yyyy-MM-ddTHH:mm:ss.FFFFFFFK",
       "2025-12-08T00:00:00+08:00"},
      {DateTime(1994, 11, 6, 8, 49, 37, DateTimeKind::Utc), "r", "Sun, 06 Nov 1994 08:49:37 GMT"},
      {DateTime(2025, 12, 8, 10, 0, 0), "s", "2025-12-08T10:00:00"},
      {DateTime(2025, 12, 8, 10, 0, 0), "u", "2025-12-08 10:00:00Z"},
      {DateTime(2025, 12, 8, 10, 0, 0), "", "12/08/2025 10:00:00"},
      {DateTime(2025, 12, 8, 10, 0, 0), "D", "Monday, 08 December 2025"},
      {DateTime(2025, 3, 5, 0, 7, 9), "d/M/yy h:m:s tt", "5/3/25 12:7:9 AM"},
      {DateTime(2025, 3, 5, 13, 7, 9), "'day' dd\\h hh zzz", "day 05h 01 +08:00"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.value.ToString(row.format), row.text) << row.text;
  EXPECT_EQ(DateTime(2025, 12, 8, 10, 0, 0).ToString(), "12/08/2025 10:00:00");
  // A single letter is looked up as a standard format, and an unknown one throws. Eight f's ask
  // for more digits than the seven a tick can give.
  EXPECT_THROW(DateTime().ToString("Q"), System::FormatException);
  EXPECT_THROW(DateTime().ToString("ffffffff"), System::FormatException);
}

// Checks how the styles decide the resulting kind. A Z text stays Utc under RoundtripKind but
// becomes Local under None, moving 10:00 to 18:00. AdjustToUniversal turns 10:00-02:00 into 12:00
// Utc. The exact form also refuses an eighth fraction digit, a space in place of the T, an
// impossible day and trailing text.
TEST_F(DateTimeTest, RoundTripTextParsesBackWithItsKind) {
  using S = DateTimeStyles;
  struct Row {
    const char* text;
    DateTimeStyles styles;
    bool ok;
    int64_t ticks;
    DateTimeKind kind;
  } rows[] = {
      {"2025-12-08T10:00:00.0000000Z", S::RoundtripKind, true, 639007848000000000,
       DateTimeKind::Utc},
      {"2025-12-08T10:00:00.1Z", S::RoundtripKind, true, 639007848001000000, DateTimeKind::Utc},
      {"2025-12-08T10:00:00Z", S::None, true, 639007848000000000 + 8 * kHour, DateTimeKind::Local},
      {"2025-12-08T10:00:00+08:00", S::RoundtripKind, true, 639007848000000000,
       DateTimeKind::Local},
      {"2025-12-08T10:00:00-02:00", S::AdjustToUniversal, true, 639007848000000000 + 2 * kHour,
       DateTimeKind::Utc},
      {"2025-12-08T10:00:00.1234567", S::RoundtripKind, true, 639007848001234567,
       DateTimeKind::Unspecified},
      {"0001-01-01T00:00:00", S::None, true, 0, DateTimeKind::Unspecified},
      {"2025-12-08T10:00:00.12345678Z", S::None, false, 0, DateTimeKind::Utc},
      {"2025-12-08 10:00:00Z", S::None, false, 0, DateTimeKind::Utc},
      {"2025-02-30T10:00:00Z", S::None, false, 0, DateTimeKind::Utc},
      {"2025-12-08T10:00:00Zjunk", S::None, false, 0, DateTimeKind::Utc},
      {"0001-01-01T00:00:00+08:00", S::None, false, 0, DateTimeKind::Utc},  // before the calendar
  };
  for (const Row& row : rows) {
    DateTime parsed;
    ASSERT_EQ(DateTime::TryParseExact(row.text, "o", parsed, row.styles), row.ok) << row.text;
    // Rows that must fail carry filler in ticks and kind, so nothing after this point may look at
    // them.
    if (!row.ok) continue;
    EXPECT_EQ(parsed.Ticks(), row.ticks) << row.text;
    EXPECT_EQ(parsed.Kind(), row.kind) << row.text;
  }
  // Every kind reads back as itself from its own "o" text.
  for (DateTimeKind kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified}) {
    // The tick count ends in a nonzero digit, so losing even the seventh fraction digit in the
    // text would show.
    const DateTime value = DateTime(639007848001234567, kind);
    const DateTime back = DateTime::ParseExact(value.ToString("o"), "o", S::RoundtripKind);
    EXPECT_EQ(back.Ticks(), value.Ticks());
    EXPECT_EQ(back.Kind(), kind);
  }
  EXPECT_THROW(DateTime::ParseExact("words", "o"), System::FormatException);
}

// Covers the forms that TryParse accepts without being given a format. Slashed dates that start
// with the month are read month first, so 13/08/2025 fails instead of being taken as 13 August.
// Outer spaces and missing seconds are accepted.
TEST_F(DateTimeTest, LenientParsingTable) {
  using S = DateTimeStyles;
  // Together the two flags read text without a zone as UTC and return it as Utc. Text with its own
  // offset is still converted: 10:00+09:00 becomes 01:00.
  const S universal = S::AssumeUniversal | S::AdjustToUniversal;
  struct Row {
    const char* text;
    DateTimeStyles styles;
    bool ok;
    DateTime expected;  // compared by ticks and kind
  } rows[] = {
      {"2025-12-08 10:00:00", universal, true, DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Utc)},
      {" 2025-12-08T10:00 ", S::None, true, DateTime(2025, 12, 8, 10, 0, 0)},
      {"2025-12-08", S::AssumeLocal, true, DateTime(2025, 12, 8, 0, 0, 0, DateTimeKind::Local)},
      {"12/08/2025 10:00:00", S::None, true, DateTime(2025, 12, 8, 10, 0, 0)},
      {"12/08/2025 1:30 PM", S::None, true, DateTime(2025, 12, 8, 13, 30, 0)},
      {"2025/12/08", S::None, true, DateTime(2025, 12, 8)},
      {"2025-12-08T10:00:00+09:00", universal, true,
       DateTime(2025, 12, 8, 1, 0, 0, DateTimeKind::Utc)},
      {"2025-12-08 10:00:00 GMT", S::None, true,
       DateTime(2025, 12, 8, 18, 0, 0, DateTimeKind::Local)},
      {"Mon, 08 Dec 2025 10:00:00 GMT", S::AdjustToUniversal, true,
       DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Utc)},
      {"", S::None, false, DateTime()},
      {"words", S::None, false, DateTime()},
      {"13/08/2025", S::None, false, DateTime()},
      {"2025-12-08 25:00", S::None, false, DateTime()},
  };
  for (const Row& row : rows) {
    DateTime parsed;
    ASSERT_EQ(DateTime::TryParse(row.text, parsed, row.styles), row.ok) << row.text;
    if (!row.ok) continue;
    // Ticks and kind are compared separately because DateTime equality ignores the kind.
    EXPECT_EQ(parsed.Ticks(), row.expected.Ticks()) << row.text;
    EXPECT_EQ(parsed.Kind(), row.expected.Kind()) << row.text;
  }
  EXPECT_THROW(DateTime::Parse("nope"), System::FormatException);
}

// The same moment is written as RFC 1123, RFC 850 and asctime text. The second has a two-digit
// year, 94 for 1994, and the third pads the day with a space and names no zone, yet must still
// come out as Utc.
TEST_F(DateTimeTest, HttpDatesInAllThreeFormsAreUniversal) {
  const DateTime expected(1994, 11, 6, 8, 49, 37, DateTimeKind::Utc);
  for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                           "Sun Nov  6 08:49:37 1994"}) {
    DateTime parsed;
    ASSERT_TRUE(DateTime::TryParseHttpDate(text, parsed)) << text;
    EXPECT_EQ(parsed.Ticks(), expected.Ticks()) << text;
    EXPECT_EQ(parsed.Kind(), DateTimeKind::Utc) << text;
  }
  DateTime parsed;
  // The first form needs its GMT mark, and ISO text is not an HTTP date at all.
  EXPECT_FALSE(DateTime::TryParseHttpDate("Sun, 06 Nov 1994 08:49:37", parsed));
  EXPECT_FALSE(DateTime::TryParseHttpDate("1994-11-06T08:49:37Z", parsed));
  // Compares ticks only, so this line does not prove the kind.
  EXPECT_EQ(DateTime::ParseExact(expected.ToString("r"), "r", DateTimeStyles::AdjustToUniversal),
            expected);
  EXPECT_EQ(expected.ToUnixTimeSeconds(), 784111777);
}

// Converts between kinds in the +08:00 zone set by SetUp, so 10:00 Utc is 18:00 local and 10:00
// local is 02:00 Utc.
TEST_F(DateTimeTest, KindConversionsAndUnixStamps) {
  const DateTime utc(2025, 12, 8, 10, 0, 0, DateTimeKind::Utc);
  const DateTime local = utc.ToLocalTime();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.Hour(), 18);
  EXPECT_EQ(local.ToUniversalTime().Ticks(), utc.Ticks());
  // A value that is already Utc must not be shifted a second time.
  EXPECT_EQ(utc.ToUniversalTime().Ticks(), utc.Ticks());
  // Unspecified reads as local time going to universal, as universal going to local.
  const DateTime plain(2025, 12, 8, 10, 0, 0);
  EXPECT_EQ(plain.ToUniversalTime().Hour(), 2);
  EXPECT_EQ(plain.ToLocalTime().Hour(), 18);
  // The minimum date converts without throwing: clamped to the calendar.
  EXPECT_EQ(DateTime::MinValue().ToUniversalTime().Ticks(), 0);
  // Eight hours past the last tick does not exist, so the conversion stops at MaxTicks.
  EXPECT_EQ(DateTime::MaxValue().ToLocalTime().Ticks(), DateTime::MaxTicks);

  EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(0).ToLocalTime().ToString("o"),
            "1970-01-01T08:00:00.0000000+08:00");
  EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(1765188000123).ToString("o"),
            "2025-12-08T10:00:00.1230000Z");
  // The stamp names a moment, not a clock reading: the Local 18:00 value gives the same number as
  // 10:00 Utc.
  EXPECT_EQ(local.ToUnixTimeMilliseconds(), 1765188000000);
  // One tick before the epoch rounds down to -1; dividing toward zero would give 0. The result
  // also shows that a value built without a kind is not shifted by the zone.
  EXPECT_EQ(DateTime(DateTime::UnixEpochTicks - 1).ToUnixTimeMilliseconds(), -1);
  // -62135596800000 ms is the start of year 1, so this is the first millisecond before the
  // calendar.
  EXPECT_THROW(DateTime::FromUnixTimeMilliseconds(-62135596800001),
               System::ArgumentOutOfRangeException);
}

TEST_F(DateTimeTest, DaylightSavingOffsetsFollowTheMoment) {
  // The rule is spelled out in the text, so no zone database is needed: five hours behind UTC,
  // with daylight time from the second Sunday of March to the first Sunday of November.
  UseZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(DateTime(2025, 1, 15, 12, 0, 0, DateTimeKind::Local).ToString("zzz"), "-05:00");
  EXPECT_EQ(DateTime(2025, 7, 15, 12, 0, 0, DateTimeKind::Local).ToString("zzz"), "-04:00");
  EXPECT_EQ(DateTime(2025, 7, 15, 16, 0, 0, DateTimeKind::Utc).ToLocalTime().Hour(), 12);
  EXPECT_EQ(DateTime(2025, 1, 15, 12, 0, 0, DateTimeKind::Local).ToUniversalTime().Hour(), 17);
}

TEST_F(DateTimeTest, ArithmeticAndComparisons) {
  const DateTime start(2025, 1, 31, 12, 0, 0, DateTimeKind::Local);
  // Adding months keeps the day where it exists and otherwise uses the month's last day. The
  // expected values here have no kind, which passes because equality looks at ticks alone.
  EXPECT_EQ(start.AddMonths(1), DateTime(2025, 2, 28, 12, 0, 0));
  EXPECT_EQ(start.AddMonths(13), DateTime(2026, 2, 28, 12, 0, 0));
  EXPECT_EQ(start.AddMonths(-2), DateTime(2024, 11, 30, 12, 0, 0));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ(start.AddDays(7).Kind(), DateTimeKind::Local);
  EXPECT_EQ(start.AddDays(0.5), DateTime(2025, 2, 1));
  // Noon less 12 h 15 min falls at 23:45 on the previous day, so fractions and negative amounts
  // both carry across midnight.
  EXPECT_EQ(start.AddHours(-12.25), DateTime(2025, 1, 30, 23, 45, 0));
  // Four TimeSpan arguments are days, hours, minutes, seconds; the three on the next line start at
  // hours.
  EXPECT_EQ(start + TimeSpan(1, 0, 0, 0), DateTime(2025, 2, 1, 12, 0, 0));
  EXPECT_EQ(start - TimeSpan(12, 0, 0), DateTime(2025, 1, 31));

  // Subtracts an Unspecified and a Local value by ticks, with no zone conversion.
  const TimeSpan left = DateTime(2025, 2, 7, 18, 30, 0) - start;
  EXPECT_EQ(left.Days(), 7);
  EXPECT_EQ(left.Hours(), 6);
  EXPECT_EQ(left.Minutes(), 30);
  // The Total forms express the whole span in one unit: 7 + 6.5 / 24 days, or 7 * 24 + 6.5 hours.
  EXPECT_DOUBLE_EQ(left.TotalDays(), 7.2708333333333333);
  EXPECT_DOUBLE_EQ(left.TotalHours(), 174.5);

  // Order and equality look at the ticks alone.
  EXPECT_EQ(DateTime(2025, 1, 1, DateTimeKind::Utc), DateTime(2025, 1, 1, DateTimeKind::Local));
  EXPECT_LT(DateTime(2025, 1, 1), DateTime(2025, 1, 2, DateTimeKind::Utc));
  EXPECT_GE(DateTime::MaxValue(), DateTime::MinValue());

  EXPECT_THROW(DateTime::MaxValue().AddTicks(1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime::MinValue().AddDays(-1), System::ArgumentOutOfRangeException);
  // The smallest span is -2^63 ticks, which has no positive counterpart in 64 bits. The
  // subtraction must still report a date out of range.
  EXPECT_THROW(DateTime::MinValue() - TimeSpan::MinValue(), System::ArgumentOutOfRangeException);
  EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), System::ArgumentOutOfRangeException);
  // The product is far beyond int64_t, so it has to be rejected before a conversion to integer
  // ticks.
  EXPECT_THROW(DateTime().AddDays(1e300), System::ArgumentOutOfRangeException);
}

// Components are normalised and carry the span's sign: 26 hours become 1 day 2 hours, and minus
// 1:30 gives -1 and -30 but a single minus in the text. Days and the fraction are printed only
// when nonzero, the fraction with all seven digits.
TEST_F(DateTimeTest, TimeSpanComponentsAndText) {
  struct Row {
    TimeSpan span;
    int days, hours, minutes, seconds, ms;
    const char* text;
  } rows[] = {
      {TimeSpan(0), 0, 0, 0, 0, 0, "00:00:00"},
      {TimeSpan(0, 0, 30), 0, 0, 0, 30, 0, "00:00:30"},
      {TimeSpan(1, 2, 3, 4, 500), 1, 2, 3, 4, 500, "1.02:03:04.5000000"},
      {TimeSpan(0, 26, 0, 0), 1, 2, 0, 0, 0, "1.02:00:00"},
      {-TimeSpan(0, 1, 30, 0), 0, -1, -30, 0, 0, "-01:30:00"},
      {TimeSpan::FromSeconds(90.5), 0, 0, 1, 30, 500, "00:01:30.5000000"},
      {TimeSpan::FromDays(2.25), 2, 6, 0, 0, 0, "2.06:00:00"},
      {TimeSpan(1), 0, 0, 0, 0, 0, "00:00:00.0000001"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.span.Days(), row.days) << row.text;
    EXPECT_EQ(row.span.Hours(), row.hours) << row.text;
    EXPECT_EQ(row.span.Minutes(), row.minutes) << row.text;
    EXPECT_EQ(row.span.Seconds(), row.seconds) << row.text;
    EXPECT_EQ(row.span.Milliseconds(), row.ms) << row.text;
    EXPECT_EQ(row.span.ToString(), row.text);
  }
  // Formatting cannot simply negate the value first, since 9223372036854775808 ticks do not fit in
  // int64_t.
  EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
  EXPECT_EQ(TimeSpan::FromHours(-1).Duration(), TimeSpan::FromHours(1));
  EXPECT_LT(TimeSpan::FromMinutes(59), TimeSpan::FromHours(1));
  EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), System::OverflowException);
  EXPECT_THROW(TimeSpan::FromDays(1e20), System::OverflowException);
  // NaN is a bad argument, not an overflow, so it has its own exception type.
  EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), System::ArgumentException);
  EXPECT_THROW(TimeSpan::MinValue().Duration(), System::OverflowException);
}

TEST_F(DateTimeTest, ClockCanBeSetForTests) {
  // The replacement clock supplies UTC ticks. At 20:30 UTC the +08:00 zone is already in the next
  // day, which makes Today differ from the UTC date.
  DateTime::SetClockForTesting([] { return DateTime(2025, 12, 8, 20, 30, 0).Ticks(); });
  EXPECT_EQ(DateTime::UtcNow().ToString("o"), "2025-12-08T20:30:00.0000000Z");
  EXPECT_EQ(DateTime::Now().ToString("o"), "2025-12-09T04:30:00.0000000+08:00");
  EXPECT_EQ(DateTime::Today().ToString("o"), "2025-12-09T00:00:00.0000000+08:00");
  // Passing nullptr brings back the real clock; the loose year check then holds whatever the
  // current date is.
  DateTime::SetClockForTesting(nullptr);
  EXPECT_GT(DateTime::UtcNow().Year(), 2000);
}

}  // namespace
