// The race result screen.
#include "game/screens/RacesEndView.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"
#include "game/screens/RaceLadderRows.h"
#include "game/ui/CanvasAdapted.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using QuarnEngine::Color;
using QuarnEngine::Debug;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector3;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
namespace UI = QuarnEngine::UI;

namespace {
// Shorthand for the default archive, which holds the player's coins, tickets and ladder data used
// throughout this screen.
Archive& archive() {
  return Archive::Default();
}
// Tint for a button image while its action can't be paid for. The colours it replaces are kept by
// Builder() so that they can be put back.
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);

// Null in, null out, so the result of a failed Part() lookup can be passed straight in. The image
// may also be null when the object has no such component.
Ref<UI::Image> ImageOf(const Ref<Transform>& t) {
  return t ? t->gameObject()->GetComponent<UI::Image>() : nullptr;
}
void SetText(const Ref<Transform>& t, const std::string& text) {
  if (!t) return;
  if (auto widget = t->gameObject()->GetComponent<UI::TextGraphic>()) widget->SetText(text);
}
// Changes the height alone and keeps x and z. World space is needed here because the player's row
// is lined up with list rows whose positions shift as the list scrolls.
void SetWorldY(const Ref<Transform>& t, float y) {
  if (!t) return;
  auto p = t->position();
  p.y = y;
  t->SetPosition(p);
}
}  // namespace

// The place reached in the race just finished. With no game manager, or a rank of zero or less, it
// falls back to 9, so the reward lookup and the place label still have a positive number to work
// with.
int RacesEndView::Place() {
  auto game = GameManager::Instance();
  const int rank = game ? game->Rank : 0;
  return rank <= 0 ? 9 : rank;
}

