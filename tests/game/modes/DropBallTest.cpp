// The drop-ball board from its content: free and paid drops through the pegs, the piggy bank's
// fill and break (paid by an ad ticket), the props' meters, the slot names and the pegs' pulse.
#include <gtest/gtest.h>

#include <string>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/PrefabLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFiles.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRegistration.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameViews.h"
#include "game/modes/DropBallPieces.h"
#include "game/modes/MiniGameDropBall.h"
#include "game/modes/ModesRegistration.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {
namespace {

using Brace::Event::EventKit;
using QuarnEngine::Ref;

// Runs the drop-ball board from its real prefab and checks what each action leaves in the
// archive's dropBallData. Tests press buttons by calling the board's click handlers. A landing
// comes either from a ball that really falls, followed by StepUntilLanded, or from Slot, which
// emits the landing's events at once. State from an earlier visit is written to Data() before
// MakeBoard, because the board reads it as it starts. MakeBoard must come before Slot, which finds
// the board through root_. The first test stands apart and only parses slot names.
TEST(DropBallSlotTest, CoinValueIsTheNumberAfterTheFirstUnderscore) {
  // The number ends at a second underscore, so "3_100_left" gives 100. A missing, empty or
  // non-numeric part gives 0, and so does "5_7x": a number with letters behind it is not read in
  // part.
  struct Case {
    const char* name;
    int32_t coin;
  } cases[] = {{"1_50", 50}, {"0_10", 10}, {"3_100_left", 100}, {"Slot", 0},
               {"2_", 0},    {"4_abc", 0}, {"5_7x", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseSlotCoin(c.name), c.coin) << c.name;
}

class DropBallBoardTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The content root, Addressables and the file types must all be in place before MakeBoard
    // loads the prefab and looks for its components.
    QuarnEngine::Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
    QuarnEngine::Addressables::Initialize();
    QuarnEngine::UI::RegisterFileTypes();
    QuarnEngine::RegisterPhysicsFileTypes();
    Modes::RegisterFileTypes();
    // Each test starts from a fresh archive, so coins, meters and tickets left by one test cannot
    // reach the next.
    Archive::ResetDefault();
    GameViews::SetBackend({});
    using TansyFrameWork::Audio::AudioKit;
    // The audio kit outlives a single test: TearDown leaves it running, so only the first test to
    // get here initialises it.
    if (!AudioKit::IsInit()) AudioKit::Init(std::make_shared<SoundManager::SoundLoaderPools>());
  }
  void TearDown() override {
    GameViews::ResetBackend();
    Archive::ResetDefault();
    EngineTest::TearDown();
  }

  // Loads the prefab, blocking until it is ready, makes an instance and steps one frame so that
  // the board has started before the caller looks at it. Returns null when the load fails, so
  // callers assert on the result. A second call puts the new board in root_ in place of the old
  // one.
  Ref<MiniGame_DropBall> MakeBoard() {
    auto templ = QuarnEngine::Addressables::LoadAssetAsync<QuarnEngine::GameObject>(
                     "Mode_DropBall/MiniGame_DropBall.prefab")
                     .WaitForCompletion();
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(templ);
    if (!templ) return nullptr;
    root_ = QuarnEngine::Object::Instantiate(templ);
    auto board = root_->GetComponent<MiniGame_DropBall>();
    StepFrame();
    return board;
  }

  static MiniGame_DropBallData& Data() { return Archive::Default().dropBallData; }
  // A landing as the ball reports it: the coins, then the coin flight from slot 1.
  void Slot(int coin) {
    // The coins go first because this landing may fill the pig, and a filling landing must fly no
    // coins. Kind 2 is a slot landing; the ticket test sends kind 1 for a prop hit.
    EventKit::Emit<E::MiniGame_DropBall_Trigger>(E::MiniGame_DropBall_Trigger{2, coin});
    auto board = root_->GetComponent<MiniGame_DropBall>();
    EventKit::Emit<E::PlayDropBallCoinAnim>(E::PlayDropBallCoinAnim{board->allColliders.at(1)});
  }
  // A button under an inactive parent counts as hidden even when it is active itself, and so does
  // a null reference.
  static bool Shown(const Ref<QuarnEngine::UI::Button>& b) {
    return b && b->gameObject()->activeInHierarchy();
  }
  // Steps until the ball lands in a slot (at most 20 s of game time); false when it never does.
  bool StepUntilLanded(const Ref<MiniGame_DropBall_BouncingBall>& ball) {
    // 1200 frames at 60 a second make the 20 seconds.
    for (int i = 0; i < 1200 && !ball->isGetRewarded; ++i) StepFrame();
    return ball->isGetRewarded;
  }

