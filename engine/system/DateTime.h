// Calendar time in the runtime's model: TimeSpan (a signed count of 100 ns ticks) and DateTime
// (ticks since 0001-01-01 00:00:00 with a kind: local, universal or unspecified), their
// arithmetic and comparisons, local-zone conversions, the invariant text forms (the round-trip
// "o" form, the HTTP date "r", custom patterns) and parsing of those texts.
//
// Sections: TimeSpan | DateTime | parsing styles.
//
// The local zone is the process's zone (TZ, as the C library sees it); conversions use its rules
// at the moment converted. Threads: values are plain data; every function may be called from
// any thread (the clock source is replaced only from tests).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace System {

// ================================================================================ TimeSpan
class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
  static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr int64_t TicksPerDay = TicksPerHour * 24;

  constexpr TimeSpan() noexcept = default;
  explicit constexpr TimeSpan(int64_t ticks) noexcept : ticks_(ticks) {}
  // Components may be of any sign and size; the total must fit (ArgumentOutOfRangeException).
  TimeSpan(int32_t hours, int32_t minutes, int32_t seconds);
  TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds = 0);

  static constexpr TimeSpan Zero() noexcept { return TimeSpan(0); }
  static constexpr TimeSpan MaxValue() noexcept { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan MinValue() noexcept { return TimeSpan(INT64_MIN); }
  static constexpr TimeSpan FromTicks(int64_t ticks) noexcept { return TimeSpan(ticks); }
  // Rounded to the nearest tick. NaN throws ArgumentException, a result out of range
  // OverflowException.
  static TimeSpan FromDays(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMilliseconds(double value);

  constexpr int64_t Ticks() const noexcept { return ticks_; }
  // Components, each with the sign of the whole span: days, hours 0-23, minutes and seconds
  // 0-59, milliseconds 0-999.
  constexpr int32_t Days() const noexcept { return static_cast<int32_t>(ticks_ / TicksPerDay); }
  constexpr int32_t Hours() const noexcept {
    return static_cast<int32_t>(ticks_ / TicksPerHour % 24);
  }
  constexpr int32_t Minutes() const noexcept {
    return static_cast<int32_t>(ticks_ / TicksPerMinute % 60);
  }
  constexpr int32_t Seconds() const noexcept {
    return static_cast<int32_t>(ticks_ / TicksPerSecond % 60);
  }
  constexpr int32_t Milliseconds() const noexcept {
    return static_cast<int32_t>(ticks_ / TicksPerMillisecond % 1000);
  }
  constexpr double TotalDays() const noexcept {
    return static_cast<double>(ticks_) / static_cast<double>(TicksPerDay);
  }
  constexpr double TotalHours() const noexcept {
    return static_cast<double>(ticks_) / static_cast<double>(TicksPerHour);
  }
  constexpr double TotalMinutes() const noexcept {
    return static_cast<double>(ticks_) / static_cast<double>(TicksPerMinute);
  }
  constexpr double TotalSeconds() const noexcept {
    return static_cast<double>(ticks_) / static_cast<double>(TicksPerSecond);
  }
  constexpr double TotalMilliseconds() const noexcept {
    return static_cast<double>(ticks_) / static_cast<double>(TicksPerMillisecond);
  }

  // The absolute value; OverflowException for MinValue.
  TimeSpan Duration() const;
  // OverflowException when the result does not fit.
  TimeSpan Add(TimeSpan other) const;
  TimeSpan Subtract(TimeSpan other) const;
  TimeSpan Negate() const;

  // The constant form "[-][d.]hh:mm:ss[.fffffff]" ("1.02:03:04.5000000", "00:00:30").
  std::string ToString() const;

  friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a.Add(b); }
  friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a.Subtract(b); }
  friend TimeSpan operator-(TimeSpan a) { return a.Negate(); }
  TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
  TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
  friend constexpr bool operator==(TimeSpan a, TimeSpan b) noexcept = default;
  friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) noexcept = default;

 private:
  int64_t ticks_ = 0;
};

// ================================================================================ DateTime
enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek : int32_t {
  Sunday = 0,
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday
};

