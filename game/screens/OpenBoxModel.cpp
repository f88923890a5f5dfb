// The safe-box reward model: dealing, saved strings, slot bookkeeping, prizes and key rules.
#include "game/screens/OpenBoxModel.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "framework/core/ReddotKit.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"

namespace Game {

using QuarnEngine::Debug;
using TansyFrameWork::RandomKit;

namespace {

// Keeps empty entries so that positions stay aligned with the array being loaded: "True,,False"
// gives three entries and an empty text gives one empty entry. The views point into the given
// text, which must stay alive and unchanged while they are used.
std::vector<std::string_view> SplitEntries(std::string_view text) {
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      entries.push_back(text.substr(start));
      break;
    }
    entries.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return entries;
}

template <class Range, class Fn>
std::string JoinEntries(const Range& values, Fn&& toText) {
  std::string text;
  // A separate flag rather than a test for empty text, so an empty first entry would still be
  // followed by its comma.
  bool first = true;
  for (const auto& value : values) {
    if (!first) text += ',';
    first = false;
    text += toText(value);
  }
  return text;
}

const char* FlagText(bool value) {
  return value ? "True" : "False";
}

}  // namespace

Archive& OpenBoxModel::archive() const {
  return Archive::Default();
}

int32_t OpenBoxModel::Key() const {
  return archive().key;
}
// Changes the archive in memory only; callers that need the count stored save it themselves.
void OpenBoxModel::SetKey(int32_t value) {
  archive().key = value;
}

std::string OpenBoxModel::KindName(RewardType kind) {
  switch (kind) {
    case RewardType::Ticket:
      return "Ticket";
    case RewardType::Coin:
      return "Coin";
    case RewardType::Ball:
      return "Ball";
  }
  // Reached only by a value outside the enum. It is the same word that marks an empty entry, so it
  // reads back as no reward.
  return "null";
}

std::optional<OpenBoxModel::RewardType> OpenBoxModel::ParseKind(std::string_view text) {
  if (text == "Ticket") return RewardType::Ticket;
  if (text == "Coin") return RewardType::Coin;
  if (text == "Ball") return RewardType::Ball;
  return std::nullopt;
}

bool OpenBoxModel::ParseFlag(std::string_view text) {
  return text == "True";
}

std::array<bool, OpenBoxModel::SlotCount>& OpenBoxModel::SlotsOf(RewardType kind) {
  switch (kind) {
    case RewardType::Coin:
      return coinSlots;
    case RewardType::Ball:
      return ballSlots;
    default:
      return ticketSlots;
  }
}

// Shares the switch of the non-const overload; the cast doesn't let callers write, since the
// result is const again.
const std::array<bool, OpenBoxModel::SlotCount>& OpenBoxModel::SlotsOf(RewardType kind) const {
  return const_cast<OpenBoxModel*>(this)->SlotsOf(kind);
}

// ---------------------------------------------------------------- saved strings

void OpenBoxModel::LoadBoxState() {
  const auto& text = archive().openBoxData.boxOpenState;
  if (!text || text->empty()) return;
  const auto entries = SplitEntries(*text);
  for (std::size_t i = 0; i < entries.size() && i < boxArr.size(); ++i) {
    boxArr[i] = ParseFlag(entries[i]);
  }
}

void OpenBoxModel::LoadSlotState() {
  const auto& text = archive().keyPrizeSlotState;
  if (!text || text->empty()) return;
  const auto entries = SplitEntries(*text);
  // The order must match SaveSlotState: tickets, coins, balls, three each. The fifth entry, for
  // example, belongs to coinSlots[1].
  std::array<bool*, 9> slots{&ticketSlots[0], &ticketSlots[1], &ticketSlots[2],
                             &coinSlots[0],   &coinSlots[1],   &coinSlots[2],
                             &ballSlots[0],   &ballSlots[1],   &ballSlots[2]};
  for (std::size_t i = 0; i < entries.size() && i < slots.size(); ++i) {
    *slots[i] = ParseFlag(entries[i]);
  }
}

void OpenBoxModel::LoadRetainedRewards() {
  const auto& text = archive().retainedRewardState;
  if (!text || text->empty()) return;
  const auto entries = SplitEntries(*text);
  for (std::size_t i = 0; i < entries.size() && i < retainedRewards.size(); ++i) {
    const std::string_view entry = entries[i];
    Debug::LogWarning("保存奖励:" + std::string(entry));
    if (entry.empty() || entry == "null") {
      retainedRewards[i] = std::nullopt;
    } else if (auto kind = ParseKind(entry)) {
      retainedRewards[i] = kind;
    }
  }
}

