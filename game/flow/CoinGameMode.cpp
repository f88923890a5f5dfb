// The coin run: entering it (the ball swap to the run's ball, the track of a start piece, five
// run pieces and an end piece), the reset of a ball that fell off, the finish at the end piece
// and the exit back to the normal levels with the player's own ball.
#include <fmt/format.h>

#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/CoinGameHooks.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/IBallController.h"
#include "game/flow/ModeKits.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefCast;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using TansyFrameWork::Audio::AudioKit;

namespace {

// The run is played with this ball and template, whatever ball the player has chosen.
constexpr int32_t kCoinRunBallId = 11;
constexpr std::string_view kCoinRunTemplate = "Ball_002";
constexpr float kFinishToExitSeconds = 2.0f;

// Removes every ball controller from `ball` now and adds the one `add` makes (none without a
// hook).
IBallController* ReplaceBallController(GameObject& ball,
                                       const PlayerBallHooks::AddController& add) {
  // Searches again after each removal, so it ends once the ball has no controller left. This
  // relies on DestroyImmediate: with a deferred destroy the same controller would be found again
  // on the next pass.
  while (IBallController* old = FindBallController(&ball)) {
    auto* component = dynamic_cast<QuarnEngine::Component*>(old);
    // A controller that is not a Component cannot be destroyed here; without this exit the loop
    // would keep finding it forever.
    if (!component) break;
    QuarnEngine::Object::DestroyImmediate(QuarnEngine::RefOf(component));
  }
  // An empty hook gives null, so both callers test the result before they use it.
  return add ? add(ball) : nullptr;
}

Ref<GameObject> CopyBallTemplate(std::string_view name, const Ref<Transform>& parent) {
  auto prefab = ResourcesManager::Instance()->GetBallPrefab(name);
  if (!prefab) return nullptr;
  return QuarnEngine::Object::Instantiate(prefab, parent, false);
}

// Goes through the ball table: the row's Name is the template name. The run's own skin skips the
// table and uses kCoinRunTemplate.
Ref<GameObject> MakeBallSkin(int32_t ballId, const Ref<Transform>& parent) {
  return CopyBallTemplate(TableManager::Instance().TbBall().Get(ballId).Name, parent);
}

// The piece's "end" child: where the next piece begins.
Vector3 EndOf(const Ref<GameObject>& piece, const std::string& address) {
  // A null piece and a piece without the child both end in the exception, so no later piece is
  // placed at a made-up position.
  auto end = piece ? piece->transform()->Find("end") : Ref<Transform>();
  if (!end) throw System::InvalidOperationException("no \"end\" in " + address);
  return end->position();
}

}  // namespace

// The hook is a local static, made on first use and returned by reference, so another module can
// assign to it during start-up whatever the order in which files are initialised.
PlayerBallHooks::AddController& CoinGameHooks::AddBallController() {
  static PlayerBallHooks::AddController hook;
  return hook;
}

void GameManager::OnEvent_CoinGameEnter(std::optional<E::CoinGameEnter> value) {
  (void)value;
  // A second entry while the run is on would take ball 11 for the player's own ball.
  if (GameMode == Game::GameMode::CoinGame) return;
  Run(CoinGameEnterAsync());
}

GameManager::Task GameManager::CoinGameEnterAsync() {
  // Set before the first co_await, so that a second enter event arriving during the loading is
  // turned away.
  GameMode = Game::GameMode::CoinGame;
  GameViews::CloseAll();
  const GameViews::ViewRef loading = GameViews::Open("LoadingView");
  CoinGameCompleted = false;
  // The mask is optional: a view that does not implement ILoadingMask is simply not waited for.
  if (auto* mask = dynamic_cast<ILoadingMask*>(loading.Get())) {
    auto pending = mask->MaskEnter(1);
    co_await pending;
  }

  IBallController* controller = nullptr;
  if (playerBall) {
    // CoinGameFinish leaves the body kinematic; it has to be dynamic again for physics to move it.
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
    controller =
        ReplaceBallController(*playerBall->gameObject(), CoinGameHooks::AddBallController());
  }
  if (ballSkin) QuarnEngine::Object::Destroy(ballSkin);
  auto& archive = Archive::Default();
  // The player's own id is set aside before ball 11 overwrites it. LeaveCoinGame reads it back, so
  // these two lines must keep their order.
  CurrentEnterCoinBallId = archive.selectedBallId;
  archive.selectedBallId = kCoinRunBallId;
  ballSkin = CopyBallTemplate(kCoinRunTemplate, ballRoot);
  if (controller) controller->SetBallSkin(ballSkin, kCoinRunBallId);

  try {
    auto pending = CreateCoinGameLevel();
    co_await pending;
  } catch (const std::exception& e) {
    // Nothing to play: back to the normal levels with the player's own ball.
    LeaveCoinGame();
    // Comes after LeaveCoinGame, so the mode is Normal and the own ball is restored by the time
    // GameRestart goes out.
    RecoverFromFailedLoad("coin run", e);
    EventKit::Emit<E::GameRestart>();
    co_return;
  }
  // Both resets wait for the build, because CreateCoinGameLevel is what sets the rebirth position
  // and rotation.
  ResetBallPos();
  ResetCameraPos();

  auto reveal = RevealSideGame(Game::GameMode::CoinGame);
  co_await reveal;
}

