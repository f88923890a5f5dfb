/*
 * Shows the sign-in calendar and pays out the current day's reward. Builder stores the widgets,
 * OnOpen starts a new round when the last one is used up and paints the cells, and OnClick_Claim
 * credits the day, saves, plays the award and repaints. Progress lives in the archive, not in the
 * view: signUnLockIndex is the day reached and totalSignUnLock tells whether that day has been
 * claimed. Painting reads both, so they must be up to date before the cells are drawn.
 */
#include "game/screens/SignView.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/flow/GameEvents.h"
#include "game/screens/ScreenKit.h"
#include "kits/event/EventKit.h"
#include "kits/sign/SignKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using TansyFrameWork::Sign::SignData;
namespace UI = QuarnEngine::UI;

namespace {

// OnOpen and OnClick_Claim look up the sign by this same id, so the days painted are the days paid
// out.
constexpr int kSignId = 0;

// Passing null through lets lookups be chained: a missing "Bg" makes its "BgHead" null too, and
// SetActive then ignores it.
Ref<Transform> Child(const Ref<Transform>& parent, std::string_view name) {
  return parent ? parent->Find(name) : Ref<Transform>();
}

void SetActive(const Ref<Transform>& t, bool active) {
  if (t) t->gameObject()->SetActive(active);
}

// ballLockArr holds the ids of owned balls, whatever its name suggests. An archive without the
// list owns none.
bool Owns(const Archive& archive, int ballId) {
  return archive.ballLockArr && std::find(archive.ballLockArr->begin(), archive.ballLockArr->end(),
                                          ballId) != archive.ballLockArr->end();
}

}  // namespace

void SignView::Builder(Ref<UI::Button> btnClose_, Ref<UI::Button> btnClaim_,
                       Ref<Transform> signBallInfo_, Ref<Transform> signNormalRoot_,
                       Ref<Transform> rootCoin_, Ref<Transform> rootTicket_,
                       Ref<QuarnEngine::RectTransform> racesTicket_,
                       Ref<Transform> rootAwardInfo_) {
  btnClose = btnClose_;
  btnClaim = btnClaim_;
  signBallInfo = signBallInfo_;
  signNormalRoot = signNormalRoot_;
  rootCoin = rootCoin_;
  rootTicket = rootTicket_;
  racesTicket = racesTicket_;
  rootAwardInfo = rootAwardInfo_;
  // Read before OnOpen shifts the counter sideways, so this is its resting place. Reading it after
  // the shift would make the offset grow.
  if (racesTicket) startRaceTicketX = racesTicket->anchoredPosition().x;
  if (btnClaim) btnClaim->onClick().AddListener([this] { OnClick_Claim(); });
  if (btnClose) btnClose->onClick().AddListener([this] { OnClick_Close(); });
}

// With signUnLockIndex 2 and nothing claimed, days 0 and 1 are Past, 2 is Current and 3 onward are
// Future. Once claimed, day 2 turns Past as well and no day is Current until the archive changes.
SignView::SignType SignView::DayState(int index) {
  const auto& archive = Archive::Default();
  if (index < archive.signUnLockIndex ||
      (index == archive.signUnLockIndex && archive.totalSignUnLock))
    return SignType::Past;
  if (index > archive.signUnLockIndex) return SignType::Future;
  return SignType::Current;
}

void SignView::OnOpen() {
  UpdateUI();
  UeEvent::Track("sign_home");
  // Parks the race ticket counter 300 to the right of its resting place; PlayAwardAnim slides it
  // back when a day pays tickets.
  if (racesTicket)
    racesTicket->SetAnchoredPosition(
        Vector2(startRaceTicketX + 300, racesTicket->anchoredPosition().y));
  auto& archive = Archive::Default();
  // The two buttons exclude each other: an unclaimed day offers the claim, a claimed one the way
  // out.
  if (btnClose) btnClose->gameObject()->SetActive(archive.totalSignUnLock);
  if (btnClaim) btnClaim->gameObject()->SetActive(!archive.totalSignUnLock);

  const auto sign = TansyFrameWork::Sign::SignKit::GetRuntimeSign(kSignId);
  const auto& days = sign->RuntimeSignDatas();
  // Progress past the last day starts a new round. With 7 days, index 7 lands here and goes back
  // to 0, while index 6 is still the final day.
  if (archive.signUnLockIndex >= static_cast<int>(days.size()) && !days.empty()) {
    const auto& awards = days.back().Awards();
    if (!awards.empty()) {
      // Each round offers the next ball of the final day's awards, wrapping at the end: with 3
      // awards, selection 2 becomes 0. The matching id is stored too, because Credit grants the
      // ball by signAwardBallId.
      archive.signAwardBallSelectIndex =
          (archive.signAwardBallSelectIndex + 1) % static_cast<int>(awards.size());
      archive.signAwardBallId =
          static_cast<int>(awards[static_cast<size_t>(archive.signAwardBallSelectIndex)].value);
    }
    archive.signUnLockIndex = 0;
    QuarnEngine::Debug::Log("应该增量:" + std::to_string(archive.signAwardBallSelectIndex));
    archive.Save();
  }
  // Painted after the restart above, so the cells show the new round.
  SetNormalInfo(*sign);
  SetBallInfo(*sign);
}

