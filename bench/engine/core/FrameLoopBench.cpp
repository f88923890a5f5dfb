// Frame loop cost per component: one engine frame over 10,000 MonoBehaviours (one Update
// override each) beside a plain loop of the same number of virtual calls; and a frame where only
// 100 of 10,000 behaviours have a LateUpdate: each phase walks its own behaviours only, so the
// late pass costs 100 calls, not 10,000 slots.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using namespace QuarnEngine;

// Compares the cost of engine frames with bare virtual calls, once with an Update on each object
// and once with a few LateUpdate overrides among many behaviours that have none. Objects are
// created and one frame is stepped before timing, so first-frame work stays out of the result. The
// counters divide the time by the number of behaviours that do work, which lets an engine row be
// read beside the plain loop of the same size.
constexpr int kComponents = 10000;

class Spinner : public MonoBehaviour {
 public:
  int ticks = 0;
  // DoNotOptimize keeps the increment alive, so the call has a small but real body; PlainSpinner
  // does the same work.
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};

struct PlainBase {
  // Must be virtual, since the loops delete PlainSpinner objects through unique_ptr<PlainBase>.
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
  int ticks = 0;
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};

void PerComponent(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kComponents);
  // kIsRate with kInvert yields time divided by the count, in seconds: 1,000 frames in 0.05 s are
  // 0.05 / 10,000,000 = 5e-9, which the console prints as 5n.
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineFrame10kMonoBehaviours(benchmark::State& state) {
  EngineOptions options;
  options.initialSceneName = "Bench";
  Engine::Initialize(options);
  for (int i = 0; i < kComponents; ++i) GameObject::Create("S")->AddComponent<Spinner>();
  Engine::Step(1.0f / 60.0f);  // Start for everyone
  for (auto _ : state) Engine::Step(1.0f / 60.0f);
  PerComponent(state);
  Engine::Shutdown();
}
BENCHMARK(BM_EngineFrame10kMonoBehaviours)->Unit(benchmark::kMicrosecond);

class LateSpinner : public MonoBehaviour {
 public:
  int ticks = 0;
  void LateUpdate() override { benchmark::DoNotOptimize(++ticks); }
};
class Quiet : public MonoBehaviour {
 public:
  void Start() override {}
};

constexpr int kLate = 100;

void BM_EngineFrame100LateAmong10kQuiet(benchmark::State& state) {
  EngineOptions options;
  options.initialSceneName = "Bench";
  Engine::Initialize(options);
  for (int i = 0; i < kComponents; ++i) {
    auto go = GameObject::Create("Q");
    go->AddComponent<Quiet>();
    // 10,000 / 100 = 100, so indexes 0, 100, up to 9,900 get a LateSpinner besides their Quiet:
    // 100 in all.
    if (i % (kComponents / kLate) == 0) go->AddComponent<LateSpinner>();
  }
  Engine::Step(1.0f / 60.0f);
  for (auto _ : state) Engine::Step(1.0f / 60.0f);
  // The whole frame is divided by the late behaviours alone, so any cost of passing over the quiet
  // ones would show up here.
  state.counters["ns_per_late_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLate,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine::Shutdown();
}
BENCHMARK(BM_EngineFrame100LateAmong10kQuiet)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop100(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> items;
  for (int i = 0; i < kLate; ++i) items.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (auto& item : items) item->Update();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_late_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLate,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop100)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop10k(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> items;
  for (int i = 0; i < kComponents; ++i) items.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (auto& item : items) item->Update();
    benchmark::ClobberMemory();
  }
  PerComponent(state);
}
BENCHMARK(BM_PlainVirtualLoop10k)->Unit(benchmark::kMicrosecond);

}  // namespace