// Lays the pieces end to end: each new one is placed at the "end" child of the one before. A piece
// that cannot be made throws, and CoinGameEnterAsync then undoes the partly built track.
GameManager::Task GameManager::CreateCoinGameLevel(std::optional<E::CoinGameEnter> obj) {
  (void)obj;
  DestroyLevel(lastLevel);
  DestroyLevel(currLevel);
  DestroyLevel(nextLevel);
  {
    auto pending = QuarnEngine::Async::NextFrame();
    co_await pending;
  }
  const std::vector<int32_t> mids = CoinGameKit::GetRandomLevel(5);

  const std::string startPath = CoinGameKit::StartPath();
  Ref<GameObject> start;
  {
    auto pending = InstantiatePiece(startPath, coinGameRoot);
    start = co_await pending;
  }
  if (!start) throw System::InvalidOperationException("no piece " + startPath);
  startObj = start->transform();
  Vector3 endPos = EndOf(start, startPath);

  for (const int32_t mid : mids) {
    const std::string path = CoinGameKit::LevelPath(mid);
    Ref<GameObject> piece;
    {
      auto pending = InstantiatePiece(path, coinGameRoot);
      piece = co_await pending;
    }
    if (!piece) throw System::InvalidOperationException("no piece " + path);
    // The piece must be moved before its end is read, since EndOf returns a world position. With
    // endPos at z 30 and an "end" 40 further on, the next piece goes to z 70.
    piece->transform()->SetPosition(endPos);
    endPos = EndOf(piece, path);
  }

  const std::string endPath = CoinGameKit::EndPath();
  Ref<GameObject> end;
  {
    auto pending = InstantiatePiece(endPath, coinGameRoot);
    end = co_await pending;
  }
  if (!end) throw System::InvalidOperationException("no piece " + endPath);
  // The last piece needs no "end" child, as nothing is joined to it.
  end->transform()->SetPosition(endPos);
  endObj = end->transform();

  BallRebornRotation = startObj->localEulerAngles();
  auto born = startObj->Find("Root_Born");
  // A start piece without "Root_Born" falls back to its own position.
  BallRebornPosition = born ? born->position() : startObj->position();
  // Starting from the birth point's z, a fall early in the run leads the reset back to the start
  // piece.
  CoinGameGroundZ = BallRebornPosition.z;
}

void GameManager::OnEvent_ResetCoinGameLifeBall(std::optional<E::ResetCoinGameLifeBall> value) {
  (void)value;
  // After the finish the ball is frozen and waits for the exit, so a late fall event must not move
  // it.
  if (GameMode != Game::GameMode::CoinGame || CoinGameCompleted || !playerBall) return;
  // Back to the start of the piece the ball fell from: the last one whose joint it had passed.
  if (coinGameRoot) {
    const float z = CoinGameGroundZ;
    // Pieces were added in track order, so this walks back from the far end. With joints at z 0,
    // 30 and 70 and a ground z of 50, the piece at 70 is skipped and the one at 30 is taken.
    for (int i = coinGameRoot->childCount() - 1; i >= 0; --i) {
      auto piece = coinGameRoot->GetChild(i);
      // The first piece is accepted whatever its z, so a track with pieces always yields a rebirth
      // point.
      if (i > 0 && piece->position().z > z) continue;
      if (auto born = piece->Find("Root_Born"))
        BallRebornPosition = born->position();
      else
        BallRebornPosition = piece->position() + Vector3::up() * 0.5f;
      break;
    }
  }
  PlayRespawnSound();
  ResetBallPos();
  ResetCameraPos();
}

