// An instance pool's take-and-return with 10, 100 and 1,000 idle objects beside a std::vector
// used as a free list (the plain equivalent, with no duplicate check): the cost stays flat as
// the idle queue grows (constant-time duplicate check) and nothing is allocated.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "framework/core/SimpleObjectPools.h"

namespace {

using Item = std::shared_ptr<int>;

void BM_PoolGetRelease(benchmark::State& state) {
  const auto idle = static_cast<int32_t>(state.range(0));
  TansyFrameWork::Pools::SimpleObjectPools<Item> pool([] { return std::make_shared<int>(0); },
                                                      nullptr, idle, idle + 1);
  const long long before = FrameworkBench::Allocations().load();
  for (auto _ : state) {
    Item item = pool.Get();
    benchmark::DoNotOptimize(item.get());
    pool.Release(std::move(item));
  }
  state.counters["allocs_per_op"] =
      benchmark::Counter(static_cast<double>(FrameworkBench::Allocations().load() - before) /
                         static_cast<double>(state.iterations()));
}

void BM_VectorFreeList(benchmark::State& state) {
  std::vector<Item> free;
  for (int64_t i = 0; i < state.range(0); ++i) free.push_back(std::make_shared<int>(0));
  for (auto _ : state) {
    Item item = std::move(free.back());
    free.pop_back();
    benchmark::DoNotOptimize(item.get());
    free.push_back(std::move(item));
  }
}

}  // namespace

BENCHMARK(BM_PoolGetRelease)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_VectorFreeList)->Arg(10)->Arg(100)->Arg(1000);