// How parsing treats zone marks (flags; combine with |):
//  - A text with a zone mark ("Z", "GMT", "+08:00") is converted to local time (kind Local),
//    or with AdjustToUniversal to universal time (Utc); with RoundtripKind "Z"/"GMT" stays
//    universal and an offset gives local time.
//  - A text without one is of unspecified kind; AssumeLocal reads it as local time,
//    AssumeUniversal as universal time (then converted to local, or kept with
//    AdjustToUniversal).
enum class DateTimeStyles : int32_t {
  None = 0,
  AdjustToUniversal = 16,
  AssumeLocal = 32,
  AssumeUniversal = 64,
  RoundtripKind = 128,
};
constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) noexcept {
  return static_cast<DateTimeStyles>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasStyle(DateTimeStyles styles, DateTimeStyles flag) noexcept {
  return (static_cast<int32_t>(styles) & static_cast<int32_t>(flag)) != 0;
}

// Equality and order compare the ticks alone (the kind does not take part), as in the
// runtime: compare times of one kind, or convert first.
class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  // The minimum date-time 0001-01-01 00:00:00, unspecified kind.
  constexpr DateTime() noexcept = default;
  // ArgumentOutOfRangeException for ticks outside 0..MaxTicks.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // ArgumentOutOfRangeException for a component outside the calendar (month 13, 30 February,
  // hour 24, ...).
  DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
           int32_t millisecond, DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() noexcept { return DateTime(); }
  static DateTime MaxValue() { return DateTime(MaxTicks); }
  static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }

  // The clock (the system clock unless a test replaced it).
  static DateTime UtcNow();
  static DateTime Now();
  // Local midnight of the current local date (kind Local).
  static DateTime Today();
  // Replaces the clock read by UtcNow/Now/Today: `source` returns universal ticks. nullptr
  // restores the system clock. For tests; not synchronised with readers on other threads.
  static void SetClockForTesting(int64_t (*source)());

  // Universal time of Unix-epoch milliseconds or seconds (kind Utc); ArgumentOutOfRange beyond
  // the calendar. FromUnixTimeMilliseconds(ms).ToLocalTime() is the local time of a stamp.
  static DateTime FromUnixTimeMilliseconds(int64_t milliseconds);
  static DateTime FromUnixTimeSeconds(int64_t seconds);
  // Whole milliseconds / seconds from the Unix epoch to this time read as universal time
  // (a local time is converted first; unspecified counts as universal). Fractions are dropped
  // towards the past.
  int64_t ToUnixTimeMilliseconds() const;
  int64_t ToUnixTimeSeconds() const;

  static bool IsLeapYear(int32_t year);
  static int32_t DaysInMonth(int32_t year, int32_t month);
  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) noexcept {
    value.kind_ = kind;
    return value;
  }

  constexpr int64_t Ticks() const noexcept { return ticks_; }
  constexpr DateTimeKind Kind() const noexcept { return kind_; }
  int32_t Year() const;
  int32_t Month() const;
  int32_t Day() const;
  int32_t Hour() const noexcept {
    return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerHour % 24);
  }
  int32_t Minute() const noexcept {
    return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerMinute % 60);
  }
  int32_t Second() const noexcept {
    return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerSecond % 60);
  }
  int32_t Millisecond() const noexcept {
    return static_cast<int32_t>(ticks_ / TimeSpan::TicksPerMillisecond % 1000);
  }
  System::DayOfWeek DayOfWeek() const noexcept;
  int32_t DayOfYear() const;
  // Midnight of the same day, same kind.
  DateTime Date() const noexcept;
  TimeSpan TimeOfDay() const noexcept { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  // Universal time: a universal time as it is; a local or unspecified one read as local time
  // and converted. Local time: a local time as it is; a universal or unspecified one read as
  // universal time and converted. Results beyond the calendar are clamped to its ends.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // Arithmetic keeps the kind. ArgumentOutOfRangeException when the result leaves the
  // calendar. The double forms round to the nearest tick. AddMonths/AddYears keep the day,
  // clamped to the month's last day (31 January + 1 month = 28 or 29 February).
  DateTime Add(TimeSpan value) const;
  DateTime Subtract(TimeSpan value) const;
  TimeSpan Subtract(DateTime value) const noexcept { return TimeSpan(ticks_ - value.ticks_); }
  DateTime AddTicks(int64_t value) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  DateTime AddMonths(int32_t months) const;
  DateTime AddYears(int32_t years) const;

  // Invariant text. Standard formats: "o"/"O" round trip ("2025-12-08T10:00:00.0000000Z", the
  // zone mark of the kind: "Z", the local offset "+08:00", nothing for unspecified), "s"
  // sortable, "u" universal sortable ("2025-12-08 10:00:00Z", no conversion), "r"/"R" the HTTP
  // date ("Mon, 08 Dec 2025 10:00:00 GMT"; no conversion either: call ToUniversalTime first),
  // "d" "D" "f" "F" "g" "G" "m" "t" "T" "y" in the invariant culture; the empty format is "G"
  // ("12/08/2025 10:00:00"). Anything else is a custom pattern: yyyy yy y, MMMM MMM MM M,
  // dddd ddd dd d, HH H hh h, mm m, ss s, f..fffffff (fraction digits), F..FFFFFFF (trailing
  // zeros trimmed, and a point just before them dropped with them), tt t, K (the kind's zone
  // mark), zzz zz z (the local offset), ':' '/' as they are, 'quoted' and \escaped literals.
  // FormatException for an unknown one-letter format.
  std::string ToString(std::string_view format) const;
  std::string ToString() const { return ToString("G"); }

  // Round-trip and standard-format parsing, exact: "o"/"O" (the date, "T", the time with an
  // optional fraction of 1 to 7 digits, then "Z", an offset "+08:00" or nothing), "s", "u",
  // "r"/"R". Zone marks follow `styles` (see DateTimeStyles). False / FormatException when the
  // text does not match.
  static bool TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                            DateTimeStyles styles = DateTimeStyles::None);
  static DateTime ParseExact(std::string_view text, std::string_view format,
                             DateTimeStyles styles = DateTimeStyles::None);
  // Lenient invariant parsing: ISO 8601 with "T" or a blank between date and time (time and
  // seconds optional, fraction and zone mark optional), the invariant month-first
  // "12/08/2025 10:00:00" (time optional, AM/PM allowed), "2025/12/08", and the three HTTP
  // date forms (RFC 1123, RFC 850, asctime). Surrounding blanks are allowed.
  static bool TryParse(std::string_view text, DateTime& result,
                       DateTimeStyles styles = DateTimeStyles::None);
  static DateTime Parse(std::string_view text, DateTimeStyles styles = DateTimeStyles::None);
  // An HTTP "Date" header value (any of the three forms), as universal time.
  static bool TryParseHttpDate(std::string_view text, DateTime& result);

  friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
  friend DateTime operator-(DateTime a, TimeSpan b) { return a.Subtract(b); }
  friend TimeSpan operator-(DateTime a, DateTime b) noexcept { return a.Subtract(b); }
  DateTime& operator+=(TimeSpan value) { return *this = Add(value); }
  DateTime& operator-=(TimeSpan value) { return *this = Subtract(value); }
  friend constexpr bool operator==(DateTime a, DateTime b) noexcept { return a.ticks_ == b.ticks_; }
  friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) noexcept {
    return a.ticks_ <=> b.ticks_;
  }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace System