void OpenBoxModel::SaveBoxState() {
  archive().openBoxData.boxOpenState = JoinEntries(boxArr, FlagText);
  archive().Save();
}

void OpenBoxModel::SaveSlotState() {
  std::string text = JoinEntries(ticketSlots, FlagText);
  text += ',' + JoinEntries(coinSlots, FlagText);
  text += ',' + JoinEntries(ballSlots, FlagText);
  archive().keyPrizeSlotState = std::move(text);
  archive().Save();
}

void OpenBoxModel::SaveRetainedRewards() {
  archive().retainedRewardState =
      JoinEntries(retainedRewards,
                  [](const std::optional<RewardType>& r) { return r ? KindName(*r) : "null"; });
  archive().Save();
}

// ---------------------------------------------------------------- dealing

void OpenBoxModel::UpdateAward() {
  std::vector<int32_t> candidates;
  for (const auto& row : TableManager::Instance().TbBall().DataList()) {
    if (row->IsOpenBox && row->UnlockType == 0) candidates.push_back(row->Id);
  }
  // With no eligible ball in the table, ballId keeps its earlier value.
  if (!candidates.empty()) {
    ballId = candidates[RandomKit::Range(0, static_cast<int32_t>(candidates.size()))];
  }

  // Indexed by the numeric value of RewardType, so the enum must keep running from 0 to 2.
  int32_t counts[3] = {0, 0, 0};
  for (const auto& retained : retainedRewards) {
    if (retained) ++counts[static_cast<int32_t>(*retained)];
  }
  std::vector<RewardType> bag;
  for (int32_t kind = 0; kind < 3; ++kind) {
    // Adds only what each kind lacks. With two tickets and one coin retained, the bag gets two
    // tickets, three coins and four balls: nine rewards for the nine boxes left. A kind with four
    // or more retained adds none.
    for (int32_t n = counts[kind]; n < 4; ++n) bag.push_back(static_cast<RewardType>(kind));
  }
  for (int32_t i = 0; i < BoxCount; ++i) {
    if (retainedRewards[i] || bag.empty()) continue;
    const int32_t pick = RandomKit::Range(0, static_cast<int32_t>(bag.size()));
    const RewardType kind = bag[pick];
    // Drawn entries leave the bag, so the deal can't exceed four of a kind.
    bag.erase(bag.begin() + pick);
    rewardTypeArr[i] = kind;
    // Coin boxes get a multiple of ten; the others get 0, which also clears a value from an
    // earlier deal.
    coinValueArr[i] = kind == RewardType::Coin ? RandomKit::Range(1, 30) * 10 : 0;
    UpdateBoxUI(i);
  }
}

void OpenBoxModel::CountRestoredSlots() {
  auto count = [](const std::array<bool, SlotCount>& slots) {
    return static_cast<int32_t>(std::count(slots.begin(), slots.end(), true));
  };
  ticketCount = count(ticketSlots);
  coinCount = count(coinSlots);
  ballCount = count(ballSlots);
  // More than two means all three slots. The flags are set directly instead of through
  // OnSlotsFull, which would grant the prize again.
  if (ticketCount > 2) hasGotTicket = true;
  if (coinCount > 2) hasGotCoin = true;
  if (ballCount > 2) hasGotBall = true;
}

// ---------------------------------------------------------------- opening a box

void OpenBoxModel::ProcessReward(RewardType rewardType, int32_t index) {
  // The index is used unchecked; OpenBox validates it before calling.
  if (rewardType == RewardType::Coin) outCoin += coinValueArr[index];
}

void OpenBoxModel::SetBoxFullTarget(RewardType rewardType, int32_t& slotIndex, bool& repaint) {
  repaint = false;
  slotIndex = -1;
  auto& slots = SlotsOf(rewardType);
  for (int32_t j = 0; j < SlotCount; ++j) {
    if (!slots[j]) {
      // The slot is taken when the box opens, not when its reward arrives, so two rewards on their
      // way at once can't aim for the same slot.
      slots[j] = true;
      slotIndex = j;
      return;
    }
  }
  repaint = true;
}

bool OpenBoxModel::IsSlotFull(RewardType rewardType, int32_t boxIndex, bool repaint) const {
  (void)boxIndex;
  const auto& slots = SlotsOf(rewardType);
  // True only when this reward took the last free slot. A pool that was full beforehand sets
  // repaint and gives false, so further boxes stay available.
  return std::all_of(slots.begin(), slots.end(), [](bool s) { return s; }) && !repaint;
}

