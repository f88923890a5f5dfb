// Cost of a delegate call by binding kind beside std::function, and of the registry's hot paths
// (TypeOf on a described type, GetType by name).
#include <benchmark/benchmark.h>

#include <functional>

#include "engine/system/Delegate.h"
#include "engine/system/Type.h"

namespace {

// Times a System::Action<int> bound to a member function, a free function and a capturing lambda,
// with a std::function doing the same addition for comparison. Further benchmarks time delegate
// equality and two type lookups on a locally described class. The call benchmarks build their
// target once outside the loop, so only the call is timed, and the sums go to DoNotOptimize so the
// additions count as used.
struct Receiver {
  int total = 0;
  void Add(int v) { total += v; }
};
int freeTotal = 0;
void FreeAdd(int v) {
  freeTotal += v;
}

class Registered {
  SYSTEM_TYPE(Registered, "Bench.Registered")
};

}  // namespace

static void DelegateMemberCall(benchmark::State& state) {
  Receiver r;
  System::Action<int> action(&r, &Receiver::Add);
  for (auto _ : state) action(1);
  benchmark::DoNotOptimize(r.total);
}
BENCHMARK(DelegateMemberCall);

static void DelegateFreeCall(benchmark::State& state) {
  System::Action<int> action(&FreeAdd);
  for (auto _ : state) action(1);
  benchmark::DoNotOptimize(freeTotal);
}
BENCHMARK(DelegateFreeCall);

static void DelegateLambdaCall(benchmark::State& state) {
  int total = 0;
  // Captures by reference, so total must outlive the action; both are locals of this function.
  System::Action<int> action([&total](int v) { total += v; });
  for (auto _ : state) action(1);
  benchmark::DoNotOptimize(total);
}
BENCHMARK(DelegateLambdaCall);

static void StdFunctionCall(benchmark::State& state) {
  Receiver r;
  std::function<void(int)> function = [&r](int v) { r.Add(v); };
  for (auto _ : state) function(1);
  benchmark::DoNotOptimize(r.total);
}
BENCHMARK(StdFunctionCall);

static void DelegateEquality(benchmark::State& state) {
  Receiver r;
  // Two separately built delegates share receiver and method, so the comparison is of equal
  // bindings, not of one object with itself.
  System::Action<int> a(&r, &Receiver::Add), b(&r, &Receiver::Add);
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(DelegateEquality);

static void TypeOfDescribed(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(&System::TypeOf<Registered>());
}
BENCHMARK(TypeOfDescribed);

static void GetTypeByName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(System::Type::GetType("Bench.Registered"));
}
BENCHMARK(GetTypeByName);
