// The race lobby.
#include "game/screens/RaceView.h"

#include "engine/animation/SkeletalAnimation.h"
#include "engine/core/Debug.h"
#include "engine/core/WaitInstructions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"
#include "framework/core/ReddotKit.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/screens/PlayKit.h"
#include "game/ui/CanvasAdapted.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using QuarnEngine::Color;
using QuarnEngine::Debug;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
namespace UI = QuarnEngine::UI;

namespace {
Archive& archive() {
  return Archive::Default();
}
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);

// World height lets two objects line up even under different parents; x and depth stay as they
// were.
void SetWorldY(const Ref<Transform>& t, float y) {
  if (!t) return;
  auto p = t->position();
  p.y = y;
  t->SetPosition(p);
}
}  // namespace

// Wire looks at active objects only by default, so each named child must be active when the screen
// is created, or NullReferenceException is thrown. The arguments follow Builder's parameter order,
// and several object names differ from the members they fill, such as "BtnCommon" for startBtn.
void RaceView::Awake() {
  IBaseView::Awake();
  Builder(
      PlayKit::Wire<Transform>(*this, "RootKey"),
      PlayKit::Wire<UI::TextGraphic>(*this, "TxtCoinNum"),
      PlayKit::Wire<UI::TextGraphic>(*this, "TxtTicketNum"),
      PlayKit::Wire<UI::Button>(*this, "BtnCommon"), PlayKit::Wire<Transform>(*this, "LoadBalls"),
      PlayKit::Wire<Transform>(*this, "Tops"), PlayKit::Wire<Transform>(*this, "Rank"),
      PlayKit::Wire<UI::TextGraphic>(*this, "Time"), PlayKit::Wire<Transform>(*this, "PlayerInfo"),
      PlayKit::Wire<Transform>(*this, "RacesTicket"), PlayKit::Wire<Transform>(*this, "RacesBall"));
}

void RaceView::Builder(Ref<Transform> rootKey_, Ref<UI::TextGraphic> txtCoinNum_,
                       Ref<UI::TextGraphic> txtTicketNum_, Ref<UI::Button> startBtn_,
                       Ref<Transform> rootLoadBalls_, Ref<Transform> rootTop_,
                       Ref<Transform> rootRank_, Ref<UI::TextGraphic> txtRankTime_,
                       Ref<Transform> rootPlayerInfo_, Ref<Transform> rootRacesTicket_,
                       Ref<Transform> rootRacesBall_) {
  rootKey = rootKey_;
  txtCoinNum = txtCoinNum_;
  txtTicketNum = txtTicketNum_;
  startBtn = startBtn_;
  rootLoadBalls = rootLoadBalls_;
  rootTop = rootTop_;
  rootRank = rootRank_;
  txtRankTime = txtRankTime_;
  rootPlayerInfo = rootPlayerInfo_;
  rootRacesTicket = rootRacesTicket_;
  rootRacesBall = rootRacesBall_;
  // The title is searched from the parent because it need not lie under the ball holder itself.
  if (rootLoadBalls && rootLoadBalls->parent()) {
    if (auto title = PlayKit::FindDeep(rootLoadBalls->parent(), "Title", true)) {
      progressBallTxt = title->gameObject()->GetComponent<UI::TextGraphic>();
    }
  }
  if (startBtn) {
    // Clearing first keeps a second Builder call from making one tap enter the race twice.
    startBtn->onClick().RemoveAllListeners();
    startBtn->onClick().AddListener({this, &RaceView::OnRacesEnterClick});
    if (auto bg = PlayKit::FindDeep(startBtn->transform(), "ImgBg", false)) {
      // The colour is taken here, before OnOpen can tint the image; read later, it could be the
      // grey.
      if (auto image = bg->gameObject()->GetComponent<UI::Image>()) btnNormalColor = image->color();
    }
  }
}

void RaceView::OnInit() {}

