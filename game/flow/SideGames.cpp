// What the side games (coin run, snowball race) share once their course is built.
#include "engine/async/Async.h"
#include "engine/graphics/VirtualCamera.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "kits/audio/AudioKit.h"

namespace Game {

GameManager::Task GameManager::RevealSideGame(Game::GameMode mode) {
  if (auto* mask = GameViews::GetAs<ILoadingMask>("LoadingView")) {
    auto fade = mask->MaskExit(2);
    co_await fade;
  }
  {
    auto wait = QuarnEngine::Async::Delay(200);
    co_await wait;
  }
  if (GameMode != mode) co_return;  // left while the mask faded
  isGameRunning = true;
  if (CameraRoot) CameraRoot->m_Lens.FieldOfView = 95;
  using TansyFrameWork::Audio::AudioKit;
  AudioKit::Music(SoundManager::GroupUI)->Stop();
  AudioKit::Music(SoundManager::GroupGameUI)
      ->BuildAsync("BGM_Playing_3", [](TansyFrameWork::Audio::PlayerPtr player) {
        if (player) player->Loop().Play();
      });
  GameViews::Close("LoadingView");
}

}  // namespace Game
