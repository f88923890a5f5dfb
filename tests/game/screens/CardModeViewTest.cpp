// The mini-game cards: the card the screen opens on, paging by drag (the 50-pixel threshold,
// the drag's tween length, back pages wrapping), and the play button for each key.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/GameEvents.h"
#include "game/screens/CardModeView.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using Brace::Event::EventKit;
using QuarnEngine::EventSystems::ExecuteEvents;
using QuarnEngine::EventSystems::PointerEventData;
namespace EventSystems = QuarnEngine::EventSystems;

template <class T>
struct Heard {
  int count = 0;
  void On(std::optional<T>) { ++count; }
  Heard() { EventKit::On<T>({this, &Heard::On}); }
  ~Heard() { EventKit::Off<T>({this, &Heard::On}); }
};

class CardModeViewTest : public Testing::ScreenTest {
 protected:
  // A game service with the fixture's two mini games plus `extraKeys`; then the screen's
  // one-frame set-up builds the cards from them.
  void Build(const std::vector<std::string>& extraKeys = {}) {
    game_ = MakeGameManager();
    for (const auto& key : extraKeys) {
      MiniGameInfo info;
      info.key = key;
      game_->_miniGameInfos.push_back(info);
    }
    StepFrames(2);
    view_ = QuarnEngine::RefCast<CardModeView>(manager_->Find("CardModeView"));
    ASSERT_TRUE(view_);
    ASSERT_TRUE(view_->bannerManager() && view_->bannerManager()->Inited());
  }
  // Opens the screen with the home screen's selection at `selection` and records the centre
  // index at every frame until dragging is enabled.
  std::vector<int> OpenAt(int selection) {
    game_->CurrentSelectMiniGameIndex = selection;
    std::vector<int> centres{view_->bannerManager()->CenterIndex()};
    Open<CardModeView>();
    for (int i = 0; i < 200; ++i) {
      if (centres.back() != view_->bannerManager()->CenterIndex())
        centres.push_back(view_->bannerManager()->CenterIndex());
      if (view_->IsTrigger()) break;
      StepFrame();
    }
    EXPECT_TRUE(view_->IsTrigger());
    return centres;
  }
  // A drag on the drag surface from x0 to x1 (screen pixels), through the event handlers.
  void Drag(float x0, float x1) {
    PointerEventData data(nullptr);
    auto surface = view_->dragBg->gameObject();
    data.SetPosition({x0, 400});
    ExecuteEvents::Execute(surface, data, &EventSystems::IBeginDragHandler::OnBeginDrag);
    data.SetPosition({x1, 400});
    ExecuteEvents::Execute(surface, data, &EventSystems::IDragHandler::OnDrag);
    ExecuteEvents::Execute(surface, data, &EventSystems::IEndDragHandler::OnEndDrag);
  }
  bool ButtonsShown() const {
    return view_->startBtn->gameObject()->activeSelf() &&
           view_->closeBtn->gameObject()->activeSelf();
  }
  void FinishTween() {
    for (int i = 0; i < 200 && !view_->bannerManager()->CanChangeItem(); ++i) StepFrame();
  }

  QuarnEngine::Ref<GameManager> game_;
  QuarnEngine::Ref<CardModeView> view_;
};

TEST_F(CardModeViewTest, OpensTurnedForwardToTheHomeScreensSelection) {
  Build({"Other"});
  // Three cards rest with the middle one centred; each open turns forward one card at a time.
  EXPECT_EQ(OpenAt(1), (std::vector<int>{1})) << "already there: no page";
  manager_->Close("CardModeView");
  EXPECT_EQ(OpenAt(0), (std::vector<int>{1, 2, 0})) << "1 → 2 → 0, each a full tween";
  EXPECT_TRUE(view_->bannerManager()->CanChangeItem());
  EXPECT_TRUE(ButtonsShown());
  manager_->Close("CardModeView");
  EXPECT_EQ(OpenAt(0), (std::vector<int>{0})) << "the carousel keeps its place between opens";
  manager_->Close("CardModeView");
  // A selection outside the list is read modulo the list (it would otherwise page forever).
  EXPECT_EQ(OpenAt(5), (std::vector<int>{0, 1, 2}));
}

