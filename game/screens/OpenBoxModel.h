// The safe-box key mini game's reward model: twelve boxes dealt four tickets, four coins and four
// balls, three prize pools of three slots, the key rules and the three saved strings. The screen
// (OpenBoxView) derives from it and supplies the visible parts through the virtual hooks; every
// hook has a plain default, so the model runs on its own in tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Game {

class Archive;

class OpenBoxModel {
 public:
  enum class RewardType : int32_t { Ticket = 0, Coin = 1, Ball = 2 };
  static constexpr int32_t BoxCount = 12;
  static constexpr int32_t SlotCount = 3;

  virtual ~OpenBoxModel() = default;

  // ---- saved strings ("True"/"False" and kind names joined by "," without spaces)
  static std::string KindName(RewardType kind);
  // The kind of a saved entry: none for "", "null" and any text that names no kind.
  static std::optional<RewardType> ParseKind(std::string_view text);
  // A saved flag: "True" is set; "False" and anything else (malformed) reads as not set.
  static bool ParseFlag(std::string_view text);

  // Reads the three strings; a missing or empty string loads nothing, short strings keep the
  // defaults past their end, malformed entries read as defaults (closed, empty, none).
  void LoadBoxState();
  void LoadSlotState();
  void LoadRetainedRewards();
  // Each writes one string and saves the archive.
  void SaveBoxState();
  void SaveSlotState();
  void SaveRetainedRewards();

  // Picks the ball on offer and deals the boxes that hold no retained reward from a bag that
  // tops every kind up to four.
  void UpdateAward();

  // Counts the filled slots of each pool; a pool already full counts as complete (its prize
  // was granted on an earlier visit).
  void CountRestoredSlots();

  // A reward item appears in the opened box; a coin box adds its face value to outCoin.
  virtual void ProcessReward(RewardType rewardType, int32_t index);
  // Reserves the first empty slot of the kind's pool (slotIndex) or reports the pool full
  // (slotIndex -1, repaint true).
  void SetBoxFullTarget(RewardType rewardType, int32_t& slotIndex, bool& repaint);
  bool IsSlotFull(RewardType rewardType, int32_t boxIndex, bool repaint) const;

  // One tap on closed box `index` with a key held, committed in one step: the box opens, its
  // reward is processed and retained, both strings saved, a slot reserved and the key spent.
  // False (and nothing changed) when no key is held, the index is outside the boxes or the box
  // is open already. The reservation is handed back for the reward's way into its pool.
  bool OpenBox(int32_t index, int32_t& slotIndex, bool& repaint);
  // The reward of an opened box reaches its pool (slot reserved, or -1 when the pool was full,
  // or when it has no pool to go to).
  void ArriveAtPool(RewardType rewardType, int32_t slotIndex);
  // Rewards of opened boxes still on their way to their pools.
  int32_t RewardsInFlight() const { return rewardsInFlight_; }

  // Grants a completed pool's prize, at most once per kind per visit.
  void OnSlotsFull(RewardType rewardType);
  void GetBallReward();
  void CheckAndUpdatePanelIfNeeded(bool success);
  void CheckAndUpdatePanel();
  // What follows the shrink of an out-of-keys safe box.
  void OnShrinkEnded(bool gotAnyReward, bool allRewardsGot);
  // The video keys: three more keys (a completed pool first empties the key count).
  void Success();
  // The player's close: pending coins credited and the visit ends.
  void CloseByPlayer();
  // Adds a positive outCoin to the archive's coins, saves and clears it.
  void CreditOutCoin();

  // The fresh start after a completed pool.
  void ResetAllState();
  void ClearRetainedRewardsByType(RewardType rewardType);

  // Key rules at opening (no keys -> three) and at closing (reset after a completed pool, else
  // three keys become two).
  void ApplyOpeningKeyRule();
  void ApplyClosingKeyRule();

  bool AnyPoolComplete() const { return hasGotTicket || hasGotCoin || hasGotBall; }
  bool AllPoolsComplete() const { return hasGotTicket && hasGotCoin && hasGotBall; }
  std::array<bool, SlotCount>& SlotsOf(RewardType kind);
  const std::array<bool, SlotCount>& SlotsOf(RewardType kind) const;

  int32_t Key() const;
  void SetKey(int32_t value);

  // ---- model state (construction values are every visit's start)
  std::array<bool, BoxCount> boxArr{};
  std::array<RewardType, BoxCount> rewardTypeArr{};
  std::array<int32_t, BoxCount> coinValueArr{};
  int32_t ballId = -1;
  std::array<bool, SlotCount> ticketSlots{};
  std::array<bool, SlotCount> coinSlots{};
  std::array<bool, SlotCount> ballSlots{};
  std::array<std::optional<RewardType>, BoxCount> retainedRewards{};
  bool hasGotTicket = false;
  bool hasGotCoin = false;
  bool hasGotBall = false;
  int32_t ticketCount = 0;
  int32_t coinCount = 0;
  int32_t ballCount = 0;
  int32_t outCoin = 0;
  bool isGetAward = false;

 protected:
  // ---- hooks of the screen (defaults: nothing to show, outcomes at once)
  virtual Archive& archive() const;
  virtual void UpdateBoxUI(int32_t index) { (void)index; }
  virtual void SetBoxItemsInteractable(bool interactable) { (void)interactable; }
  // Every unopened box not interactable and back at its resting scale.
  virtual void ResetUnopenedBoxes() {}
  virtual void ShowPoolComplete(RewardType kind) { (void)kind; }
  virtual void RefreshKeyRow() {}
  // The count-up of outCoin; it must end with CreditOutCoin(). Default: at once.
  virtual void StartCoinCountUp() { CreditOutCoin(); }
  // Shrinks the body and hides the key row; it must end with OnShrinkEnded(). Default: at once.
  virtual void ShrinkSafeBoxBody(bool gotAnyReward, bool allRewardsGot) {
    OnShrinkEnded(gotAnyReward, allRewardsGot);
  }
  virtual void ShowButtons(bool gotAnyReward, bool allRewardsGot) {
    (void)gotAnyReward;
    (void)allRewardsGot;
  }
  // The owned ball's compensation popup; it must end with OnAwardShown(). Default: at once.
  virtual void ShowOwnedBallAward(int32_t price) {
    (void)price;
    OnAwardShown();
  }
  void OnAwardShown();
  // The visit ends on its own: close the safe box and open the level complete screen (after
  // the 1 s pause the screen keeps).
  virtual void FinishVisit() {}
  // FinishVisit once per visit, whichever path (shrink end, award popup) gets there first.
  void EndVisit();
  virtual void ClearVisuals() {}
  virtual void OnPoolEffects(RewardType kind) { (void)kind; }
  // The last reward in flight has reached its pool.
  virtual void OnRewardsLanded() {}

 private:
  bool visitEnded_ = false;
  int32_t rewardsInFlight_ = 0;
};

}  // namespace Game
