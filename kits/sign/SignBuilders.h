// Sign-in date builders: map a day's index in a schedule to a calendar date and its day.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/system/DateTime.h"
#include "kits/sign/SignData.h"

namespace TansyFrameWork::Sign {

class ISignBuilder {
 public:
  virtual ~ISignBuilder() = default;
  // The date (local now plus some days, keeping the time of day) and the day for `index`.
  // An index outside the list throws ArgumentOutOfRangeException.
  virtual std::pair<System::DateTime, SignData> Build(int32_t maxDays,
                                                      const std::vector<SignData>& signDatas,
                                                      int32_t index) = 0;
};

// Day `index` is now + index days.
class SequenceSignBuilder : public ISignBuilder {
 public:
  std::pair<System::DateTime, SignData> Build(int32_t maxDays,
                                              const std::vector<SignData>& signDatas,
                                              int32_t index) override;
};

// Counts down to today: index 0 is now + (maxDays - 1) days, index maxDays - 1 is today.
class IntervalSequenceSignBuilder : public ISignBuilder {
 public:
  std::pair<System::DateTime, SignData> Build(int32_t maxDays,
                                              const std::vector<SignData>& signDatas,
                                              int32_t index) override;
};

// Day `index` of a random order made at the first Build and kept for every later one (also when
// a later call passes another list).
class RandomSignBuilder : public ISignBuilder {
 public:
  std::pair<System::DateTime, SignData> Build(int32_t maxDays,
                                              const std::vector<SignData>& signDatas,
                                              int32_t index) override;

 private:
  std::optional<std::vector<SignData>> signDatas_;
};

}  // namespace TansyFrameWork::Sign
