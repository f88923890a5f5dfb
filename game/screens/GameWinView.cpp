// The level complete screen and the drop-ball host.
#include "game/screens/GameWinView.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/modes/MiniGameDropBall.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"
#include "kits/extension/Extension.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using Brace::Extension::Extension;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
namespace UI = QuarnEngine::UI;

// The bonus test comes first and the hard test looks one level ahead, so in each group of four the
// third level is hard and the fourth is a bonus. Level 8 gives the bonus badge, level 7 the hard
// one (7 + 1 = 8), and levels 5 and 6 the normal one.
GameWinView::Badge GameWinView::BadgeFor(int completedLevel) {
  if (completedLevel % 4 == 0) return {"ui_LevelBar_Star_Bonus", "img_Completed_bonus"};
  if ((completedLevel + 1) % 4 == 0) return {"ui_LevelBar_Star_Hard", "img_Completed_Hard"};
  return {"ui_LevelBar_Star", "img_Completed_normal"};
}

void GameWinView::OnInit() {
  auto self = RefOf(this);
  trsGlow = Extension::Q<Transform>(self, "TrsGlow");
  trsCoinIcon = Extension::Q<Transform>(self, "RootCoin/CoinRotate");
  txtCoinNum = Extension::Q<UI::TextGraphic>(self, "RootCoin/TxtCoinNum");
  txtGetCoinNum = Extension::Q<UI::TextGraphic>(self, "TrsMessage/TxtGetCoinNum");
  txtLevel = Extension::Q<UI::TextGraphic>(self, "RootTips/levelRootImage/TxtLevel");
  rootTips = Extension::Q<UI::Image>(self, "RootTips");
  levelRootImage = Extension::Q<UI::Image>(self, "RootTips/levelRootImage");
}

void GameWinView::OnOpen() {
  const int level = Archive::Default().currentLevelIndex;
  // The badge and the level text both use this number, not the archive's: with currentLevelIndex
  // at 8 the screen shows 7 and the hard badge.
  const int completed = level - 1;
  auto game = GameManager::Instance();
  // Without a game manager the total comes straight from the archive, and the award below reads
  // "0".
  if (txtCoinNum) {
    txtCoinNum->SetText(game ? game->GameCoinInfo()
                             : GameManager::FormatThousands(Archive::Default().coin()));
  }
  if (txtLevel) txtLevel->SetText(std::to_string(completed));
  if (txtGetCoinNum) txtGetCoinNum->SetText(game ? game->GameCoinAwardInfo() : "0");

  const Badge badge = BadgeFor(completed);
  auto resources = ResourcesManager::Instance();
  if (levelRootImage) levelRootImage->SetSprite(resources->GetSprite(badge.star));
  if (rootTips) rootTips->SetSprite(resources->GetSprite(badge.banner));

  // The icon's position is local to its parent, so the parent's own offset is added to reach the
  // frame outside it. The sum holds only while that parent is neither scaled nor rotated.
  Vector3 target;
  if (trsCoinIcon) {
    target = trsCoinIcon->localPosition();
    if (auto parent = trsCoinIcon->parent()) target = target + parent->localPosition();
  }
  auto self = RefOf(this);
  // The burst may end after the view has gone or been closed by other means. Both checks stop a
  // second Close, which could run OnClose again and open another drop-ball host.
  const bool flying = PlayKit::StartCoinBurst(Vector2(0, 0), Vector2(target.x, target.y), [self] {
    if (self && self->IsShow()) self->Close();
  });
  // Without the burst there is nothing to wait for.
  if (!flying) Close();
}

void GameWinView::Update() {
  if (trsGlow) trsGlow->Rotate(0, 0, 100.0f * QuarnEngine::Time::deltaTime());
}

void GameWinView::OnClose() {
  // The reward is cleared on closing, not on opening, so it stays available while the screen is
  // shown.
  if (auto game = GameManager::Instance()) game->coinReward = 0;
  if (auto manager = UIManager::Instance()) manager->Open("DropBallView");
}

void DropBallView::OnOpen() {
  // Without a template the host still opens and shows the banner, but has no board and adds no
  // camera.
  if (_dropBallMiniGamePrefab) {
    auto board = QuarnEngine::Object::Instantiate(_dropBallMiniGamePrefab);
    _dropBallMiniGame = board ? board->GetComponent<MiniGame_DropBall>() : nullptr;
    if (_dropBallMiniGame) {
      // Leaving the board closes the host.
      auto self = RefOf(this);
      _dropBallMiniGame->onClose.AddListener([self] {
        if (self && self->IsShow()) self->Close();
      });
      camera3D = _dropBallMiniGame->camera3D();
    } else if (board) {
      QuarnEngine::Debug::LogError("DropBallView: the board template has no MiniGame_DropBall");
      // An instance without the component would have no owner to remove it later, since OnClose
      // destroys the board through _dropBallMiniGame.
      QuarnEngine::Object::Destroy(board);
    }
  }
  SDKTool::ShowBanner(BannerType::Bottom);
  auto game = GameManager::Instance();
  // Index 0 puts the board's camera ahead of those already in the stack.
  if (game && game->BaseCamera && camera3D) game->BaseCamera->cameraStack().Insert(0, camera3D);
}

void DropBallView::OnClose() {
  SDKTool::HideBanner();
  EventKit::Emit<E::HideGateFloor>();
  if (auto manager = UIManager::Instance()) manager->Open("MainView");
  auto game = GameManager::Instance();
  // The board's camera goes with the board: no dead camera is left in the stack.
  if (game && game->BaseCamera && camera3D) game->BaseCamera->cameraStack().Remove(camera3D);
  camera3D = nullptr;
  if (_dropBallMiniGame) {
    // The listeners go before the board does, so its removal cannot call back into Close on this
    // host.
    _dropBallMiniGame->onClose.RemoveAllListeners();
    QuarnEngine::Object::Destroy(_dropBallMiniGame->gameObject());
  }
  _dropBallMiniGame = nullptr;
  if (game) {
    game->ResetBallPos();
    game->ResetCameraPos();
  }
}

}  // namespace Game