void RaceView::OnOpen() {
  if (auto manager = UIManager::Instance()) {
    if (manager->canvasAdapted()) manager->canvasAdapted()->UpdateAdapted();
  }
  if (TansyFrameWork::ReddotKit::IsReddotActive("BtnRace", "Race")) {
    TansyFrameWork::ReddotKit::RemoveReddotPath("BtnRace");
  }
  // The button stays hidden until RevealOpponents has run to its end, so a race cannot be started
  // from it during the reveal.
  PlayKit::SetActive(startBtn ? startBtn->gameObject() : nullptr, false);
  UeEvent::Track("races");
  // This goes out before LoadingRacesBalls, whose coroutine reads the game manager's aiBallIds.
  EventKit::Emit<E::RacesUpdateAIIds>();
  EventKit::On<E::UpdateRaceTimes>({this, &RaceView::OnEvent_UpdateRaceLastTime});
  Debug::Log("RaceView: opened");
  // -1 stands for no rank. It must be set before UpdateUI, because UpdateWindow writes the real
  // rank there when the player has points.
  if (auto game = GameManager::Instance()) game->CurrentBigRank = -1;
  // A guide finger left from the last opening stops here.
  ++guideRound_;
  ActionKit::Dispose(*this);
  UpdateUI();
  LoadingRacesBalls();
  CreateRacesBall();
  if (startBtn) {
    if (auto bg = PlayKit::FindDeep(startBtn->transform(), "ImgBg", true)) {
      if (auto image = bg->gameObject()->GetComponent<UI::Image>()) {
        // The limit of 10 must match the one in OnRacesEnterClick. With 9 tickets the button is
        // grey but still takes taps, which that handler then turns away.
        image->SetColor(archive().raceTicketCount >= 10 ? btnNormalColor : kGrey);
      }
    }
  }
}

void RaceView::OnClose() {
  // This matches the On in OnOpen; without it the handler would stay registered after the close.
  EventKit::Off<E::UpdateRaceTimes>({this, &RaceView::OnEvent_UpdateRaceLastTime});
  // A reveal left running would show the start button and start the guide finger after the close.
  if (reveal_) StopCoroutine(reveal_);
  reveal_.reset();
  ++guideRound_;
  ActionKit::Dispose(*this);
  RaceRows::ClearChildren(rootRacesBall);
  if (auto manager = UIManager::Instance()) {
    if (manager->canvasAdapted()) manager->canvasAdapted()->UpdateMatchValue(1);
  }
}

// The order matters. The header hides the player's row and the window may show it again; the
// season check may reset the racers, so it runs before they are drawn; the window comes after the
// podium because it may draw the player over one of its places.
void RaceView::UpdateUI() {
  UpdateHeader();
  UpdateSeasonTime();
  UpdateTop();
  UpdateWindow();
}

void RaceView::UpdateHeader() {
  PlayKit::SetActive(rootPlayerInfo, false);
  auto game = GameManager::Instance();
  if (txtCoinNum) {
    txtCoinNum->SetText(game ? game->GameCoinInfo()
                             : GameManager::FormatThousands(archive().coin()));
  }
  if (txtTicketNum) txtTicketNum->SetText(std::to_string(archive().adTicket));
  if (rootRacesTicket) {
    if (auto count = PlayKit::FindDeep(rootRacesTicket, "TxtCount", true)) {
      if (auto text = count->gameObject()->GetComponent<UI::TextGraphic>())
        text->SetText(std::to_string(archive().raceTicketCount));
    }
  }
  if (rootKey) {
    auto toggles = rootKey->GetComponentsInChildren<UI::Toggle>(true);
    // All toggles are cleared before the first ones are lit, so a lower key count leaves none on
    // from before. With 2 keys and 3 toggles the first two are on; more keys than toggles lights
    // them all. Listeners are not notified.
    for (auto& toggle : toggles) toggle->SetIsOnWithoutNotify(false);
    for (int i = 0; i < static_cast<int>(toggles.size()); ++i) {
      if (i < archive().key) toggles[i]->SetIsOnWithoutNotify(true);
    }
    rootKey->gameObject()->SetActive(archive().key > 0);
  }
}

void RaceView::UpdateSeasonTime() {
  auto left = archive().nextRacesTime - System::DateTime::Now();
  if (left.TotalSeconds() <= 0) {
    auto game = GameManager::Instance();
    // Without a game manager the country count falls back to 1.
    archive().ResetRacesPlayerInfos(game ? static_cast<int32_t>(game->countrySprites.size()) : 1);
    archive().Save();
    // The first value was taken from the ended season's time, so it is computed again after the
    // reset.
    left = archive().nextRacesTime - System::DateTime::Now();
  }
  if (txtRankTime) txtRankTime->SetText(RaceRows::FormatTimeLeft(left));
}

