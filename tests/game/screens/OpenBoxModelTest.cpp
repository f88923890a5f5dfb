// The safe-box reward model over the shipped ball table: saved strings, dealing, taps, pools,
// prizes and the key rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/ReddotKit.h"
#include "game/data/Archive.h"
#include "game/data/Tables.h"
#include "game/screens/OpenBoxModel.h"

namespace {

using Game::Archive;
using Game::OpenBoxModel;
using Game::TableManager;
using Kind = OpenBoxModel::RewardType;

// The model with a visit-ending counter (the screen closes itself there).
class Model : public OpenBoxModel {
 public:
  int finished = 0;
  // Counts the calls only; the two flags passed with them are ignored.
  int shownButtons = 0;
  // Stays at -1 until an owned ball is awarded, which tells "no award shown" from a price of 0.
  int awardPrice = -1;

 protected:
  void FinishVisit() override { ++finished; }
  void ShowButtons(bool, bool) override { ++shownButtons; }
  // Records the price and reports the award as shown at once, so the coins are credited before
  // GetBallReward returns and no frames are needed.
  void ShowOwnedBallAward(int32_t price) override {
    awardPrice = price;
    OnAwardShown();
  }
};

class OpenBoxModelTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Tables are dropped before the content root changes, so that the next use loads them from the
    // source tree's content folder.
    TableManager::Reset();
    QuarnEngine::Resources::SetContentRoot(std::string(QUARN_SOURCE_DIR) + "/content");
    Archive::ResetDefault();
    archive().SetDefault();
    // A fixed seed makes the dealt boxes and the chosen ball the same on every run.
    QuarnEngine::Random::InitState(7);
  }
  // Archive, tables and content root are global, so they are put back for the tests that follow.
  void TearDown() override {
    Archive::ResetDefault();
    TableManager::Reset();
    QuarnEngine::Resources::SetContentRoot("content");
    EngineTest::TearDown();
  }
  static Archive& archive() { return Archive::Default(); }

  // Deals every box `kind` and opens box `index`; the reward arrives at its pool.
  static void OpenAndArrive(Model& m, int index, Kind kind) {
    // Only the entry of this one box is overwritten; the other boxes keep what they were dealt.
    m.rewardTypeArr[index] = kind;
    int32_t slot = -1;
    bool repaint = false;
    ASSERT_TRUE(m.OpenBox(index, slot, repaint));
    // The tap hands out the slot and the arrival uses it. The screen has a flight between the two;
    // here they follow directly.
    m.ArriveAtPool(kind, slot);
  }
};

TEST_F(OpenBoxModelTest, SavedStringsRoundTrip) {
  Model m;
  m.boxArr[0] = m.boxArr[5] = true;
  m.retainedRewards[0] = Kind::Ticket;
  m.retainedRewards[5] = Kind::Coin;
  m.ticketSlots[0] = true;
  // The pools are saved in one string of nine entries, three for each pool. Tickets take entries 0
  // to 2 and coins 3 to 5, so this slot appears as the fourth entry.
  m.coinSlots[0] = true;
  m.SaveBoxState();
  m.SaveSlotState();
  m.SaveRetainedRewards();
  EXPECT_EQ(*archive().openBoxData.boxOpenState,
            "True,False,False,False,False,True,False,False,False,False,False,False");
  EXPECT_EQ(*archive().keyPrizeSlotState, "True,False,False,True,False,False,False,False,False");
  EXPECT_EQ(*archive().retainedRewardState,
            "Ticket,null,null,null,null,Coin,null,null,null,null,null,null");

  // A second model starts with nothing set, so equal arrays can only come from the saved strings.
  Model back;
  back.LoadBoxState();
  back.LoadSlotState();
  back.LoadRetainedRewards();
  EXPECT_EQ(back.boxArr, m.boxArr);
  EXPECT_EQ(back.ticketSlots, m.ticketSlots);
  EXPECT_EQ(back.coinSlots, m.coinSlots);
  EXPECT_EQ(back.ballSlots, m.ballSlots);
  EXPECT_EQ(back.retainedRewards, m.retainedRewards);
}

