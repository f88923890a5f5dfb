// Elapsed time, its short text, and the stored universal time stamps.
#include "game/data/TimeUtils.h"

#include <fmt/format.h>

#include "engine/storage/PlayerPrefs.h"

namespace Game {

using System::DateTime;
using System::DateTimeKind;
using System::DateTimeStyles;
using System::TimeSpan;

TimeSpan TimeUtils::TimeSinceUtc(DateTime last) {
  // Both operands must be universal time, or the local offset would count as elapsed time.
  const DateTime utc = last.Kind() == DateTimeKind::Utc ? last : last.ToUniversalTime();
  const TimeSpan since = DateTime::UtcNow() - utc;
  // With a stamp of 10:05 and a clock at 10:00 the difference is minus five minutes, returned as
  // zero.
  return since < TimeSpan::Zero() ? TimeSpan::Zero() : since;
}

// A day is 24 hours, not a calendar date: for 2 days, 47h59m is false and 48h is true. Zero or
// negative days always give true.
bool TimeUtils::IsOlderThanDays(DateTime last, int32_t days) {
  return TimeSinceUtc(last) >= TimeSpan::FromHours(static_cast<double>(days) * 24.0);
}

// Shows the two largest units and drops the rest: 53.5 hours gives "2d5h". A future time gives
// "0s".
std::string TimeUtils::FormatTimeSince(DateTime last) {
  const TimeSpan d = TimeSinceUtc(last);
  if (d.TotalDays() >= 1)
    return fmt::format("{}d{}h", static_cast<int64_t>(d.TotalDays()), d.Hours());
  if (d.TotalHours() >= 1)
    return fmt::format("{}h{}m", static_cast<int64_t>(d.TotalHours()), d.Minutes());
  if (d.TotalMinutes() >= 1)
    return fmt::format("{}m{}s", static_cast<int64_t>(d.TotalMinutes()), d.Seconds());
  return fmt::format("{}s", d.Seconds());
}

void TimeUtils::SaveUtcToPrefs(std::string_view key) {
  QuarnEngine::PlayerPrefs::SetString(key, DateTime::UtcNow().ToString("o"));
  QuarnEngine::PlayerPrefs::Save();
}

// Tries the exact form written by SaveUtcToPrefs, then a looser parse that takes text without an
// offset as universal.
std::optional<DateTime> TimeUtils::ReadUtc(std::string_view text) {
  DateTime result;
  if (!DateTime::TryParseExact(text, "o", result, DateTimeStyles::AdjustToUniversal) &&
      !DateTime::TryParse(text, result,
                          DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal))
    return std::nullopt;
  // Only marks the kind; the clock value is not shifted.
  return DateTime::SpecifyKind(result, DateTimeKind::Utc);
}

std::optional<DateTime> TimeUtils::LoadUtcFromPrefs(std::string_view key) {
  if (!QuarnEngine::PlayerPrefs::HasKey(key)) return std::nullopt;
  const std::string text = QuarnEngine::PlayerPrefs::GetString(key);
  if (text.empty()) return std::nullopt;
  return ReadUtc(text);
}

DateTime TimeUtils::ParseOrNowUtc(const std::optional<std::string>& isoOrNull) {
  if (!isoOrNull || isoOrNull->empty()) return DateTime::UtcNow();
  return ReadUtc(*isoOrNull).value_or(DateTime::UtcNow());
}

}  // namespace Game