std::string RacesEndView::PlaceSuffix(int place) {
  switch (place) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

// Works out the rank window and the player's old and new rows without touching the scene. Take 50
// rows, with the last racer above at index 19 before the race and 9 after it: firstRank is 50 and
// oldRow is 20 (rank 21), then playerRank is 11, playerRow is 10 and result is 12.
RacesEndView::LadderPlan RacesEndView::PlanLadder(const std::vector<RacesPlayerInfo>& ladder,
                                                  int32_t points, int32_t gained, int rows) {
  LadderPlan plan;
  plan.a = RaceRows::LastRacerAbove(ladder, points);
  // Here -1 means that no racer has more points. A player with zero points is given 999 instead,
  // which leads to the last window below rather than the top one.
  if (plan.a == -1) plan.a = points == 0 ? 999 : -1;
  plan.b = RaceRows::LastRacerAbove(ladder, points + gained);
  // Must be read after the 999 substitution above, so that a player who starts from zero points
  // counts as moving. A player already at the top, or still below the same racer, does not.
  plan.moved = !(plan.a == -1 || plan.a == plan.b);
  if (plan.a == -1) {
    plan.firstRank = 50;
    plan.oldRow = 0;
  } else if (plan.a <= 47) {
    plan.firstRank = 50;
    plan.oldRow = plan.a + 1;  // the row of the old place, rank a + 2
  } else if (plan.a <= 996) {
    // The window follows the player down the ladder: with a = 100 and 50 rows it runs from rank
    // 103 up to rank 54. At a = 996 it reaches 999, the limit that the next branch holds for
    // larger values.
    plan.firstRank = plan.a + 3;
    plan.oldRow = rows - 1;
  } else {
    plan.firstRank = 999;
    plan.oldRow = rows - 1;
  }
  // Rows from the last up to row 0, the rank dropping by one per row. The player's place is
  // one below the last racer who still has more points, b + 2, as the lobby counts it: its
  // row covers the racer at index b + 1.
  plan.playerRow = 0;
  // Rank of row 0, used when the loop below finds no match: 50 rows ending at rank 50 give rank 1.
  plan.playerRank = plan.firstRank - (rows - 1);
  plan.result = 2;
  // With b at -1 nobody is above the player, so the defaults for row 0 stand and no search is
  // needed.
  if (plan.b >= 0) {
    for (int i = rows - 1, r = plan.firstRank; i >= 0; --i, --r) {
      if (r == plan.b + 2) {
        plan.playerRow = i;
        plan.playerRank = r;
        // Two more than the row index. PlayScrollViewAnim() scrolls to this number and takes the
        // two off again to find the player's row.
        plan.result = i + 2;
        break;
      }
    }
  }
  return plan;
}

Ref<Transform> RacesEndView::Part(const Ref<Transform>& root, std::string_view name,
                                  bool includeInactive) const {
  return PlayKit::FindDeep(root, name, includeInactive);
}

// The arguments follow the parameter order of Builder(). Several neighbours share a type, so
// swapping two of them would still compile and would wire the wrong objects.
void RacesEndView::Awake() {
  IBaseView::Awake();
  Builder(
      PlayKit::Wire<Transform>(*this, "Content"), PlayKit::Wire<Transform>(*this, "PlayerInfo"),
      PlayKit::Wire<UI::Button>(*this, "BtnDouble"), PlayKit::Wire<UI::Button>(*this, "BtnExit"),
      PlayKit::Wire<UI::Button>(*this, "BtnAgain"), PlayKit::Wire<Transform>(*this, "AwardInfo"),
      PlayKit::Wire<Transform>(*this, "AnimCoinRoot"),
      PlayKit::Wire<Transform>(*this, "AnimTicketRoot"),
      PlayKit::Wire<Transform>(*this, "AnimRankRoot"), PlayKit::Wire<Transform>(*this, "Tops"),
      PlayKit::Wire<UI::TextGraphic>(*this, "TxtCoinNum"),
      PlayKit::Wire<UI::TextGraphic>(*this, "TxtTicketNum"),
      PlayKit::Wire<Transform>(*this, "RacesTicket"), PlayKit::Wire<Transform>(*this, "RacesBall"));
}

void RacesEndView::Builder(Ref<Transform> content_, Ref<Transform> playerUI_,
                           Ref<UI::Button> btnDouble_, Ref<UI::Button> btnExit_,
                           Ref<UI::Button> btnAgain_, Ref<Transform> awardInfoRoot_,
                           Ref<Transform> animCoinRoot_, Ref<Transform> animTicketRoot_,
                           Ref<Transform> animRankRoot_, Ref<Transform> rootTop_,
                           Ref<UI::TextGraphic> coinCount_, Ref<UI::TextGraphic> ticketCount_,
                           Ref<Transform> rootRacesTicket_, Ref<Transform> rootRaceswBall_) {
  content = content_;
  playerUI = playerUI_;
  btnDouble = btnDouble_;
  btnExit = btnExit_;
  btnAgain = btnAgain_;
  awardInfoRoot = awardInfoRoot_;
  animCoinRoot = animCoinRoot_;
  animTicketRoot = animTicketRoot_;
  animRankRoot = animRankRoot_;
  rootTop = rootTop_;
  coinCount = coinCount_;
  ticketCount = ticketCount_;
  rootRacesTicket = rootRacesTicket_;
  rootRaceswBall = rootRaceswBall_;
  // The season time label is not among the parameters; it is looked up by name in two steps, first
  // the RankTime part and then the Time object inside it.
  if (auto rankTime = Part(transform(), "RankTime")) {
    if (auto time = Part(rankTime, "Time"))
      txtRankTime = time->gameObject()->GetComponent<UI::TextGraphic>();
  }
  if (btnDouble) {
    doubleNormalImg = ImageOf(Part(btnDouble->transform(), "ImgBg"));
    doubleFillNormalImg = ImageOf(Part(btnDouble->transform(), "ImgFill"));
    // The colours have to be read before SetDoubleActive() first tints the images, otherwise grey
    // would be stored as the normal colour.
    if (doubleNormalImg) doubleColor = doubleNormalImg->color();
    if (doubleFillNormalImg) doubleFillColor = doubleFillNormalImg->color();
    // Clearing first keeps one click from running the handler twice if the view is built again.
    btnDouble->onClick().RemoveAllListeners();
    btnDouble->onClick().AddListener({this, &RacesEndView::OnClick_Double});
  }
  if (btnAgain) {
    againImg = ImageOf(Part(btnAgain->transform(), "ImgBg"));
    // The fill image is searched for inside Root1, the part that SetAgainActive() shows when there
    // are fewer than ten race tickets.
    if (auto root1 = Part(btnAgain->transform(), "Root1"))
      againFillImg = ImageOf(Part(root1, "ImgFill"));
    if (againImg) againColor = againImg->color();
    if (againFillImg) normalRoot1Color = againFillImg->color();
    btnAgain->onClick().RemoveAllListeners();
    btnAgain->onClick().AddListener({this, &RacesEndView::OnClick_Again});
  }
  if (btnExit) {
    btnExit->onClick().RemoveAllListeners();
    btnExit->onClick().AddListener({this, &RacesEndView::OnClick_Exit});
  }
  // Rows are cached in child order, so an index into this list is the row number used by
  // PlanLadder() and RowY(). Children added to the list later are not picked up until Builder()
  // runs again.
  rows.clear();
  if (content) {
    for (int i = 0; i < content->childCount(); ++i) rows.push_back(content->GetChild(i));
  }
}

// Looks up the award by the place reached. It returns null if the table has no row for that place,
// and callers then skip the labels or count the award as zero.
const Brace::Table::RaceRank* RacesEndView::RewardRow() const {
  auto row = TableManager::Instance().TbRaceRank().GetOrDefault(Place());
  return row ? row.get() : nullptr;
}

// Fills the screen and starts the animations. The order matters: the podium is filled from the
// archive first, and UpdateRaceAIInfo() may then put the player on it. That call also yields the
// three values that the scroll animation needs.
void RacesEndView::OnOpen() {
  // Lets the double button appear after the first award animation. ResetAnimRoot() clears the
  // flag, so a second run leaves the button hidden.
  isFirstOpenView = true;
  if (auto manager = UIManager::Instance()) {
    if (manager->canvasAdapted()) manager->canvasAdapted()->UpdateAdapted();
  }
  GameEvent::TrackAction("race_end");
  EventKit::On<E::UpdateRaceTimes>({this, &RacesEndView::OnEvent_UpdateRaceLastTime});
  // The buttons stay hidden while the award is being played out; ResetAnimRoot() shows them again
  // at the end.
  for (auto* button : {&btnAgain, &btnDouble, &btnExit}) {
    if (*button) (*button)->gameObject()->SetActive(false);
  }
  for (auto* group : {&animCoinRoot, &animTicketRoot, &animRankRoot})
    PlayKit::SetActive(*group, false);
  UpdateTopInfo();
  UpdateAwardInfo();
  UpdateUI();
  int childLength = 0;
  bool moved = false;
  const int result = UpdateRaceAIInfo(childLength, moved);
  PlayScrollViewAnim(result, childLength, moved);
  SetDoubleActive();
  SetAgainActive();
  CreateRacesBall();
}

void RacesEndView::OnClose() {
  if (auto manager = UIManager::Instance()) {
    if (manager->canvasAdapted()) manager->canvasAdapted()->UpdateMatchValue(1);
  }
  // Must name the same object and method as the subscription in OnOpen(), so that the closed view
  // gets no more time updates.
  EventKit::Off<E::UpdateRaceTimes>({this, &RacesEndView::OnEvent_UpdateRaceLastTime});
  RaceRows::ClearChildren(rootRaceswBall);
}

// The name of each podium object doubles as the key for the archive lookup. A place without a
// record keeps what it already shows.
void RacesEndView::UpdateTopInfo() {
  if (!rootTop) return;
  for (int i = 0; i < rootTop->childCount(); ++i) {
    auto place = rootTop->GetChild(i);
    if (const auto* info = archive().GetRacesPlayerInfo(place->gameObject()->name())) {
      RaceRows::FillTop(place, *info);
    }
  }
}

void RacesEndView::UpdateAwardInfo() {
  const auto* reward = RewardRow();
  if (!awardInfoRoot || !reward) return;
  SetText(Part(awardInfoRoot, "CoinCount", false), std::to_string(reward->Coin));
  SetText(Part(awardInfoRoot, "RaceTicketCount", false), std::to_string(reward->Ticket));
  // The Rank column of the reward row holds ladder points, not a place: the same value is added to
  // the player's integral in UpdateRaceAIInfo().
  SetText(Part(awardInfoRoot, "IntegralCount", false), std::to_string(reward->Rank));
  if (auto parent = awardInfoRoot->parent()) {
    // The place label sits beside the award panel, not inside it, hence the search from the
    // parent. Its first child, if there is one, takes the suffix, so place 2 reads "2" and "nd".
    if (auto rank = Part(parent, "Rank", true)) {
      const int place = Place();
      SetText(rank, std::to_string(place));
      if (rank->childCount() > 0) SetText(rank->GetChild(0), PlaceSuffix(place));
    }
  }
}

// Copies the archive's current balances into the header. It runs on opening and again once an
// award has been added, since changing the archive does not by itself update these labels.
void RacesEndView::UpdateUI() {
  auto game = GameManager::Instance();
  if (coinCount)
    coinCount->SetText(game ? game->GameCoinInfo()
                            : GameManager::FormatThousands(archive().coin()));
  if (ticketCount) ticketCount->SetText(std::to_string(archive().adTicket));
  if (rootRacesTicket)
    SetText(Part(rootRacesTicket, "TxtCount"), std::to_string(archive().raceTicketCount));
  if (txtRankTime)
    txtRankTime->SetText(
        RaceRows::FormatTimeLeft(archive().nextRacesTime - System::DateTime::Now()));
}

// Fills the rows and books the ladder points won. Each call adds the points again, so it should
// run once per race result; the double reward replays coins and tickets without coming back here.
int RacesEndView::UpdateRaceAIInfo(int& childLength, bool& moved) {
  const auto* reward = RewardRow();
  const int32_t gained = reward ? reward->Rank : 0;
  auto& player = archive().runtimeRacesPlayerInfo;
  const auto& ladder = archive().runtimeRacesAIInfos;
  const int count = static_cast<int>(rows.size());
  const LadderPlan plan = PlanLadder(ladder, player.integral, gained, count);
  childLength = plan.oldRow;
  moved = plan.moved;
  for (int i = count - 1, r = plan.firstRank; i >= 0; --i, --r) {
    // The second test guards against the default row: when b is set but its rank lies outside the
    // window, playerRow is still 0 although that row has another rank, and the player's row is
    // then left unfilled.
    if (i == plan.playerRow && (plan.b >= 0 ? r == plan.b + 2 : i == 0)) {
      RaceRows::FillRow(playerUI, r, player, true);
      if (r <= 3 && rootTop) {
        if (auto place = rootTop->Find(RaceRows::GetTopName(r - 1)))
          RaceRows::FillTop(place, player);
      }
    }
    // Rank r belongs to ladder index r - 1. Ranks outside the ladder leave their row as it was,
    // which keeps the index in range when the ladder is shorter than the window.
    if (r - 1 >= 0 && r - 1 < static_cast<int>(ladder.size())) {
      RaceRows::FillRow(rows[i], r, ladder[r - 1], false);
    }
  }
  // Comes after the plan and the row filling, because PlanLadder() needs the points from before
  // the race to find the old place.
  player.integral += gained;
  return plan.result;
}

// Gives the local y for the list at which row k is at the bottom of the view. The empty check has
// to come first, since std::clamp needs an upper bound that is not below the lower one.
float RacesEndView::RowY(int k) const {
  if (!content || rows.empty()) return 0;
  k = std::clamp(k, 0, static_cast<int>(rows.size()) - 1);
  float spacing = 0;
  if (auto layout = content->gameObject()->GetComponent<UI::HorizontalOrVerticalLayoutGroup>()) {
    spacing = layout->spacing();
  }
  // The height of the list's visible rect (the viewport that holds the rows): row k then sits
  // at the bottom of the view. The rule counts the list's height from the top of the view; a
  // local position counts from the view's pivot, which may lie lower (a centred view's lies
  // half its height lower).
  float height = 0, top = 0;
  if (auto parent = content->parent()) {
    if (auto rect = parent->gameObject()->GetComponent<QuarnEngine::RectTransform>()) {
      height = rect->rect().height();
      top = rect->rect().yMax();
    }
  }
  // With a view 800 high whose top is at 400, spacing 10 and a row at -1200, the result is 400 -
  // (-1200 + 10 + 800) = 790. Rows further down have a lower y and so push the list higher.
  return top - (rows[k]->localPosition().y + spacing + height);
}

// Shows the move from the old place to the new one, then hands over to PlayAwardAnim(). The work
// waits for the next frame, so the row positions are read after OnOpen() has finished filling the
// screen.
void RacesEndView::PlayScrollViewAnim(int result, int childLength, bool moved) {
  PlayKit::SetActive(playerUI, true);
  auto self = RefOf(this);
  BindGameObjectExtension::Start(
      ActionKit::NextFrame([self, result, childLength, moved] {
        // Without a list or rows there is nothing to scroll, but the award still has to be played,
        // because that is where coins and tickets are added and the buttons come back.
        if (!self || !self->content || self->rows.empty()) {
          if (self) self->PlayAwardAnim();
          return;
        }
        auto list = self->content;
        auto player = self->playerUI;
        const int last = static_cast<int>(self->rows.size()) - 1;
        const int target = result <= 2 ? result : result - 2;
        auto setListY = [list](float y) {
          auto p = list->localPosition();
          p.y = y;
          list->SetLocalPosition(p);
        };
        // Reads the position at the moment of the call. This matters after scrolling, when the
        // same row is at a different world height than before.
        auto rowWorldY = [self, last](int k) {
          return self->rows[std::clamp(k, 0, last)]->position().y;
        };
        // An old place in the first three rows is already in view when row 4 is at the bottom, so
        // the list stays still and the player's row only grows and shrinks, 0.6 seconds each way.
        if (childLength <= 2) {
          // The list has to be placed before the row height is read on the next line, as the rows
          // move with it.
          setListY(self->RowY(4));
          SetWorldY(player, rowWorldY(childLength));
          if (!moved || !player) {
            self->PlayAwardAnim();
            return;
          }
          auto seq = QuarnEngine::Sequence::Create();
          seq.Append(Tweens::Scale(player, 1.2f, 0.6f)).Append(Tweens::Scale(player, 1.0f, 0.6f));
          seq.OnComplete([self] {
            if (self) self->PlayAwardAnim();
          });
          return;
        }
        // For a new row of 10 the result is 12, so the list stops with row 12 at the bottom and
        // two rows still visible below the player. Results under 5 use row 4, the highest stop.
        const float endY = self->RowY(result < 5 ? 4 : result);
        if (moved && player) {
          setListY(self->RowY(childLength));
          // Three stages run one after another: the player's row grows, the list scrolls for 1.5
          // seconds, then the row slides to its place while shrinking. The award hangs on the
          // shrinking, which at 0.6 seconds outlasts the 0.3 second slide.
          Tweens::Scale(player, 1.2f, 0.6f)
              .OnComplete([self, list, player, endY, target, rowWorldY] {
                if (!self) return;
                Tweens::LocalMoveY(list, endY, 1.5f).OnComplete([self, player, target, rowWorldY] {
                  if (!self || !player) return;
                  Tweens::MoveY(player, rowWorldY(target), 0.3f);
                  Tweens::Scale(player, 1.0f, 0.6f).OnComplete([self] {
                    if (self) self->PlayAwardAnim();
                  });
                });
              });
          return;
        }
        setListY(endY);
        SetWorldY(player, rowWorldY(target));
        self->PlayAwardAnim();
      }),
      this);
}

// Flies the children of root from start to end and runs the callback once, after the last one
// lands. A missing root or one without children runs it at once, so the chain in PlayAwardAnim()
// never stalls on an absent effect.
void RacesEndView::AwardTweenStart(const Ref<Transform>& root, Vector3 start, Vector3 end,
                                   System::Action<> callback) {
  if (!root) {
    if (callback) callback();
    return;
  }
  root->SetPosition(Vector3(start.x, start.y, 0));
  const int count = root->childCount();
  if (count == 0) {
    if (callback) callback();
    return;
  }
  // The counter is shared by the completion handlers because the random durations make the landing
  // order unpredictable. With five children, the fifth handler to run makes the callback.
  auto done = std::make_shared<int>(0);
  const std::string name = root->gameObject()->name();
  for (int i = 0; i < count; ++i) {
    auto child = root->GetChild(i);
    // Brings the child back to the root's new position. On a second run, after the double button,
    // the children would otherwise start from where the last flight ended.
    child->SetLocalPosition(Vector3::zero());
    const float duration = TansyFrameWork::RandomKit::Range(0.5f, 1.0f);
    Tweens::Move(child, Vector3(end.x, end.y, 0), duration)
        .OnComplete([done, count, name, callback] {
          if (++*done != count) return;
          Debug::Log("完成播放:" + name);
          if (callback) callback();
        });
  }
}

// Plays three flights in a row, points, tickets and coins, each started by the end of the one
// before. Tickets are added to the archive after the second flight and coins after the third,
// followed by a single save. Ladder points are not added here.
void RacesEndView::PlayAwardAnim() {
  const auto* reward = RewardRow();
  const int32_t tickets = reward ? reward->Ticket : 0;
  const int32_t coins = reward ? reward->Coin : 0;
  auto self = RefOf(this);
  // Both helpers use self without testing it, so they may be called only after the check at the
  // start of each callback. An object that isn't found gives the zero position.
  auto from = [self](std::string_view name) {
    auto t = self->awardInfoRoot ? self->Part(self->awardInfoRoot, name) : nullptr;
    return t ? t->position() : Vector3::zero();
  };
  auto to = [self](std::string_view name) {
    auto t = self->Part(self->transform(), name);
    return t ? t->position() : Vector3::zero();
  };
  PlayKit::SetActive(animRankRoot, true);
  PlayKit::PlaySound("GroupUI", "ui_Coin_Born");
  const Vector3 starEnd = playerUI ? (Part(playerUI, "Star") ? Part(playerUI, "Star")->position()
                                                             : playerUI->position())
                                   : Vector3::zero();
  AwardTweenStart(animRankRoot, from("StarImg"), starEnd, [self, from, to, tickets, coins] {
    if (!self) return;
    PlayKit::SetActive(self->animTicketRoot, true);
    Debug::Log("完成排位动画");
    PlayKit::PlaySound("GroupUI", "ui_ADTicket_Born");
    self->AwardTweenStart(
        self->animTicketRoot, from("TicketImg"), to("RacesTicket"),
        [self, from, to, tickets, coins] {
          if (!self) return;
          Debug::Log("完成排位动画");
          archive().raceTicketCount += tickets;
          PlayKit::SetActive(self->animCoinRoot, true);
          Debug::Log("金币缓动");
          PlayKit::PlaySound("GroupUI", "ui_RacesTicket_Born");
          self->AwardTweenStart(self->animCoinRoot, from("CoinImg"), to("RootCoin"), [self, coins] {
            if (!self) return;
            for (auto* g : {&self->animCoinRoot, &self->animTicketRoot, &self->animRankRoot})
              PlayKit::SetActive(*g, false);
            // Relies on the tickets having been added in the previous stage, since it picks the
            // look of the again button from the new count.
            self->ResetAnimRoot();
            archive().SetCoin(archive().coin() + coins);
            self->UpdateUI();
            archive().Save();
          });
        });
  });
}

void RacesEndView::ResetAnimRoot() {
  for (auto* button : {&btnAgain, &btnDouble, &btnExit}) {
    if (*button) (*button)->gameObject()->SetActive(true);
  }
  // Undoes the loop above for the double button on later runs, so the reward can be doubled once
  // per opening.
  if (!isFirstOpenView && btnDouble) btnDouble->gameObject()->SetActive(false);
  SetAgainActive();
  SetDoubleActive();
  isFirstOpenView = false;
}

void RacesEndView::SetDoubleActive() {
  const bool payable = archive().adTicket > 0 || SDKTool::GetVideoFlag();
  if (doubleNormalImg) doubleNormalImg->SetColor(payable ? doubleColor : kGrey);
  if (doubleFillNormalImg) doubleFillNormalImg->SetColor(payable ? doubleFillColor : kGrey);
}

// Ten race tickets are the price of another race. The two conditions are exact opposites, so of
// Root1 and Root2 one is shown and the other hidden: 9 tickets show Root1, 10 show Root2.
void RacesEndView::SetAgainActive() {
  if (!btnAgain) return;
  const int32_t tickets = archive().raceTicketCount;
  PlayKit::SetActive(Part(btnAgain->transform(), "Root2"), tickets > 9);
  PlayKit::SetActive(Part(btnAgain->transform(), "Root1"), tickets < 10);
  const bool payable = tickets >= 10 || SDKTool::GetVideoFlag();
  if (againImg) againImg->SetColor(payable ? againColor : kGrey);
  if (againFillImg) againFillImg->SetColor(payable ? normalRoot1Color : kGrey);
}

// Doubling means playing the award a second time. It is paid with an ad ticket or by a video, and
// the click does nothing beyond its usual feedback if neither is available.
void RacesEndView::OnClick_Double() {
  PlayClick();
  if (archive().adTicket <= 0 && !SDKTool::GetVideoFlag()) return;
  auto self = RefOf(this);
  const bool started = SDKTool::ShowVideo(
      [] { return archive().adTicket > 0; }, "RacesEndView",
      [self](SDKTool::VideoType kind) {
        // Only the ticket route costs an ad ticket. The charge comes before the check of self, so
        // it is still saved if the view has gone in the meantime.
        if (kind == SDKTool::VideoType::Condition) {
          archive().adTicket -= 1;
          archive().Save();
        }
        if (!self) return;
        // Hidden at once, so a second click can't start another award while this one is still
        // playing.
        if (self->btnDouble) self->btnDouble->gameObject()->SetActive(false);
        self->PlayAwardAnim();
        GameEvent::TrackAction("game_reward" + std::to_string(archive().currentLevelIndex));
      },
      [] { PlayKit::ShowTip("NO AD"); });
  if (!started) PlayKit::ShowTip("NO AD");
}

// Asks for new opponents before entering the race. The race tickets are not deducted here; the
// enter event carries a flag telling whether a video was the payment.
void RacesEndView::OnClick_Again() {
  auto success = [](SDKTool::VideoType kind) {
    PlayClick();
    EventKit::Emit<E::RacesUpdateAIIds>();
    EventKit::Emit<E::RacesEnter>(E::RacesEnter{false, kind == SDKTool::VideoType::Sdk});
  };
  // With a video available the choice is left to ShowVideo(), which is given the ticket test as
  // its condition. Without one, ten tickets lead straight to the race, and fewer do nothing.
  if (SDKTool::GetVideoFlag()) {
    SDKTool::ShowVideo([] { return archive().raceTicketCount > 9; }, "RacesEndView", success,
                       nullptr);
  } else if (archive().raceTicketCount > 9) {
    success(SDKTool::VideoType::Condition);
  }
}

void RacesEndView::OnClick_Exit() {
  PlayClick();
  EventKit::Emit<E::RacesExit>();
}

void RacesEndView::CreateRacesBall() {
  RaceRows::CreateRacesBall(rootRaceswBall);
}

// Keeps the season time running while the view is open. An event without a value leaves the last
// text in place.
void RacesEndView::OnEvent_UpdateRaceLastTime(std::optional<E::UpdateRaceTimes> value) {
  if (value && txtRankTime) txtRankTime->SetText(RaceRows::FormatTimeLeft(value->raceTime));
}

}  // namespace Game
