// AllocationCounter: counts the global allocations of this benchmark program, so a benchmark
// can report how many a measured operation makes.
#pragma once

#include <atomic>
#include <cstddef>

namespace FrameworkBench {

inline std::atomic<long long>& Allocations() {
  static std::atomic<long long> count{0};
  return count;
}

}  // namespace FrameworkBench
