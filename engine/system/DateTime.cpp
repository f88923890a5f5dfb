// DateTime and TimeSpan: the calendar arithmetic (proleptic Gregorian, day numbers from
// 0001-01-01), local-zone offsets from the C library, and the invariant text forms both ways.
//
// Sections: calendar | local zone | TimeSpan | DateTime | formatting | parsing.
#include "engine/system/DateTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/system/Exceptions.h"

namespace System {

namespace {

// A moment is one count of 100 ns ticks from 0001-01-01 plus a kind, and dates are worked out from
// it on demand through day numbers. Constructors and Add methods check the range and throw, while
// zone conversions and the clock pin to the nearest end instead. Formatting expands a standard
// letter to a pattern and walks that pattern. Parsing moves a Reader over the text, collects
// wall-clock ticks and zone in a Parsed, and lets Finish choose the resulting kind. The
// replaceable clock pointer is the one piece of shared mutable state.
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
constexpr int64_t kDaysTo1970 = 719'162;  // 0001-01-01 .. 1970-01-01

// Sunday comes first to match DayOfWeek, which gives 1 for the Monday 0001-01-01. The first three
// letters of each entry serve as the short name, both when printing and when parsing.
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Division rounding toward minus infinity, for a positive divisor here. Plain C++ division rounds
// toward zero, so -1 / 10000 is 0, while this gives -1; moments before 1970 and negative month
// counts depend on that.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

[[noreturn]] void ThrowUnrepresentable() {
  throw ArgumentOutOfRangeException(
      "value", "The added or subtracted value results in an un-representable DateTime.");
}

// ================================================================================ calendar
// Days from 0001-01-01 to the date (Howard Hinnant's civil-day algorithm, shifted).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the very end of a year, where it shifts no other month.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Days since 1 March: the 153/5 slope reproduces the 31, 30, 31, 30, 31 pattern of month
  // lengths. For 1 January the month term is 10, giving (1530 + 2) / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the length of 400 years in days, and 719468 the distance from 0000-03-01 to
  // 1970-01-01. For 1970-01-01 the era is 4 and doe 135080, so 584388 + 135080 - 719468 + 719162 =
  // 719162.
  return era * 146097 + doe - 719468 + kDaysTo1970;
}

struct Civil {
  int32_t year, month, day;
};

// The inverse of DaysFromCivil: it shifts to a March-based count, splits off 400-year eras, then
// finds year, day of year and month in turn. The two must keep the same constants, or a date would
// not survive the trip to ticks and back.
Civil CivilFromDays(int64_t days) {
  const int64_t z = days - kDaysTo1970 + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Leap days are taken out of the day count before dividing by 365: one per 1460 days, with the
  // century and 400-year exceptions put right by the other two terms. The result stays within 0 to
  // 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March as 0, so 0 to 9 become March to December, and 10 and 11 become January
  // and February, which then belong to the next civil year.
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

bool ValidDate(int64_t y, int64_t m, int64_t d) {
  // Year and month are tested first because DaysInMonth and IsLeapYear throw on values out of
  // range; the short circuit lets parsers get a plain false instead.
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 &&
         d <= DateTime::DaysInMonth(static_cast<int32_t>(y), static_cast<int32_t>(m));
}

int64_t DateTicks(int64_t y, int64_t m, int64_t d) {
  return DaysFromCivil(y, m, d) * kTicksPerDay;
}

int64_t ClampTicks(int64_t ticks) {
  return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks);
}

// ============================================================================== local zone
// Offset of the local zone (local minus universal) at a universal moment.
int64_t LocalOffsetAtUtc(int64_t utcTicks) {
  // Floored, so a moment a fraction of a second before 1970 falls in the second that contains it
  // and not in the one after.
  const std::time_t seconds = static_cast<std::time_t>(
      FloorDiv(utcTicks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond));
  std::tm local{};
  // When the C library cannot convert the moment, local time is taken to equal universal time.
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  return static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// Offset in force at a local wall-clock time. A time skipped by a clock change is read with the
// smaller offset; a repeated one with the offset the zone gives first.
int64_t LocalOffsetAtLocal(int64_t localTicks) {
  // The offset depends on the universal moment, which is not known yet. The local time is first
  // used as if it were universal, and the offset found there gives a better moment to ask about;
  // the second look-up checks that answer.
  const int64_t first = LocalOffsetAtUtc(localTicks - LocalOffsetAtUtc(localTicks));
  const int64_t second = LocalOffsetAtUtc(localTicks - first);
  // The two disagree around a clock change. If a zone goes from -5 to -4 hours at 02:00, then
  // 02:30 does not exist: first is -4, second is -5, and -5 is chosen. That makes it 07:30
  // universal, shown as 03:30 local.
  return first == second ? first : std::min(first, second);
}

// Null means the system clock. The release store and acquire load let a replacement source be seen
// by other threads with whatever was written before it was set.
std::atomic<int64_t (*)()> g_clock{nullptr};

int64_t SystemUtcTicks() {
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  return DateTime::UnixEpochTicks + duration_cast<nanoseconds>(since).count() / 100;
}

// Converts a count of units to ticks, rounding to the nearest tick with halves away from zero.
// forSpan picks the exception, so that a TimeSpan factory reports overflow and a DateTime Add
// method reports an unrepresentable date.
int64_t RoundedTicks(double value, double scale, bool forSpan) {
  if (std::isnan(value))
    throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
  const double ticks = std::round(value * scale);
  // The bound is 2^63, because INT64_MAX itself has no exact double. Infinities fail the test too.
  // Without it the cast below would be undefined for values that do not fit.
  if (!(ticks < 9.2233720368547758e18 && ticks >= -9.2233720368547758e18)) {
    if (forSpan) throw OverflowException("TimeSpan overflowed because the duration is too long.");
    ThrowUnrepresentable();
  }
  return static_cast<int64_t>(ticks);
}

// minDigits pads with zeros but does not cut: 7 with two digits gives "07", and 2024 with three
// gives "2024".
void AppendNumber(std::string& out, int64_t value, int minDigits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", minDigits, static_cast<long long>(value));
  out += buffer;
}

// width follows the count of z letters: for five and a half hours, 1 gives "+5", 2 gives "+05" and
// 3 gives "+05:30". The sign is written first and the rest works on the magnitude, so minutes
// never carry a sign of their own.
void AppendOffset(std::string& out, int64_t offsetTicks, int width) {
  out += offsetTicks < 0 ? '-' : '+';
  const int64_t minutes = std::abs(offsetTicks) / TimeSpan::TicksPerMinute;
  AppendNumber(out, minutes / 60, width == 1 ? 1 : 2);
  if (width == 3) {
    out += ':';
    AppendNumber(out, minutes % 60, 2);
  }
}

}  // namespace

// ================================================================================ TimeSpan
TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds)
    : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds,
                   int32_t milliseconds) {
  // 64-bit milliseconds cannot overflow from 32-bit components.
  const int64_t totalMs =
      ((static_cast<int64_t>(days) * 3600 * 24 + static_cast<int64_t>(hours) * 3600 +
        static_cast<int64_t>(minutes) * 60 + seconds) *
       1000) +
      milliseconds;
  // The limits are divided rather than the total multiplied, so the check itself cannot overflow
  // and the multiplication below is known to fit.
  if (totalMs > INT64_MAX / TicksPerMillisecond || totalMs < INT64_MIN / TicksPerMillisecond)
    throw ArgumentOutOfRangeException(std::string(),
                                      "TimeSpan overflowed because the duration is too long.");
  ticks_ = totalMs * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) {
  return TimeSpan(RoundedTicks(value, static_cast<double>(TicksPerDay), true));
}
TimeSpan TimeSpan::FromHours(double value) {
  return TimeSpan(RoundedTicks(value, static_cast<double>(TicksPerHour), true));
}
TimeSpan TimeSpan::FromMinutes(double value) {
  return TimeSpan(RoundedTicks(value, static_cast<double>(TicksPerMinute), true));
}
TimeSpan TimeSpan::FromSeconds(double value) {
  return TimeSpan(RoundedTicks(value, static_cast<double>(TicksPerSecond), true));
}
TimeSpan TimeSpan::FromMilliseconds(double value) {
  return TimeSpan(RoundedTicks(value, static_cast<double>(TicksPerMillisecond), true));
}

