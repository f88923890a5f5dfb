// The coin-run pieces as shipped: each has its "end" joint, a start point and coins, and a run
// ball kept on the centre line by a finger rides every piece, chained joint to joint as the run
// builds them, from the start piece to the finish without falling off or flying over a piece.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "game/flow/ModeKits.h"
#include "game/play/CoinGameBallController.h"
#include "game/play/Pickups.h"
#include "tests/game/play/CoinGamePilot.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

struct TrackCase {
  int first, last;  // run piece numbers, inclusive
};

class CoinGameTrackKit : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
    game->GameMode = GameMode::CoinGame;
  }

  Ref<GameObject> LoadPiece(const std::string& address, const Vector3& at) {
    auto handle = Addressables::LoadAssetAsync<GameObject>(address);
    for (int i = 0; i < 50 && !handle.IsDone(); ++i) {
      Addressables::WaitForPendingReads();
      StepFrame();
    }
    if (handle.Status() != AsyncOperationStatus::Succeeded) return {};
    return QuarnEngine::Object::Instantiate(handle.Result(), at, Quaternion::identity());
  }

  // How a ride of the pieces went: the falls reported, the finish reached, and the longest
  // stretch flown without touching the road (a flight longer than a piece skips one).
  struct Ride {
    int falls = 0;
    bool finished = false;
    float longestFlight = 0;
    std::string flownFrom, stoppedOn;
  };

  // Chains the start piece, run pieces `first` to `last` and the end piece joint to joint, and
  // rides them with the pilot's finger at the given forward limit.
  Ride RidePieces(int first, int last, float maxForwardSpeed) {
    std::vector<std::string> addresses{CoinGameKit::StartPath()};
    for (int n = first; n <= last; ++n) addresses.push_back(CoinGameKit::LevelPath(n));
    addresses.push_back(CoinGameKit::EndPath());

    std::vector<std::pair<std::string, float>> starts;  // piece, its start z
    Vector3 at = Vector3::zero();
    Ref<GameObject> firstPiece;
    for (const auto& address : addresses) {
      Ref<GameObject> piece = LoadPiece(address, at);
      EXPECT_TRUE(piece) << address;
      if (!piece) return {};
      if (!firstPiece) firstPiece = piece;
      Ref<Transform> end = piece->transform()->Find("end");
      EXPECT_TRUE(end && end->parent() == piece->transform()) << address << ": no direct \"end\"";
      EXPECT_TRUE(piece->transform()->Find("Root_Born")) << address;
      if (!end) return {};
      if (address != CoinGameKit::EndPath()) {
        EXPECT_FALSE(piece->GetComponentsInChildren<Prop_Coin>().empty()) << address << ": no coin";
      }
      EXPECT_GT(end->position().z, at.z + 10) << address;
      starts.emplace_back(address, at.z);
      at = end->position();
    }
    auto pieceAt = [&](float z) {
      std::string where = "the start";
      for (const auto& [address, from] : starts)
        if (z >= from) where = address;
      return where;
    };

    const Vector3 born = firstPiece->transform()->Find("Root_Born")->position();
    auto ball = MakeBall<CoinGameBallController>(born, 100);
    ball->maxForwardSpeed = maxForwardSpeed;
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    Input::SetSource(std::make_shared<CoinGamePilot>(body));
    EventProbe<E::ResetCoinGameLifeBall> falls;
    Ride ride;
    float takeOff = -1;
    for (int step = 0; step < 200 * 50 && !game->CoinGameCompleted && falls.count() == 0; ++step) {
      StepSteps(1);
      const float z = body->position().z;
      if (!ball->isGround) {
        if (takeOff < 0) takeOff = z;
      } else if (takeOff >= 0) {
        if (z - takeOff > ride.longestFlight) {
          ride.longestFlight = z - takeOff;
          ride.flownFrom = pieceAt(takeOff);
        }
        takeOff = -1;
      }
    }
    if (takeOff >= 0 && body->position().z - takeOff > ride.longestFlight) {
      ride.longestFlight = body->position().z - takeOff;
      ride.flownFrom = pieceAt(takeOff);
    }
    ride.falls = falls.count();
    ride.finished = game->CoinGameCompleted;
    ride.stoppedOn = pieceAt(body->position().z);
    return ride;
  }

  // The shortest run piece is 26 m long.
  static constexpr float kPieceSkipped = 25;
};

class CoinGameTrackTest : public CoinGameTrackKit,
                          public ::testing::WithParamInterface<TrackCase> {};

TEST_P(CoinGameTrackTest, EveryPieceIsRiddenToTheFinish) {
  const Ride ride = RidePieces(GetParam().first, GetParam().last, 14);
  EXPECT_EQ(ride.falls, 0) << "fell off " << ride.stoppedOn;
  EXPECT_TRUE(ride.finished) << "stopped on " << ride.stoppedOn;
  EXPECT_LT(ride.longestFlight, kPieceSkipped)
      << "flew " << ride.longestFlight << " m from " << ride.flownFrom;
}

// Why the forward push stops at the run's speed: without the limit the ball speeds up without
// end, takes off from the first hump or kicker and flies over whole pieces, and past the finish.
TEST_F(CoinGameTrackKit, WithoutTheForwardLimitTheBallFliesOverThePieces) {
  const Ride ride = RidePieces(1, 17, std::numeric_limits<float>::infinity());
  EXPECT_GT(ride.longestFlight, 4 * kPieceSkipped) << "from " << ride.flownFrom;
  EXPECT_FALSE(ride.finished && ride.falls == 0);
}

std::vector<TrackCase> Groups() {
  std::vector<TrackCase> groups;
  for (int first = 1; first <= CoinGameKit::kLevelCount; first += 17)
    groups.push_back({first, std::min(first + 16, CoinGameKit::kLevelCount)});
  return groups;
}

INSTANTIATE_TEST_SUITE_P(Pieces, CoinGameTrackTest, ::testing::ValuesIn(Groups()),
                         [](const auto& info) {
                           return fmt::format("From{}To{}", info.param.first, info.param.last);
                         });

}  // namespace
}  // namespace Game::Testing
