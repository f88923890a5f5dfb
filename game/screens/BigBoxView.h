// BigBoxView: a popup with a treasure box that fills in percent (20 per opening, 50 per video
// tap) and at 100 shakes, opens and bursts coins towards the coin counter. Nothing opens it.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>

#include "engine/core/Ref.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Button;
class TextGraphic;
}  // namespace QuarnEngine::UI

namespace Game {

class BigBoxView : public IBaseView {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  void OnInit() override;
  void OnOpen() override;
  void Update() override;

  void UpdateProperty();
  void DigitalAnimation(int32_t addValue);
  void OpenBox();
  void OnClick_VideoGet();
  void OnClick_Close();

  Ref<QuarnEngine::Transform> rootKey;
  Ref<QuarnEngine::UI::TextGraphic> txtCoin;
  Ref<QuarnEngine::Transform> trsLight;
  Ref<QuarnEngine::Transform> trsBoxRoot;
  Ref<QuarnEngine::Transform> trsMaskRoot;
  Ref<QuarnEngine::UI::TextGraphic> txtValue;
  Ref<QuarnEngine::Transform> trsRootGetAward;
  Ref<QuarnEngine::Transform> trsIcon;
  Ref<QuarnEngine::UI::Button> btnVideoGet;
  Ref<QuarnEngine::UI::Button> btnClose;
  int32_t OldValue = 0;
  int32_t newValue = 0;

 private:
  void ShowValue(float value);
  // The fill animations run one after another, each from where the last one ended.
  void PlayNextFill();
  std::deque<std::pair<int32_t, int32_t>> queue_;
  bool running_ = false;
  bool opening_ = false;
};

}  // namespace Game