TEST_F(OpenBoxModelTest, ShortAndMalformedEntriesReadAsDefaults) {
  struct Case {
    const char* boxes;
    const char* slots;
    const char* retained;
    bool box0, box1, slot0, slot2;
    std::optional<Kind> retained0, retained1;
  };
  // Only the exact word True counts as set: "true", "1", "yes" and "TRUE" all read as false.
  // Reward names are as strict, so "ticket" and "Gold" give no reward while "Coin" in the same
  // string is still read. An empty entry keeps its place, and entries past the end of a short
  // string stay at their defaults.
  const Case cases[] = {
      {"True,False", "True,True,True", "Ball", true, false, true, true, Kind::Ball, std::nullopt},
      {"true,1", "yes,,TRUE", "ticket,Coin", false, false, false, false, std::nullopt, Kind::Coin},
      {"", "", "", false, false, false, false, std::nullopt, std::nullopt},
      {",,True", "False,True", "null,,Gold", false, false, false, false, std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    archive().openBoxData.boxOpenState = c.boxes;
    archive().keyPrizeSlotState = c.slots;
    archive().retainedRewardState = c.retained;
    Model m;
    m.LoadBoxState();
    m.LoadSlotState();
    m.LoadRetainedRewards();
    EXPECT_EQ(m.boxArr[0], c.box0) << c.boxes;
    EXPECT_EQ(m.boxArr[1], c.box1) << c.boxes;
    // Box 11 lies beyond the end of each string in the table.
    EXPECT_FALSE(m.boxArr[11]) << c.boxes;
    EXPECT_EQ(m.ticketSlots[0], c.slot0) << c.slots;
    EXPECT_EQ(m.ticketSlots[2], c.slot2) << c.slots;
    EXPECT_EQ(m.retainedRewards[0], c.retained0) << c.retained;
    EXPECT_EQ(m.retainedRewards[1], c.retained1) << c.retained;
  }
  // A slot string whose first three entries are set: the silver pool counts as complete.
  archive().keyPrizeSlotState = "True,True,True";
  Model full;
  full.LoadSlotState();
  // The completed flags are not part of the saved string; they are worked out from the loaded
  // slots. The coin entries are absent here, so that pool stays open.
  full.CountRestoredSlots();
  EXPECT_TRUE(full.hasGotTicket);
  EXPECT_FALSE(full.hasGotCoin);
}

TEST_F(OpenBoxModelTest, DealingTopsEveryKindUpToFour) {
  // Dealing is random, so the totals are checked over twenty deals.
  for (int round = 0; round < 20; ++round) {
    Model m;
    // Twelve boxes hold four of each kind. With two tickets and one coin already opened, the nine
    // closed boxes must receive two tickets, three coins and four balls.
    m.retainedRewards[0] = m.retainedRewards[1] = Kind::Ticket;
    m.retainedRewards[2] = Kind::Coin;
    m.boxArr[0] = m.boxArr[1] = m.boxArr[2] = true;
    m.UpdateAward();
    // Indexed by the reward kind's number: tickets, coins, balls. It starts with the three opened
    // boxes, which is why the loop begins at box 3.
    int counts[3] = {2, 1, 0};
    for (int i = 3; i < OpenBoxModel::BoxCount; ++i) {
      ++counts[static_cast<int>(m.rewardTypeArr[i])];
      if (m.rewardTypeArr[i] == Kind::Coin) {
        EXPECT_GE(m.coinValueArr[i], 10);
        EXPECT_LE(m.coinValueArr[i], 290);
        EXPECT_EQ(m.coinValueArr[i] % 10, 0);
      } else {
        EXPECT_EQ(m.coinValueArr[i], 0);
      }
    }
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 4);
    // The ball offered as a prize is picked by UpdateAward and must be one the table allows in
    // boxes.
    const auto& ball = TableManager::Instance().TbBall().Get(m.ballId);
    EXPECT_TRUE(ball.IsOpenBox);
    EXPECT_EQ(ball.UnlockType, 0);
  }
}