bool OpenBoxModel::OpenBox(int32_t index, int32_t& slotIndex, bool& repaint) {
  slotIndex = -1;
  repaint = false;
  // The range tests come first, since boxArr[index] must not be read with a bad index.
  if (index < 0 || index >= BoxCount || boxArr[index] || Key() < 1) return false;
  const RewardType kind = rewardTypeArr[index];
  boxArr[index] = true;
  ProcessReward(kind, index);
  // Retained before the saves below, so the stored strings agree: the box is open and its kind is
  // known to the next deal.
  retainedRewards[index] = kind;
  SaveBoxState();
  SaveRetainedRewards();
  SetBoxFullTarget(kind, slotIndex, repaint);
  // Must follow the reservation. With two coin slots filled, a third coin fills the pool and
  // blocks the boxes while the reward travels.
  SetBoxItemsInteractable(!IsSlotFull(kind, index, repaint));
  SetKey(Key() - 1);
  RefreshKeyRow();
  ++rewardsInFlight_;
  return true;
}

void OpenBoxModel::ArriveAtPool(RewardType rewardType, int32_t slotIndex) {
  // Counted down before the panel logic, so the test at the end sees whether other rewards are
  // still travelling.
  if (rewardsInFlight_ > 0) --rewardsInFlight_;
  if (slotIndex < 0) {
    // No slot was reserved, so nothing needs storing and no prize is due; the panel reacts only if
    // the keys have run out.
    CheckAndUpdatePanelIfNeeded(false);
  } else {
    // OpenBox only reserved the slot in memory; it is stored here, on arrival.
    SaveSlotState();
    const auto& slots = SlotsOf(rewardType);
    const bool full = std::all_of(slots.begin(), slots.end(), [](bool s) { return s; });
    Debug::Log(KindName(rewardType) + (full ? " 奖池已满" : " 奖池未满"));
    if (full) OnSlotsFull(rewardType);
    CheckAndUpdatePanelIfNeeded(full);
  }
  if (rewardsInFlight_ == 0) OnRewardsLanded();
}

// ---------------------------------------------------------------- prizes

void OpenBoxModel::OnSlotsFull(RewardType rewardType) {
  switch (rewardType) {
    case RewardType::Ticket:
      if (hasGotTicket) return;
      // Set before CheckAndUpdatePanel, which reads these flags to decide whether to empty the
      // keys and mark the visit for a reset. The coin and ball cases depend on the same order.
      hasGotTicket = true;
      ShowPoolComplete(rewardType);
      CheckAndUpdatePanel();
      SetBoxItemsInteractable(false);
      archive().raceTicketCount += 30;
      archive().Save();
      Debug::Log("获得奖券奖励！");
      break;
    case RewardType::Coin:
      if (hasGotCoin) return;
      hasGotCoin = true;
      ShowPoolComplete(rewardType);
      archive().SetCoin(archive().coin() + 1000);
      archive().Save();
      CheckAndUpdatePanel();
      SetBoxItemsInteractable(false);
      Debug::Log("获得金币奖励！");
      break;
    case RewardType::Ball:
      if (hasGotBall) return;
      hasGotBall = true;
      ShowPoolComplete(rewardType);
      CheckAndUpdatePanel();
      SetBoxItemsInteractable(false);
      GetBallReward();
      Debug::Log("获得球奖励！");
      break;
  }
  // Skipped by the early returns above, so the effects play only for a newly granted prize.
  OnPoolEffects(rewardType);
}

void OpenBoxModel::GetBallReward() {
  Archive& a = archive();
  // The list is optional in the archive; an absent one is created empty before the search.
  if (!a.ballLockArr) a.ballLockArr.emplace();
  auto& owned = *a.ballLockArr;
  if (std::find(owned.begin(), owned.end(), ballId) == owned.end()) {
    owned.push_back(ballId);
    TansyFrameWork::ReddotKit::AddReddotPath("BtnSkin", std::to_string(ballId));
    // The archive takes its copy after the new path was added, so the badge for this ball is
    // stored along with the ball.
    a.reddotPersistenPath = TansyFrameWork::ReddotKit::ReddotPersistence();
    a.Save();
    return;
  }
  // When the ball completes the last pool, the award popup takes over ending the visit, and
  // OnShrinkEnded holds back. Otherwise the visit goes on after the popup.
  isGetAward = AllPoolsComplete();
  int32_t price = 0;
  for (const auto& row : TableManager::Instance().TbBall().DataList()) {
    if (row->Id == ballId) {
      price = row->UnlockPrice;
      break;
    }
  }
  // The popup shows the price as the compensation for a ball already owned: credit it.
  if (price > 0) {
    a.SetCoin(a.coin() + price);
    a.Save();
  }
  ShowOwnedBallAward(price);
}

