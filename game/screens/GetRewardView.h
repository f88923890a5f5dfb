// GetRewardView: a popup that shows a coin amount (the safe box's compensation for a ball the
// player already owns).
#pragma once

#include "engine/core/Ref.h"
#include "engine/system/Type.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/DynamicValue.h"
#include "game/ui/IBaseView.h"

namespace Game {

class GetRewardView
    : public IBaseView,
      public TansyFrameWork::IDynamicBuilderOf<QuarnEngine::Ref<QuarnEngine::UI::Text>,
                                               QuarnEngine::Ref<QuarnEngine::UI::Image>> {
  SYSTEM_TYPE(GetRewardView, "Game.GetRewardView",
              .Method("Builder", &GetRewardView::Builder)
                  .Param("txtCoin", TansyFrameWork::DynamicValueAttribute("TxtGetCoin", true))
                  .Param("imgBall", TansyFrameWork::DynamicValueAttribute("ImgBall", true)))

 public:
  QuarnEngine::Ref<QuarnEngine::UI::Text> txtCoin;
  QuarnEngine::Ref<QuarnEngine::UI::Image> imgBall;

  void Builder(QuarnEngine::Ref<QuarnEngine::UI::Text> txtCoin,
               QuarnEngine::Ref<QuarnEngine::UI::Image> imgBall) override;
  // The text shows `coin` as a plain integer.
  void UpdateCoin(int coin);
};

}  // namespace Game
