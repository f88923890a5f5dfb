// Helpers shared by the level, race and safe-box screens.
#include "game/screens/PlayKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/LayerMask.h"
#include "engine/graphics/Camera.h"
#include "engine/system/Exceptions.h"
#include "engine/ui/Graphic.h"
#include "framework/core/DynamicValue.h"
#include "game/flow/GameManager.h"
#include "game/screens/CoinTweenView.h"
#include "game/screens/TipsView.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"

namespace Game::PlayKit {

void ShowTip(const std::string& message) {
  auto manager = UIManager::Instance();
  // An unregistered screen means the message is dropped, not kept for later.
  if (!manager || !manager->IsRegistered("TipsView")) return;
  if (auto tips = manager->Open<TipsView>()) tips->PlayTextTip(message);
}

bool StartCoinBurst(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end,
                    std::function<void()> onCompleted) {
  auto manager = UIManager::Instance();
  if (!manager || !manager->IsRegistered("CoinTweenView")) return false;
  auto burst = manager->Open<CoinTweenView>();
  if (!burst) return false;
  burst->CoinTweenStart(
      start, end,
      [onCompleted] {
        // An empty onCompleted is allowed; calling an empty std::function would throw
        // std::bad_function_call.
        if (onCompleted) onCompleted();
      },
      nullptr, false);
  return true;
}

void PlaySound(std::string_view group, std::string_view clip, float volume) {
  // Before the audio kit is set up (a screen shown without the game scene) there is no sound.
  if (!TansyFrameWork::Audio::AudioKit::IsInit()) return;
  // The clip may still have to load: the volume is set once the play starts.
  TansyFrameWork::Audio::AudioKit::Sound(group)->PlayAsync(
      clip, [volume](TansyFrameWork::Audio::PlayerPtr player) {
        // Zero passes this test and is set as a real volume, so silence can be asked for; a null
        // player is skipped.
        if (player && volume >= 0.0f) player->SetVolume(volume);
      });
}

void StopSound(std::string_view group) {
  if (TansyFrameWork::Audio::AudioKit::IsInit())
    TansyFrameWork::Audio::AudioKit::Sound(group)->Stop();
}

void SetLayerDeep(const Ref<GameObject>& root, std::string_view layerName) {
  if (!root) return;
  const int layer = QuarnEngine::LayerMask::NameToLayer(layerName);
  // A negative layer number ends the call before any object is touched, so the tree is never left
  // half moved.
  if (layer < 0) return;
  // A lambda cannot name itself, so it gets itself as the first argument. Parents are set before
  // their children, and inactive children are visited too.
  auto visit = [layer](auto&& self, const Ref<Transform>& t) -> void {
    t->gameObject()->SetLayer(layer);
    for (int i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i));
  };
  visit(visit, root->transform());
}

QuarnEngine::Vector3 BaseToUiWorld(const QuarnEngine::Vector3& worldPosition) {
  auto game = GameManager::Instance();
  auto manager = UIManager::Instance();
  // The fallback hands back the base-world point unconverted, and the caller gets no sign of it.
  if (!game || !game->BaseCamera || !manager || !manager->uiCamera()) return worldPosition;
  const QuarnEngine::Vector3 screen = game->BaseCamera->WorldToScreenPoint(worldPosition);
  return manager->uiCamera()->ScreenToWorldPoint(screen);
}

void SetAlpha(const Ref<QuarnEngine::UI::Graphic>& graphic, float alpha) {
  if (!graphic) return;
  auto color = graphic->color();
  color.a = alpha;
  graphic->SetColor(color);
}

// The search finishes one child's whole subtree before it looks at the next child, so a deep match
// under the first child wins over a direct second child of the same name.
Ref<Transform> FindDeep(const Ref<Transform>& root, std::string_view name, bool includeInactive) {
  if (!root) return nullptr;
  if (root->gameObject()->name() == name) return root;
  for (int i = 0; i < root->childCount(); ++i) {
    auto child = root->GetChild(i);
    // Skipping a child skips its subtree as well, so an active object under an inactive one is not
    // found. The state of root itself is not tested.
    if (!includeInactive && !child->gameObject()->activeSelf()) continue;
    if (auto found = FindDeep(child, name, includeInactive)) return found;
  }
  return nullptr;
}

void SetActive(const Ref<Transform>& t, bool active) {
  if (t) t->gameObject()->SetActive(active);
}
void SetActive(const Ref<GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

bool Approximately(float a, float b) {
  const float larger = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) <
         std::max(0.000001f * larger, std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace Game::PlayKit

namespace Game::PlayKit {
// Only a missing object throws. The result of pick is returned unchecked, so callers test the
// reference before use. A plain function pointer means the lambda in Wire cannot capture anything.
Ref<QuarnEngine::Component> WireComponent(
    const QuarnEngine::Component& self, std::string_view name, bool includeInactive,
    Ref<QuarnEngine::Component> (*pick)(const Ref<GameObject>&)) {
  auto found = FindDeep(self.transform(), name, includeInactive);
  if (!found) {
    throw System::NullReferenceException(
        std::string(TansyFrameWork::DynamicValue::MissingChildMessage) + std::string(name));
  }
  return pick(found->gameObject());
}
}  // namespace Game::PlayKit
