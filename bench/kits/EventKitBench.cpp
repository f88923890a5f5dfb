// Event-bus emission with 1, 8 and 64 member handlers beside a loop over a
// std::vector<std::function> doing the same work; also reports allocations per emission
// (expected 0).
#include <benchmark/benchmark.h>

#include "Allocations.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "kits/event/EventKit.h"

namespace BenchEvents {
struct Scored {
  int points = 0;
};
}  // namespace BenchEvents

namespace {

using BenchEvents::Scored;

struct Counter {
  long long sum = 0;
  // Dereferences without a check, so the event must hold a value; both benchmarks pass Scored{1}.
  void OnEvent_Scored(std::optional<Scored> e) { sum += e->points; }
};

void BM_EventKitEmit(benchmark::State& state) {
  Brace::Event::EventImpl bus;
  // Sized in full before subscribing, because each handler keeps a pointer to its counter and a
  // reallocation would leave those pointers dangling.
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters)
    bus.On<Scored>(Brace::Event::EventHandler<Scored>(&c, &Counter::OnEvent_Scored));
  const std::optional<Scored> value = Scored{1};
  // Taken after the subscriptions, so only allocations made while emitting are counted.
  const long long before = KitsBench::Allocations().load();
  for (auto _ : state) {
    bus.Emit<Scored>(value);
    // Makes the compiler treat the sums as read here, so it cannot merge the additions of several
    // iterations.
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_emit"] =
      benchmark::Counter(static_cast<double>(KitsBench::Allocations().load() - before) /
                         static_cast<double>(state.iterations()));
  // An item is one handler call: 100 iterations with 64 handlers count as 6400.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainFunctionVector(benchmark::State& state) {
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  std::vector<std::function<void(std::optional<Scored>)>> handlers;
  // Captures the counter by reference, as the bus handlers do by pointer.
  for (auto& c : counters)
    handlers.emplace_back([&c](std::optional<Scored> e) { c.OnEvent_Scored(e); });
  const std::optional<Scored> value = Scored{1};
  for (auto _ : state) {
    for (const auto& h : handlers) h(value);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Each Arg becomes range(0), the number of handlers.
BENCHMARK(BM_EventKitEmit)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_PlainFunctionVector)->Arg(1)->Arg(8)->Arg(64);
