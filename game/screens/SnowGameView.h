// SnowGameView: the snowball race HUD: the coin total, pause, and name plates floating over the
// player's snowball (with its growth bar) and the three computer snowballs.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "framework/core/DynamicValue.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameViews.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Button;
class Image;
}  // namespace QuarnEngine::UI

namespace Game {

// It reaches the race through ISnowHud and the screen flow through IBaseView. The type arguments
// of IDynamicBuilderOf fix the parameters that Builder must take.
class SnowGameView
    : public IBaseView,
      public ISnowHud,
      public TansyFrameWork::IDynamicBuilderOf<QuarnEngine::Ref<QuarnEngine::Transform>,
                                               QuarnEngine::Ref<QuarnEngine::UI::Button>,
                                               QuarnEngine::Ref<QuarnEngine::Transform>> {
 public:
  // The alias is scoped to the class, so including this header puts no bare Ref into namespace
  // Game.
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  static constexpr float PlateHeight = 250.0f;

  // Both calls are qualified with IBaseView. An unqualified transform() here would call this
  // override again without end.
  Ref<QuarnEngine::Transform> transform() const override { return IBaseView::transform(); }
  Ref<QuarnEngine::GameObject> gameObject() const override { return IBaseView::gameObject(); }

  void Awake() override;
  // The parameter types must match the IDynamicBuilderOf arguments in order, or override stops
  // compiling. The first and third share a type, so swapping those two goes unnoticed by the
  // compiler.
  void Builder(Ref<QuarnEngine::Transform> authoring1, Ref<QuarnEngine::UI::Button> authoring2,
               Ref<QuarnEngine::Transform> authoring3) override;
  void OnOpen() override;
  void OnClose() override;

  QuarnEngine::Vector3 RootCoinLocalPosition() const override;
  void UpdatePlayerUI();
  void UpdateCoinUI();
  void OnClick_Pause();

  // These handlers receive an optional, so a body has to test for a value before reading one.
  void OnEvent_UpdatePlayerSnowProgress(std::optional<E::UpdatePlayerSnowProgress> value);
  void OnEvent_UpdateAISnowDirection(std::optional<E::UpdateSnowAIDirection> value);
  void OnEvent_UpdateAISnowName(std::optional<E::UpdateSnowAIName> value);
  void OnEvent_HideProgress(std::optional<E::SnowHideProgress> value);

  // Places a plate over a ball: `factor` 1 puts it 250 units above, 0 on the ball.
  void PlacePlate(const Ref<QuarnEngine::Transform>& plate, const QuarnEngine::Vector3& world,
                  float factor);

  Ref<QuarnEngine::Transform> playerAndAIInfo;
  Ref<QuarnEngine::UI::Image> progress;
  Ref<QuarnEngine::UI::Button> btnPaused;
  Ref<QuarnEngine::Transform> rootCoin;
  // Indexing with operator[] inserts an empty handle for an unknown key; find leaves the map
  // unchanged.
  std::map<std::string, Ref<QuarnEngine::Transform>> aiInfos;

 private:
  void SetProgressAlpha(float alpha);
};

}  // namespace Game
