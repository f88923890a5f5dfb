/*
 * Connects the type and field names stored in prefab and scene files to the C++ screen classes,
 * and routes the game flow's view requests to UIManager. RegisterFileTypes does the whole job on
 * its first call: the engine's and the game's UI types, the modes, the GameViews backend, and then
 * the screens. The backend holds callbacks and no manager, so it can be installed before a manager
 * exists.
 */
#include "game/screens/ScreensRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRegistration.h"
#include "game/flow/GameViews.h"
#include "game/modes/ModesRegistration.h"
#include "game/screens/AddCoinView.h"
#include "game/screens/BallSkinView.h"
#include "game/screens/CoinTweenView.h"
#include "game/screens/GetRewardView.h"
#include "game/screens/ImgADTick.h"
#include "game/screens/LoadingView.h"
#include "game/screens/MainView.h"
#include "game/screens/MenuView.h"
#include "game/screens/PlayScreensRegistration.h"
#include "game/screens/SettingView.h"
#include "game/screens/ShopView.h"
#include "game/screens/SignView.h"
#include "game/screens/ThemeView.h"
#include "game/screens/TipsView.h"
#include "game/screens/TurntableView.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRegistration.h"

namespace Game::Screens {

// Fills a backend with five callbacks and hands it to GameViews. Each callback asks for the
// manager when it is called, so it reaches whichever instance is current then. With no manager,
// open, openCreate and get return an empty ViewRef, and close and closeAll do nothing, so callers
// must check the view they receive.
void UseViewManagerForGameViews() {
  GameViews::Backend backend;
  // Captures nothing, so each callback can keep its own copy without holding on to a manager or to
  // this function's locals.
  const auto manager = [] { return UIManager::Instance(); };
  backend.open = [manager](std::string_view name) -> GameViews::ViewRef {
    auto m = manager();
    return m ? GameViews::ViewRef(m->Open(name)) : GameViews::ViewRef();
  };
  backend.openCreate = [manager](std::string_view name) -> GameViews::ViewRef {
    auto m = manager();
    return m ? GameViews::ViewRef(m->OpenCreate(name)) : GameViews::ViewRef();
  };
  backend.get = [manager](std::string_view name) -> GameViews::ViewRef {
    auto m = manager();
    return m ? GameViews::ViewRef(m->Get(name)) : GameViews::ViewRef();
  };
  backend.close = [manager](std::string_view name) {
    if (auto m = manager()) m->Close(name);
  };
  backend.closeAll = [manager] {
    if (auto m = manager()) m->CloseAll();
  };
  // Handed over only after all five callbacks are set, since the local is moved from here.
  GameViews::SetBackend(std::move(backend));
}

bool RegisterFileTypes() {
  // The initializer of a local static runs once, and other threads that arrive meanwhile wait for
  // it. Later calls just return the stored value. Nothing called inside may call RegisterFileTypes
  // again, because re-entering the initializer is undefined behaviour.
  static const bool done = [] {
    using QuarnEngine::ComponentRegistry;
    using QuarnEngine::Field;
    QuarnEngine::UI::RegisterFileTypes();
    Game::UI::RegisterFileTypes();
    // The drop-ball host loads the board's prefab.
    Game::Modes::RegisterFileTypes();
    UseViewManagerForGameViews();
    // Home and collection screens.
    ComponentRegistry::Register<TipsView>("TipsView",
                                          Field("objTipTemplate", &TipsView::objTipTemplate));
    // With no Field entries, only the type name is registered for this screen.
    ComponentRegistry::Register<GetRewardView>("GetRewardView");
    ComponentRegistry::Register<CoinTweenView>("CoinTweenView");
    // Each Field pairs a name used in the files with a member. The string is what the files refer
    // to, so renaming the C++ member must leave it unchanged, or the files must change with it.
    ComponentRegistry::Register<MainView>(
        "MainView", Field("normalSprite", &MainView::normalSprite),
        Field("selectSprite", &MainView::selectSprite), Field("btnTabs", &MainView::btnTabs));
    ComponentRegistry::Register<MenuView>("MenuView");
    ComponentRegistry::Register<SettingView>(
        "SettingView", Field("toggleMusic", &SettingView::toggleMusic),
        Field("toggleSound", &SettingView::toggleSound),
        Field("toggleHaptic", &SettingView::toggleHaptic),
        Field("btnRestore", &SettingView::btnRestore),
        Field("btnPrivacy", &SettingView::btnPrivacy),
        Field("btnContinue", &SettingView::btnContinue),
        Field("btnCountry", &SettingView::btnCountry),
        Field("playerInputField", &SettingView::playerInputField));
    // CountryView is declared in SettingView.h, next to the screen that opens it, so it has no
    // include of its own above.
    ComponentRegistry::Register<CountryView>("CountryView",
                                             Field("buttonRoot", &CountryView::buttonRoot));
    ComponentRegistry::Register<ShopView>("ShopView");
    ComponentRegistry::Register<ShopViewA>("ShopViewA");
    ComponentRegistry::Register<TurntableView>("TurntableView",
                                               Field("isGetBall", &TurntableView::isGetBall),
                                               Field("isGetSky", &TurntableView::isGetSky));
    ComponentRegistry::Register<ThemeView>("ThemeView",
                                           Field("skyMoveSpeed", &ThemeView::skyMoveSpeed));
    ComponentRegistry::Register<AddCoinView>("AddCoinView");
    ComponentRegistry::Register<LoadingView>("LoadingView",
                                             Field("defaultLoadBg", &LoadingView::defaultLoadBg),
                                             Field("racesLoadBg", &LoadingView::racesLoadBg),
                                             Field("isLoadingScene", &LoadingView::isLoadingScene));
    ComponentRegistry::Register<SignView>(
        "SignView", Field("followLightMaterial", &SignView::followLightMaterial));
    // These members are set from files, so BallSkinView gets them by registration; a new member
    // that a prefab must fill needs its own entry in this list.
    ComponentRegistry::Register<BallSkinView>(
        "BallSkinView", Field("btnPrevious", &BallSkinView::btnPrevious),
        Field("btnNext", &BallSkinView::btnNext), Field("btnCoinGet", &BallSkinView::btnCoinGet),
        Field("btnSelect", &BallSkinView::btnSelect),
        Field("coinNotGettingColor", &BallSkinView::coinNotGettingColor));
    ComponentRegistry::Register<ImgADTick>("ImgADTick", Field("maxScale", &ImgADTick::maxScale),
                                           Field("scaleDuration", &ImgADTick::scaleDuration),
                                           Field("pingDuration", &ImgADTick::pingDuration),
                                           Field("pingPang", &ImgADTick::pingPang));
    // Level, race and safe-box screens.
    RegisterPlayScreens();
    // The value exists only to give the static something to initialize; no path returns false.
    return true;
  }();
  return done;
}

}  // namespace Game::Screens
