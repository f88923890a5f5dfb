// 1,000 running tweens advanced once per frame: generic float tweens, Transform moves and a
// sequence mix, beside a plain C++ loop doing the same eased interpolation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace QuarnEngine;

// Advances 1,000 animations by one 60 Hz frame per iteration, first as float tweens, then as a
// hand-written loop, then as object moves and sequences. The tweens use manual update, so they are
// driven by the ManualUpdate calls in the loops. Tweens::Clear() ends each tween run before the
// values or objects they refer to go away.
constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// Endless yoyo loops so the tweens never finish during the measurement.
void BM_TweenFloats(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    // The getter and setter keep this raw pointer, so values must not be resized while the tweens
    // live.
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f,
               1.0f + 0.001f * static_cast<float>(i))
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(UpdateType::Manual);
  }
  for (auto _ : state) {
    Tweens::ManualUpdate(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  Tweens::Clear();
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenFloats);

void BM_PlainEasedLerp(benchmark::State& state) {
  struct Plain {
    float value = 0.0f;
    float start = 0.0f;
    float end = 10.0f;
    float duration = 1.0f;
    double position = 0.0;
  };
  std::vector<Plain> plain(kTweens);
  for (int i = 0; i < kTweens; ++i)
    plain[static_cast<size_t>(i)].duration = 1.0f + 0.001f * static_cast<float>(i);
  for (auto _ : state) {
    for (auto& p : plain) {
      p.position += kFrame;
      // Whole loops finished so far. With duration 1 and position 1.25, loop is 1 and u is 0.25;
      // the odd loop runs backwards, so u becomes 0.75.
      double loop = std::floor(p.position / p.duration);
      float u = static_cast<float>((p.position - loop * p.duration) / p.duration);
      if (static_cast<long long>(loop) & 1) u = 1.0f - u;
      p.value = p.start + (p.end - p.start) * EvaluateEase(Ease::OutQuad, u);
    }
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PlainEasedLerp);

void BM_TransformTweensAndSequences(benchmark::State& state) {
  Engine::Initialize();
  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < kTweens; ++i) {
    auto go = GameObject::Create("Tweened");
    objects.push_back(go);
    auto t = go->transform();
    // One object in four, 250 in all, gets a sequence with a move and a scale joined; the other
    // 750 get a single move. Items are counted per object, so a sequence counts once.
    if (i % 4 == 0) {
      Sequence::Create()
          .Append(Tweens::LocalMoveY(t, 1.0f, 0.5f))
          .Join(Tweens::Scale(t, 1.5f, 0.5f))
          .AppendCallback([] {})
          .SetLoops(-1, LoopType::Yoyo)
          .SetUpdate(UpdateType::Manual);
    } else {
      Tweens::Move(t, Vector3(5.0f, 0.0f, 1.0f), 2.0f)
          .SetLoops(-1, LoopType::Yoyo)
          .SetUpdate(UpdateType::Manual);
    }
  }
  for (auto _ : state) Tweens::ManualUpdate(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * kTweens);
  // Tweens are dropped while their transforms still exist, then the handles, then the engine.
  Tweens::Clear();
  objects.clear();
  Engine::Shutdown();
}
BENCHMARK(BM_TransformTweensAndSequences);

}  // namespace
