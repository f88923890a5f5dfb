/*
 * Keeps the coin label and ball image handed to Builder and writes amounts to the label; an amount
 * sent before the label is set is dropped silently.
 */
#include "game/screens/GetRewardView.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game {

void GetRewardView::Builder(QuarnEngine::Ref<QuarnEngine::UI::Text> txtCoin_,
                            QuarnEngine::Ref<QuarnEngine::UI::Image> imgBall_) {
  QuarnEngine::Debug::Log("Build");
  txtCoin = std::move(txtCoin_);
  imgBall = std::move(imgBall_);
}

void GetRewardView::UpdateCoin(int coin) {
  if (txtCoin) txtCoin->SetText(std::to_string(coin));
}

}  // namespace Game
