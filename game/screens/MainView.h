// MainView: the tab bar around the collection screens (races, themes, home, balls, shop). Each
// tab opens its screen and closes every other screen but the bar. Opening the bar starts the
// menu music, resets the level counters of the game flow, returns to the home tab, may switch to
// a theme just earned and opens the daily sign-in when it is due.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Button.h"
#include "game/flow/GameEvents.h"
#include "game/ui/IBaseView.h"

namespace Game {

class MainView : public IBaseView {
 public:
  static constexpr int TabCount = 5;

  QuarnEngine::Ref<QuarnEngine::Sprite> normalSprite, selectSprite;
  std::vector<QuarnEngine::Ref<QuarnEngine::UI::Button>> btnTabs;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  // A screen destroyed while shown (a scene unload) hears nothing more.
  void OnDestroy() override;

  void OnClick_SelectTab(int index);
  void OnEvent_ChangeTab(const std::optional<E::ChangeTab>& value);
  // The race tab is locked up to level 10.
  void Update_RacesBtn();
  int CurrentIndex() const { return _currentIndex; }
  // The screen of tab `index` ("RaceView", "ThemeView", "MenuView", "BallSkinView", "ShopView").
  static const char* TabScreen(int index);
  // The level badge's sprite for level `level`.
  static const char* LevelBadge(int level);

 private:
  void RunOpenSteps();
  // Draws the bar over the tab screen `screen` (just above it, under what opened after it), so the
  // raised icon of the selected tab shows whole over the screen's page.
  void DrawOver(const QuarnEngine::Ref<IBaseView>& screen);
  int _currentIndex = 0;
};

}  // namespace Game
