/*
 * Runs the home screen's tab bar: a tab press or a ChangeTab event reaches OnClick_SelectTab,
 * which restyles the buttons, closes the other screens and opens the one for that tab. DrawOver
 * then keeps the tab bar in front of it. Opening prepares music, the race lock and the camera, and
 * subscribes to ChangeTab before emitting it, since the view selects its own starting tab through
 * that event. The subscription is dropped on closing and on destruction.
 */
#include "game/screens/MainView.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/system/DateTime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/screens/ScreenKit.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
namespace UI = QuarnEngine::UI;

// The order must match btnTabs: Update_RacesBtn relies on index 0 being the race tab, and
// RunOpenSteps on 1 and 2 being the themes and the menu. An index outside the table gives null,
// and no screen is opened.
const char* MainView::TabScreen(int index) {
  static const char* const screens[TabCount] = {"RaceView", "ThemeView", "MenuView", "BallSkinView",
                                                "ShopView"};
  return index >= 0 && index < TabCount ? screens[index] : nullptr;
}

// Follows the same cycle of four as GameWinView::BadgeFor, but for the level about to be played: 7
// is hard, 8 is a bonus, 9 is plain.
const char* MainView::LevelBadge(int level) {
  if (level % 4 == 0) return "ui_LevelBar_Star_Bonus";
  if ((level + 1) % 4 != 0) return "ui_LevelBar_Star";
  return "ui_LevelBar_Star_Hard";
}

void MainView::OnInit() {
  for (size_t i = 0; i < btnTabs.size(); ++i) {
    if (!btnTabs[i]) continue;
    // Copied into the listener by value, so each button keeps its own index after the loop moves
    // on.
    const int index = static_cast<int>(i);
    btnTabs[i]->onClick().AddListener([this, index] {
      OnClick_SelectTab(index);
      PlayClick();
    });
  }
}

void MainView::OnClick_SelectTab(int index) {
  if (index == _currentIndex) return;
  const auto restyle = [this](int tab, bool selected) {
    // An index with no button is skipped, so _currentIndex may lie outside the tabs when the old
    // one is restyled.
    if (tab < 0 || tab >= static_cast<int>(btnTabs.size()) || !btnTabs[tab]) return;
    auto button = btnTabs[static_cast<size_t>(tab)];
    if (auto image = button->GetComponent<UI::Image>())
      image->SetSprite(selected ? selectSprite : normalSprite);
    if (auto title = TansyFrameWork::GameObjectExtension::Find(button, "TxtTitle", true))
      title->gameObject()->SetActive(selected);
    if (auto icon = TansyFrameWork::GameObjectExtension::Find(button, "ImgIcon", true))
      if (auto rect = QuarnEngine::RefCast<QuarnEngine::RectTransform>(icon))
        QuarnEngine::Tweens::AnchorPosY(rect, selected ? 80.0f : 0.0f, 0.3f);
  };
  restyle(_currentIndex, false);
  restyle(index, true);
  // Set before any screen opens, so a ChangeTab for the same index raised during the opening
  // returns at the first line.
  _currentIndex = index;
  auto manager = UIManager::Instance();
  if (!manager) return;
  // Closing comes before opening, or the new screen would be closed as well.
  manager->CloseAllExcept<MainView>();
  if (const char* screen = TabScreen(index)) DrawOver(manager->Open(screen));
}

// Later siblings are drawn on top, and indexes compare only under one parent. With this view at 2
// and the screen at 4, this view moves to 4 and the screen slips to 3. A view already in front
// stays put.
void MainView::DrawOver(const Ref<IBaseView>& screen) {
  if (!screen || screen->transform()->parent() != transform()->parent()) return;
  const int below = screen->transform()->GetSiblingIndex();
  if (transform()->GetSiblingIndex() < below) transform()->SetSiblingIndex(below);
}

void MainView::OnEvent_ChangeTab(const std::optional<E::ChangeTab>& value) {
  if (value) OnClick_SelectTab(value->tableIndex);
}

