// The calendar clock (DateTime::Now and UtcNow) standing at midday for a fixture's lifetime (a
// fixture member): the screens count calendar days (the sign-in, the wheel, the second day's ad),
// so a test the wall clock carried past midnight would read two days. The system clock comes
// back with the object.
#pragma once

#include "engine/system/DateTime.h"

namespace Game::Testing {

class MiddayClock {
 public:
  MiddayClock() {
    System::DateTime::SetClockForTesting([] {
      return System::DateTime(2025, 12, 8, 12, 0, 0, System::DateTimeKind::Local)
          .ToUniversalTime()
          .Ticks();
    });
  }
  ~MiddayClock() { System::DateTime::SetClockForTesting(nullptr); }
  MiddayClock(const MiddayClock&) = delete;
  MiddayClock& operator=(const MiddayClock&) = delete;
};

}  // namespace Game::Testing
