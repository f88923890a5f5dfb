// The game scene's start-up: audio and loaders at creation, then the asynchronous sequence
// from the loading screen to the first interactive screen; and the loading-bar helpers.
#include <fmt/format.h>

#include "engine/async/Async.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/core/ReddotKit.h"
#include "game/data/ConfigLoaders.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SavedIdChecks.h"
#include "game/data/SkyboxManager.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "kits/ai/AIServicesKit.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"
#include "kits/sign/SignBuilders.h"
#include "kits/sign/SignKit.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

using Brace::Event::EventKit;
using QuarnEngine::Debug;
using TansyFrameWork::Audio::AudioKit;

namespace {

// A save found damaged at start (the settings file moved aside, or the archive text read back in
// part) is told to the player on the first screen, and the log says where the damaged copy is.
void TellIfTheSaveWasDamaged() {
  // There are two independent signs of damage: a non-empty path to a moved-aside settings file,
  // and the archive's own flag. Both can hold at once, and then both warnings are logged.
  const std::string copy = QuarnEngine::PlayerPrefs::damagedCopy();
  const bool text = Archive::LoadedFromDamagedText();
  if (copy.empty() && !text) return;
  if (!copy.empty())
    Debug::LogWarning(fmt::format(
        "Save: the settings file was damaged and a new one was started; the damaged copy is "
        "'{}'.",
        copy));
  if (text)
    Debug::LogWarning(fmt::format(
        "Save: the stored save was damaged; what could be read was restored and its text is kept "
        "under \"{}\".",
        Archive::BackupKey));
  // One tip covers both cases, and the kept copy wins: "PARTLY RESTORED" shows when the archive
  // text alone was damaged.
  if (auto* tips = GameViews::OpenAs<ITextTips>("TipsView"))
    tips->PlayTextTip(copy.empty() ? "SAVE DAMAGED, PARTLY RESTORED" : "SAVE DAMAGED, COPY KEPT");
}

}  // namespace

// Hands the kits their loaders before anything is loaded through them: StartUp's AI configurations
// and its sign-in build go through the kits initialised here. AudioKit alone is guarded against a
// second initialisation; the other two get a new loader on each call.
void GameManager::SetUpKits() {
  if (!AudioKit::IsInit()) AudioKit::Init(std::make_shared<SoundManager::SoundLoaderPools>());
  TansyFrameWork::AI::AIServicesKit::Init(std::make_shared<RacesKit::RecasLoader>());
  TansyFrameWork::Sign::SignKit::Init(std::make_shared<SignLoader>());
  AudioKit::SetPlaySoundMode(AudioKit::PlaySoundModes::EveryOne);
  AudioKit::Music(SoundManager::GroupUI)->AudioGroupVolumeScale().SetValue(musicNormalVolumeScale);
  AudioKit::Music(SoundManager::GroupGameUI)
      ->AudioGroupVolumeScale()
      .SetValue(musicGameVolumeScale);
  AudioKit::Sound(SoundManager::GroupUI)->AudioGroupVolumeScale().SetValue(uiSoundVolumeScale);
  AudioKit::VoiceVolumeScale().SetValue(voiceVolumeScale);
  AudioKit::AudioVolumeScale().SetValue(allVolumeScale);
}

// Looks the scene objects up when levelRoot is not already set. With startUpOnStart off, the
// loading sequence does not begin here and has to be run by someone else.
void GameManager::Start() {
  if (!levelRoot) FindSceneObjects();
  if (startUpOnStart) Run(StartUp());
}

// Sets the bar to `startValue` at once, then moves it towards `value` in a coroutine that is not
// awaited, so the caller goes on immediately. The speed is one full bar per second: from 0.5 to
// 0.7 takes about 0.2 seconds.
void GameManager::LoadProgress(ILoadingProgress* loadingView, float startValue, float value) {
  if (!loadingView) return;
  loadingView->UpdateProgress(startValue);
  // The view and the limits are parameters, not captures: parameters are copied into the
  // coroutine's frame, while captures would live in this local lambda, which is gone once
  // LoadProgress returns.
  auto run = [](ILoadingProgress* view, float from, float to) -> Task {
    float bar = from;
    while (bar < to) {
      {
        // The awaitable is a named local in its own block, so it lives across the suspension and
        // is destroyed before the next step.
        auto pending = QuarnEngine::Async::NextFrame();
        co_await pending;
      }
      // The screen may have closed meanwhile: only a still-shown loading screen is driven.
      if (GameViews::GetAs<ILoadingProgress>("LoadingView") != view) co_return;
      bar += QuarnEngine::Time::deltaTime();
      // The last frame's step can overshoot, so the shown value is capped at the target.
      view->UpdateProgress(std::min(bar, to));
    }
    // Also covers a target at or below the start, where the loop body does not run at all.
    view->UpdateProgress(to);
  };
  Run(run(loadingView, startValue, value));
}