TEST_F(CardModeViewTest, DragsBelowFiftyPixelsDoNotPage) {
  Build();
  OpenAt(1);
  const float width = static_cast<float>(QuarnEngine::Screen::width());
  struct Case {
    float dx;
    int centre;  // after the drag, from centre 1 of two cards
  };
  for (const auto& c : std::vector<Case>{{49, 1}, {-49, 1}, {50, 0}, {-50, 1}}) {
    const int before = view_->bannerManager()->CenterIndex();
    Drag(300, 300 + c.dx);
    const bool paged = view_->bannerManager()->CenterIndex() != before;
    EXPECT_EQ(paged, std::fabs(c.dx) >= 50) << c.dx;
    EXPECT_EQ(ButtonsShown(), !paged) << "the buttons hide while a drag pages, dx " << c.dx;
    if (paged) {
      EXPECT_FLOAT_EQ(view_->_bannerView->LerpDuration(), 0.2f - 0.15f * (25 / width)) << c.dx;
    }
    FinishTween();
    EXPECT_TRUE(ButtonsShown()) << "back when the tween ends, dx " << c.dx;
    EXPECT_EQ(view_->bannerManager()->CenterIndex(), c.centre) << c.dx;
  }
  EXPECT_FLOAT_EQ(CardModeView::DragDuration(50, 500), 0.2f - 0.15f * 0.05f);
  EXPECT_FLOAT_EQ(CardModeView::DragDuration(5000, 500), 0.05f) << "clamped for long drags";
}

TEST_F(CardModeViewTest, BackPagesWrapAndDragsWaitForTheTurn) {
  Build({"Other"});
  game_->CurrentSelectMiniGameIndex = 0;
  Open<CardModeView>();
  Drag(300, 500);  // still turning: ignored
  StepFrame();
  OpenAt(0);
  Drag(500, 300);  // left: back from 0 wraps to the last card
  EXPECT_EQ(view_->bannerManager()->CenterIndex(), 2);
  FinishTween();
  Drag(300, 400);
  EXPECT_EQ(view_->bannerManager()->CenterIndex(), 0);
}

TEST_F(CardModeViewTest, PlayStartsTheCentredModeAndCloses) {
  struct Case {
    int selection;
    std::string key, action;
    int snow, coin;
    bool closes;
  };
  Build({"Other"});
  for (const auto& c : std::vector<Case>{{0, "Snow", "snow_game", 1, 0, true},
                                         {1, "CoinGame", "coin_game", 0, 1, true},
                                         {2, "Other", "", 0, 0, false}}) {
    Heard<E::SnowGameEnter> snow;
    Heard<E::CoinGameEnter> coin;
    ads_->events.clear();
    OpenAt(c.selection);
    ASSERT_EQ(view_->CurrentInfo()->key, c.key);
    view_->startBtn->onClick().Invoke();
    EXPECT_EQ(snow.count, c.snow) << c.key;
    EXPECT_EQ(coin.count, c.coin) << c.key;
    const bool tracked = std::any_of(ads_->events.begin(), ads_->events.end(), [&](auto& e) {
      return !c.action.empty() && e == "sub_game:game_action=" + c.action;
    });
    EXPECT_EQ(tracked, !c.action.empty()) << c.key;
    ExpectLog("CurrentInfo:" + c.key);
    EXPECT_EQ(view_->IsShow(), !c.closes) << c.key;
    manager_->Close("CardModeView");
  }
  OpenAt(0);
  view_->closeBtn->onClick().Invoke();
  EXPECT_FALSE(view_->IsShow());
}

// The game scene gives its controller the two playable mini games (with their card and icon
// sprites) and the country flags.
TEST_F(CardModeViewTest, TheGameSceneOffersBothMiniGamesAndTheFlags) {
  RegisterFlowComponents();
  QuarnEngine::SceneManager::LoadScene("Game", QuarnEngine::LoadSceneMode::Additive);
  StepFrames(2);
  auto game = GameManager::Instance();
  ASSERT_TRUE(game);
  std::vector<std::string> keys;
  for (const auto& info : game->MiniGameInfos()) {
    keys.push_back(info.key);
    EXPECT_TRUE(info.sprite) << info.key << " has its card";
    EXPECT_TRUE(info.menuIcon) << info.key << " has its icon";
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Snow", "CoinGame"}));
  ASSERT_EQ(game->AllCountrySprites().size(), 12u);
  for (const auto& flag : game->AllCountrySprites()) EXPECT_TRUE(flag);
}

}  // namespace
}  // namespace Game
