/*
 * Records where a ball is to be put back after passing this checkpoint, half a metre above the
 * checkpoint's own position. Awake looks up the effect once, and OnTriggerEnter then splits by
 * tag. The player's point goes to the GameManager a single time, guarded by isTrigger, while a
 * computer ball's point is written to its own entry on each pass.
 */
#include "game/modes/RacesSpawn.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MaterialPropertyBlock.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/math/ColorUtility.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "kits/audio/AudioKit.h"

namespace Game {

using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {

// The first descendant of `root` named `name` (depth first), active ones only unless asked.
Ref<Transform> FindDescendant(const Ref<Transform>& root, std::string_view name,
                              bool includeInactive) {
  for (const auto& t : root->gameObject()->GetComponentsInChildren<Transform>(includeInactive))
    if (t != root && t->gameObject()->name() == name) return t;
  return nullptr;
}

}  // namespace

void RacesSpawn::Awake() {
  if (auto fx = FindDescendant(transform(), "FX_Respawn", false))
    authoring_ = fx->GetComponent<QuarnEngine::ParticleSystem>();
}

void RacesSpawn::OnTriggerEnter(const Ref<QuarnEngine::Collider>& other) {
  if (!other) return;
  auto game = GameManager::Instance();
  if (!game) return;
  const Vector3 born = transform()->position() + Vector3(0, 0.5f, 0);
  if (other->CompareTag("Player")) {
    if (isTrigger) return;
    if (auto group = TansyFrameWork::Audio::AudioKit::Sound(SoundManager::GroupProp))
      group->PlayAsync("Pick_Respawn", TansyFrameWork::Audio::PlayerCallback([](auto player) {
                         if (player) player->SetVolume(0.4f);
                       }));
    isTrigger = true;
    game->BallRebornPosition = born;
    // The respawn point is stored by now, so a checkpoint without the effect still works and
    // merely stays unlit.
    if (!authoring_) return;
    // The ray may still be inactive, and a search of active objects alone would miss it.
    if (auto ray = FindDescendant(authoring_->transform(), "RayOn", true))
      ray->gameObject()->SetActive(true);
    QuarnEngine::Color green;
    if (!QuarnEngine::ColorUtility::TryParseHtmlString("#00FF5D", green)) return;
    if (auto pad = FindDescendant(transform(), "spawnPoint.001", false))
      if (auto renderer = pad->GetComponent<QuarnEngine::MeshRenderer>()) {
        // A property block colours this renderer alone; changing the shared material would
        // recolour other pads that use it.
        QuarnEngine::MaterialPropertyBlock block;
        block.SetColor("_Color", green);
        renderer->SetPropertyBlock(block);
      }
    return;
  }
  if (other->CompareTag("AI"))
    if (auto info = game->GetAIInfo(other->attachedRigidbody())) info->born = born;
}

}  // namespace Game