void RaceView::UpdateTop() {
  if (!rootTop) return;
  for (int i = 0; i < rootTop->childCount(); ++i) {
    auto place = rootTop->GetChild(i);
    // Places are matched by object name, so their order under rootTop does not matter. A name
    // without a record leaves that place as it is.
    if (const auto* info = archive().GetRacesPlayerInfo(place->gameObject()->name())) {
      RaceRows::FillTop(place, *info);
    }
  }
}

void RaceView::UpdateWindow() {
  if (!rootRank) return;
  const auto& ladder = archive().runtimeRacesAIInfos;
  // An index outside the ladder gives null, so a short ladder leaves rows unfilled and is never
  // read past its end.
  auto racer = [&](int index) -> const RacesPlayerInfo* {
    return index >= 0 && index < static_cast<int>(ladder.size()) ? &ladder[index] : nullptr;
  };
  // A missing row gives null, which FillRow accepts and ignores.
  auto row = [&](int i) { return i < rootRank->childCount() ? rootRank->GetChild(i) : nullptr; };
  const int32_t points = archive().runtimeRacesPlayerInfo.integral;
  if (points <= 0) {
    // Without points the player is not ranked. Row 3 shows rank 999 from ladder index 998, and row
    // 0 shows rank 996; the player's own row stays hidden and CurrentBigRank is not set.
    for (int i = 3, rank = 999; i >= 0; --i, --rank) {
      if (const auto* info = racer(rank - 1)) RaceRows::FillRow(row(i), rank, *info, false);
    }
    return;
  }
  PlayKit::SetActive(rootPlayerInfo, true);
  const int k = RaceRows::LastRacerAbove(ladder, points);
  const auto window = RaceRows::ComputeLobbyWindow(k);
  if (k <= 0) {
    Debug::Log("主角已经是第一index:" + std::to_string(k));
    // For k = -1 the player belongs on row 0 and for k = 0 on row 1, so the separate player row is
    // moved to that row's height.
    if (auto target = row(window.playerRow)) SetWorldY(rootPlayerInfo, target->position().y);
  }
  auto& player = archive().runtimeRacesPlayerInfo;
  for (int i = 3; i >= 0; --i) {
    const int rank = window.ranks[i];
    // The player is drawn into rootPlayerInfo, which lies over this row, so the ladder row beneath
    // is not filled.
    if (i == window.playerRow) {
      // player refers to the archive's own record, so this changes stored data. FillTop below
      // depends on it, since it takes the ball from the record.
      player.ballId = archive().selectedBallId;
      RaceRows::FillRow(rootPlayerInfo, rank, player, true);
      if (auto game = GameManager::Instance()) game->CurrentBigRank = rank;
    } else if (const auto* info = racer(rank - 1)) {
      RaceRows::FillRow(row(i), rank, *info, false);
    }
  }
  // k of -1, 0 or 1 means rank 1, 2 or 3, so k + 1 picks "First", "Seconds" or "Thirds". The
  // player then replaces the racer that UpdateTop drew there.
  if (k <= 1 && rootTop) {
    Debug::Log("头部同步");
    if (auto place = rootTop->Find(RaceRows::GetTopName(k + 1))) RaceRows::FillTop(place, player);
  }
}

// Inactive objects are included because the finger is hidden for most of its cycle.
Ref<Transform> RaceView::ClickAnim() const {
  return startBtn ? PlayKit::FindDeep(startBtn->transform(), "ClickAnim", true) : nullptr;
}

void RaceView::LoadingRacesBalls() {
  // The earlier reveal is stopped first, so two of them never switch the same balls and title.
  if (reveal_) StopCoroutine(reveal_);
  reveal_ = StartCoroutine(RevealOpponents());
}

