// The shared effects: the win and respawn effect holders and the pooled collision effect,
// which goes back to its pool once it has played.
#include <algorithm>

#include "engine/addressables/Addressables.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/async/Async.h"
#include "game/flow/GameManager.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {

QuarnEngine::QuarnTask<Ref<QuarnEngine::GameObject>> MakeHolder(std::string address) {
  auto handle = QuarnEngine::Addressables::InstantiateAsync(address, nullptr, false, true);
  Ref<QuarnEngine::GameObject> holder = co_await handle;
  if (holder) holder->SetActive(false);
  co_return holder;
}

// How long a collision effect shows before it goes back to the pool: its longest system's
// duration plus particle lifetime (looping systems count once).
float PlayTime(const QuarnEngine::GameObject& effect) {
  float longest = 0.5f;
  for (auto& ps : effect.GetComponentsInChildren<QuarnEngine::ParticleSystem>(true)) {
    const auto& m = ps->main();
    const float speed = m.simulationSpeed > 0 ? m.simulationSpeed : 1.0f;
    longest = std::max(longest, (m.startDelay + m.duration + m.startLifetime) / speed);
  }
  return longest;
}

}  // namespace

GameManager::Task GameManager::CreateParticle() {
  {
    auto pending = MakeHolder("Effect/GameWin.prefab");
    particleWin = co_await pending;
  }
  {
    auto pending = MakeHolder("Effect/GameReset.prefab");
    particleReset = co_await pending;
  }
}

void GameManager::PlayParticle(const Ref<GameObject>& target, const Vector3& pos) {
  if (!target) return;
  target->SetActive(true);
  auto t = target->transform();
  if (t->childCount() == 0) return;
  auto child = t->GetChild(0);
  child->gameObject()->SetActive(true);
  auto ps = child->GetComponent<QuarnEngine::ParticleSystem>();
  if (ps) ps->SetPlaybackSpeed(0.5f);
  child->SetPosition(pos);
  if (ps) ps->Play();
}

void GameManager::PlayParticle(const Vector3& pos) {
  PlayParticle(particleWin, pos);
}

void GameManager::PlayBallCollisionPartical(const Vector3& pos, const Vector3& scale) {
  if (!ballCollisionParticle) return;
  Ref<GameObject> effect;
  for (auto& pooled : collisionPool_)
    if (pooled && !pooled->activeSelf()) {
      effect = pooled;
      break;
    }
  if (!effect) {
    effect = QuarnEngine::Object::Instantiate(ballCollisionParticle);
    if (!effect) return;
    collisionPool_.push_back(effect);
  }
  effect->SetActive(true);
  effect->transform()->SetLocalScale(scale);
  effect->transform()->SetPosition(pos);
  for (auto& ps : effect->GetComponentsInChildren<QuarnEngine::ParticleSystem>(true))
    ps->Play(false);
  const uint64_t use = ++collisionUses_[effect.Get()];
  auto giveBack = [](Ref<GameManager> self, Ref<GameObject> fx, uint64_t useId,
                     float seconds) -> Task {
    {
      auto pending = QuarnEngine::Async::Delay(static_cast<double>(seconds));
      co_await pending;
    }
    // Only this use's return: a later reuse of the same effect keeps it.
    if (self && fx && self->collisionUses_[fx.Get()] == useId) fx->SetActive(false);
  };
  Run(giveBack(QuarnEngine::RefOf(this), effect, use, PlayTime(*effect)));
}

}  // namespace Game
