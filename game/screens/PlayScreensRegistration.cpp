/*
 * Ties type-name strings to the component classes of these screens, so that files can name a class
 * by its string. A Field entry pairs a stored field name with a member pointer. The strings are
 * separate from the C++ identifiers, so renaming a class or member does not change the name that
 * files must use.
 */
#include "game/screens/PlayScreensRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/screens/BigBoxView.h"
#include "game/screens/CardModeView.h"
#include "game/screens/GameLoseView.h"
#include "game/screens/GameView.h"
#include "game/screens/GameWinView.h"
#include "game/screens/OpenBoxView.h"
#include "game/screens/PauseViews.h"
#include "game/screens/RaceLadderRows.h"
#include "game/screens/RaceView.h"
#include "game/screens/RacesEndView.h"
#include "game/screens/RacesGameView.h"
#include "game/screens/SnowGameView.h"
#include "game/screens/SpecialWinView.h"

namespace Game::Screens {

void RegisterPlayScreens() {
  using QuarnEngine::ComponentRegistry;
  using QuarnEngine::Field;
  ComponentRegistry::Register<GameView>("GameView");
  ComponentRegistry::Register<GameLoseView>("GameLoseView",
                                            Field("grayColor", &GameLoseView::grayColor));
  ComponentRegistry::Register<GameWinView>("GameWinView");
  ComponentRegistry::Register<DropBallView>(
      "DropBallView", Field("_dropBallMiniGamePrefab", &DropBallView::_dropBallMiniGamePrefab));
  ComponentRegistry::Register<SpecialWinView>("SpecialWinView",
                                              Field("jumpMinY", &SpecialWinView::jumpMinY),
                                              Field("jumpMaxY", &SpecialWinView::jumpMaxY));
  ComponentRegistry::Register<PauseView>("PauseView");
  ComponentRegistry::Register<RacesPauseView>("RacesPauseView");
  ComponentRegistry::Register<SnowPauseView>("SnowPauseView");
  // Of the view's many template references, pickUp is the one listed here; the others are not
  // filled through this registration.
  ComponentRegistry::Register<OpenBoxView>("OpenBoxView", Field("pickUp", &OpenBoxView::pickUp));
  ComponentRegistry::Register<RaceView>("RaceView");
  ComponentRegistry::Register<RacesGameView>("RacesGameView");
  ComponentRegistry::Register<RacesEndView>("RacesEndView");
  ComponentRegistry::Register<SnowGameView>("SnowGameView");
  ComponentRegistry::Register<BigBoxView>("BigBoxView");
  ComponentRegistry::Register<CardModeView>("CardModeView");
  // This is a behaviour, not a screen, and CreateRacesBall also adds it in code. No Field is
  // listed for its speed.
  ComponentRegistry::Register<RaceRows::AwardBallSpin>("AwardBallSpin");
}

}  // namespace Game::Screens
