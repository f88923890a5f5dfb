// CoinTweenView: the coin burst. Its coins scatter from a start point, then fly to a target (a
// coin counter) and report back; the screen closes itself when the last coin has arrived.
// Each burst keeps its own count; a burst started while another runs finishes the older one's
// reports first, so no caller's credit is lost. A burst without coins reports at once.
#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/system/Delegate.h"
#include "game/flow/GameViews.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Text;
}

namespace Game {

class CoinTweenView : public IBaseView, public ICoinBurst {
 public:
  static constexpr const char* BornClip = "ui_Coin_Born";

  QuarnEngine::Ref<QuarnEngine::Transform> coinRoot;
  int childCount = 0;
  QuarnEngine::Ref<QuarnEngine::GameObject> mask;
  QuarnEngine::Ref<QuarnEngine::Transform> trsGlow;
  QuarnEngine::Ref<QuarnEngine::Transform> trsMessage;
  int curIndex = 0;

  void OnInit() override;
  void OnOpen() override;
  void Update() override;

  // One burst from `startPos` to `endPos` (local to the burst): `oneCompleted` when the scatter
  // has ended, `onCompleted` when the last coin has arrived (then the screen closes). `mask`
  // shows the dark backdrop with the snow race's prize.
  void CoinTweenStart(QuarnEngine::Vector2 startPos, QuarnEngine::Vector2 endPos,
                      System::Action<> onCompleted, System::Action<> oneCompleted,
                      bool mask) override;

 private:
  struct Burst;
  void Finish(const std::shared_ptr<Burst>& burst, bool closeAfter);
  std::shared_ptr<Burst> running_;
};

}  // namespace Game