// Runs as a coroutine: it resets the title and hides all balls, shows them one by one, then marks
// the title ready and releases the start button.
QuarnEngine::Routine RaceView::RevealOpponents() {
  PlayKit::SetActive(ClickAnim(), false);
  if (progressBallTxt) {
    progressBallTxt->SetText("FINDING OPPONENTS...");
    progressBallTxt->SetColor(Color(1, 1, 1, 1));
    if (progressBallTxt->transform()->childCount() > 0)
      progressBallTxt->transform()->GetChild(0)->gameObject()->SetActive(false);
  }
  if (rootLoadBalls) {
    for (int i = 0; i < rootLoadBalls->childCount(); ++i)
      rootLoadBalls->GetChild(i)->gameObject()->SetActive(false);
  }
  auto game = GameManager::Instance();
  // Without a game manager the count is 0, so the loop never touches game and the ready state
  // follows without a wait.
  const size_t count = game ? game->aiBallIds.size() : 0;
  for (size_t i = 0; i < count; ++i) {
    if (rootLoadBalls && static_cast<int>(i) < rootLoadBalls->childCount() && game->aiBallIds[i]) {
      auto child = rootLoadBalls->GetChild(static_cast<int>(i));
      child->gameObject()->SetActive(true);
      if (auto image = child->gameObject()->GetComponent<UI::Image>()) {
        // A sprite that is not there leaves the template's picture.
        if (auto sprite =
                ResourcesManager::Instance()->GetSprite("icon_" + game->aiBallIds[i]->Name))
          image->SetSprite(sprite);
      }
    }
    // The wait also runs for an entry with no ball or no child, so the reveal lasts count times
    // RevealSeconds.
    QuarnEngine::WaitForSeconds wait(RevealSeconds);
    co_yield wait;
  }
  if (progressBallTxt) {
    progressBallTxt->SetText("OPPONENTS READY");
    progressBallTxt->SetColor(Color(0, 1, 0, 1));
    // The title's mark is its first child by position; it was hidden at the start of the reveal.
    if (progressBallTxt->transform()->childCount() > 0) {
      auto check = progressBallTxt->transform()->GetChild(0);
      check->gameObject()->SetActive(true);
      if (auto image = check->gameObject()->GetComponent<UI::Image>())
        image->SetColor(Color(0, 1, 0, 1));
    }
  }
  PlayKit::SetActive(startBtn ? startBtn->gameObject() : nullptr, true);
  // The finger lies under the start button, so it starts once the button is active.
  StartGuideFinger();
  // The handle is dropped so that a later OnClose does not stop a routine that has ended.
  reveal_.reset();
}

// Each cycle hides the finger for 5 seconds and shows it for 3. The callbacks carry the round they
// were started in, and OnOpen, OnClose and a new start each raise guideRound_. A finger started in
// round 2 therefore does nothing once a close has made it 3, even if a delay still fires.
void RaceView::StartGuideFinger() {
  auto self = RefOf(this);
  const uint64_t round = ++guideRound_;
  auto live = [self, round] { return self && self->guideRound_ == round; };
  auto repeat =
      ActionKit::Repeat(-1)->Sequence([live, self](std::shared_ptr<TansyFrameWork::Sequence> s) {
        s->Delay(5.0f, [live, self] {
          if (!live()) return;
          if (auto anim = self->ClickAnim()) {
            anim->gameObject()->SetActive(true);
            if (auto skeleton = anim->gameObject()->GetComponent<QuarnEngine::SkeletalAnimation>())
              skeleton->SetAnimation(0, "click", true);
          }
        });
        s->Delay(3.0f, [live, self] {
          if (live()) PlayKit::SetActive(self->ClickAnim(), false);
        });
      });
  BindGameObjectExtension::Start(repeat, this);
}

void RaceView::CreateRacesBall() {
  RaceRows::CreateRacesBall(rootRacesBall);
}

void RaceView::OnRacesEnterClick() {
  PlayClick();
  // Too few tickets end the tap after the click sound. No ticket is taken here; the event alone
  // goes out.
  if (archive().raceTicketCount < 10) return;
  EventKit::Emit<E::RacesEnter>(E::RacesEnter{false, false});
}

void RaceView::OnEvent_UpdateRaceLastTime(std::optional<E::UpdateRaceTimes> value) {
  // Only the label changes here; the season reset belongs to UpdateSeasonTime. An event without a
  // value leaves the text alone.
  if (value && txtRankTime) txtRankTime->SetText(RaceRows::FormatTimeLeft(value->raceTime));
}

}  // namespace Game