void GameManager::CoinGameFinish() {
  if (GameMode != Game::GameMode::CoinGame || !isGameRunning || CoinGameCompleted) return;
  // Makes the finish happen once per run, and is also what the delayed exit below checks.
  CoinGameCompleted = true;
  isGameRunning = false;
  Debug::Log(fmt::format("coin run finished, coins {}", Archive::Default().coin()));
  IsLoopWarpPlaying = false;
  if (playerBall) {
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) {
      // Speeds are cleared before the body is frozen, so no old motion is left for when
      // LeaveCoinGame makes it dynamic again.
      body->SetVelocity(Vector3::zero());
      body->SetAngularVelocity(Vector3::zero());
      body->SetIsKinematic(true);
    }
    PlayParticle(playerBall->position());
  }
  if (auto group = AudioKit::Sound(SoundManager::GroupGameWin))
    group->PlayAsync("Ball_Finish", TansyFrameWork::Audio::PlayerCallback([](auto player) {
                       if (player) player->SetVolume(1);
                     }));
  // The lambda captures nothing on purpose: it is gone once this method returns, while its
  // coroutine is still waiting, and captures would be gone with it. The manager is therefore
  // looked up after the delay.
  auto leave = []() -> Task {
    auto pending = QuarnEngine::Async::Delay(static_cast<double>(kFinishToExitSeconds));
    co_await pending;
    auto game = Instance();
    // The run may have been left during the two seconds. LeaveCoinGame clears CoinGameCompleted,
    // so an old timer cannot end a newer run that is still being played.
    if (game && game->GameMode == Game::GameMode::CoinGame && game->CoinGameCompleted)
      EventKit::Emit<E::CoinGameExit>();
  };
  Run(leave());
}

void GameManager::OnEvent_CoinGameExit(std::optional<E::CoinGameExit> value) {
  (void)value;
  // LeaveCoinGame sets the mode to Normal, so a repeated exit event stops here.
  if (GameMode != Game::GameMode::CoinGame) return;
  LeaveCoinGame();
  Run(ChangeSkybox(Archive::Default().selectedSkyboxId));
  GameViews::CloseAll();
  GameViews::Open("MainView");
  EventKit::Emit<E::GameRestart>();
}

// Serves both the normal exit and a failed entry, so it has to cope with a track that is only
// partly built.
void GameManager::LeaveCoinGame() {
  GameMode = Game::GameMode::Normal;
  isGameRunning = false;
  CoinGameCompleted = false;
  IsLoopWarpPlaying = false;
  // Stops tweens still acting on the ball, which would otherwise go on moving it in the normal
  // levels.
  if (playerBall) QuarnEngine::Tweens::Kill(RefCast<QuarnEngine::Object>(playerBall));
  if (coinGameRoot) {
    // Counting down keeps the remaining indices valid even if a child leaves the list at once.
    for (int i = coinGameRoot->childCount() - 1; i >= 0; --i)
      QuarnEngine::Object::Destroy(coinGameRoot->GetChild(i)->gameObject());
  }
  // Both markers belonged to the pieces just destroyed.
  startObj = nullptr;
  endObj = nullptr;

  auto& archive = Archive::Default();
  // Must come before the skin is made and the archive saved, since both use this id.
  archive.selectedBallId = CurrentEnterCoinBallId;
  IBallController* controller = nullptr;
  if (playerBall) {
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
    controller =
        ReplaceBallController(*playerBall->gameObject(), PlayerBallHooks::AddBallController());
  }
  if (ballSkin) QuarnEngine::Object::Destroy(ballSkin);
  ballSkin = MakeBallSkin(archive.selectedBallId, ballRoot);
  if (ballSkin && playerBall) ballSkin->transform()->SetPosition(playerBall->position());
  if (controller) {
    controller->SetBallSkin(ballSkin, archive.selectedBallId);
    controller->StartInfo();
  }
  // The player's own ball goes back into the save, with the coins picked up on the run.
  archive.Save();
}

}  // namespace Game
