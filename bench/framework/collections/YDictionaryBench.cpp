// YDictionary<int, int> insert and lookup beside std::unordered_map<int, int>.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "framework/collections/YDictionary.h"

namespace {

// Compares the two maps on the same 1,024 keys, the multiples of 7 from 0 to 7,161. The insert
// pair builds and destroys a map in each round, with no space reserved, so growth and release are
// timed too; the lookup pair fills one map beforehand and times only the reads.
constexpr int kKeys = 1024;

void BM_YDictionaryInsert(benchmark::State& state) {
  for (auto _ : state) {
    TansyFrameWork::YDictionary<int, int> d;
    // The keys are all different, so an insert never meets a key that is already present.
    for (int i = 0; i < kKeys; ++i) d.Add(i * 7, i);
    benchmark::DoNotOptimize(d.Count());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_UnorderedMapInsert(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<int, int> d;
    for (int i = 0; i < kKeys; ++i) d.emplace(i * 7, i);
    benchmark::DoNotOptimize(d.size());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_YDictionaryLookup(benchmark::State& state) {
  TansyFrameWork::YDictionary<int, int> d;
  for (int i = 0; i < kKeys; ++i) d.Add(i * 7, i);
  for (auto _ : state) {
    long long sum = 0;
    for (int i = 0; i < kKeys; ++i) sum += d[i * 7];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_UnorderedMapLookup(benchmark::State& state) {
  std::unordered_map<int, int> d;
  for (int i = 0; i < kKeys; ++i) d.emplace(i * 7, i);
  for (auto _ : state) {
    long long sum = 0;
    // Each key was inserted above, so at() never throws here; unlike operator[], it cannot add an
    // entry to the map.
    for (int i = 0; i < kKeys; ++i) sum += d.at(i * 7);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

}  // namespace

BENCHMARK(BM_YDictionaryInsert);
BENCHMARK(BM_UnorderedMapInsert);
BENCHMARK(BM_YDictionaryLookup);
BENCHMARK(BM_UnorderedMapLookup);