  // The board made last; Slot and the tests that search the hierarchy go through it.
  Ref<QuarnEngine::GameObject> root_;
};

TEST_F(DropBallBoardTest, BoardFindsItsPartsAndMakesItsBalls) {
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  EXPECT_EQ(board->balls.size(), 3u);
  EXPECT_EQ(board->allColliders.size(), 5u);
  EXPECT_TRUE(board->txtCoinCount && board->txtProgress && board->imgProgress && board->pig);
  EXPECT_TRUE(board->btnDrop && board->btnBreakPig && board->btnLosePiggy && board->coinRoot);
  EXPECT_TRUE(board->camera3D());
  EXPECT_NE(Data().ballId, -1) << "a skin ball is drawn for a fresh archive";
  EXPECT_TRUE(IsDropBallSkin(Data().ballId));
  EXPECT_TRUE(board->balls[0]->gameObject()->activeSelf()) << "the free ball swings";
  EXPECT_EQ(board->txtProgress->text(), "0%");
}

TEST_F(DropBallBoardTest, FreeBallFallsThroughThePegsIntoASlot) {
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  StepFrames(20);
  board->OnClick_Drop();
  // Checked before any frame runs: the click itself hides the button, so the same ball cannot be
  // dropped twice.
  EXPECT_FALSE(Shown(board->btnDrop));
  ASSERT_TRUE(StepUntilLanded(board->balls[0])) << "the ball reaches a slot";
  EXPECT_TRUE(board->isFreeBall);
  // One landing fills a tenth of the pig. The coins started at 0, so the total must be the value
  // of a single slot: 10, 50 or 100.
  EXPECT_FLOAT_EQ(Data().progress, 0.1f);
  EXPECT_TRUE(Data().totalCoin == 10 || Data().totalCoin == 50 || Data().totalCoin == 100)
      << Data().totalCoin;
  EXPECT_TRUE(Shown(board->btnVideoGet) && Shown(board->btnClose));
  EXPECT_EQ(board->txtCoinCount->text(), std::to_string(Data().totalCoin));
}

// The board lies where the first level lies: its camera, an overlay, draws the board's layer only,
// everything of the board is on that layer, and a level floor across the board does not stop its
// balls.
TEST_F(DropBallBoardTest, BoardDrawsAndCollidesOnItsOwnLayerOnly) {
  const int layer = QuarnEngine::Layers::NameToLayer("UI3D");
  ASSERT_GE(layer, 0) << "the project's settings name the board's layer";
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  auto camera = board->camera3D();
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->renderType(), QuarnEngine::CameraRenderType::Overlay);
  // The layer is an index and the mask a set of bits, so equality with the one shifted bit means
  // that the camera draws no other layer.
  EXPECT_EQ(camera->cullingMask(), 1 << layer);
  // The true argument takes in inactive children as well, so parts that are still hidden are
  // checked too.
  for (const auto& renderer : root_->GetComponentsInChildren<QuarnEngine::Renderer>(true))
    EXPECT_EQ(renderer->gameObject()->layer(), layer) << renderer->gameObject()->name();
  for (const auto& collider : root_->GetComponentsInChildren<QuarnEngine::Collider>(true))
    EXPECT_EQ(collider->gameObject()->layer(), layer) << collider->gameObject()->name();

  auto floor = QuarnEngine::GameObject::Create("LevelFloor");
  floor->transform()->SetPosition(QuarnEngine::Vector3(0, 4, 0));
  // The floor is wide enough to lie under the whole board and keeps the layer a new object gets,
  // so only the layers' collision settings let the ball through.
  floor->AddComponent<QuarnEngine::BoxCollider>()->SetSize(QuarnEngine::Vector3(20, 0.5f, 20));
  StepFrame();
  board->OnClick_Drop();
  EXPECT_TRUE(StepUntilLanded(board->balls[0])) << "the level's floor stopped the ball";
}

