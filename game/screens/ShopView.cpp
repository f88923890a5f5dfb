/*
 * Drives a shop screen that browses one item at a time, in either a ball mode or a sky theme mode,
 * and shows whether that item is owned, selected or still to be won. Opening it rebuilds the
 * ownership flags from the archive and starts on the selected ball. After that the tab, step and
 * select handlers change the mode, the browsed index or the archive, then redraw through
 * UpdateCurrentMessage. The flags must be filled before the first redraw, because the redraw reads
 * them. Browsing leaves the archive alone; a selection writes to it and saves.
 */
#include "game/screens/ShopView.h"

#include <algorithm>
#include <string>

#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameEvents.h"
#include "game/screens/ScreenKit.h"
#include "game/ui/UIManager.h"

namespace Game {

namespace UI = QuarnEngine::UI;

namespace {

void Show(const QuarnEngine::Ref<QuarnEngine::Component>& c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

void ShopViewA::OnInit() {
  const auto root = transform();
  txtCoinNum = ScreenKit::Q<UI::Text>(root, "Root_Coin/CoinNum");
  txtTurntable = ScreenKit::Q<UI::Text>(root, "TxtTurntable");
  trsRootIsGet = ScreenKit::Q<QuarnEngine::Transform>(root, "Root_isGet");
  btnAddCoin = ScreenKit::Q<UI::Button>(root, "BtnAddCoin");
  btnReturn = ScreenKit::Q<UI::Button>(root, "BtnReturn");
  btnBall = ScreenKit::Q<UI::Button>(root, "BtnBall");
  btnSkyBox = ScreenKit::Q<UI::Button>(root, "BtnSkyBox");
  btnLast = ScreenKit::Q<UI::Button>(root, "BtnLast");
  btnNext = ScreenKit::Q<UI::Button>(root, "BtnNext");
  btnSelect = ScreenKit::Q<UI::Button>(root, "BtnSelect");
  btnCoinGet = ScreenKit::Q<UI::Button>(root, "BtnCoinGet");
  btnVideoGet = ScreenKit::Q<UI::Button>(root, "BtnVideoGet");
  if (auto t = root->Find("ImgItem")) imgItem = t->GetComponent<UI::Image>();
  // A layout may lack some of the buttons: a missing one is skipped here, and the later code tests
  // its reference before use.
  const auto bind = [](const QuarnEngine::Ref<UI::Button>& b, System::Action<> act) {
    if (b) b->onClick().AddListener(act);
  };
  bind(btnAddCoin, [this] { OnClick_AddCoin(); });
  bind(btnReturn, [this] { OnClick_Return(); });
  bind(btnBall, [this] { OnClick_Ball(); });
  bind(btnSkyBox, [this] { OnClick_SkyBox(); });
  bind(btnLast, [this] { OnClick_Last(); });
  bind(btnNext, [this] { OnClick_Next(); });
  bind(btnSelect, [this] { OnClick_Select(); });
  bind(btnCoinGet, [this] { OnClick_CoinGet(); });
  bind(btnVideoGet, [this] { OnClick_VideoGet(); });
}

void ShopViewA::InitBallAndSkyBoxArr() {
  const auto& archive = Archive::Default();
  const auto& tables = TableManager::Instance();
  // Despite the name, true means owned. The flags follow the table's row order while the archive
  // keeps a list of ids, so each row's Id is searched for in that list. Without a list in the
  // archive every flag stays false.
  ballLockList.assign(tables.TbBall().DataList().size(), false);
  for (size_t i = 0; i < ballLockList.size(); ++i) {
    const int id = tables.TbBall().DataList()[i]->Id;
    ballLockList[i] = archive.ballLockArr &&
                      std::find(archive.ballLockArr->begin(), archive.ballLockArr->end(), id) !=
                          archive.ballLockArr->end();
  }
  skyLockList.clear();
  // The current level is not finished yet, so it does not count. At currentLevelIndex 6 the
  // completed count is 5, which opens a theme with UnlockLevel 5 but not one with 6. The max keeps
  // index 0 from giving -1.
  const int completed = std::max(0, archive.currentLevelIndex - 1);
  for (const auto& theme : archive.RuntimeSkyBoxes)
    skyLockList.push_back(theme.IsUnlock || completed >= theme.UnlockLevel);
}

void ShopViewA::OnOpen() {
  GameDefine::isNewProperty = false;
  InitBallAndSkyBoxArr();
  UpdateProperty();
  const auto& archive = Archive::Default();
  ballIndex = archive.selectedBallId;
  skyBoxIndex = archive.selectedSkyboxId;
  // The view reopens in ball mode even if it was left on the sky themes. This has to come before
  // the redraw, which reads ballIndex as a ball only while isBall is set.
  if (!isBall) isBall = true;
  UpdateCurrentMessage(ballIndex);
}

void ShopViewA::UpdateProperty() {
  if (txtCoinNum) txtCoinNum->SetText(std::to_string(Archive::Default().coin()));
}

void ShopViewA::UpdateCurrentMessage(int index) {
  // The later branches only turn on what they need, so everything optional is hidden first;
  // otherwise a price or button of the previous item would remain.
  Show(btnSelect, false);
  Show(btnCoinGet, false);
  Show(btnVideoGet, false);
  Show(txtTurntable, false);
  if (imgItem) {
    // Sky themes get no row here, so the picture is hidden in that mode, as it is for a ball index
    // the table does not know.
    auto row = isBall ? TableManager::Instance().TbBall().GetOrDefault(index) : nullptr;
    imgItem->gameObject()->SetActive(static_cast<bool>(row));
    if (row) imgItem->SetSprite(ResourcesManager::Instance()->GetSprite("icon_" + row->Name));
  }
  const auto& list = isBall ? ballLockList : skyLockList;
  // An index outside the flags, such as -1 or 5 in a list of 5, counts as not owned instead of
  // reading past the end.
  const bool owned =
      index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)];
  const auto& archive = Archive::Default();
  const int selection = isBall ? archive.selectedBallId : archive.selectedSkyboxId;
  auto noTips =
      trsRootIsGet ? trsRootIsGet->Find("NoGetTips") : QuarnEngine::Ref<QuarnEngine::Transform>();
  auto yesTips =
      trsRootIsGet ? trsRootIsGet->Find("YesGetTips") : QuarnEngine::Ref<QuarnEngine::Transform>();
  if (owned) {
    if (noTips) noTips->gameObject()->SetActive(false);
    if (yesTips) yesTips->gameObject()->SetActive(true);
    Show(btnSelect, true);
    // The item already in use keeps its button visible but disabled.
    if (btnSelect) btnSelect->SetInteractable(index != selection);
    return;
  }
  if (noTips) noTips->gameObject()->SetActive(true);
  if (yesTips) yesTips->gameObject()->SetActive(false);
  // An unowned sky theme shows just the "not owned" tips; the ways to win an item below come from
  // the ball table.
  if (!isBall) return;
  auto row = TableManager::Instance().TbBall().GetOrDefault(index);
  if (!row) return;
  switch (row->UnlockType) {
    case 0:
      Show(btnCoinGet, true);
      if (btnCoinGet)
        if (auto price = ScreenKit::Q<UI::Text>(btnCoinGet->transform(), "price"))
          price->SetText(std::to_string(row->UnlockPrice));
      break;
    case 1:
      Show(btnVideoGet, true);
      break;
    default:
      Show(txtTurntable, true);
      break;
  }
}

void ShopViewA::OnClick_Ball() {
  if (isBall) return;
  isBall = true;
  UpdateCurrentMessage(ballIndex);
}

void ShopViewA::OnClick_SkyBox() {
  if (!isBall) return;
  isBall = false;
  UpdateCurrentMessage(skyBoxIndex);
}

void ShopViewA::Step(int delta) {
  const auto& tables = TableManager::Instance();
  const int count = isBall ? static_cast<int>(tables.TbBall().DataList().size())
                           : static_cast<int>(tables.TbSkyBox().DataList().size());
  // An empty table must leave here, since the wrap below divides by count.
  if (count == 0) return;
  // A reference to the mode's own index, so each mode keeps its place when the player switches
  // tabs.
  int& index = isBall ? ballIndex : skyBoxIndex;
  // The remainder of a negative number is negative in C++, so count is added before the second
  // remainder. With 5 items, stepping back from 0 gives -1, then 4; stepping on from 4 gives 5,
  // then 0.
  index = ((index + delta) % count + count) % count;
  UpdateCurrentMessage(index);
}

void ShopViewA::OnClick_Last() {
  Step(-1);
}

void ShopViewA::OnClick_Next() {
  Step(1);
}

void ShopViewA::OnClick_Select() {
  auto& archive = Archive::Default();
  if (isBall) {
    GameDefine::isSkinTrial = false;
    archive.selectedBallId = ballIndex;
    // Redrawn after the archive is changed, so the select button sees the new selection and
    // becomes disabled.
    UpdateCurrentMessage(ballIndex);
  } else {
    archive.selectedSkyboxId = skyBoxIndex;
    UpdateCurrentMessage(skyBoxIndex);
  }
  archive.Save();
}

void ShopViewA::OnClick_AddCoin() {
  if (auto manager = UIManager::Instance()) manager->Open("AddCoinView");
}

void ShopViewA::OnClick_Return() {
  PlayClick();
  Close();
}

void ShopViewA::OnClick_VideoGet() {
  PlayClick();
}

void ShopViewA::OnClick_CoinGet() {
  if (auto manager = UIManager::Instance()) manager->Find("TipsView");
}

}  // namespace Game