TimeSpan TimeSpan::Duration() const {
  // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
  if (ticks_ == INT64_MIN)
    throw OverflowException("The duration cannot be returned for TimeSpan.MinValue.");
  return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
  int64_t sum;
  // The builtin reports overflow without performing a signed overflow, which would be undefined
  // behaviour.
  if (__builtin_add_overflow(ticks_, other.ticks_, &sum))
    throw OverflowException("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(sum);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
  int64_t difference;
  if (__builtin_sub_overflow(ticks_, other.ticks_, &difference))
    throw OverflowException("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(difference);
}

TimeSpan TimeSpan::Negate() const {
  if (ticks_ == INT64_MIN)
    throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
  return TimeSpan(-ticks_);
}

std::string TimeSpan::ToString() const {
  std::string out;
  // Work on the magnitude in unsigned form so MinValue prints too.
  uint64_t magnitude =
      ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  if (ticks_ < 0) out += '-';
  const uint64_t days = magnitude / TicksPerDay;
  magnitude %= TicksPerDay;
  // The day part appears only when it is not zero: 26 hours print as "1.02:00:00", 2 hours as
  // "02:00:00".
  if (days != 0) {
    out += std::to_string(days);
    out += '.';
  }
  AppendNumber(out, static_cast<int64_t>(magnitude / TicksPerHour), 2);
  out += ':';
  AppendNumber(out, static_cast<int64_t>(magnitude / TicksPerMinute % 60), 2);
  out += ':';
  AppendNumber(out, static_cast<int64_t>(magnitude / TicksPerSecond % 60), 2);
  if (const uint64_t fraction = magnitude % TicksPerSecond; fraction != 0) {
    out += '.';
    // A fraction is printed with all seven digits, trailing zeros included: one and a half seconds
    // give "00:00:01.5000000".
    AppendNumber(out, static_cast<int64_t>(fraction), 7);
  }
  return out;
}

// ================================================================================ DateTime
DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  // Every DateTime holds ticks from 0 to MaxTicks. The getters rely on it: dividing and taking
  // remainders of ticks_ needs no care for negative values.
  if (ticks < 0 || ticks > MaxTicks)
    throw ArgumentOutOfRangeException("ticks",
                                      "Ticks must be between DateTime.MinValue.Ticks and "
                                      "DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                   int32_t second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                   int32_t second, int32_t millisecond, DateTimeKind kind)
    : kind_(kind) {
  if (!ValidDate(year, month, day))
    throw ArgumentOutOfRangeException(std::string(),
                                      "Year, Month, and Day parameters describe an "
                                      "un-representable DateTime.");
  // Second 60 is refused, so leap seconds have no representation.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw ArgumentOutOfRangeException(std::string(),
                                      "Hour, Minute, and Second parameters describe an "
                                      "un-representable DateTime.");
  if (millisecond < 0 || millisecond > 999)
    throw ArgumentOutOfRangeException("millisecond",
                                      "Valid values are between 0 and 999, inclusive.");
  ticks_ = DateTicks(year, month, day) + hour * TimeSpan::TicksPerHour +
           minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
           millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
  int64_t (*source)() = g_clock.load(std::memory_order_acquire);
  // The clamp keeps a clock outside the calendar's range from making this throw.
  return DateTime(ClampTicks(source != nullptr ? source() : SystemUtcTicks()), DateTimeKind::Utc);
}

// Built on UtcNow, as Today is on this, so a clock set by SetClockForTesting governs all three.
DateTime DateTime::Now() {
  return UtcNow().ToLocalTime();
}

DateTime DateTime::Today() {
  return Now().Date();
}

void DateTime::SetClockForTesting(int64_t (*source)()) {
  g_clock.store(source, std::memory_order_release);
}

namespace {

// Universal time of `value` units (of `ticksPerUnit` ticks) after the Unix epoch.
DateTime FromUnixUnits(int64_t value, int64_t ticksPerUnit, const char* paramName) {
  // The range is worked out in the caller's units before multiplying, so the product below cannot
  // overflow. For seconds the lowest value is -62135596800, which is 719162 days of 86400 seconds
  // and stands for 0001-01-01.
  const int64_t lowest = -DateTime::UnixEpochTicks / ticksPerUnit;
  const int64_t highest = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / ticksPerUnit;
  if (value < lowest || value > highest)
    throw ArgumentOutOfRangeException(paramName, "Valid values are between " +
                                                     std::to_string(lowest) + " and " +
                                                     std::to_string(highest) + ", inclusive.");
  return DateTime(DateTime::UnixEpochTicks + value * ticksPerUnit, DateTimeKind::Utc);
}

}  // namespace

DateTime DateTime::FromUnixTimeMilliseconds(int64_t milliseconds) {
  return FromUnixUnits(milliseconds, TimeSpan::TicksPerMillisecond, "milliseconds");
}

DateTime DateTime::FromUnixTimeSeconds(int64_t seconds) {
  return FromUnixUnits(seconds, TimeSpan::TicksPerSecond, "seconds");
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
  // Only Local values are converted: an Unspecified one is taken as universal here, although
  // ToUniversalTime would read it as local.
  const int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
  // Floored, so one tick before the epoch gives -1 and not 0, and later moments never give smaller
  // numbers.
  return FloorDiv(utc - UnixEpochTicks, TimeSpan::TicksPerMillisecond);
}

int64_t DateTime::ToUnixTimeSeconds() const {
  const int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
  return FloorDiv(utc - UnixEpochTicks, TimeSpan::TicksPerSecond);
}

bool DateTime::IsLeapYear(int32_t year) {
  if (year < 1 || year > 9999)
    throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
  // Centuries are leap years only when divisible by 400: 2000 is one, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DateTime::DaysInMonth(int32_t year, int32_t month) {
  if (month < 1 || month > 12)
    throw ArgumentOutOfRangeException("month", "Month must be between one and twelve.");
  static constexpr int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Year, Month and Day each repeat the whole calendar conversion. Code that needs several of them
// calls CivilFromDays once, as FormatCustom and AddMonths do.
int32_t DateTime::Year() const {
  return CivilFromDays(ticks_ / kTicksPerDay).year;
}
int32_t DateTime::Month() const {
  return CivilFromDays(ticks_ / kTicksPerDay).month;
}
int32_t DateTime::Day() const {
  return CivilFromDays(ticks_ / kTicksPerDay).day;
}

System::DayOfWeek DateTime::DayOfWeek() const noexcept {
  // 0001-01-01 was a Monday.
  return static_cast<System::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

int32_t DateTime::DayOfYear() const {
  const int64_t days = ticks_ / kTicksPerDay;
  // Subtracts the day number of 1 January of the same year and counts from 1, so 1 February is day
  // 32.
  return static_cast<int32_t>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1) + 1);
}

// Copying the object and cutting off the time of day keeps the kind, which a fresh construction
// would have to pass on.
DateTime DateTime::Date() const noexcept {
  DateTime date = *this;
  date.ticks_ -= ticks_ % kTicksPerDay;
  return date;
}

// Unspecified values are read as local here and as universal in ToLocalTime, so each method
// converts whatever is not already of its target kind. Near either end of the calendar the result
// is pinned instead of throwing.
DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  return DateTime(ClampTicks(ticks_ - LocalOffsetAtLocal(ticks_)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(ClampTicks(ticks_ + LocalOffsetAtUtc(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::AddTicks(int64_t value) const {
  int64_t sum;
  // Overflow is tested first, because the sum means nothing when it is set. The result copies this
  // object, so the kind is kept, and no clock change is considered: the addition works on plain
  // ticks.
  if (__builtin_add_overflow(ticks_, value, &sum) || sum < 0 || sum > MaxTicks)
    ThrowUnrepresentable();
  DateTime result = *this;
  result.ticks_ = sum;
  return result;
}

DateTime DateTime::Add(TimeSpan value) const {
  return AddTicks(value.Ticks());
}

DateTime DateTime::Subtract(TimeSpan value) const {
  // This one value cannot be negated, and subtracting it would leave the calendar in any case.
  if (value.Ticks() == INT64_MIN) ThrowUnrepresentable();
  return AddTicks(-value.Ticks());
}

DateTime DateTime::AddMilliseconds(double value) const {
  return AddTicks(RoundedTicks(value, static_cast<double>(TimeSpan::TicksPerMillisecond), false));
}
DateTime DateTime::AddSeconds(double value) const {
  return AddTicks(RoundedTicks(value, static_cast<double>(TimeSpan::TicksPerSecond), false));
}
DateTime DateTime::AddMinutes(double value) const {
  return AddTicks(RoundedTicks(value, static_cast<double>(TimeSpan::TicksPerMinute), false));
}
DateTime DateTime::AddHours(double value) const {
  return AddTicks(RoundedTicks(value, static_cast<double>(TimeSpan::TicksPerHour), false));
}
DateTime DateTime::AddDays(double value) const {
  return AddTicks(RoundedTicks(value, static_cast<double>(kTicksPerDay), false));
}

DateTime DateTime::AddMonths(int32_t months) const {
  if (months < -120000 || months > 120000)
    throw ArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
  const Civil date = CivilFromDays(ticks_ / kTicksPerDay);
  // Months are numbered from year 0, which turns year carries into one division. January 2024
  // minus one month is 24288 - 1 = 24287, hence year 2023 and month 24287 - 24276 + 1 = 12.
  const int64_t index = static_cast<int64_t>(date.year) * 12 + (date.month - 1) + months;
  const int64_t year = FloorDiv(index, 12);
  const int64_t month = index - year * 12 + 1;
  if (year < 1 || year > 9999)
    throw ArgumentOutOfRangeException("months",
                                      "The added or subtracted value results in an "
                                      "un-representable DateTime.");
  // A day the target month lacks becomes its last day: 31 January 2024 plus one month is 29
  // February. Adding months one at a time can therefore end on another day than adding them
  // together.
  const int64_t day = std::min<int64_t>(
      date.day, DaysInMonth(static_cast<int32_t>(year), static_cast<int32_t>(month)));
  DateTime result = *this;
  // The date is rebuilt from its parts, so the time of day must be added back from the old ticks.
  result.ticks_ = DateTicks(year, month, day) + ticks_ % kTicksPerDay;
  return result;
}

DateTime DateTime::AddYears(int32_t years) const {
  // The limit keeps the product within the range AddMonths accepts: 10000 * 12 is exactly 120000.
  // Through AddMonths, 29 February becomes 28 February in a common year.
  if (years < -10000 || years > 10000)
    throw ArgumentOutOfRangeException("years",
                                      "The added or subtracted value results in an "
                                      "un-representable DateTime.");
  return AddMonths(years * 12);
}

// ============================================================================== formatting
namespace {

// The zone mark of K: "Z" for universal times, the local offset for local ones.
void AppendKind(std::string& out, const DateTime& value) {
  if (value.Kind() == DateTimeKind::Utc)
    out += 'Z';
  else if (value.Kind() == DateTimeKind::Local)
    AppendOffset(out, LocalOffsetAtLocal(value.Ticks()), 3);
}

// Expands a one-letter format to a pattern for FormatCustom. Text in quotes is copied as it
// stands, which "GMT" needs because M is a month letter. That "GMT" and the quoted "Z" are fixed
// text: the fields printed beside them are the value's own, with no conversion here.
std::string_view StandardPattern(char letter) {
  switch (letter) {
    case 'o':
    case 'O':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
      return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'u':
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'd':
      return "MM/dd/yyyy";
    case 'D':
      return "dddd, dd MMMM yyyy";
    case 'f':
      return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
      return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g':
      return "MM/dd/yyyy HH:mm";
    case 'G':
      return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M':
      return "MMMM dd";
    case 't':
      return "HH:mm";
    case 'T':
      return "HH:mm:ss";
    case 'y':
    case 'Y':
      return "yyyy MMMM";
    default:
      throw FormatException("Input string was not in a correct format.");
  }
}

void FormatCustom(std::string& out, const DateTime& value, std::string_view pattern) {
  const Civil date = CivilFromDays(value.Ticks() / kTicksPerDay);
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // A run of equal letters forms one field and its length selects the style, so "MMM" is a short
    // name and "MM" a number.
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    switch (c) {
      case 'y':
        // One or two letters print the year within its century: 2005 gives "05" for "yy" and "5"
        // for "y". Longer runs print the full year, padded to the length of the run.
        if (run <= 2)
          AppendNumber(out, date.year % 100, static_cast<int>(run));
        else
          AppendNumber(out, date.year, static_cast<int>(run));
        break;
      case 'M':
        if (run >= 4)
          out += kMonthNames[date.month - 1];
        else if (run == 3)
          out.append(kMonthNames[date.month - 1], 3);
        else
          AppendNumber(out, date.month, static_cast<int>(run));
        break;
      case 'd':
        if (run >= 4)
          out += kDayNames[static_cast<int>(value.DayOfWeek())];
        else if (run == 3)
          out.append(kDayNames[static_cast<int>(value.DayOfWeek())], 3);
        else
          AppendNumber(out, date.day, static_cast<int>(run));
        break;
      case 'h': {
        const int hour = value.Hour() % 12;
        // On the twelve-hour clock both midnight and noon are 12, where the remainder gives 0.
        AppendNumber(out, hour == 0 ? 12 : hour, run >= 2 ? 2 : 1);
        break;
      }
      case 'H':
        AppendNumber(out, value.Hour(), run >= 2 ? 2 : 1);
        break;
      case 'm':
        AppendNumber(out, value.Minute(), run >= 2 ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, value.Second(), run >= 2 ? 2 : 1);
        break;
      case 'f':
      case 'F': {
        if (run > 7) throw FormatException("Input string was not in a correct format.");
        int64_t fraction = value.Ticks() % TimeSpan::TicksPerSecond;
        // The fraction starts as seven digits of ticks and loses one per missing letter, cut and
        // not rounded: 1234567 with "fff" gives 123.
        for (size_t k = run; k < 7; ++k) fraction /= 10;
        std::string digits;
        AppendNumber(digits, fraction, static_cast<int>(run));
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // F drops trailing zeros, and when nothing remains also the point before it: with
          // "ss.FFF" half a second past 5 gives "05.5", and exactly 5 gives "05".
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't':
        out += run >= 2 ? (value.Hour() < 12 ? "AM" : "PM") : (value.Hour() < 12 ? "A" : "P");
        break;
      case 'K':
        for (size_t k = 0; k < run; ++k) AppendKind(out, value);
        break;
      case 'z':
        // Unlike K, z prints an offset for each kind: zero for universal values, and the local
        // zone's for both local and unspecified ones.
        AppendOffset(out, value.Kind() == DateTimeKind::Utc ? 0 : LocalOffsetAtLocal(value.Ticks()),
                     static_cast<int>(std::min<size_t>(run, 3)));
        break;
      case '\'':
      case '"': {
        const size_t end = pattern.find(c, i + 1);
        if (end == std::string_view::npos)
          throw FormatException("Cannot find a matching quote character for the character '" +
                                std::string(1, c) + "'.");
        out.append(pattern.substr(i + 1, end - i - 1));
        // The quoted part was consumed whole, so i is set directly and continue skips the step by
        // run at the end of the loop. This also makes two adjacent quotes an empty literal,
        // although they count as a run of 2.
        i = end + 1;
        continue;
      }
      case '\\':
        if (i + 1 >= pattern.size())
          throw FormatException("Input string was not in a correct format.");
        out += pattern[i + 1];
        i += 2;
        continue;
      case '%':
        // "%d": a one-letter custom pattern; the marker itself prints nothing.
        i += 1;
        continue;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
}

}  // namespace

std::string DateTime::ToString(std::string_view format) const {
  std::string out;
  // An empty format means "G", and any single character is a standard letter. A custom pattern of
  // one letter therefore needs the "%" marker, which makes it two characters long.
  if (format.empty()) format = "G";
  if (format.size() == 1) {
    FormatCustom(out, *this, StandardPattern(format[0]));
  } else {
    FormatCustom(out, *this, format);
  }
  return out;
}

// ================================================================================= parsing
namespace {

// A cursor over the text with the small readers the formats need.
struct Reader {
  std::string_view text;
  size_t at = 0;

  bool AtEnd() const { return at >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at;
    return true;
  }
  // Letters are compared with only ASCII case folded, independent of the process locale. The
  // cursor moves only on a full match, so alternatives can be tried one after another.
  bool TakeWord(std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      char a = text[at + k], b = word[k];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
      if (a != b) return false;
    }
    at += word.size();
    return true;
  }
  void SkipBlanks() {
    while (Peek() == ' ' || Peek() == '\t') ++at;
  }
  // minDigits..maxDigits decimal digits.
  bool Number(size_t minDigits, size_t maxDigits, int64_t& out, size_t* count = nullptr) {
    size_t n = 0;
    int64_t value = 0;
    while (n < maxDigits && Peek() >= '0' && Peek() <= '9') {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++n;
    }
    if (n < minDigits) return false;
    out = value;
    if (count != nullptr) *count = n;
    return true;
  }
  // Index (0-11 / 0-6) of a month or day name, full or three letters.
  bool Name(const char* const* names, int countOfNames, int& index) {
    // Full names go first: if the short forms were tried before them, "Sunday" would match as
    // "Sun" and leave "day" in the text.
    for (int k = 0; k < countOfNames; ++k) {
      if (TakeWord(names[k])) {
        index = k;
        return true;
      }
    }
    for (int k = 0; k < countOfNames; ++k) {
      if (TakeWord(std::string_view(names[k], 3))) {
        index = k;
        return true;
      }
    }
    return false;
  }
};

// What a text said: its wall-clock ticks and its zone mark, if any.
struct Parsed {
  // The time as written, before the offset is applied. AddTime adds to it, so SetDate, which
  // overwrites it, must run first.
  int64_t ticks = 0;
  bool hasZone = false;
  bool universalMark = false;  // "Z" or "GMT" (versus a numeric offset)
  // Local minus universal, in ticks; it stays 0 for a universal mark.
  int64_t offset = 0;
};

// Turns the collected parts into a result according to the styles. result is assigned only when
// this returns true, so a failed Try method leaves the caller's value as it was.
bool Finish(const Parsed& parsed, DateTimeStyles styles, DateTime& result) {
  using S = DateTimeStyles;
  if (parsed.hasZone) {
    // A written offset is taken away to reach universal time: 10:00 with +02:00 is 08:00. The
    // range is tested here because the offset can push a valid date past either end, and the
    // constructor would throw where false is expected.
    const int64_t utc = parsed.ticks - parsed.offset;
    if (utc < 0 || utc > DateTime::MaxTicks) return false;
    // RoundtripKind keeps a universal mark as Utc, whereas a numeric offset still becomes local
    // time. The offset itself is not kept in the result.
    if (HasStyle(styles, S::AdjustToUniversal) ||
        (HasStyle(styles, S::RoundtripKind) && parsed.universalMark)) {
      result = DateTime(utc, DateTimeKind::Utc);
    } else {
      result = DateTime(utc, DateTimeKind::Utc).ToLocalTime();
    }
    return true;
  }
  const DateTime wall(parsed.ticks, DateTimeKind::Unspecified);
  // Without a zone mark the styles decide how the time is read, and AssumeUniversal wins when both
  // assumptions are given. With neither, the kind stays Unspecified and AdjustToUniversal has no
  // effect.
  if (HasStyle(styles, S::AssumeUniversal)) {
    const DateTime utc = DateTime::SpecifyKind(wall, DateTimeKind::Utc);
    result = HasStyle(styles, S::AdjustToUniversal) ? utc : utc.ToLocalTime();
  } else if (HasStyle(styles, S::AssumeLocal)) {
    const DateTime local = DateTime::SpecifyKind(wall, DateTimeKind::Local);
    result = HasStyle(styles, S::AdjustToUniversal) ? local.ToUniversalTime() : local;
  } else {
    result = wall;
  }
  return true;
}

bool SetDate(Parsed& parsed, int64_t y, int64_t m, int64_t d) {
  if (!ValidDate(y, m, d)) return false;
  parsed.ticks = DateTicks(y, m, d);
  return true;
}

bool AddTime(Parsed& parsed, int64_t h, int64_t mi, int64_t s, int64_t fraction) {
  // Only upper limits are tested, because Number never yields a negative value. The limits keep
  // the sum within the day that SetDate stored, hence within the calendar.
  if (h > 23 || mi > 59 || s > 59) return false;
  parsed.ticks += h * TimeSpan::TicksPerHour + mi * TimeSpan::TicksPerMinute +
                  s * TimeSpan::TicksPerSecond + fraction;
  return true;
}

// '.' and 1 to 7 digits, as ticks.
bool Fraction(Reader& r, int64_t& ticks) {
  ticks = 0;
  if (!r.Take('.')) return true;
  size_t digits = 0;
  if (!r.Number(1, 7, ticks, &digits)) return false;
  // Scales the digits to ticks: ".5" is read as 5 with one digit and grows to 5000000, half a
  // second.
  for (size_t k = digits; k < 7; ++k) ticks *= 10;
  // An eighth digit fails the text instead of being dropped.
  return !(r.Peek() >= '0' && r.Peek() <= '9');
}

// "Z", or "+hh:mm" / "+hhmm" / "+hh" (either sign); nothing at all is fine too.
bool Zone(Reader& r, Parsed& parsed, bool allowNames) {
  if (r.Take('Z') || r.Take('z') || (allowNames && (r.TakeWord("GMT") || r.TakeWord("UTC")))) {
    parsed.hasZone = true;
    parsed.universalMark = true;
    if (!allowNames) return true;
    // "GMT+08:00" style marks are not read; a bare name is universal time.
    return true;
  }
  // With no sign there is no zone: the cursor stays put and the answer is true, leaving hasZone
  // false. Any text left over is for the caller's end check to refuse.
  const char sign = r.Peek();
  if (sign != '+' && sign != '-') return true;
  ++r.at;
  int64_t hours = 0, minutes = 0;
  if (!r.Number(2, 2, hours)) return false;
  if (r.Take(':')) {
    if (!r.Number(2, 2, minutes)) return false;
  } else {
    r.Number(2, 2, minutes);
  }
  if (hours > 14 || minutes > 59) return false;
  parsed.hasZone = true;
  // The sign applies to hours and minutes together: "-05:30" is minus 330 minutes.
  parsed.offset = (hours * 60 + minutes) * TimeSpan::TicksPerMinute * (sign == '-' ? -1 : 1);
  return true;
}

// yyyy-MM-ddTHH:mm:ss[.f{1,7}][zone]; `blank` also allows ' ' for 'T'.
bool IsoDateTime(Reader& r, Parsed& parsed, bool blank, bool zone) {
  int64_t y, m, d, h, mi, s, fraction;
  // Fixed digit counts make the fields strict, so a one-digit month fails. The chain also sets the
  // date before AddTime runs below.
  if (!r.Number(4, 4, y) || !r.Take('-') || !r.Number(2, 2, m) || !r.Take('-') ||
      !r.Number(2, 2, d) || !SetDate(parsed, y, m, d))
    return false;
  if (!(r.Take('T') || (blank && r.Take(' ')))) return false;
  if (!r.Number(2, 2, h) || !r.Take(':') || !r.Number(2, 2, mi) || !r.Take(':') ||
      !r.Number(2, 2, s) || !Fraction(r, fraction) || !AddTime(parsed, h, mi, s, fraction))
    return false;
  // When zone is false, whatever follows the seconds is left in the text for the caller to read or
  // refuse.
  return !zone || Zone(r, parsed, false);
}

// The three HTTP forms, each in GMT: "Sun, 06 Nov 1994 08:49:37 GMT",
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994".
bool HttpDate(Reader& r, Parsed& parsed) {
  int weekday = 0, month = 0;
  int64_t y, d, h, mi, s;
  if (!r.Name(kDayNames, 7, weekday)) return false;
  // Shared by both branches, because the time stands before the year in one form and after it in
  // the others. It fills h, mi and s by reference.
  const auto time = [&] {
    return r.Number(2, 2, h) && r.Take(':') && r.Number(2, 2, mi) && r.Take(':') &&
           r.Number(2, 2, s);
  };
  // The comma after the weekday tells the first two forms from the third, and the "-" after the
  // day then tells those two apart.
  if (r.Take(',')) {
    r.SkipBlanks();
    if (!r.Number(1, 2, d)) return false;
    if (r.Take('-')) {  // RFC 850
      size_t digits = 0;
      if (!r.Name(kMonthNames, 12, month) || !r.Take('-') || !r.Number(2, 4, y, &digits))
        return false;
      // Two-digit years run from 1970 to 2069: 94 becomes 1994, 69 becomes 2069.
      if (digits == 2) y += y < 70 ? 2000 : 1900;
    } else {
      r.SkipBlanks();
      if (!r.Name(kMonthNames, 12, month)) return false;
      r.SkipBlanks();
      if (!r.Number(4, 4, y)) return false;
    }
    r.SkipBlanks();
    if (!time()) return false;
    r.SkipBlanks();
    if (!(r.TakeWord("GMT") || r.TakeWord("UTC") || r.Take('Z'))) return false;
  } else {  // asctime
    r.SkipBlanks();
    if (!r.Name(kMonthNames, 12, month)) return false;
    // Skips any number of blanks, which the third form needs because it pads a one-digit day with
    // a second one.
    r.SkipBlanks();
    if (!r.Number(1, 2, d)) return false;
    r.SkipBlanks();
    if (!time()) return false;
    r.SkipBlanks();
    if (!r.Number(4, 4, y)) return false;
  }
  if (!SetDate(parsed, y, month + 1, d) || !AddTime(parsed, h, mi, s, 0)) return false;
  // All three forms stand for universal time, including the third, which carries no mark in its
  // text.
  parsed.hasZone = true;
  parsed.universalMark = true;
  return true;
}

// [blank] H:mm[:ss[.f]] [AM|PM]
bool LenientTime(Reader& r, Parsed& parsed) {
  int64_t h, mi, s = 0, fraction = 0;
  if (!r.Number(1, 2, h) || !r.Take(':') || !r.Number(2, 2, mi)) return false;
  if (r.Take(':') && (!r.Number(2, 2, s) || !Fraction(r, fraction))) return false;
  const size_t before = r.at;
  r.SkipBlanks();
  if (r.TakeWord("AM") || r.TakeWord("PM")) {
    // The cursor is just past the two letters, so two back is the A or P.
    const bool pm = r.text[r.at - 2] == 'P' || r.text[r.at - 2] == 'p';
    if (h < 1 || h > 12) return false;
    // The remainder turns 12 into 0 before the half day is added: 12 AM is hour 0, 12 PM is hour
    // 12, and 1 PM is hour 13.
    h = h % 12 + (pm ? 12 : 0);
  } else {
    // No AM or PM followed, so the blanks are given back and the cursor stands right after the
    // time.
    r.at = before;
  }
  return AddTime(parsed, h, mi, s, fraction);
}

bool LenientParse(Reader& r, Parsed& parsed) {
  const size_t start = r.at;
  if (HttpDate(r, parsed)) return r.AtEnd();
  r.at = start;
  // A failed HttpDate may have moved the cursor and stored a date already, so both are reset
  // before the numeric forms are tried.
  parsed = Parsed{};
  int64_t first, second, third;
  size_t firstDigits = 0;
  if (!r.Number(1, 4, first, &firstDigits)) return false;
  const char separator = r.Peek();
  if (separator != '-' && separator != '/' && separator != '.') return false;
  ++r.at;
  // The second separator must equal the first, so "2024-01/02" is refused.
  if (!r.Number(1, 2, second) || !r.Take(separator)) return false;
  // Four leading digits mean the year comes first. Otherwise the order is month, day, year:
  // "11/06/1994" is 6 November.
  if (firstDigits == 4) {  // year first
    if (!r.Number(1, 2, third) || !SetDate(parsed, first, second, third)) return false;
  } else {  // invariant month first
    if (!r.Number(4, 4, third) || !SetDate(parsed, third, first, second)) return false;
  }
  // A date alone is complete and means midnight; a zone is looked for only after a time.
  if (r.AtEnd()) return true;
  if (!(r.Take('T') || r.Peek() == ' ')) return false;
  r.SkipBlanks();
  if (r.AtEnd()) return true;
  if (!LenientTime(r, parsed)) return false;
  r.SkipBlanks();
  if (!Zone(r, parsed, true)) return false;
  return r.AtEnd();
}

// Removes blanks and tabs at both ends by narrowing the view; no text is copied, so the result is
// valid as long as the caller's text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

[[noreturn]] void ThrowNotDate(std::string_view text) {
  throw FormatException("String '" + std::string(text) +
                        "' was not recognized as a valid DateTime.");
}

}  // namespace

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                             DateTimeStyles styles) {
  Reader r{text};
  Parsed parsed;
  bool ok = false;
  if (format == "o" || format == "O") {
    ok = IsoDateTime(r, parsed, false, true);
  } else if (format == "s") {
    ok = IsoDateTime(r, parsed, false, false);
  } else if (format == "u") {
    ok = IsoDateTime(r, parsed, true, false) && r.Take('Z');
    // The "Z" was taken here and not by Zone, so the mark is recorded by hand; without it Finish
    // would treat the time as having no zone.
    parsed.hasZone = parsed.universalMark = ok;
  } else if (format == "r" || format == "R") {
    // HttpDate also reads the form without a comma, which the comma test turns down for this
    // format.
    ok = HttpDate(r, parsed) && text.find(',') != std::string_view::npos;
  } else {
    // An unsupported format is an error of the caller and not of the text, so it throws even from
    // this Try method.
    throw FormatException("the format '" + std::string(format) +
                          "' is not read back: use \"o\", \"s\", \"u\" or \"r\"");
  }
  // The text is not trimmed and must be used up entirely, so surrounding blanks make it fail here,
  // unlike in TryParse.
  return ok && r.AtEnd() && Finish(parsed, styles, result);
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format,
                              DateTimeStyles styles) {
  DateTime result;
  if (!TryParseExact(text, format, result, styles)) ThrowNotDate(text);
  return result;
}

bool DateTime::TryParse(std::string_view text, DateTime& result, DateTimeStyles styles) {
  Reader r{Trimmed(text)};
  Parsed parsed;
  return LenientParse(r, parsed) && Finish(parsed, styles, result);
}

DateTime DateTime::Parse(std::string_view text, DateTimeStyles styles) {
  DateTime result;
  if (!TryParse(text, result, styles)) ThrowNotDate(text);
  return result;
}

bool DateTime::TryParseHttpDate(std::string_view text, DateTime& result) {
  Reader r{Trimmed(text)};
  Parsed parsed;
  // HttpDate marks each result as universal, so with AdjustToUniversal the kind is Utc and the
  // local zone plays no part.
  return HttpDate(r, parsed) && r.AtEnd() &&
         Finish(parsed, DateTimeStyles::AdjustToUniversal, result);
}

}  // namespace System
