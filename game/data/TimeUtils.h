// TimeUtils: universal-time helpers for elapsed-time checks and for keeping a time stamp in the
// settings store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/system/DateTime.h"

namespace Game {

// A time of unspecified kind is taken as local time. Nothing here throws on bad input. Main
// thread (the settings store is used from the main thread only).
class TimeUtils {
 public:
  // Time from `last` until now; a time in the future gives zero.
  static System::TimeSpan TimeSinceUtc(System::DateTime last);
  // At least `days` whole days have passed since `last`.
  static bool IsOlderThanDays(System::DateTime last, int32_t days);
  // "2d5h", "3h5m", "1m30s" or "59s".
  static std::string FormatTimeSince(System::DateTime last);
  // Stores the current universal time under `key` in the round-trip form and flushes the store.
  static void SaveUtcToPrefs(std::string_view key);
  // The universal time stored under `key`; none for a missing key, an empty or unreadable text.
  static std::optional<System::DateTime> LoadUtcFromPrefs(std::string_view key);
  // The time read from the text, or the current universal time for none, empty or unreadable.
  static System::DateTime ParseOrNowUtc(const std::optional<std::string>& isoOrNull);

 private:
  static std::optional<System::DateTime> ReadUtc(std::string_view text);
};

}  // namespace Game
