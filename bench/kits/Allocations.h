// Counts the global allocations of the kits' benchmark program (Allocations.cpp replaces the
// global operator new), so a benchmark can report how many a measured operation makes.
#pragma once

#include <atomic>

namespace KitsBench {
std::atomic<long long>& Allocations();
}
