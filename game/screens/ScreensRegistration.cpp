#include "game/screens/ScreensRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRegistration.h"
#include "game/screens/AddCoinView.h"
#include "game/screens/BallSkinView.h"
#include "game/screens/CoinTweenView.h"
#include "game/screens/GetRewardView.h"
#include "game/screens/ImgADTick.h"
#include "game/screens/LoadingView.h"
#include "game/screens/SignView.h"
#include "game/screens/TipsView.h"
#include "game/ui/UIRegistration.h"

namespace Game::Screens {

bool RegisterFileTypes() {
  static const bool done = [] {
    using QuarnEngine::ComponentRegistry;
    using QuarnEngine::Field;
    QuarnEngine::UI::RegisterFileTypes();
    Game::UI::RegisterFileTypes();
    // Home and collection screens.
    ComponentRegistry::Register<TipsView>("TipsView",
                                          Field("objTipTemplate", &TipsView::objTipTemplate));
    ComponentRegistry::Register<GetRewardView>("GetRewardView");
    ComponentRegistry::Register<CoinTweenView>("CoinTweenView");
    ComponentRegistry::Register<AddCoinView>("AddCoinView");
    ComponentRegistry::Register<LoadingView>("LoadingView",
                                             Field("defaultLoadBg", &LoadingView::defaultLoadBg),
                                             Field("racesLoadBg", &LoadingView::racesLoadBg),
                                             Field("isLoadingScene", &LoadingView::isLoadingScene));
    ComponentRegistry::Register<SignView>(
        "SignView", Field("followLightMaterial", &SignView::followLightMaterial));
    ComponentRegistry::Register<BallSkinView>(
        "BallSkinView", Field("btnPrevious", &BallSkinView::btnPrevious),
        Field("btnNext", &BallSkinView::btnNext), Field("btnCoinGet", &BallSkinView::btnCoinGet),
        Field("btnSelect", &BallSkinView::btnSelect),
        Field("coinNotGettingColor", &BallSkinView::coinNotGettingColor));
    ComponentRegistry::Register<ImgADTick>("ImgADTick", Field("maxScale", &ImgADTick::maxScale),
                                           Field("scaleDuration", &ImgADTick::scaleDuration),
                                           Field("pingDuration", &ImgADTick::pingDuration),
                                           Field("pingPang", &ImgADTick::pingPang));
    return true;
  }();
  return done;
}

}  // namespace Game::Screens