void SignView::UpdateUI() {
  // Hides every award group under rootAwardInfo, so a call made after PlayAwardAnim has turned a
  // group on also hides that group.
  if (rootAwardInfo)
    for (int i = 0; i < rootAwardInfo->childCount(); ++i)
      rootAwardInfo->GetChild(i)->gameObject()->SetActive(false);
  const auto& archive = Archive::Default();
  // The counters are refreshed here alone. OnClick_Claim credits without calling this, so they
  // keep the old totals until the award's icons land.
  if (auto t = ScreenKit::Q<UI::Text>(rootCoin, "TxtCoinNum"))
    t->SetText(ScreenKit::N0(archive.coin()));
  if (auto t = ScreenKit::Q<UI::Text>(rootTicket, "TxtTicketNum"))
    t->SetText(std::to_string(archive.adTicket));
  if (racesTicket)
    if (auto t = ScreenKit::Q<UI::Text>(racesTicket, "TxtCount"))
      t->SetText(std::to_string(archive.raceTicketCount));
}

void SignView::SetNormalInfo(const Sign& sign) {
  if (!signNormalRoot) return;
  for (int i = 0; i < signNormalRoot->childCount(); ++i) {
    // The final day belongs to SetBallInfo: with MaxDays 7, the cell at i = 6 is left untouched.
    if (i + 1 == sign.MaxDays()) continue;
    auto cell = signNormalRoot->GetChild(i);
    // SetInfo turns the trigger on for past days but never off, so it is cleared before each
    // repaint.
    SetActive(Child(cell, "Trigger"), false);
    SetActive(Child(cell, "Border"), false);
    if (auto title = ScreenKit::Q<UI::Text>(cell, "Title"))
      title->SetText(fmt::format("DAY {0}", i + 1));
    SetInfo(cell, DayState(i));
  }
}

// Puts the cell back into a plain state first, then adds what its state needs. The same cell is
// painted on opening and again after a claim, so nothing may carry over from the earlier state.
void SignView::SetInfo(const Ref<Transform>& cell, SignType state) {
  auto bg = Child(cell, "Bg");
  auto image = bg ? bg->GetComponent<UI::Image>() : Ref<UI::Image>();
  auto button = bg ? bg->GetComponent<UI::Button>() : Ref<UI::Button>();
  auto head = Child(bg, "BgHead");
  auto border = Child(cell, "Border");
  auto trigger = Child(cell, "Trigger");
  SetActive(head, false);
  if (image) {
    image->SetMaterial(Ref<QuarnEngine::Material>());
    image->SetRaycastTarget(false);
  }
  SetActive(border, false);
  // Without this each repaint would add another claim handler, and a claimed day would keep its
  // old one.
  if (button) button->onClick().RemoveAllListeners();
  auto& resources = *ResourcesManager::Instance();
  switch (state) {
    case SignType::Current:
      SetActive(head, true);
      SetActive(border, true);
      if (image) {
        image->SetSprite(resources.GetSprite("frame_DailyPrize_2_2"));
        image->SetMaterial(followLightMaterial);
        // Only the current day takes taps; the others keep the raycast off as set above.
        image->SetRaycastTarget(true);
      }
      if (button) button->onClick().AddListener([this] { OnClick_Claim(); });
      break;
    case SignType::Past:
      if (image) image->SetSprite(resources.GetSprite("frame_DailyPrize_3"));
      SetActive(trigger, true);
      break;
    default:
      if (image) image->SetSprite(resources.GetSprite("frame_DailyPrize_1"));
      break;
  }
}