void OpenBoxModel::OnAwardShown() {
  if (isGetAward) {
    EndVisit();
  } else {
    isGetAward = false;
  }
}

// ---------------------------------------------------------------- panel

void OpenBoxModel::CheckAndUpdatePanelIfNeeded(bool success) {
  // A completed pool updates the panel even with keys left, because completion itself empties
  // them.
  if (Key() <= 0 || success) CheckAndUpdatePanel();
}

void OpenBoxModel::CheckAndUpdatePanel() {
  Archive& a = archive();
  // Completion stores zero keys and the mark that makes ApplyClosingKeyRule reset everything.
  // Without it, the slots and boxes are stored so the game can continue from them.
  if (AnyPoolComplete()) {
    a.key = 0;
    a.openBoxData.lastGetBoxRewardTime = true;
    a.Save();
  } else {
    SaveSlotState();
    SaveBoxState();
  }
  if (outCoin > 0) StartCoinCountUp();
  ResetUnopenedBoxes();
  // Keys remain, so the safe box stays up; this can't happen after a completed pool, whose keys
  // were just set to 0.
  if (a.key > 0) return;
  Debug::Log("钥匙不足");
  ShrinkSafeBoxBody(AnyPoolComplete(), AllPoolsComplete());
}

void OpenBoxModel::OnShrinkEnded(bool gotAnyReward, bool allRewardsGot) {
  if (!allRewardsGot) {
    ShowButtons(gotAnyReward, allRewardsGot);
    return;
  }
  // The compensation popup is still due and ends the visit through OnAwardShown.
  if (isGetAward) return;
  SaveBoxState();
  CreditOutCoin();
  EndVisit();
}

void OpenBoxModel::EndVisit() {
  // Shrink end and award popup can both arrive here in either order; the flag is set before
  // FinishVisit, so a nested call is ignored as well.
  if (visitEnded_) return;
  visitEnded_ = true;
  FinishVisit();
}

void OpenBoxModel::CreditOutCoin() {
  if (outCoin <= 0) return;
  archive().SetCoin(archive().coin() + outCoin);
  archive().Save();
  // Cleared after the credit, so the several paths that call this don't pay the same coins twice.
  outCoin = 0;
}

void OpenBoxModel::Success() {
  // One key left becomes four without a completed pool, but exactly three with one.
  if (AnyPoolComplete()) SetKey(0);
  SetKey(Key() + 3);
  archive().Save();
}

void OpenBoxModel::CloseByPlayer() {
  SaveBoxState();
  CreditOutCoin();
}

// ---------------------------------------------------------------- reset and key rules

void OpenBoxModel::ResetAllState() {
  boxArr.fill(false);
  retainedRewards.fill(std::nullopt);
  hasGotTicket = hasGotCoin = hasGotBall = false;
  ticketCount = coinCount = ballCount = 0;
  ticketSlots.fill(false);
  coinSlots.fill(false);
  ballSlots.fill(false);
  outCoin = 0;
  ClearVisuals();
  Archive& a = archive();
  // Empty strings and an absent value load alike: the next visit finds all boxes closed, all slots
  // free and nothing retained.
  a.openBoxData.boxOpenState = std::string();
  a.keyPrizeSlotState = std::string();
  a.retainedRewardState = std::nullopt;
  a.Save();
  Debug::Log("已获得奖品，重置所有宝箱状态");
}

void OpenBoxModel::ClearRetainedRewardsByType(RewardType rewardType) {
  for (auto& retained : retainedRewards) {
    // An empty element never equals a kind, so only matching rewards are removed.
    if (retained == rewardType) retained = std::nullopt;
  }
  SaveRetainedRewards();
}

void OpenBoxModel::ApplyOpeningKeyRule() {
  Debug::Log("当前钥匙数量:" + std::to_string(Key()));
  if (Key() == 0) {
    SetKey(3);
    archive().Save();
  }
}

void OpenBoxModel::ApplyClosingKeyRule() {
  Archive& a = archive();
  if (a.openBoxData.lastGetBoxRewardTime) {
    Debug::Log("能够清空物体");
    // The mark is cleared after the reset and then saved, so the next close doesn't wipe the new
    // round.
    ResetAllState();
    a.openBoxData.lastGetBoxRewardTime = false;
    a.Save();
  } else if (a.key == 3) {
    a.key = 2;
  }
}

}  // namespace Game
