// GameWinView: the level complete screen (badge, the level's coins, a coin burst to the total),
// and DropBallView, the host of one play of the drop-ball board that follows it.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class Camera;
namespace UI {
class Image;
class TextGraphic;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class MiniGame_DropBall;

class GameWinView : public IBaseView {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void Update() override;

  // The badge sprites of a completed level W (the archive's level is W + 1 by now).
  struct Badge {
    const char* star;
    const char* banner;
  };
  static Badge BadgeFor(int completedLevel);

  Ref<QuarnEngine::Transform> trsGlow;
  Ref<QuarnEngine::Transform> trsCoinIcon;
  Ref<QuarnEngine::UI::TextGraphic> txtCoinNum;
  Ref<QuarnEngine::UI::TextGraphic> txtGetCoinNum;
  Ref<QuarnEngine::UI::TextGraphic> txtLevel;
  Ref<QuarnEngine::UI::Image> rootTips;
  Ref<QuarnEngine::UI::Image> levelRootImage;
};

class DropBallView : public IBaseView {
 public:
  void OnOpen() override;
  void OnClose() override;

  // Scene: the board's template.
  QuarnEngine::Ref<QuarnEngine::GameObject> _dropBallMiniGamePrefab;
  // The board of the current play.
  QuarnEngine::Ref<MiniGame_DropBall> _dropBallMiniGame;
  QuarnEngine::Ref<QuarnEngine::Camera> camera3D;
};

}  // namespace Game