// Runs a timed bar that measures no real work: it climbs to 0.9 at `scale` per second, so a scale
// of 5 takes about 0.18 seconds. The scale must be above zero, or the loop does not end. The
// timing goes on even if the view is missing, so awaiting callers still resume.
GameManager::Task GameManager::UpdateLoadingProgress(float scale, bool autoClose) {
  auto* view = GameViews::OpenAs<ILoadingProgress>("LoadingView");
  float bar = 0;
  if (view) view->UpdateProgress(0);
  while (bar < 0.9f) {
    {
      auto pending = QuarnEngine::Async::NextFrame();
      co_await pending;
    }
    bar += QuarnEngine::Time::deltaTime() * scale;
    // The pointer is compared with the currently open view before use, because the screen may have
    // been closed during the wait.
    if (view && GameViews::GetAs<ILoadingProgress>("LoadingView") == view)
      view->UpdateProgress(std::min(bar, 0.9f));
  }
  if (autoClose) GameViews::Close("LoadingView");
}

// The common way out of a failed load: the error is logged, the loading screen is replaced by the
// main view, and a tip asks the player to try again. Nothing is rethrown, so the calling flow must
// end itself, as StartUp and GameRestartAsync do with co_return.
void GameManager::RecoverFromFailedLoad(const std::string& what, const std::exception& error) {
  Debug::LogError(fmt::format("{} failed: {}", what, error.what()));
  GameViews::Close("LoadingView");
  if (auto* tips = GameViews::OpenAs<ITextTips>("TipsView")) tips->PlayTextTip("加载失败，请重试");
  GameViews::Open("MainView");
}

void GameManager::PlayerDefaults() {
  auto& archive = Archive::Default();
  // Each default is its own step: one that fails is logged and the others still run.
  auto step = [](auto&& action) {
    try {
      action();
    } catch (const std::exception& e) {
      Debug::Log(std::string("红点保存失败 ") + e.what());
    }
  };
  step([&] {
    // The optional is tested before its text is read; a save with no stored path skips the load.
    if (archive.reddotPersistenPath && !archive.reddotPersistenPath->empty())
      TansyFrameWork::ReddotKit::LoadPersistenceReddotPath(*archive.reddotPersistenPath);
  });
  step([&] {
    if (!archive.playerName() || archive.playerName()->empty()) archive.SetPlayerName("Player");
  });
  step([&] {
    // Past level 10 the race records are filled if races are not yet unlocked. The win flow does
    // the same on reaching level 11, so this covers a save that is already beyond that point.
    if (archive.currentLevelIndex > 10 && !archive.isUnlockRaces)
      archive.ResetRacesPlayerInfos(static_cast<int32_t>(countrySprites.size()));
  });
  step([&] {
    // An index of -1 means no country icon has been chosen. The empty-list check comes before the
    // random pick, which needs at least one sprite to choose from.
    if (archive.selectCountryIconIndex() == -1 && !countrySprites.empty()) {
      auto sprite = RandomCountrySprite();
      // The archive stores an index while the random pick returns a sprite, so the sprite is
      // searched for in the list. The first match is taken; with no match the index stays -1.
      for (size_t i = 0; i < countrySprites.size(); ++i) {
        if (countrySprites[i] == sprite) {
          archive.SetSelectCountryIconIndex(static_cast<int32_t>(i));
          break;
        }
      }
    }
  });
  // Saving comes last so that it includes whatever the earlier steps changed, even when one of
  // them failed.
  step([&] { archive.Save(); });
}

