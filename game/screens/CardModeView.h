// CardModeView: the side-mode picker. The mini games' cards sit on the banner carousel; the
// screen opens turned to the mini game the home screen's cycling icon shows, pages by dragging,
// and its play button starts the centred mode ("Snow": the snowball race, "CoinGame": the coin
// run).
#pragma once

#include <memory>

#include "engine/async/QuarnTask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/math/Vector2.h"
#include "engine/ui/events/EventData.h"
#include "framework/core/DynamicValue.h"
#include "game/flow/ModeInfos.h"
#include "game/ui/EasyBanner/BannerManager.h"
#include "game/ui/EasyBanner/BannerView.h"
#include "game/ui/EasyBanner/ItemBase.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Button;
}

namespace Game {

class CardModeView
    : public IBaseView,
      public TansyFrameWork::IDynamicBuilderOf<QuarnEngine::Ref<QuarnEngine::UI::Button>,
                                               QuarnEngine::Ref<QuarnEngine::UI::Button>> {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;
  using PointerEventData = QuarnEngine::EventSystems::PointerEventData;

  // Card spacing and the page tween until the first drag sets another.
  static constexpr int CardOffset = 75;
  static constexpr float TurnDuration = 0.05f;
  // A drag pages once the pointer is this many pixels from where the drag began.
  static constexpr float DragThreshold = 50;

  Ref<QuarnEngine::Transform> transform() const override { return IBaseView::transform(); }
  Ref<QuarnEngine::GameObject> gameObject() const override { return IBaseView::gameObject(); }

  void Awake() override;
  void Builder(Ref<QuarnEngine::UI::Button> authoring1,
               Ref<QuarnEngine::UI::Button> authoring2) override;
  void OnInit() override;
  void OnOpen() override;

  // The entry on the centred card; null while the carousel is unbuilt.
  const MiniGameInfo* CurrentInfo() const;
  // The tween length of a qualifying drag of dx pixels on a screen `width` pixels wide.
  static float DragDuration(float dx, float width);

  void OnClick_PlayGame();
  void OnClickClose();
  void OnBeginDrag(const PointerEventData& eventData);
  void OnDrag(const PointerEventData& eventData);
  void OnEndDrag(const PointerEventData& eventData);

  EasyBanner::BannerManager<Ref<QuarnEngine::Sprite>>* bannerManager() const {
    return _bannerManager.get();
  }
  bool IsTrigger() const { return isTrigger; }

  Ref<EasyBanner::BannerView> _bannerView;
  Ref<EasyBanner::BannerItem> _bannerItem;
  // Shared only so that the screen stays copyable (the view manager clones the root); each
  // screen builds its own in OnInit.
  std::shared_ptr<EasyBanner::BannerManager<Ref<QuarnEngine::Sprite>>> _bannerManager;
  bool isDrag = false;
  QuarnEngine::Vector2 position;
  Ref<QuarnEngine::UI::Button> startBtn;
  Ref<QuarnEngine::UI::Button> closeBtn;
  Ref<QuarnEngine::Transform> dragBg;
  bool isTrigger = false;

 private:
  QuarnEngine::QuarnTask<> SetUp();
  QuarnEngine::QuarnTask<> MoveNextCardIndex();
  void ShowButtons(bool show);
};

}  // namespace Game
