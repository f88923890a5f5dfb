/*
 * Shows loading progress, fades a mask over the screen and, in the boot role, starts the game
 * scene. Awake creates the cancellation source whose token BootSequence, MaskEnter and MaskExit
 * wait with, so none of them may run before it. With isLoadingScene set, Awake starts the boot
 * steps by itself; otherwise callers drive the view through UpdateProgress and the two mask tasks.
 * OnDestroy cancels the source so that pending frame waits can end with the view.
 */
#include "game/screens/LoadingView.h"

#include <algorithm>
#include <exception>

#include "engine/addressables/Addressables.h"
#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Async;
using QuarnEngine::QuarnTask;
using QuarnEngine::Ref;

// Only the background sprites and the role are copied. Widgets, progress and the cancellation
// source start empty, so a copy needs its own Builder and Awake, and destroying one view does not
// cancel the other's waits.
LoadingView::LoadingView(const LoadingView& other)
    : IBaseView(other),
      ILoadingProgress(other),
      defaultLoadBg(other.defaultLoadBg),
      racesLoadBg(other.racesLoadBg),
      isLoadingScene(other.isLoadingScene) {}

void LoadingView::Builder(Ref<QuarnEngine::UI::Image> sliderBar_, Ref<QuarnEngine::UI::Image> bg_,
                          Ref<QuarnEngine::UI::Image> maskProgress_) {
  sliderBar = std::move(sliderBar_);
  bg = std::move(bg_);
  maskProgress = std::move(maskProgress_);
}

void LoadingView::Awake() {
  IBaseView::Awake();
  _cancellationTokenSource = std::make_shared<QuarnEngine::CancellationTokenSource>();
  progress_ = 0;
  UpdateProgress(0);
  // Nobody awaits the boot task, so it has to deal with its own failures. It reads the token at
  // once, which is why the source is created above.
  if (isLoadingScene) BootSequence().Forget();
}