// Repairs the stored selections first, then loads resources, configurations, skybox, levels,
// particles and ball one after another, each awaited before the next begins. The defaults and the
// first screen come only after all of that succeeded; a failure ends in RecoverFromFailedLoad
// instead.
GameManager::Task GameManager::StartUp() {
  auto& archive = Archive::Default();
  GameViews::CloseAll();
  auto* loading = GameViews::OpenAs<ILoadingProgress>("LoadingView");
  // Looks the loading view up on each call instead of keeping the pointer, since the screen can
  // close while the sequence is suspended.
  auto bar = [](float value) {
    if (auto* view = GameViews::GetAs<ILoadingProgress>("LoadingView")) view->UpdateProgress(value);
  };
  // Stored ids and names the tables no longer know fall back to their starting values.
  for (const auto& line : CheckSavedIds(archive, TableManager::Instance())) (void)line;
  // A theme list that was never filled gets the table's themes, so the sky switch has a theme.
  if (archive.RuntimeSkyBoxes.empty()) {
    for (const auto& row : TableManager::Instance().TbSkyBox().DataList()) {
      RuntimeSkyBox theme;
      theme.Name = row->Name;
      theme.TextureName = row->TextureName;
      theme.Id = row->Id;
      // Each theme starts with its own id as its current one.
      theme.CurrentId = row->Id;
      theme.UnlockLevel = row->UnlockLevel;
      theme.UnlockBallId = row->UnlockBallId;
      theme.IsUnlock = row->IsUnlock;
      archive.RuntimeSkyBoxes.push_back(theme);
    }
  }
  // An empty list needs its own branch: the upper bound would be -1, below the lower bound of 0,
  // which std::clamp does not allow. Otherwise the index is pulled into range; with 5 themes a
  // stored 7 becomes 4.
  if (archive.RuntimeSkyBoxes.empty())
    archive.selectedSkyboxId = 0;
  else
    archive.selectedSkyboxId = std::clamp(archive.selectedSkyboxId, 0,
                                          static_cast<int32_t>(archive.RuntimeSkyBoxes.size()) - 1);
  // An exception from any awaited step below lands in the one handler, so a new loading step
  // belongs inside this block.
  try {
    auto progress = System::Action<float>([](float value) {
      if (auto* view = GameViews::GetAs<ILoadingProgress>("LoadingView"))
        view->UpdateProgress(value);
    });
    {
      auto pending = ResourcesManager::Instance()->InitResources(progress);
      co_await pending;
    }
    // The ten configurations, 0 to 9, load in sequence. An index for which no coroutine is
    // returned is skipped without waiting.
    for (int i = 0; i < 10; ++i) {
      auto coroutine = StartCoroutine(TansyFrameWork::AI::AIServicesKit::LoadAIServicesConfigAsync(
          fmt::format("Assets/AppData/Configs/AIConfig {0}.asset", i)));
      if (coroutine) {
        // The handle is captured by value, so the condition keeps its own copy for as long as it
        // is polled.
        auto pending = QuarnEngine::Async::WaitUntil([coroutine] { return coroutine->IsDone(); });
        co_await pending;
      }
    }
    auto sign =
        TansyFrameWork::Sign::SignKit::BuildSignAsync<TansyFrameWork::Sign::SequenceSignBuilder>(
            "Assets/AppData/Configs/SignConfig.asset");
    // The sign-in kit's task is awaited by polling it: a wait of the frame loop keeps this
    // start-up alive while the kit works.
    auto signed_ = QuarnEngine::Async::WaitUntil([sign] { return sign.IsCompleted(); });
    co_await signed_;
    bar(0.5f);
    {
      auto pending = SkyboxManager::Instance()->InitResources();
      co_await pending;
    }
    bar(0.7f);
    {
      auto pending = CreateLevelRandom(true);
      co_await pending;
    }
    {
      auto pending = CreateParticle();
      co_await pending;
    }
    {
      auto pending = CreateBall();
      co_await pending;
    }
    {
      // Uses the index brought into range above, and runs after the skybox manager has loaded its
      // resources.
      auto pending = ChangeSkybox(archive.selectedSkyboxId);
      co_await pending;
    }
  } catch (const std::exception& e) {
    // Leaves before the defaults, the first screen and the completion flag, so OnEvent_GameWin
    // goes on ignoring wins.
    RecoverFromFailedLoad("game start-up", e);
    co_return;
  }
  (void)loading;
  LoadEvent::Track("step_name", "app_start_loading_end");
  LoadEvent::Track("time", fmt::format("{}", QuarnEngine::Time::time() - GameViews::EnterAppTime));
  // Runs before a menu opens, so the first screen already finds a player name and a country icon.
  PlayerDefaults();
  GameViews::Close("LoadingView");
  if (archive.isFirstEnterGame) {
    GameViews::Open("MenuView");
    GameEvent::TrackId("1");
  } else {
    GameViews::Open("MainView");
  }
  // Called after the first screen has been opened, so that the tip is opened on top of it and not
  // under it.
  TellIfTheSaveWasDamaged();
  EventKit::Emit<E::GameLoadingCompleted>();
  // Raised at the very end of the sequence, because this flag is one of the two that let
  // OnEvent_GameWin accept a win.
  isGameLoadCompleted = true;
  if (CameraRootTransposer) CameraRootTransposer->m_FollowOffset = cameraFollowOffset;
}

}  // namespace Game
