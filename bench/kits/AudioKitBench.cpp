// One audio-kit play and stop of a pooled sound player, with the allocations it makes per
// cycle, beside a bare engine audio source started and stopped directly.
#include <benchmark/benchmark.h>

#include "Allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "kits/audio/AudioKit.h"

namespace {

using namespace TansyFrameWork::Audio;

// Holds a single clip, made on the first load. Later loads return that clip whatever name they ask
// for, until UnLoad drops it, so repeated plays do not create clips here.
class OneClipLoader : public IAudioLoader {
 public:
  ClipRef Clip() const override { return clip_; }
  ClipRef LoadClip(std::string_view name) override {
    if (!clip_) clip_ = QuarnEngine::AudioClip::Create(std::string(name), 1000, 1, 1000);
    return clip_;
  }
  // The callback runs before this returns, so no frame has to pass for the clip to arrive.
  void LoadClipAsync(std::string_view name, System::Action<ClipRef> done) override {
    if (done) done(LoadClip(name));
  }
  void UnLoad() override { clip_ = nullptr; }

 private:
  ClipRef clip_;
};

class Factory : public IAudioLoaderPools {
 public:
  std::shared_ptr<IAudioLoader> CreateAudioLoader() override {
    return std::make_shared<OneClipLoader>();
  }
};

void BM_AudioKitPlayStop(benchmark::State& state) {
  QuarnEngine::Engine::Initialize();
  AudioKit::Init(std::make_shared<Factory>());
  auto group = AudioKit::Sound("Bench");
  group->Play("click")->Stop();  // warm: manager, pools, loader, source
  // Read after the warm-up, so first-use allocations are left out and the counter shows the steady
  // cost. For example, 2000 new allocations over 1000 cycles would report 2.
  const long long before = KitsBench::Allocations().load();
  for (auto _ : state) {
    auto player = group->Play("click");
    player->Stop();
  }
  // The count is read before Release and Shutdown, which keeps the tear-down out of the figure.
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(static_cast<double>(KitsBench::Allocations().load() - before) /
                         static_cast<double>(state.iterations()));
  AudioKit::Release();
  QuarnEngine::Engine::Shutdown();
}

void BM_PlainSourcePlayStop(benchmark::State& state) {
  QuarnEngine::Engine::Initialize();
  auto go = QuarnEngine::GameObject::Create("Plain");
  auto source = go->AddComponent<QuarnEngine::AudioSource>();
  // The clip is made and set once, outside the loop, so only Play and Stop are timed.
  source->SetClip(QuarnEngine::AudioClip::Create("click", 1000, 1, 1000));
  for (auto _ : state) {
    source->Play();
    source->Stop();
  }
  QuarnEngine::Engine::Shutdown();
}

}  // namespace

BENCHMARK(BM_AudioKitPlayStop);
BENCHMARK(BM_PlainSourcePlayStop);