// A landing's coins start at the slot's marker under "GUI/Bottom", taken as a point of the board:
// the markers lie at their slots' x, and the interface is drawn in the board's camera.
TEST_F(DropBallBoardTest, CoinFlightsStartAtTheirSlots) {
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  auto gui = root_->transform()->Find("GUI");
  ASSERT_TRUE(gui);
  auto canvas = gui->GetComponent<QuarnEngine::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->worldCamera(), board->camera3D());
  auto bottom = root_->transform()->Find("GUI/Bottom");
  ASSERT_TRUE(bottom);
  // Markers and slots are paired by index, so the children of "GUI/Bottom" must stand in the same
  // order as allColliders.
  for (size_t i = 0; i < board->allColliders.size(); ++i)
    EXPECT_NEAR(bottom->GetChild(static_cast<int>(i))->localPosition().x,
                board->allColliders[i]->transform()->position().x, 0.001f)
        << i;
}

TEST_F(DropBallBoardTest, PaidRunDropsThreeBallsOneAtATime) {
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  // The paid run is offered only after a landing, so the free ball has to come down first.
  board->OnClick_Drop();
  ASSERT_TRUE(StepUntilLanded(board->balls[0]));
  Archive::Default().adTicket = 1;
  board->OnClick_VideoGet();
  EXPECT_EQ(Archive::Default().adTicket, 0) << "the ad ticket pays for the run";
  EXPECT_TRUE(board->isVideoGetting);
  for (int i = 0; i < 3; ++i) {
    // The next ball is not ready at once after a landing; 40 frames are enough for the drop button
    // to return. While ball i waits, videoBallIndex is already i.
    StepFrames(40);
    ASSERT_TRUE(Shown(board->btnDrop)) << "drop button for ball " << i;
    ASSERT_EQ(board->videoBallIndex, i);
    auto ball = board->balls[i];
    board->OnClick_Drop();
    ASSERT_TRUE(StepUntilLanded(ball)) << "ball " << i;
  }
  StepFrames(40);
  EXPECT_FALSE(Shown(board->btnDrop)) << "after the last paid ball the drop button stays hidden";
  // One free and three paid landings at 0.1 each. The sum is compared with a tolerance because 0.1
  // has no exact binary form.
  EXPECT_NEAR(Data().progress, 0.4f, 1e-5);
  EXPECT_TRUE(Shown(board->btnVideoGet)) << "the offer is shown again";
}

TEST_F(DropBallBoardTest, TenthLandingOpensTheBreakAndAPaidBreakCreditsThePig) {
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  // The payout is checked as a difference from this balance, so the test does not depend on the
  // coins a fresh archive holds.
  const int coinsBefore = Archive::Default().coin();
  // Nine landings bring the pig to about 0.9, just short of opening the panel.
  for (int i = 0; i < 9; ++i) Slot(50);
  EXPECT_FALSE(board->isOpenBrokenPanel);
  EXPECT_GT(board->CoinFlights(), 0);
  StepFrames(200);
  // Read after the wait and again right after the tenth landing with no frame between, so a change
  // could come only from that landing.
  const int flights = board->CoinFlights();
  Slot(50);
  EXPECT_GE(Data().progress, 1.0f) << "0.1 added ten times reaches 1";
  EXPECT_TRUE(board->isOpenBrokenPanel);
  EXPECT_EQ(board->CoinFlights(), flights) << "the filling landing flies no coins";
  // Ten landings of 50 made 500; with the panel open this 100 must not be added.
  Slot(100);
  EXPECT_EQ(Data().totalCoin, 500) << "landings while the panel is up add nothing";

  Archive::Default().adTicket = 1;
  // The ad ticket only brings up the smash button; the coins are paid once OnClick_BreakPig has
  // run.
  board->OnClick_BreakVideoGet();
  EXPECT_EQ(Archive::Default().adTicket, 0);
  EXPECT_TRUE(Shown(board->btnBreakPig));
  board->OnClick_BreakPig();
  board->OnClick_BreakPig();  // ignored while breaking
  // The coins arrive before the break has played out, so they are checked after 60 frames and the
  // closed panel and emptied pig after 300 more. A second payout from the repeated click would
  // show as 1000.
  StepFrames(60);
  EXPECT_EQ(Archive::Default().coin(), coinsBefore + 500) << "the smashed pig's coins are paid";
  StepFrames(300);
  EXPECT_FALSE(board->isOpenBrokenPanel);
  EXPECT_EQ(Data().totalCoin, 0);
  EXPECT_EQ(Data().progress, 0.0f);
  // The saved archive holds the credit.
  auto saved = Archive::GetObject(Archive::GetJson(Archive::Default()));
  // The archive goes through its JSON form and back, so the credit must be in what is written and
  // not only in memory.
  EXPECT_EQ(saved->coin(), coinsBefore + 500);
}