void SignView::SetBallInfo(const Sign& sign) {
  if (!signBallInfo) return;
  auto bg = Child(signBallInfo, "Bg");
  auto head = Child(signBallInfo, "BgHead");
  // The head picture may sit beside the background or inside it, depending on the layout.
  if (!head) head = Child(bg, "BgHead");
  auto border = Child(signBallInfo, "Border");
  auto trigger = Child(signBallInfo, "Trigger");
  auto image = bg ? bg->GetComponent<UI::Image>() : Ref<UI::Image>();
  auto button = bg ? bg->GetComponent<UI::Button>() : Ref<UI::Button>();
  SetActive(trigger, false);
  SetActive(border, false);
  SetActive(head, true);
  // As with the ordinary cells, the handler is dropped here and added again below only while the
  // final day can be claimed.
  if (button) button->onClick().RemoveAllListeners();
  if (image) image->SetRaycastTarget(false);
  auto& archive = Archive::Default();
  const auto& days = sign.RuntimeSignDatas();
  if (days.empty()) return;
  const auto& awards = days.back().Awards();
  auto& resources = *ResourcesManager::Instance();
  if (!awards.empty()) {
    // The stored selection may not fit the award list: with 3 awards, 5 becomes 2 and -1 becomes
    // 0. The list is known to be non-empty here, so the upper bound is at least 0.
    const auto& award = awards[static_cast<size_t>(
        std::clamp(archive.signAwardBallSelectIndex, 0, static_cast<int>(awards.size()) - 1))];
    if (image) image->SetSprite(resources.GetSprite(award.name + "2"));
    if (head)
      if (auto headImage = head->GetComponent<UI::Image>())
        headImage->SetSprite(resources.GetSprite(award.name + "1"));
  }
  const int cells = signNormalRoot ? signNormalRoot->childCount() : 0;
  // Below the number of ordinary cells the final day has not been reached, and the cell stays a
  // preview that takes no taps. With 6 ordinary cells, index 5 stops here and index 6 goes on.
  if (archive.signUnLockIndex < cells) return;
  // Holds progress on the last day, index 6 of 7, which is the entry OnClick_Claim then reads.
  archive.signUnLockIndex = static_cast<int>(days.size()) - 1;
  if (archive.totalSignUnLock) {
    SetActive(border, false);
    SetActive(trigger, true);
    if (head)
      if (auto headImage = head->GetComponent<UI::Image>())
        headImage->SetSprite(resources.GetSprite("frame_DailyPrize_Day7_empty"));
  } else {
    if (button) {
      button->onClick().AddListener([this] { OnClick_Claim(); });
      button->SetInteractable(true);
    }
    if (image) image->SetRaycastTarget(true);
    SetActive(border, true);
  }
}

// The claim button, the current day's cell and the final-day cell all lead here, so the checks on
// claimed state and range stand before anything is credited.
void SignView::OnClick_Claim() {
  PlayClick();
  auto& archive = Archive::Default();
  if (archive.totalSignUnLock) return;  // one claim per day, even from a second tap
  const auto sign = TansyFrameWork::Sign::SignKit::GetRuntimeSign(kSignId);
  const auto& days = sign->RuntimeSignDatas();
  if (archive.signUnLockIndex < 0 || archive.signUnLockIndex >= static_cast<int>(days.size()))
    return;
  const SignData day = days[static_cast<size_t>(archive.signUnLockIndex)];
  GameEvent::TrackAction("sign_claim");
  Credit(day);
  // Both buttons go while the award plays, since PlayAwardAnim closes the view itself.
  if (btnClose) btnClose->gameObject()->SetActive(false);
  if (btnClaim) btnClaim->gameObject()->SetActive(false);
  // Set before the repaint below, so that DayState reports the day as Past and its cell loses the
  // claim handler.
  archive.totalSignUnLock = true;
  archive.Save();
  PlayAwardAnim(day);
  SetNormalInfo(*sign);
  SetBallInfo(*sign);
}

// The day's name picks the kind of reward. "Coin" adds the first award's value, "Ball" grants the
// id stored in the archive, and any other name adds the first value as ad tickets and the second
// as race tickets.
void SignView::Credit(const SignData& day) {
  auto& archive = Archive::Default();
  const auto& awards = day.Awards();
  // A day with fewer awards than expected pays 0 for the missing ones: a ticket day with a single
  // entry adds ad tickets but no race tickets.
  const auto value = [&awards](size_t i) {
    return i < awards.size() ? static_cast<int>(awards[i].value) : 0;
  };
  if (day.Name() == "Coin") {
    archive.SetCoin(archive.coin() + value(0));
  } else if (day.Name() == "Ball") {
    QuarnEngine::Debug::Log("奖励球的Id :" + std::to_string(archive.signAwardBallId));
    // A ball already owned is not added twice, and no SwitchBall event is sent for it.
    if (!Owns(archive, archive.signAwardBallId)) {
      // The list is optional and must exist before the id can be appended.
      if (!archive.ballLockArr) archive.ballLockArr.emplace();
      archive.ballLockArr->push_back(archive.signAwardBallId);
      EventKit::Emit<E::SwitchBall>(E::SwitchBall{archive.signAwardBallId});
    }
  } else {
    archive.adTicket += value(0);
    archive.raceTicketCount += value(1);
  }
}

