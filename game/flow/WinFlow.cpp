// A level won, the shift of the chain, the next level applied, the restart of the chain, the
// hand guide and the sign-in screen.
#include <fmt/format.h>

#include "engine/addressables/Addressables.h"
#include "engine/animation/SkeletalAnimation.h"
#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/IBallController.h"
#include "game/flow/RandomLevels.h"
#include "kits/event/EventKit.h"
#include "kits/sign/SignKit.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

using Brace::Event::EventKit;
using QuarnEngine::Debug;

namespace {

// Does nothing for a missing ball or one without a rigid body, so the callers need no checks of
// their own.
void SetKinematic(const Ref<QuarnEngine::Transform>& ball, bool value) {
  if (!ball) return;
  if (auto body = ball->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(value);
}

}  // namespace

// Takes the field by reference and clears it, so a repeated call does nothing. The resource is
// released first, while the level object that identifies it still exists.
void GameManager::DestroyLevel(Ref<GameObject>& level) {
  if (!level) return;
  ReleaseLevelResource(level);
  QuarnEngine::Object::Destroy(level);
  level = nullptr;
}

void GameManager::OnEvent_GameWin(std::optional<E::GameWin> value) {
  // One win per level: a second report while the first one's flow runs (or before the level
  // is in place) is ignored.
  if (!isGameRunning || !isGameLoadCompleted) {
    Debug::Log("win ignored: play is not running");
    return;
  }
  Run(GameWinAsync(value));
}

// Handles a win in one of three ways: a jump to a named level rebuilds the chain, the end of the
// fixed levels goes to NextRandomLevel, and an ordinary win shifts the chain by one. The first and
// last finish in ApplyLevel, which moves the ball and opens the win screen.
GameManager::Task GameManager::GameWinAsync(std::optional<E::GameWin> value) {
  auto& archive = Archive::Default();
  archive.Save();
  // Both flags drop before the first co_await, so a further win reported while this flow is
  // suspended is turned away. ApplyLevel raises isGameLoadCompleted again.
  isGameLoadCompleted = false;
  isGameRunning = false;
  CurrentLevelDeathCount = 0;
  currentResetPointIndex = -1;
  if (endObj) PlayParticle(particleWin, endObj->position() + Vector3::up() * 0.5f);
  // Takes the ball out of the physics simulation while levels are swapped and the tween carries
  // it; ApplyLevel's completion gives it back.
  SetKinematic(playerBall, true);
  // A level of 0 counts the same as no value: an ordinary win.
  if (value && value->currentLevel != 0) {
    // A jump from the debug window lands on a level the live chain does not hold: the chain
    // is built anew there.
    const int32_t target = value->currentLevel;
    archive.currentLevelIndex = target;
    if (target == 11 && !archive.isUnlockRaces)
      archive.ResetRacesPlayerInfos(static_cast<int32_t>(countrySprites.size()));
    EventKit::Emit<E::CheckThemeArwardGetter>();
    {
      auto pending = RebuildChain(false);
      co_await pending;
    }
    {
      auto pending = ApplySkins();
      co_await pending;
    }
    // ApplyLevel expects the number of the level just finished, which is one below the level to be
    // played: a jump to 12 passes 11.
    ApplyLevel(target - 1);
    co_return;
  }
  // Tested before the index is raised, so this branch leaves currentLevelIndex to NextRandomLevel.
  if (archive.currentLevelIndex + 1 >= GameDefine::MaxLevelNum) {
    {
      auto pending = NextRandomLevel();
      co_await pending;
    }
    co_return;
  }
  // Keeps the number of the level just won, since the index is raised next and both AdvanceChain
  // and ApplyLevel count from the old one.
  const int32_t L = archive.currentLevelIndex;
  archive.currentLevelIndex += 1;
  if (archive.currentLevelIndex == 11 && !archive.isUnlockRaces)
    archive.ResetRacesPlayerInfos(static_cast<int32_t>(countrySprites.size()));
  EventKit::Emit<E::CheckThemeArwardGetter>();
  {
    auto pending = AdvanceChain(L);
    co_await pending;
  }
  ApplyLevel(L);
}

// Moves the three-level window one step on after level L is won. With L = 7, level 6 is destroyed,
// 7 becomes the last level, 8 the current one, and 9 is created as the next.
GameManager::Task GameManager::AdvanceChain(int32_t L) {
  auto& archive = Archive::Default();
  if (lastLevel) {
    // The chain's origin moves on by the offset of the level being removed, and is saved before
    // that level goes.
    archive.originalBirthPoint += GetLevelOffsetFromConfig(L - 1);
    archive.Save();
    DestroyLevel(lastLevel);
  }
  lastLevel = currLevel;
  currLevel = nextLevel;
  // Cleared before the awaits below, so that currLevel and nextLevel do not both refer to the same
  // level while the new one is being created.
  nextLevel = nullptr;
  // The new level starts at the chain's previous end plus the offset of level L + 1, and that
  // point becomes the new end for the following shift.
  const Vector3 S = currEndPos + GetLevelOffsetFromConfig(L + 1);
  currEndPos = S;
  const int32_t m = L + 2;
  if (IsPieceLevel(m)) {
    {
      auto pending = CreateNormalLevelWithPieces(m, S, false);
      nextLevel = co_await pending;
    }
  } else if (m == 140) {
    // Level 140, reached when 138 is won, comes from the stored random map. Its bonus part is
    // filled and positioned only if still empty; otherwise the stored one is built as it is.
    auto& map = archive.nextRandomMap;
    if (RandomLevels::BonusEmpty(map)) {
      RandomLevels::SyncBonus(map);
      RandomLevels::SetPosition(map, S);
      Debug::Log(fmt::format("{}, {}, {}", S.x, S.y, S.z));
    }
    {
      auto pending = CreateRandomBonusLevel(map);
      nextLevel = co_await pending;
    }
    if (nextLevel) {
      if (auto marker = nextLevel->transform()->Find("Marker_Finish/Marker_FinishPlane"))
        RandomLevels::SetEndPosition(map, marker->position());
      // Records which resource this level was built from, keyed by the object; a map with no bonus
      // name is recorded as an empty path.
      levelResourcePaths[nextLevel.Get()] = map.bonusLevel.value_or("");
    }
    archive.Save();
  } else {
    {
      auto pending = InstantiateLevel(m, S, false);
      nextLevel = co_await pending;
    }
  }
}

// Drops all three levels before creating new ones, so no old level remains beside the new chain.
// DestroyLevel accepts the ones that are already null.
GameManager::Task GameManager::RebuildChain(bool firstLoading) {
  DestroyLevel(lastLevel);
  DestroyLevel(currLevel);
  DestroyLevel(nextLevel);
  {
    auto pending = CreateLevelRandom(firstLoading);
    co_await pending;
  }
}

// Puts the player into the new current level. `levelNum` is the level just won. Skins are applied
// without waiting, the camera and the ball glide over 1.5 seconds, and the win screen follows when
// the ball arrives.
void GameManager::ApplyLevel(int32_t levelNum) {
  Run(ApplySkinForLevel(currLevel, currentSkinId));
  Run(ApplySkinForLevel(nextLevel, currentSkinId));
  // Null when there is no current level or it lacks the point; the camera move below checks for
  // that.
  cameraPoint = currLevel ? currLevel->transform()->Find("PointRoot/CameraPoint") : nullptr;
  UpdatePos();
  isGameLoadCompleted = true;
  if (CameraFollowRoot && cameraPoint)
    QuarnEngine::Tweens::Move(CameraFollowRoot, cameraPoint->position(), 1.5f);
  if (CameraRootTransposer) {
    CameraRootTransposer->m_FollowOffset.y = 3.7f;
    CameraRootTransposer->m_FollowOffset.z = -5.0f;
  }
  EventKit::Emit<E::AddLevelCheckpoints>();
  if (!playerBall) return;
  // The tween callbacks can run after this object is gone, so they hold a checked reference and
  // return when it is empty.
  auto self = RefOf(this);
  const auto row =
      TableManager::Instance().TbBall().GetOrDefault(Archive::Default().selectedBallId);
  // Selects what spins during the move: 2 turns the separate parts, 4 turns the inner object about
  // z, and anything else turns the whole skin. A ball missing from the table counts as 1.
  const int32_t expression = row ? row->SkinExpression : 1;
  auto move = QuarnEngine::Tweens::Move(playerBall, BallRebornPosition, 1.5f);
  move.OnUpdate([self, expression] {
    if (!self) return;
    const float dt = QuarnEngine::Time::deltaTime();
    auto* c = self->PlayerController();
    if (expression == 2 && c) {
      for (auto& part : c->MultiFollowSon())
        if (part) part->Rotate(Vector3(180.0f * dt, 0, 0));
    } else if (expression == 4 && c) {
      if (auto son = c->FollowBallSon()) son->Rotate(Vector3(0, 0, 360.0f * dt));
    } else if (self->ballSkin) {
      self->ballSkin->transform()->Rotate(Vector3(180.0f * dt, 0, 0));
    }
    // The tween moves playerBall alone, so the skin is placed on it again every update.
    if (self->ballSkin && self->playerBall)
      self->ballSkin->transform()->SetPosition(self->playerBall->position());
  });
  move.OnComplete([self, levelNum] {
    if (!self) return;
    // Kept as a separate action so that the same steps can follow an interstitial or run directly
    // when none is shown.
    auto continuation = System::Action<>([self, levelNum] {
      if (!self) return;
      Debug::Log("成功移动到目标");
      self->IsTestWinner = false;
      GameViews::Close("GameView");
      // With three or more keys the chest screen takes the place of the win screen.
      if (Archive::Default().key > 2) {
        GameViews::OpenCreate("OpenBoxView");
        return;
      }
      // Every fourth level gets the special screen: winning 8 opens SpecialWinView, winning 9
      // opens GameWinView.
      GameViews::Open(levelNum % 4 != 0 ? "GameWinView" : "SpecialWinView");
    });
    if (SDKTool::GetVideoFlag() && Archive::Default().currentLevelIndex > 10)
      SDKTool::ShowInters("GameWin", continuation);
    else
      continuation();
    SetKinematic(self->playerBall, false);
  });
}

void GameManager::OnEvent_GameRestart(std::optional<E::GameRestart> value) {
  (void)value;
  Run(GameRestartAsync());
}

// Rebuilds the chain behind the loading screen, then resets the reward, the ball and the camera.
// The resets come after the rebuild because they are meant for the new levels; if the rebuild
// throws, they are skipped and the main view is shown.
GameManager::Task GameManager::GameRestartAsync() {
  DestroyLevel(lastLevel);
  DestroyLevel(currLevel);
  DestroyLevel(nextLevel);
  if (auto* loading = GameViews::OpenAs<ILoadingProgress>("LoadingView"))
    loading->UpdateProgress(0);
  try {
    {
      auto pending = CreateLevelRandom(false);
      co_await pending;
    }
  } catch (const std::exception& e) {
    RecoverFromFailedLoad("restart", e);
    co_return;
  }
  {
    auto pending = ApplySkins();
    co_await pending;
  }
  {
    // Runs the short timed bar, about 0.18 seconds at this scale, and closes the loading screen at
    // its end.
    auto pending = UpdateLoadingProgress(5, true);
    co_await pending;
  }
  coinReward = 0;
  ResetBallPos();
  ResetCameraPos();
  EventKit::Emit<E::HideGateFloor>();
  if (IsNormalStart) EventKit::Emit<E::ChangeLifeBall>(E::ChangeLifeBall{false, true, 0});
}

void GameManager::OnEvent_Guide(std::optional<E::Guide> value) {
  // An event without a value hides the guide.
  Run(GuideAsync(value && value->isActive));
}

GameManager::Task GameManager::GuideAsync(bool isActive) {
  if (!ballRoot) co_return;
  auto canvas = ballRoot->Find("Canvas");
  if (!canvas) co_return;
  canvas->gameObject()->SetActive(isActive);
  if (!isActive) co_return;
  if (playerBall)
    canvas->SetPosition(playerBall->position() - Vector3::up() * 0.3f - Vector3::forward());
  auto graphics = canvas->GetComponentsInChildren<QuarnEngine::SkeletalAnimation>(true);
  const int n = static_cast<int>(graphics.size());
  // Starts the animations from the last to the first with a growing pause. With three of them the
  // starts fall at 0, 0.25 and 0.75 seconds.
  for (int i = n - 1; i >= 0; --i) {
    if (auto& graphic = graphics[static_cast<size_t>(i)]) graphic->SetAnimation(0, "Idle", true);
    {
      auto pending = QuarnEngine::Async::Delay(static_cast<double>(n - i) * 0.25);
      co_await pending;
    }
  }
}

void GameManager::OpenSign() {
  auto& archive = Archive::Default();
  if (archive.totalSignUnLock) {
    // An index of -1 marks the first unlock, when the award ball is taken from the last day's
    // awards. The index is raised below, so the choice is not repeated.
    if (archive.signUnLockIndex == -1) {
      try {
        auto sign = TansyFrameWork::Sign::SignKit::GetRuntimeSign(0);
        const auto& days = sign->RuntimeSignDatas();
        if (!days.empty()) {
          const auto& awards = days.back().Awards();
          const auto index = static_cast<size_t>(archive.signAwardBallSelectIndex);
          // A negative stored index turns into a huge unsigned value, so this one comparison
          // rejects both ends of the range.
          if (index < awards.size()) {
            archive.signAwardBallId = static_cast<int32_t>(awards[index].value);
            archive.Save();
          }
        }
      } catch (const std::exception& e) {
        // A failed lookup is logged and the unlock still advances; the sign-in screen opens either
        // way.
        Debug::LogException(e);
      }
    }
    archive.signUnLockIndex += 1;
    // Uses up the pending unlock, so opening the screen again does not advance the index a second
    // time.
    archive.totalSignUnLock = false;
  }
  GameViews::Open("SignView");
  archive.lastSignTime = System::DateTime::Today();
}

}  // namespace Game
