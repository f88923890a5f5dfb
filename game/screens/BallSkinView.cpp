/*
 * Lets the player browse the ball table, pick an owned ball or buy one with coins. _ballID is the
 * shared state: opening and browsing set it, a SwitchBall event passes it on, and UpdateBallInfo
 * derives the visible buttons and panels from it. The archive changes only on a choice, a grant or
 * a cleared red dot, so closing has to undo a preview that was not selected.
 */
#include "game/screens/BallSkinView.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/ReddotKit.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/GameEvents.h"
#include "game/screens/ScreenKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
using TansyFrameWork::ReddotKit;
namespace UI = QuarnEngine::UI;

namespace {

bool Owns(const Archive& archive, int ballId) {
  if (!archive.ballLockArr) return false;
  const auto& owned = *archive.ballLockArr;
  return std::find(owned.begin(), owned.end(), ballId) != owned.end();
}

// Creates the list on first use and adds an id once, so repeated grants leave no duplicates.
void Grant(Archive& archive, int ballId) {
  if (!archive.ballLockArr) archive.ballLockArr.emplace();
  if (!Owns(archive, ballId)) archive.ballLockArr->push_back(ballId);
}

void SetShown(const Ref<UI::Button>& button, bool shown) {
  if (button) button->gameObject()->SetActive(shown);
}

// Switches the text's parent, not the text, so the whole panel around it goes too.
void SetPanel(const Ref<UI::Text>& info, bool shown) {
  if (info && info->transform()->parent())
    info->transform()->parent()->gameObject()->SetActive(shown);
}

}  // namespace

void BallSkinView::OnInit() {
  ballLevelLockInfo = ScreenKit::Q<UI::Text>(transform(), "UnLockInfo/Level");
  ballRacesLockInfo = ScreenKit::Q<UI::Text>(transform(), "RacesInfo/Info");
  ballSignLockInfo = ScreenKit::Q<UI::Text>(transform(), "SignInfo/Info");
  rootCoinTxt = ScreenKit::Q<UI::Text>(transform(), "RootCoin/TxtCoinNum");
  if (btnCoinGet) {
    btnCoinGetImageBg = TansyFrameWork::GameObjectExtension::Find<UI::Image>(btnCoinGet, "ImgBg");
    // Read before UpdateBallInfo first tints the image, since this is the colour it returns to
    // when the player can pay.
    if (btnCoinGetImageBg) defaultBtnCoinGetImageBgColor = btnCoinGetImageBg->color();
    btnCoinGet->onClick().AddListener([this] { OnClick_CoinGet(); });
  }
  if (btnPrevious) btnPrevious->onClick().AddListener([this] { OnClick_Previous(); });
  if (btnNext) btnNext->onClick().AddListener([this] { OnClick_Next(); });
  if (btnSelect) btnSelect->onClick().AddListener([this] { OnClick_Select(); });
}

void BallSkinView::OnOpen() {
  auto& archive = Archive::Default();
  _ballID = archive.selectedBallId;
  UeEvent::Track("Balls_home");
  // Jumps to the first row in table order with an active red dot and clears just that dot, so with
  // dots on two balls the second waits for the next opening. The persistence string is copied
  // after the removal; copied before, the saved state would still hold the dot.
  for (const auto& row : TableManager::Instance().TbBall().DataList()) {
    QuarnEngine::Debug::Log(ReddotKit::ReddotPersistence());
    const std::string path = std::to_string(row->Id);
    if (!ReddotKit::IsReddotActive(RedDotGroup, path)) continue;
    _ballID = row->Id;
    ReddotKit::RemoveReddotPath(RedDotGroup, path);
    archive.reddotPersistenPath = ReddotKit::ReddotPersistence();
    EventKit::Emit<E::SwitchBall>(E::SwitchBall{_ballID});
    archive.Save();
    break;
  }
  UpdateCoinUI();
  UpdateBallInfo();
  EventKit::Emit<E::OpenBallSkinView>();
}

void BallSkinView::OnClose() {
  auto& archive = Archive::Default();
  // A ball that was only browsed is switched back to the selected one. After OnClick_Select both
  // ids are equal and no event is sent.
  if (_ballID != archive.selectedBallId)
    EventKit::Emit<E::SwitchBall>(E::SwitchBall{archive.selectedBallId});
  EventKit::Emit<E::CloseBallSkinView>();
  archive.Save();
}

void BallSkinView::UpdateCoinUI() {
  if (rootCoinTxt) rootCoinTxt->SetText(ScreenKit::N0(Archive::Default().coin()));
}

