// Engine event and serializable event sends with 1, 8 and 64 handlers beside a loop over a
// std::vector<std::function> doing the same work.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/EngineEvent.h"
#include "engine/core/QuarnEvent.h"

namespace {

// Shows what the two event types cost per handler call against a bare loop of std::function. Each
// handler adds its argument to a counter of its own, and the argument of the benchmark sets how
// many handlers are registered.
struct Counter {
  long long sum = 0;
  void On(int v) { sum += v; }
};

void BM_EngineEventInvoke(benchmark::State& state) {
  QuarnEngine::EngineEvent<int> e;
  // Sized once and not grown afterwards, because the handlers keep pointers to its elements and a
  // reallocation would leave them dangling.
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters) e.Add({&c, &Counter::On});
  for (auto _ : state) {
    e.Invoke(1);
    // Makes the compiler treat the sums as observed, so the additions cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QuarnEventInvoke(benchmark::State& state) {
  QuarnEngine::QuarnEvent<int> e;
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters) e.AddListener({&c, &Counter::On});
  for (auto _ : state) {
    e.Invoke(1);
    benchmark::ClobberMemory();
  }
  // One item is one handler call: 10 sends to 64 handlers count as 640.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdFunctionLoop(benchmark::State& state) {
  std::vector<std::function<void(int)>> handlers;
  std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
  for (auto& c : counters) handlers.emplace_back([&c](int v) { c.On(v); });
  for (auto _ : state) {
    for (const auto& h : handlers) h(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_EngineEventInvoke)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_QuarnEventInvoke)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(8)->Arg(64);
