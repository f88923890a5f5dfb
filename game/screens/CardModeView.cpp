// The mini-game cards.
#include "game/screens/CardModeView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/async/CancellationToken.h"
#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "framework/core/BindablePropertyOrEventExtension.h"
#include "framework/utilities/MonoAPI.h"
#include "game/data/SDKTool.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
using QuarnEngine::Sprite;
using QuarnEngine::Transform;
namespace UI = QuarnEngine::UI;

namespace {
// Null when there is no GameManager; otherwise it points to the manager's own list, not a copy.
const std::vector<MiniGameInfo>* Infos() {
  auto game = GameManager::Instance();
  return game ? &game->MiniGameInfos() : nullptr;
}
}  // namespace

void CardModeView::Awake() {
  IBaseView::Awake();
  Builder(PlayKit::Wire<UI::Button>(*this, "BtnPlay"),
          PlayKit::Wire<UI::Button>(*this, "BtnClose"));
}

// Clears the old listeners first, so calling it again does not make one tap run its handler twice.
void CardModeView::Builder(Ref<UI::Button> authoring1, Ref<UI::Button> authoring2) {
  startBtn = authoring1;
  closeBtn = authoring2;
  if (startBtn) {
    startBtn->onClick().RemoveAllListeners();
    startBtn->onClick().AddListener({this, &CardModeView::OnClick_PlayGame});
  }
  if (closeBtn) {
    closeBtn->onClick().RemoveAllListeners();
    closeBtn->onClick().AddListener({this, &CardModeView::OnClickClose});
  }
}

void CardModeView::OnInit() {
  SetUp().Forget();
}

// Waits a frame, then builds the card strip, binds the drag surface and sets the end-of-turn
// callback. Nothing suspends after that first wait, so when MoveNextCardIndex finds _bannerManager
// set, the rest of the set-up has run too. A missing strip or template ends it before the manager
// is made.
QuarnEngine::QuarnTask<> CardModeView::SetUp() {
  co_await QuarnEngine::Async::NextFrame(QuarnEngine::GetCancellationTokenOnDestroy(this));
  dragBg = transform()->Find("DragBg");
  _bannerView = GetComponentInChildren<EasyBanner::BannerView>(true);
  _bannerItem = GetComponentInChildren<EasyBanner::BannerItem>(true);
  if (!_bannerView || !_bannerItem) {
    QuarnEngine::Debug::LogError("CardModeView: no card strip or card template");
    co_return;
  }
  // The strip may be built before it has ever been active: give it its curves now, as it
  // would take them when it first comes to life.
  if (_bannerView->ScaleCurve.length() == 0)
    _bannerView->ScaleCurve = EasyBanner::BannerView::DefaultScaleCurve();
  if (_bannerView->PositionCurve.length() == 0)
    _bannerView->PositionCurve = EasyBanner::BannerView::DefaultPositionCurve();
  _bannerView->SetItemOffset(CardOffset);
  _bannerView->SetLerpDuration(TurnDuration);

  _bannerManager = std::make_shared<EasyBanner::BannerManager<Ref<Sprite>>>(
      _bannerView, Ref<EasyBanner::ItemBase<Ref<Sprite>>>(_bannerItem));
  // The sprites keep the order of the infos, which lets CurrentInfo use the centre index as an
  // index into the same list.
  std::vector<Ref<Sprite>> sprites;
  if (const auto* infos = Infos()) {
    for (const auto& info : *infos) sprites.push_back(info.sprite);
  }
  _bannerManager->Init(static_cast<int>(sprites.size()), sprites);

  if (dragBg) {
    using Ext = TansyFrameWork::BindablePropertyOrEventExtension;
    using TansyFrameWork::PointerArg;
    // The three drag handlers are tied to this view's object and unregistered when it is
    // destroyed, so the surface does not call into a dead view.
    auto self = gameObject();
    Ext::UnRegisterWaitGameObjectDestroy(
        TansyFrameWork::BindBeginDragEventTriggerExtension::BindBeginDragEvent(
            dragBg->gameObject(), System::Action<PointerArg>(this, &CardModeView::OnBeginDrag)),
        self);
    Ext::UnRegisterWaitGameObjectDestroy(
        TansyFrameWork::BindDragEventTriggerExtension::BindDragEvent(
            dragBg->gameObject(), System::Action<PointerArg>(this, &CardModeView::OnDrag)),
        self);
    Ext::UnRegisterWaitGameObjectDestroy(
        TansyFrameWork::BindEndDragEventTriggerExtension::BindEndDragEvent(
            dragBg->gameObject(), System::Action<PointerArg>(this, &CardModeView::OnEndDrag)),
        self);
  } else {
    QuarnEngine::Debug::LogError("CardModeView: no drag surface 'DragBg'");
  }
  // OnDrag hides the buttons when it turns a card; this brings them back.
  _bannerManager->SetOnTweenOver([this] { ShowButtons(true); });
}

