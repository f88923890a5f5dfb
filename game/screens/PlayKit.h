// Small helpers the level, race and safe-box screens share: tips, sounds in named groups, the
// move of a world object into the user interface, layers, alpha and widget look-ups.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {
class Camera;
namespace UI {
class Graphic;
}
}  // namespace QuarnEngine

namespace Game::PlayKit {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::Transform;

// Opens the tips screen and shows `message` (nothing when the screen is not registered).
void ShowTip(const std::string& message);
// Opens the coin burst overlay and flies coins from `start` to `end` (its local space, no
// mask); `onCompleted` when the last coin lands. False (and no call) when there is no burst.
bool StartCoinBurst(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end,
                    std::function<void()> onCompleted);
// Plays `clip` in the Sound group `group`; a volume below 0 keeps the clip's own volume.
void PlaySound(std::string_view group, std::string_view clip, float volume = -1.0f);
// Stops every clip of the Sound group `group`.
void StopSound(std::string_view group);
// Puts `root` and every object under it on the layer `layerName`.
void SetLayerDeep(const Ref<GameObject>& root, std::string_view layerName);
// The world point that the user-interface camera shows where the game's base camera shows
// `worldPosition` (same screen point and depth); the point itself when a camera is missing.
QuarnEngine::Vector3 BaseToUiWorld(const QuarnEngine::Vector3& worldPosition);
// Sets the alpha of a graphic's colour.
void SetAlpha(const Ref<QuarnEngine::UI::Graphic>& graphic, float alpha);
// The first descendant of `root` named `name` (depth first, `root` itself included).
Ref<Transform> FindDeep(const Ref<Transform>& root, std::string_view name,
                        bool includeInactive = true);
void SetActive(const Ref<Transform>& t, bool active);
void SetActive(const Ref<GameObject>& go, bool active);
// Approximate float equality of the engine's rule: difference below the larger of 1e-6 times the
// larger magnitude and 8 times the smallest positive float.
bool Approximately(float a, float b);

}  // namespace Game::PlayKit

namespace Game::PlayKit {
// The creation-time wiring of a screen's Builder parameter: the component T on the first
// descendant of `self` named `name` (active objects only unless includeInactive). A missing
// object fails like the framework's auto-wiring (System::NullReferenceException).
Ref<QuarnEngine::Component> WireComponent(
    const QuarnEngine::Component& self, std::string_view name, bool includeInactive,
    Ref<QuarnEngine::Component> (*pick)(const Ref<GameObject>&));
template <class T>
Ref<T> Wire(const QuarnEngine::Component& self, std::string_view name,
            bool includeInactive = false) {
  return QuarnEngine::RefCast<T>(WireComponent(
      self, name, includeInactive, [](const Ref<GameObject>& go) -> Ref<QuarnEngine::Component> {
        if constexpr (std::is_same_v<T, Transform>) {
          return go->transform();
        } else {
          return go->GetComponent<T>();
        }
      }));
}
}  // namespace Game::PlayKit
