// Easy-event and frame-hub list sends with 1, 8 and 64 handlers beside a loop over a
// std::vector<std::function> doing the same work; also reports the allocations per send (expected
// 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "framework/events/AtomicHandlerList.h"
#include "framework/events/EasyEvent.h"

// The replacements pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // This replaces the global operator for the whole program, so allocations inside the event
  // classes are counted as well. Relaxed order is enough because only the total matters and no
  // other data is published through it.
  FrameworkBench::Allocations().fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, while operator new must return a usable pointer even for size 0, so
  // one byte is requested instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
// The sized form has to be replaced too, so that memory from malloc goes back through free
// whichever form the compiler calls.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// One receiver per handler; its sum gives each call a visible effect.
struct Counter {
  long long sum = 0;
  void On(int v) { sum += v; }
};

void BM_EasyEventSend(benchmark::State& state) {
  TansyFrameWork::EasyEvent<int> e;
  // Sized once and never grown, because the handlers keep the addresses of its elements and a
  // reallocation would leave them dangling.
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters) e.RegisterEvent({&c, &Counter::On});
  int value = 1;
  // Read after registration, so only allocations made by the sends are counted.
  long long before = FrameworkBench::Allocations().load();
  for (auto _ : state) {
    e.SendEvent(value);
    // Makes the compiler treat the sums as observed after each send, so it cannot merge sends or
    // drop their writes.
    benchmark::ClobberMemory();
  }
  // The difference is taken before the result is stored, since adding an entry to state.counters
  // may itself allocate.
  long long allocations = FrameworkBench::Allocations().load() - before;
  state.counters["allocs_per_send"] = benchmark::Counter(static_cast<double>(allocations) /
                                                         static_cast<double>(state.iterations()));
  // An item is one handler call: a send to 64 handlers counts as 64, so the three sizes show the
  // cost per handler.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EasyEventSendLambdas(benchmark::State& state) {
  TansyFrameWork::EasyEvent<int> e;
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  // The capture refers to the vector's element, not to the loop variable, so it stays valid after
  // the loop ends.
  for (auto& c : counters) e.RegisterEvent([&c](int v) { c.On(v); });
  int value = 1;
  for (auto _ : state) {
    e.SendEvent(value);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The frame hub's list, which any thread may change while the main thread sends.
void BM_FrameHubListSend(benchmark::State& state) {
  TansyFrameWork::AtomicHandlerList<System::Action<int>> list;
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters) list.Add({&c, &Counter::On});
  int value = 1;
  long long before = FrameworkBench::Allocations().load();
  for (auto _ : state) {
    list.Invoke(value);
    benchmark::ClobberMemory();
  }
  long long allocations = FrameworkBench::Allocations().load() - before;
  state.counters["allocs_per_send"] = benchmark::Counter(static_cast<double>(allocations) /
                                                         static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdFunctionLoop(benchmark::State& state) {
  std::vector<std::function<void(int)>> handlers;
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters) handlers.emplace_back([&c](int v) { c.On(v); });
  int value = 1;
  for (auto _ : state) {
    // The baseline calls the handlers straight from the vector, without any registration or
    // dispatch layer.
    for (const auto& h : handlers) h(value);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_EasyEventSend)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_EasyEventSendLambdas)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_FrameHubListSend)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(8)->Arg(64);
