// TipsView: one-line tips ("+10", "NO AD", "KEY FULL" …) that rise from the middle of the screen
// and vanish. Ten labels are copied from the template once; a tip takes a free label, or, when
// all ten are in flight, the one that started first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/flow/GameViews.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Text;
}

namespace Game {

class TipsView : public IBaseView, public ITextTips {
 public:
  static constexpr int LabelCount = 10;
  static constexpr float RiseHeight = 500;
  static constexpr float RiseSeconds = 1;

  QuarnEngine::Ref<QuarnEngine::GameObject> objTipTemplate;
  std::vector<QuarnEngine::Ref<QuarnEngine::UI::Text>> txtTips;

  void OnInit() override;
  void PlayTextTip(const std::string& message) override;

 private:
  // One copy of the template: the object that rises (the label may sit on a child of it).
  struct Flight {
    QuarnEngine::Ref<QuarnEngine::GameObject> object;
    QuarnEngine::Tween tween;
    uint64_t started = 0;
  };
  std::vector<Flight> flights_;
  uint64_t launches_ = 0;
};

}  // namespace Game