void MainView::Update_RacesBtn() {
  if (btnTabs.empty() || !btnTabs[0]) return;
  auto race = btnTabs[0];
  // Level 10 is still locked; the race tab opens at level 11.
  const bool locked = Archive::Default().currentLevelIndex <= 10;
  race->SetInteractable(!locked);
  if (auto icon = TansyFrameWork::GameObjectExtension::Find<UI::Image>(race, "ImgIcon", true))
    icon->SetColor(locked ? QuarnEngine::Color(0.3f, 0.3f, 0.3f, 1)
                          : QuarnEngine::Color(1, 1, 1, 1));
  if (auto lock = TansyFrameWork::GameObjectExtension::Find(race, "LockInfo", true))
    lock->gameObject()->SetActive(locked);
}

void MainView::OnOpen() {
  // The steps run under one guard: a failing step ends the sequence, and is logged.
  try {
    RunOpenSteps();
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogError(std::string("MainView: opening stopped: ") + e.what());
  }
}

void MainView::RunOpenSteps() {
  auto manager = UIManager::Instance();
  // Opened directly because the ChangeTab below does nothing if tab 2 is still the current one
  // from an earlier visit.
  if (manager) DrawOver(manager->Open("MenuView"));
  using TansyFrameWork::Audio::AudioKit;
  AudioKit::Music(SoundManager::GroupGameUI)->Stop();
  AudioKit::Music(SoundManager::GroupUI)
      ->BuildAsync("BGM_Menu", [](TansyFrameWork::Audio::PlayerPtr player) {
        if (player) player->Loop().Play();
      });
  auto game = GameManager::Instance();
  if (game) game->CurrentGetCoinNum = 0;
  Update_RacesBtn();
  auto& archive = Archive::Default();
  UeEvent::Track("home");
  GameEvent::TrackId(std::to_string(archive.currentLevelIndex));
  if (SDKTool::NetworkType() == NetworkType::NO) UeEvent::Track("no_wifi");
  EventKit::On<E::ChangeTab>(this, &MainView::OnEvent_ChangeTab);
  const auto today = System::DateTime::Now().Date();
  // Only calendar dates are compared: a firstDateTime late in the evening lets the native ad show
  // just after midnight.
  if (archive.firstDateTime.Date() != today) SDKTool::ShowNative(ViewName());
  if (game) {
    game->currentResetPointIndex = -1;
    game->CurrentLevelDeathCount = 0;
    if (game->CameraRootTransposer)
      game->CameraRootTransposer->m_FollowOffset = game->cameraFollowOffset;
    if (game->CameraRoot) game->CameraRoot->m_Lens.FieldOfView = 95;
  }
  // Must come after the subscription above, or this view would miss its own event.
  EventKit::Emit<E::ChangeTab>(E::ChangeTab{2});
  // The event carries a callback, so its receiver can switch to the theme tab without knowing this
  // view.
  EventKit::Emit<E::AutoSelectThemeBox>(E::AutoSelectThemeBox{[this] { OnClick_SelectTab(1); }});
  if (auto badge = ScreenKit::Q<UI::Image>(transform(), "Tabs/BtnLevel/ImgIcon")) {
    const int level = archive.currentLevelIndex;
    badge->SetSprite(ResourcesManager::Instance()->GetSprite(LevelBadge(level)));
    if (auto text = badge->GetComponentInChildren<UI::Text>(true))
      text->SetText(std::to_string(level));
  }
  // Runs last, after the menu and tabs are set up. A sign date of today, or a later one after the
  // clock was set back, does not open it.
  if (archive.lastSignTime.Date() < today && game) game->OpenSign();
}

void MainView::OnClose() {
  EventKit::Off<E::ChangeTab>(this, &MainView::OnEvent_ChangeTab);
}

void MainView::OnDestroy() {
  // Repeats the removal in OnClose for a view destroyed while still open, so the event cannot
  // reach a dead object.
  EventKit::Off<E::ChangeTab>(this, &MainView::OnEvent_ChangeTab);
}

}  // namespace Game