// An id without an ordinary cell falls back to the final-day cell: with 6 cells, ids 0 to 5 use
// their own and 6 uses signBallInfo.
Ref<Transform> SignView::DayCell(int id) const {
  if (signNormalRoot && id >= 0 && id < signNormalRoot->childCount())
    return signNormalRoot->GetChild(id);
  return signBallInfo;
}

// Shows a reward that Credit has already paid. Coins fly to the coin counter, a ball closes the
// view at once, and any other day sends ad tickets and race tickets on separate flights. Each
// flight starts at the claimed day's cell, and UpdateUI runs when it lands.
void SignView::PlayAwardAnim(const SignData& day) {
  const auto position2 = [](const Ref<Transform>& t) {
    if (!t) return Vector2();
    const auto p = t->position();
    return Vector2(p.x, p.y);
  };
  auto cell = DayCell(day.Id());
  if (day.Name() == "Coin") {
    auto root = Child(rootAwardInfo, "AnimCoinRoot");
    // With nothing to animate, the counters are still refreshed and the view still closes; both
    // buttons are hidden by now, so the player could not close it.
    if (!root) {
      UpdateUI();
      Close();
      return;
    }
    if (cell) root->SetPosition(cell->position());
    root->gameObject()->SetActive(true);
    PlayUISound("ui_Coin_Born");
    AwardTweenStart(root, Vector2(), position2(rootCoin), [this, root] {
      UpdateUI();
      Close();
      if (root) root->gameObject()->SetActive(false);
    });
  } else if (day.Name() == "Ball") {
    Close();
  } else {
    auto adRoot = Child(rootAwardInfo, "AnimAdRoot");
    auto ticketRoot = Child(rootAwardInfo, "AnimTicketRoot");
    if (racesTicket) QuarnEngine::Tweens::AnchorPosX(racesTicket, startRaceTicketX, 1);
    if (adRoot) {
      if (cell) adRoot->SetPosition(cell->position());
      adRoot->gameObject()->SetActive(true);
      PlayUISound("ui_ADTicket_Born");
      // This flight refreshes the counters but does not close the view; closing is left to the
      // race ticket branch below, with or without its group.
      AwardTweenStart(adRoot, Vector2(), position2(rootTicket), [this, adRoot] {
        if (adRoot) adRoot->gameObject()->SetActive(false);
        UpdateUI();
      });
    }
    if (ticketRoot) {
      if (cell) ticketRoot->SetPosition(cell->position());
      ticketRoot->gameObject()->SetActive(true);
      PlayUISound("ui_RacesTicket_Born");
      auto target = racesTicket;
      AwardTweenStart(ticketRoot, Vector2(), position2(racesTicket), [this, ticketRoot] {
        if (ticketRoot) ticketRoot->gameObject()->SetActive(false);
        UpdateUI();
        Close();
      });
    } else {
      UpdateUI();
      Close();
    }
  }
}

// Flies each child of root in two legs: a burst to a random spot around start, then a move to end.
// The burst is in root's local space while end is a world position, hence LocalMove first and Move
// second. Each leg lasts 0.5 to 1, so an icon is under way for 1 to 2 in total.
void SignView::AwardTweenStart(const Ref<Transform>& root, Vector2 start, Vector2 end,
                               System::Action<> callBack) {
  const int count = root ? root->childCount() : 0;
  // A root without icons still runs the callback, because callers refresh and close the view in
  // it.
  if (count == 0) {
    if (callBack) callBack();
    return;
  }
  // Shared by the handlers of all icons and outliving this call. The icons land at different
  // times, so with 8 icons the callback runs at the eighth landing, once.
  auto arrived = std::make_shared<int>(0);
  for (int i = 0; i < count; ++i) {
    auto icon = root->GetChild(i);
    // Brings the icon back from where an earlier flight left it, so that the burst starts at root.
    icon->SetLocalPosition(Vector3::zero());
    const Vector3 scatter(start.x + QuarnEngine::Random::Range(-200.0f, 200.0f),
                          start.y + QuarnEngine::Random::Range(-200.0f, 200.0f), 0);
    QuarnEngine::Tweens::LocalMove(icon, scatter, QuarnEngine::Random::Range(0.5f, 1.0f))
        .OnComplete([icon, end, arrived, count, callBack] {
          if (!icon) return;
          QuarnEngine::Tweens::Move(icon, Vector3(end.x, end.y, 0),
                                    QuarnEngine::Random::Range(0.5f, 1.0f))
              .OnComplete([arrived, count, callBack] {
                if (++*arrived == count && callBack) callBack();
              });
        });
  }
}

void SignView::OnClick_Close() {
  PlayClick();
  Close();
}

void SignView::DelayClose(float delay) {
  TansyFrameWork::BindGameObjectExtension::Start(
      TansyFrameWork::ActionKit::Delay(delay, [this] { Close(); }), this);
}

}  // namespace Game