TEST_F(OpenBoxModelTest, ATapCommitsBoxRewardSlotAndKeyTogether) {
  archive().key = 2;
  Model m;
  m.rewardTypeArr[4] = Kind::Coin;
  m.coinValueArr[4] = 120;
  int32_t slot = -1;
  // Starts as true so that the false expected below must have been written by OpenBox.
  bool repaint = true;
  ASSERT_TRUE(m.OpenBox(4, slot, repaint));
  EXPECT_TRUE(m.boxArr[4]);
  EXPECT_EQ(m.retainedRewards[4], Kind::Coin);
  EXPECT_EQ(slot, 0);
  EXPECT_FALSE(repaint);
  EXPECT_TRUE(m.coinSlots[0]);
  // The coins are only pending at this point; they reach the archive later, when the visit ends or
  // the player closes.
  EXPECT_EQ(m.outCoin, 120);
  EXPECT_EQ(archive().key, 1);
  // Each "False," is 6 characters long, so 24 characters cover boxes 0 to 3 and show that the tap
  // left them closed.
  EXPECT_EQ(archive().openBoxData.boxOpenState->substr(0, 24), "False,False,False,False,");

  // The same box again, or any box without keys: nothing changes.
  EXPECT_FALSE(m.OpenBox(4, slot, repaint));
  archive().key = 0;
  EXPECT_FALSE(m.OpenBox(5, slot, repaint));
  EXPECT_FALSE(m.boxArr[5]);
  EXPECT_EQ(m.outCoin, 120);
  EXPECT_EQ(archive().key, 0);
}

