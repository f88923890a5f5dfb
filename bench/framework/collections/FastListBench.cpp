// FastList<int> add (into a fresh list, and into one cleared after each round), remove-at and
// iterate beside std::vector<int> doing the same work (removal by moving the last item into
// the hole on both sides).
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/collections/FastList.h"

namespace {

// Runs each list operation as a pair, once on FastList and once on std::vector, with the same loop
// and the same item count on both sides. The Fresh pair builds its list inside the timed loop,
// while the other pairs keep one list across rounds. Both halves of a pair must be changed
// together, or their items-per-second figures stop being comparable.
constexpr int kItems = 1024;
constexpr int kFreshItems = 1000;

// A new list per round: the growth steps and the release of the storage are part of the cost.
void BM_FastListAddFresh(benchmark::State& state) {
  for (auto _ : state) {
    TansyFrameWork::FastList<int> list;
    for (int i = 0; i < kFreshItems; ++i) list.Add(i);
    benchmark::DoNotOptimize(list.Items().data());
  }
  state.SetItemsProcessed(state.iterations() * kFreshItems);
}

void BM_VectorAddFresh(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int> list;
    for (int i = 0; i < kFreshItems; ++i) list.push_back(i);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * kFreshItems);
}

// The list outlives the rounds, so storage it keeps through Clear is reused and growth weighs
// mainly on the first round. Clear itself is timed.
void BM_FastListAdd(benchmark::State& state) {
  TansyFrameWork::FastList<int> list;
  for (auto _ : state) {
    for (int i = 0; i < kItems; ++i) list.Add(i);
    benchmark::DoNotOptimize(list.Items().data());
    list.Clear();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_VectorAdd(benchmark::State& state) {
  std::vector<int> list;
  for (auto _ : state) {
    for (int i = 0; i < kItems; ++i) list.push_back(i);
    benchmark::DoNotOptimize(list.data());
    list.clear();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_FastListRemoveAt(benchmark::State& state) {
  TansyFrameWork::FastList<int> list;
  for (auto _ : state) {
    // Refilling is left out of the measured time. Each round's removals empty the list, so the
    // refill always starts from zero items and ends at 1,024.
    state.PauseTiming();
    for (int i = 0; i < kItems; ++i) list.Add(i);
    state.ResumeTiming();
    // i counts down together with the list's length, so a remainder modulo i is always a valid
    // index.
    for (int i = kItems; i > 0; --i) list.RemoveAt((i * 7) % i);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_VectorRemoveAt(benchmark::State& state) {
  std::vector<int> list;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kItems; ++i) list.push_back(i);
    state.ResumeTiming();
    for (int i = kItems; i > 0; --i) {
      auto index = static_cast<size_t>((i * 7) % i);
      // With one item left this assigns the item to itself, which is harmless, and pop_back then
      // empties the vector.
      list[index] = list.back();
      list.pop_back();
    }
    benchmark::DoNotOptimize(list.size());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_FastListIterate(benchmark::State& state) {
  TansyFrameWork::FastList<int> list;
  for (int i = 0; i < kItems; ++i) list.Add(i);
  for (auto _ : state) {
    // The sum of 0 to 1,023 is 523,776 each round; handing it to DoNotOptimize keeps the compiler
    // from dropping the loop.
    long long sum = 0;
    for (int v : list) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_VectorIterate(benchmark::State& state) {
  std::vector<int> list;
  for (int i = 0; i < kItems; ++i) list.push_back(i);
  for (auto _ : state) {
    long long sum = 0;
    for (int v : list) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

}  // namespace

BENCHMARK(BM_FastListAddFresh);
BENCHMARK(BM_VectorAddFresh);
BENCHMARK(BM_FastListAdd);
BENCHMARK(BM_VectorAdd);
BENCHMARK(BM_FastListRemoveAt);
BENCHMARK(BM_VectorRemoveAt);
BENCHMARK(BM_FastListIterate);
BENCHMARK(BM_VectorIterate);
