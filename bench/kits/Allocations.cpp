// The counting global operator new of the kits' benchmark program.
#include "Allocations.h"

#include <cstdlib>
#include <new>

namespace KitsBench {
std::atomic<long long>& Allocations() {
  static std::atomic<long long> count{0};
  return count;
}
}  // namespace KitsBench

// The replacements pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  KitsBench::Allocations().fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