TEST_F(OpenBoxModelTest, TwoRewardsInFlightTakeDifferentSlots) {
  archive().key = 3;
  Model m;
  m.rewardTypeArr[0] = m.rewardTypeArr[1] = Kind::Ticket;
  int32_t a = -1, b = -1;
  bool ra = false, rb = false;
  // Neither reward has arrived when the second box opens, so the slot has to be taken by the tap.
  // Taking it on arrival would give both rewards slot 0.
  ASSERT_TRUE(m.OpenBox(0, a, ra));
  ASSERT_TRUE(m.OpenBox(1, b, rb));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(OpenBoxModelTest, ThirdTicketCompletesSilverPoolOnceAndResetsAtClose) {
  archive().key = 3;
  archive().raceTicketCount = 5;
  Model m;
  OpenAndArrive(m, 0, Kind::Ticket);
  OpenAndArrive(m, 1, Kind::Ticket);
  archive().key = 3;  // keys left when the pool completes still drop to 0
  OpenAndArrive(m, 2, Kind::Ticket);
  EXPECT_TRUE(m.hasGotTicket);
  // The pool adds 30 tickets to the 5 held. The check after the fourth ticket shows that it pays
  // only once.
  EXPECT_EQ(archive().raceTicketCount, 35);
  EXPECT_EQ(archive().key, 0);
  EXPECT_TRUE(archive().openBoxData.lastGetBoxRewardTime);
  EXPECT_GT(m.shownButtons, 0);

  // A fourth ticket finds no slot and adds nothing.
  archive().key = 1;
  OpenAndArrive(m, 3, Kind::Ticket);
  EXPECT_EQ(archive().raceTicketCount, 35);

  // With a pool complete, the closing rule also wipes the saved progress. The retained rewards
  // become absent, and a new model loads with no box open and no ticket slot filled.
  m.ApplyClosingKeyRule();
  EXPECT_EQ(*archive().openBoxData.boxOpenState, "");
  EXPECT_EQ(*archive().keyPrizeSlotState, "");
  EXPECT_FALSE(archive().retainedRewardState.has_value());
  EXPECT_FALSE(archive().openBoxData.lastGetBoxRewardTime);
  Model next;
  next.LoadBoxState();
  next.LoadSlotState();
  next.LoadRetainedRewards();
  EXPECT_EQ(std::count(next.boxArr.begin(), next.boxArr.end(), true), 0);
  EXPECT_EQ(std::count(next.ticketSlots.begin(), next.ticketSlots.end(), true), 0);
}

TEST_F(OpenBoxModelTest, OwnedBallPrizeCreditsTheShownPrice) {
  Model m;
  // The ball has to be chosen before it can be put in the owned list below.
  m.UpdateAward();
  const auto& ball = TableManager::Instance().TbBall().Get(m.ballId);
  archive().ballLockArr = std::vector<int32_t>{m.ballId};
  archive().SetCoin(500);
  m.GetBallReward();
  EXPECT_EQ(m.awardPrice, ball.UnlockPrice);
  EXPECT_EQ(archive().coin(), 500 + ball.UnlockPrice);
  // The owned ball is paid out in coins and not listed a second time.
  EXPECT_EQ(archive().ballLockArr->size(), 1u);

  // A new ball is added once, with its red dot.
  Model fresh;
  fresh.ballId = m.ballId;
  archive().ballLockArr = std::vector<int32_t>{};
  fresh.GetBallReward();
  EXPECT_EQ(*archive().ballLockArr, std::vector<int32_t>{m.ballId});
  EXPECT_TRUE(TansyFrameWork::ReddotKit::IsReddotActive("BtnSkin", std::to_string(m.ballId)));
  EXPECT_EQ(fresh.awardPrice, -1);
}

TEST_F(OpenBoxModelTest, AllPoolsCompleteEndsTheVisitWithCoinsCredited) {
  archive().key = 12;
  archive().SetCoin(0);
  Model m;
  m.UpdateAward();
  // With no ball owned, the ball prize is a new one and pays no price, so the coin total below
  // comes from the boxes and the pools alone.
  archive().ballLockArr = std::vector<int32_t>{};
  const Kind order[] = {Kind::Ticket, Kind::Ticket, Kind::Ticket, Kind::Coin, Kind::Coin,
                        Kind::Coin,   Kind::Ball,   Kind::Ball,   Kind::Ball};
  for (int i = 0; i < 9; ++i) {
    m.coinValueArr[i] = 10;
    // Completing a pool drops the keys to 0, so the next tap needs one again.
    archive().key = std::max(archive().key, 1);
    OpenAndArrive(m, i, order[i]);
  }
  EXPECT_TRUE(m.AllPoolsComplete());
  // Three pools complete one after another, but the visit ends once, with the last.
  EXPECT_EQ(m.finished, 1);
  // The three coin boxes hold 10 each, which gives the 30; the 1000 is paid on top for the
  // completed pools.
  EXPECT_EQ(archive().coin(), 1000 + 30);
  EXPECT_EQ(m.outCoin, 0);
}

TEST_F(OpenBoxModelTest, KeyRules) {
  Model m;
  archive().key = 0;
  m.ApplyOpeningKeyRule();
  EXPECT_EQ(archive().key, 3);
  // No pool is complete here. Leaving with 3 keys keeps 2, while 1 key is left as it is.
  m.ApplyClosingKeyRule();
  EXPECT_EQ(archive().key, 2);
  archive().key = 1;
  m.ApplyClosingKeyRule();
  EXPECT_EQ(archive().key, 1);

  // Video keys: three more, from 0 once a pool is complete.
  archive().key = 0;
  m.Success();
  EXPECT_EQ(archive().key, 3);
  m.hasGotCoin = true;
  // With a complete pool the 2 keys held do not count: the result is 3, not 5.
  archive().key = 2;
  m.Success();
  EXPECT_EQ(archive().key, 3);
}

TEST_F(OpenBoxModelTest, CloseByPlayerCreditsPendingCoinsOnce) {
  archive().SetCoin(500);
  Model m;
  m.outCoin = 120;
  m.CloseByPlayer();
  // The second close finds nothing pending. Crediting again would give 740 and not 620.
  m.CloseByPlayer();
  EXPECT_EQ(archive().coin(), 620);
}

}  // namespace
