// Benchmarks of the timed-action kit and the task layer, each beside the plain C++ equivalent:
// 10,000 delay nodes started and finished in one frame beside a vector of timers, and awaiting
// 10,000 completed YieldTasks beside a direct call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/tasks/YieldTask.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// Counts this program's allocations, so the steady-state benchmark can report them. The
// replacements pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace TansyFrameWork;

constexpr int kNodes = 10000;

// One iteration: 10,000 delays that are due at their first pass are started on one object's
// trigger and run (and finished, back to their pool) in one engine frame. The pool keeps 200
// nodes, so most starts beyond that make a node.
void BM_ActionKitDelays(benchmark::State& state) {
  QuarnEngine::Engine::Initialize();
  auto go = QuarnEngine::GameObject::Create("Owner");
  auto owner = go->transform();
  int done = 0;
  System::Action<> onDone([&done] { ++done; });
  for (auto _ : state) {
    for (int i = 0; i < kNodes; ++i)
      BindGameObjectExtension::Start(ActionKit::Delay(-1.0f, onDone), owner);
    QuarnEngine::Engine::Step(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * kNodes);
  QuarnEngine::Engine::Shutdown();
}

// Within the pools' limit (100 nodes a frame, pools keep 200): the kit, the trigger and the
// pools' idle queues allocate nothing once they have grown; the counter reports allocations a
// frame (goal: 0).
void BM_ActionKitDelaysSteadyState(benchmark::State& state) {
  QuarnEngine::Engine::Initialize();
  auto go = QuarnEngine::GameObject::Create("Owner");
  auto owner = go->transform();
  int done = 0;
  System::Action<> onDone([&done] { ++done; });
  auto frame = [&] {
    for (int i = 0; i < 100; ++i)
      BindGameObjectExtension::Start(ActionKit::Delay(-1.0f, onDone), owner);
    QuarnEngine::Engine::Step(1.0f / 60.0f);
  };
  for (int i = 0; i < 10; ++i) frame();  // warm up
  const long long before = g_allocations.load();
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * 100);
  QuarnEngine::Engine::Shutdown();
}

// The same work in plain C++: a vector of timers filled, ticked once and emptied per frame.
void BM_VectorOfTimers(benchmark::State& state) {
  struct TimerEntry {
    float remaining;
    void (*callBack)(int&);
  };
  std::vector<TimerEntry> timers;
  std::vector<TimerEntry> next;
  int done = 0;
  for (auto _ : state) {
    for (int i = 0; i < kNodes; ++i) timers.push_back(TimerEntry{-1.0f, [](int& d) { ++d; }});
    next.clear();
    for (auto& t : timers) {
      t.remaining -= 1.0f / 60.0f;
      if (t.remaining < 0)
        t.callBack(done);
      else
        next.push_back(t);
    }
    timers.swap(next);
    benchmark::DoNotOptimize(timers.data());
  }
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * kNodes);
}

YieldTask<int> SumCompleted(const std::vector<YieldTask<int>>& tasks) {
  int sum = 0;
  for (const auto& t : tasks) sum += co_await t;
  co_return sum;
}

// One iteration: a coroutine awaits 10,000 tasks that are already complete (no suspension).
void BM_AwaitCompletedYieldTasks(benchmark::State& state) {
  std::vector<YieldTask<int>> tasks(kNodes);
  for (int i = 0; i < kNodes; ++i) tasks[i].SetResult(i & 7);
  for (auto _ : state) {
    auto total = SumCompleted(tasks);
    benchmark::DoNotOptimize(total.GetResult());
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}

__attribute__((noinline)) int Value(int i) {
  return i & 7;
}

void BM_DirectCalls(benchmark::State& state) {
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < kNodes; ++i) sum += Value(i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}

}  // namespace

BENCHMARK(BM_ActionKitDelays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionKitDelaysSteadyState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorOfTimers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AwaitCompletedYieldTasks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMicrosecond);