void CardModeView::OnOpen() {
  // Drags stay off until the wanted card is centred, so the player's turns do not mix with the
  // automatic ones.
  isTrigger = false;
  MoveNextCardIndex().Forget();
}

QuarnEngine::QuarnTask<> CardModeView::MoveNextCardIndex() {
  const auto token = QuarnEngine::GetCancellationTokenOnDestroy(this);
  // Opened before the one-frame set-up finished: wait for the cards.
  while (!_bannerManager) co_await QuarnEngine::Async::NextFrame(token);
  const auto* infos = Infos();
  const int count = infos ? static_cast<int>(infos->size()) : 0;
  if (count > 0 && _bannerManager->Inited()) {
    // A non-null list came from a GameManager, so game is used without a test.
    auto game = GameManager::Instance();
    // An index outside the list would page forever: it is read modulo the list.
    const int wanted = ((game->CurrentSelectMiniGameIndex % count) + count) % count;
    // With 3 cards, index -1 is read as 2 and index 3 as 0. Pages are requested one at a time, and
    // the wait for CanChangeItem keeps a request from falling into a running turn.
    while (_bannerManager->CenterIndex() != wanted) {
      _bannerManager->OnNextPageClick();
      co_await QuarnEngine::Async::WaitUntil([this] { return _bannerManager->CanChangeItem(); },
                                             QuarnEngine::AsyncTiming::Update, token);
    }
  }
  isTrigger = true;
}

// Null while the cards are not set up or the centre index is out of range, so callers must test
// it. The result points into the GameManager's list.
const MiniGameInfo* CardModeView::CurrentInfo() const {
  const auto* infos = Infos();
  if (!infos || !_bannerManager || !_bannerManager->Inited()) return nullptr;
  const int index = _bannerManager->CenterIndex();
  if (index < 0 || index >= static_cast<int>(infos->size())) return nullptr;
  return &(*infos)[static_cast<size_t>(index)];
}

float CardModeView::DragDuration(float dx, float width) {
  // A longer drag turns the card faster: 400 pixels on a width of 1000 give a share of 0.2 and
  // 0.17 seconds. The clamp keeps the time between 0.05 and 0.2 seconds, and a width of 0 gives
  // 0.05.
  const float share = width > 0 ? std::clamp(dx * 0.5f / width, 0.0f, 1.0f) : 1.0f;
  return 0.2f - 0.15f * share;
}

void CardModeView::ShowButtons(bool show) {
  for (const auto* button : {&startBtn, &closeBtn}) {
    if (*button) (*button)->gameObject()->SetActive(show);
  }
}

void CardModeView::OnBeginDrag(const PointerEventData& eventData) {
  if (!isTrigger) return;
  isDrag = true;
  position = eventData.position();
}

void CardModeView::OnDrag(const PointerEventData& eventData) {
  if (!isDrag || !isTrigger || !_bannerManager) return;
  const float x = eventData.position().x;
  // Measured from where the drag began, as position is not updated here; the side of that point
  // the pointer is on decides the direction.
  const float dx = std::fabs(x - position.x);
  if (dx < DragThreshold) return;
  const float duration = DragDuration(dx, static_cast<float>(QuarnEngine::Screen::width()));
  if (x > position.x) {
    ShowButtons(false);
    // Set before the page request so that this turn uses it. _bannerView needs no test, since
    // SetUp finds it before making _bannerManager.
    _bannerView->SetLerpDuration(duration);
    _bannerManager->OnNextPageClick();
  } else if (x < position.x) {
    ShowButtons(false);
    _bannerView->SetLerpDuration(duration);
    _bannerManager->OnPrePageClick();
  }
}

void CardModeView::OnEndDrag(const PointerEventData&) {
  isDrag = false;
}

void CardModeView::OnClick_PlayGame() {
  const auto* info = CurrentInfo();
  QuarnEngine::Debug::Log("CurrentInfo:" + (info ? info->key : std::string()));
  PlayClick();
  // With no current card the view stays open, as it does for a key other than the two below.
  if (!info) return;
  if (info->key == "Snow") {
    GameEvent::TrackAction("snow_game");
    EventKit::Emit<E::SnowGameEnter>();
  } else if (info->key == "CoinGame") {
    GameEvent::TrackAction("coin_game");
    EventKit::Emit<E::CoinGameEnter>();
  } else {
    return;
  }
  Close();
}

void CardModeView::OnClickClose() {
  PlayClick();
  Close();
}

}  // namespace Game
