// Tearing the engine down over N root objects (each with one behaviour): the shutdown must cost
// the same per object at every N, beside the plain cost of freeing N heap objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using namespace QuarnEngine;

// Measures how teardown time grows with the number of root objects, for the engine and for plain
// heap nodes. Each iteration builds its objects with the timer stopped and times only their
// removal, and the complexity fit then shows whether the growth is linear.
class Idle : public MonoBehaviour {};

void BM_EngineShutdown(benchmark::State& state) {
  const int roots = static_cast<int>(state.range(0));
  EngineOptions options;
  options.initialSceneName = "Bench";
  for (auto _ : state) {
    state.PauseTiming();
    // Shutdown ends the engine, so each iteration has to start it again and refill the scene.
    Engine::Initialize(options);
    for (int i = 0; i < roots; ++i) GameObject::Create("R")->AddComponent<Idle>();
    Engine::Step(1.0f / 60.0f);
    state.ResumeTiming();
    Engine::Shutdown();
  }
  state.SetComplexityN(roots);
  state.counters["ns_per_root"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * roots,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Range keeps both ends and adds the powers of 4 between them, so N is 1000, 1024, 4096 and 16000.
BENCHMARK(BM_EngineShutdown)
    ->RangeMultiplier(4)
    ->Range(1000, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

struct PlainNode {
  virtual ~PlainNode() = default;
  std::vector<std::unique_ptr<PlainNode>> parts;
};

void BM_PlainFreeNodes(benchmark::State& state) {
  const int roots = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<PlainNode>> nodes;
    // Each root is a node owning two more, so N = 1000 frees 3,000 nodes, while ns_per_root still
    // divides by 1,000.
    for (int i = 0; i < roots; ++i) {
      nodes.push_back(std::make_unique<PlainNode>());
      nodes.back()->parts.push_back(std::make_unique<PlainNode>());
      nodes.back()->parts.push_back(std::make_unique<PlainNode>());
    }
    state.ResumeTiming();
    nodes.clear();
  }
  state.SetComplexityN(roots);
  state.counters["ns_per_root"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * roots,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainFreeNodes)->RangeMultiplier(4)->Range(1000, 16000)->Complexity();

}  // namespace