int BallSkinView::RowIndex() const {
  const auto& rows = TableManager::Instance().TbBall().DataList();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->Id == _ballID) return static_cast<int>(i);
  return 0;
}

void BallSkinView::ShowRow(int index) {
  const auto& rows = TableManager::Instance().TbBall().DataList();
  if (rows.empty()) return;
  const int count = static_cast<int>(rows.size());
  // In C++ the remainder of a negative index is not positive, so count is added before the second
  // %. With 5 rows, -1 becomes 4, the last row, and 5 becomes 0.
  _ballID = rows[static_cast<size_t>(((index % count) + count) % count)]->Id;
  EventKit::Emit<E::SwitchBall>(E::SwitchBall{_ballID});
  UpdateBallInfo();
}

void BallSkinView::OnClick_Previous() {
  PlayClick();
  ShowRow(RowIndex() - 1);
}

void BallSkinView::OnClick_Next() {
  PlayClick();
  ShowRow(RowIndex() + 1);
}

void BallSkinView::OnClick_Select() {
  PlayClick();
  auto& archive = Archive::Default();
  archive.selectedBallId = _ballID;
  archive.Save();
  SetShown(btnSelect, false);
  SetShown(btnCoinGet, false);
  EventKit::Emit<E::ChangeTab>(E::ChangeTab{2});
}

void BallSkinView::OnClick_CoinGet() {
  PlayClick();
  auto& archive = Archive::Default();
  auto row = TableManager::Instance().TbBall().GetOrDefault(_ballID);
  if (!row) return;
  // A balance equal to the price is enough: 300 coins buy a ball priced 300 and leave 0.
  if (archive.coin() < row->UnlockPrice) {
    QuarnEngine::Debug::Log("提示金币不足");
    return;
  }
  archive.SetCoin(archive.coin() - row->UnlockPrice);
  Grant(archive, _ballID);
  PlayUISound(ClaimClip);
  // Saved once after both changes, so the charge and the ball are stored together.
  archive.Save();
  SetShown(btnSelect, true);
  SetShown(btnCoinGet, false);
  UpdateCoinUI();
}

void BallSkinView::OnClick_VideoGet() {
  auto& archive = Archive::Default();
  Grant(archive, _ballID);
  archive.Save();
  SetShown(btnSelect, true);
  SetShown(btnCoinGet, false);
}

void BallSkinView::UpdateBallInfo() {
  SetShown(btnSelect, false);
  SetShown(btnCoinGet, false);
  auto row = TableManager::Instance().TbBall().GetOrDefault(_ballID);
  auto& archive = Archive::Default();
  const bool owned = Owns(archive, _ballID);
  // Select starts out shown and the locked cases below hide it again, so an owned ball or an
  // unlock type outside 0 to 3 keeps it.
  SetShown(btnSelect, true);
  SetPanel(ballLevelLockInfo, false);
  SetPanel(ballRacesLockInfo, false);
  SetPanel(ballSignLockInfo, false);
  if (owned || !row) return;
  switch (row->UnlockType) {
    case 0: {
      SetShown(btnCoinGet, true);
      if (btnCoinGet) {
        if (auto price = ScreenKit::Q<UI::Text>(btnCoinGet->transform(), "Main/TxtCoin"))
          price->SetText(ScreenKit::N0(row->UnlockPrice));
      }
      if (btnCoinGetImageBg)
        btnCoinGetImageBg->SetColor(archive.coin() < row->UnlockPrice
                                        ? coinNotGettingColor
                                        : defaultBtnCoinGetImageBgColor);
      SetShown(btnSelect, false);
      break;
    }
    case 1: {
      // Looks for a still locked theme that awards this ball and shows the progress to its level,
      // such as 7 / 10 for currentLevelIndex 7 and UnlockLevel 10. With no such theme the second
      // number stays 0.
      int unlockLevel = 0;
      for (const auto& theme : archive.RuntimeSkyBoxes) {
        if (!theme.IsUnlock && theme.UnlockBallId == _ballID) {
          unlockLevel = theme.UnlockLevel;
          break;
        }
      }
      SetPanel(ballLevelLockInfo, true);
      if (ballLevelLockInfo)
        ballLevelLockInfo->SetText(
            fmt::format("{0} / {1}", archive.currentLevelIndex, unlockLevel));
      SetShown(btnSelect, false);
      break;
    }
    case 2:
      SetPanel(ballRacesLockInfo, true);
      SetShown(btnSelect, false);
      break;
    case 3:
      SetPanel(ballSignLockInfo, true);
      SetShown(btnSelect, false);
      break;
    default:
      break;
  }
}

}  // namespace Game