void LoadingView::OnDestroy() {
  // Only BootSequence subscribes, so only the boot role has something to remove.
  if (isLoadingScene)
    EventKit::Off<E::GameLoadingCompleted>(this, &LoadingView::OnEvent_GameLoadingCompleted);
  if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

void LoadingView::OnEvent_GameLoadingCompleted(const std::optional<E::GameLoadingCompleted>&) {}

void LoadingView::UpdateProgress(float progress) {
  if (sliderBar) sliderBar->SetFillAmount(progress);
}

QuarnTask<> LoadingView::BootSequence() {
  const auto token = _cancellationTokenSource->Token();
  if (Archive::Default().isFirstOpenApp) {
    // A failed set-up must not keep the player on the boot screen: the game scene still loads.
    try {
      co_await FirstLaunch();
    } catch (const std::exception& e) {
      QuarnEngine::Debug::LogError(std::string("LoadingView: first-launch set-up failed: ") +
                                   e.what());
    }
  }
  GameViews::EnterAppTime = QuarnEngine::Time::time();
  LoadEvent::Track("step", "1");
  LoadEvent::Track("step_name", "game_init");
  EventKit::On<E::GameLoadingCompleted>(this, &LoadingView::OnEvent_GameLoadingCompleted);
  // The bar gains one unit per second, so this takes about 0.3 seconds. The last frame can
  // overshoot, for example 0.29 + 0.02 = 0.31, and the call after the loop puts the bar back to
  // exactly 0.3.
  while (progress_ < 0.3f) {
    co_await Async::NextFrame(token);
    progress_ += QuarnEngine::Time::deltaTime();
    UpdateProgress(progress_);
  }
  UpdateProgress(0.3f);
  // The task does not wait for the load. Single mode replaces the boot scene, and this view with
  // it.
  QuarnEngine::Addressables::LoadSceneAsync(GameSceneName, QuarnEngine::LoadSceneMode::Single, true,
                                            100);
}

QuarnTask<> LoadingView::FirstLaunch() {
  std::string text = co_await SDKTool::RequestRemoteConfig();
  auto config = std::make_shared<RemoteConfig>(text);
  SDKTool::SetRemoteConfig(config);
  const int key = config->GetValue<int>("scene_sky_box_id");
  auto& archive = Archive::Default();
  archive.selectSkyBoxSortId = key;
  // Cleared only once the remote configuration has arrived and been read. An exception before this
  // point leaves the flag set, so the set-up is tried again at a later boot.
  archive.isFirstOpenApp = false;
  ApplyNewUserThemes(archive, key);
  archive.Save();
}

void LoadingView::ApplyNewUserThemes(Archive& archive, int key) {
  const auto& tables = TableManager::Instance();
  // Starting from an empty list keeps a repeated call from adding the themes twice.
  archive.RuntimeSkyBoxes.clear();
  int index = 0;
  for (const auto& row : tables.TbSkyBox().DataList()) {
    RuntimeSkyBox entry;
    entry.Name = row->Name;
    entry.TextureName = row->TextureName;
    entry.Id = row->Id;
    entry.UnlockLevel = row->UnlockLevel;
    entry.UnlockBallId = row->UnlockBallId;
    entry.IsUnlock = row->IsUnlock;
    entry.CurrentId = index++;
    archive.RuntimeSkyBoxes.push_back(entry);
  }
  auto order = tables.TbSkyBoxNewUser().GetOrDefault(key);
  if (!order) {
    QuarnEngine::Debug::LogWarning("LoadingView: no new-user theme order " + std::to_string(key) +
                                   ", using order 1");
    order = tables.TbSkyBoxNewUser().GetOrDefault(1);
  }
  if (order) {
    // Slots are overwritten in place, not moved: rows 1, 2, 3 with the sort list 3, 1, 2 become 3,
    // 1, 2. UnlockLevel and CurrentId are not rewritten, so they belong to the position in the
    // list and not to the theme. Slots past the end of the sort list keep their row.
    const size_t count = std::min(order->SkyboxSort.size(), archive.RuntimeSkyBoxes.size());
    for (size_t i = 0; i < count; ++i) {
      auto theme = tables.TbSkyBox().GetOrDefault(order->SkyboxSort[i]);
      // An unknown theme id leaves its slot as the table filled it, including its IsUnlock value.
      if (!theme) continue;
      auto& entry = archive.RuntimeSkyBoxes[i];
      entry.Id = theme->Id;
      entry.UnlockBallId = theme->UnlockBallId;
      entry.Name = theme->Name;
      entry.TextureName = theme->TextureName;
      entry.IsUnlock = i == 0;
    }
  }
  if (!archive.RuntimeSkyBoxes.empty())
    archive.selectedBallId = archive.RuntimeSkyBoxes[0].UnlockBallId;
}

void LoadingView::OnOpen() {
  // Music starts only outside the boot role, and only if this object has no AudioSource of its
  // own.
  if (!GetComponent<QuarnEngine::AudioSource>() && !isLoadingScene) {
    TansyFrameWork::Audio::AudioKit::Music(SoundManager::GroupUI)
        ->BuildAsync(LoadingMusic, [](TansyFrameWork::Audio::PlayerPtr player) {
          if (!player) return;
          player->Loop().Play();
          player->SetVolume(0.6f);
        });
  }
  // MaskEnter hides the background and the bar, so each opening has to bring them back and hide
  // the mask.
  if (bg) bg->gameObject()->SetActive(true);
  if (sliderBar) sliderBar->transform()->parent()->gameObject()->SetActive(true);
  if (maskProgress) maskProgress->gameObject()->SetActive(false);
  const auto manager = GameManager::Instance();
  const bool normal = !manager || manager->GameMode == GameMode::Normal;
  const bool gameScene = QuarnEngine::SceneManager::GetActiveScene().name() == GameSceneName;
  // The default background needs both normal mode and the active game scene. In the boot scene the
  // second test fails, so racesLoadBg is shown there even though a missing manager counts as
  // normal mode.
  if (bg) bg->SetSprite(!normal || !gameScene ? racesLoadBg : defaultLoadBg);
}

// The scale must be above zero, or progress never reaches 1 and the task does not finish. A scale
// of 2 takes about half a second.
QuarnTask<> LoadingView::MaskEnter(float scale) {
  const auto token = _cancellationTokenSource->Token();
  if (bg) bg->gameObject()->SetActive(false);
  if (sliderBar) sliderBar->transform()->parent()->gameObject()->SetActive(false);
  float progress = 0;
  auto setAlpha = [this](float alpha) {
    if (!maskProgress) return;
    auto color = maskProgress->color();
    color.a = std::clamp(alpha, 0.0f, 1.0f);
    maskProgress->SetColor(color);
  };
  if (maskProgress) maskProgress->gameObject()->SetActive(true);
  setAlpha(0);
  while (progress < 1) {
    progress += QuarnEngine::Time::deltaTime() * scale;
    setAlpha(progress);
    co_await Async::NextFrame(token);
  }
  setAlpha(1);
}

// Counts down from 1, with the same need for a positive scale. At the end the mask object is still
// active at alpha 0, and the background and bar stay hidden until the next OnOpen.
QuarnTask<> LoadingView::MaskExit(float scale) {
  const auto token = _cancellationTokenSource->Token();
  float progress = 1;
  auto setAlpha = [this](float alpha) {
    if (!maskProgress) return;
    auto color = maskProgress->color();
    color.a = std::clamp(alpha, 0.0f, 1.0f);
    maskProgress->SetColor(color);
  };
  setAlpha(1);
  while (progress > 0) {
    progress -= QuarnEngine::Time::deltaTime() * scale;
    setAlpha(progress);
    co_await Async::NextFrame(token);
  }
  setAlpha(0);
}

}  // namespace Game
