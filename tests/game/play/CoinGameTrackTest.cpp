// The coin-run pieces as shipped: each has its "end" joint, a start point and coins, and a run
// ball kept on the centre line by a finger rides every piece, chained joint to joint as the run
// builds them, from the start piece to the finish without falling off.
#include <gtest/gtest.h>

#include <fmt/format.h>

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

class CoinGameTrackTest : public PlayTest, public ::testing::WithParamInterface<TrackCase> {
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
};

TEST_P(CoinGameTrackTest, EveryPieceIsRiddenToTheFinish) {
  const TrackCase& c = GetParam();
  std::vector<std::string> addresses{CoinGameKit::StartPath()};
  for (int n = c.first; n <= c.last; ++n) addresses.push_back(CoinGameKit::LevelPath(n));
  addresses.push_back(CoinGameKit::EndPath());

  std::vector<std::pair<std::string, float>> starts;  // piece, its start z
  Vector3 at = Vector3::zero();
  Ref<GameObject> first;
  for (const auto& address : addresses) {
    Ref<GameObject> piece = LoadPiece(address, at);
    ASSERT_TRUE(piece) << address;
    if (!first) first = piece;
    Ref<Transform> end = piece->transform()->Find("end");
    ASSERT_TRUE(end && end->parent() == piece->transform()) << address << ": no direct \"end\"";
    ASSERT_TRUE(piece->transform()->Find("Root_Born")) << address;
    if (address != CoinGameKit::EndPath()) {
      EXPECT_FALSE(piece->GetComponentsInChildren<Prop_Coin>().empty()) << address << ": no coin";
    }
    EXPECT_GT(end->position().z, at.z + 10) << address;
    starts.emplace_back(address, at.z);
    at = end->position();
  }

  const Vector3 born = first->transform()->Find("Root_Born")->position();
  MakeBall<CoinGameBallController>(born, 100);
  body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  Input::SetSource(std::make_shared<CoinGamePilot>(body));
  EventProbe<E::ResetCoinGameLifeBall> falls;
  for (int step = 0; step < 200 * 50 && !game->CoinGameCompleted && falls.count() == 0; ++step)
    StepSteps(1);

  std::string where = "the start";
  for (const auto& [address, z] : starts)
    if (body->position().z >= z) where = address;
  EXPECT_EQ(falls.count(), 0) << "fell off " << where;
  EXPECT_TRUE(game->CoinGameCompleted) << "stopped on " << where << " at z " << body->position().z;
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
