// MenuView: the home page. Coins, ad tickets and keys; the sign-in, extra-coin, settings and
// mini-game buttons; a slow camera sway over the idle ball; the mini-game icon cycling every
// 3 s; and the start button, which hands over to the level HUD.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/async/QuarnTask.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "framework/core/ActionControllers.h"
#include "game/flow/GameEvents.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine::UI {
class Button;
class Text;
}  // namespace QuarnEngine::UI

namespace Game {

class MenuView : public IBaseView {
 public:
  QuarnEngine::Ref<QuarnEngine::UI::Button> btnSign, btnAddCoin, btnSetting, btnStart, miniGameBtn;
  QuarnEngine::Ref<QuarnEngine::Transform> trsRootKey;
  QuarnEngine::Ref<QuarnEngine::UI::Text> txtCoinNum, txtTicketNum, txtAddCoinNum;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  // A screen destroyed while shown (a scene unload) hears nothing more.
  void OnDestroy() override;

  void UpdateUI();
  void OnStartGame();
  // "BGM_Playing_1" below a draw of 50 in 1..100, else "BGM_Playing_2".
  static const char* PlayGameBGM(int draw);

  void OnClick_Sign();
  void OnClick_AddCoin();
  void OnClick_Setting();
  void OnClick_OpenMini();
  void OnEvent_AddAdTick(const std::optional<E::AddAdTicket>& value);

  // The mini-game icon cycle: both icons show the current entry, the reveal begins, and every
  // 3 s the next entry is revealed, while the screen is shown.
  void UpdateMiniGameAnim();

  bool CameraSwayRunning() const;

 private:
  QuarnEngine::QuarnTask<> OpenSequence(uint64_t generation);
  void StartGame();
  QuarnEngine::QuarnTask<> Reveal(uint64_t generation);
  void KillSway();

  TansyFrameWork::ActionController miniGameAnimNode;
  QuarnEngine::Tween _upTween, _rightTween;
  QuarnEngine::Vector3 _initOffset;
  // Counts opens and closes: a sequence or reveal of an earlier open stops when it changed.
  uint64_t generation_ = 0;
};

}  // namespace Game