TEST_F(DropBallBoardTest, FullTicketMeterGivesOneRaceTicketAndDisablesTheProp) {
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  const int tickets = Archive::Default().raceTicketCount;
  // The events are sent directly, so switching off the prop's collider cannot hold them back. The
  // meter's limit and the single ticket have to hold by themselves.
  for (int i = 0; i < 12; ++i)
    EventKit::Emit<E::MiniGame_DropBall_Trigger>(E::MiniGame_DropBall_Trigger{1, 0});
  EXPECT_EQ(Data().ticketProgress, 1.0f) << "the meter stops at 1";
  EXPECT_EQ(Archive::Default().raceTicketCount, tickets + 1);
  auto collider = board->trsTicketTrigger->GetComponent<QuarnEngine::Collider>();
  ASSERT_TRUE(collider);
  // With its collider off, the prop can no longer be hit by a falling ball.
  EXPECT_FALSE(collider->enabled());
  EXPECT_EQ(Data().totalCoin, 0) << "a prop hit adds no coins";
}

TEST_F(DropBallBoardTest, GivingUpWithBothMetersFullEndsTheCycle) {
  // Both meters are full but the pig only half, and the board carries on with this saved cycle,
  // which the false isInited shows.
  Data().skinProgress = 1;
  Data().ticketProgress = 1;
  Data().progress = 0.5f;
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  EXPECT_FALSE(board->isInited);
  bool closed = false;
  board->onClose.AddListener(System::Action<>([&closed]() { closed = true; }));
  // Five landings of 0.1 on top of the saved 0.5 fill the pig and open the panel, where it can be
  // given up.
  for (int i = 0; i < 5; ++i) Slot(10);
  ASSERT_TRUE(board->isOpenBrokenPanel);
  board->OnClick_LosePiggy();
  StepFrame();
  EXPECT_TRUE(closed) << "the board destroys itself and raises onClose";
  EXPECT_EQ(Data().skinProgress, 1.0f) << "the meters are kept for the next visit";
  // The next visit starts a fresh cycle.
  auto next = MakeBoard();
  ASSERT_TRUE(next);
  // Now that the pig was given up, the start sets isInited and clears both meters, which the first
  // visit had left full.
  EXPECT_TRUE(next->isInited);
  EXPECT_EQ(Data().skinProgress, 0.0f);
  EXPECT_EQ(Data().ticketProgress, 0.0f);
}

TEST_F(DropBallBoardTest, VisitLeftDuringABreakStartsWithAnEmptyPigKeepingItsCoins) {
  // The state of a visit that ended after the pig was full but before its coins were paid. The
  // start clears the fill and keeps the 230 coins, so they stay in the pig for the next break.
  Data().progress = 1;
  Data().totalCoin = 230;
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  EXPECT_EQ(Data().progress, 0.0f);
  EXPECT_EQ(Data().totalCoin, 230);
}

TEST_F(DropBallBoardTest, PegPulsesGreenAndBack) {
  auto board = MakeBoard();
  ASSERT_TRUE(board);
  auto peg = root_->GetComponentsInChildren<MiniGame_DropBall_ChangeColor>(true).at(0);
  peg->PingPongColor();
  // The pulse is near its green peak after 6 frames, about a tenth of a second, and over by frame
  // 14.
  StepFrames(6);
  EXPECT_GT(peg->CurrentColor().g, 0.9f);
  StepFrames(8);
  EXPECT_FALSE(peg->IsPulsing());
  // The tolerance is wide: red only has to be back near its starting value, not exactly on it.
  EXPECT_NEAR(peg->CurrentColor().r, peg->startColor.r, 0.2f);
}

}  // namespace
}  // namespace Game
