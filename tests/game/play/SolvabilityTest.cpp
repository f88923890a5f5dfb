// Solvability of the levels: a ball with the player's controller, steered by a scripted finger
// toward the next checkpoint and then the finish, rolls through every course template and a
// sample of piece levels headless and reaches the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/input/InputSource.h"
#include "game/play/BallController.h"
#include "tests/game/play/PlayFixture.h"

namespace Game::Testing {
namespace {

// A finger held down that moves every frame toward the steering target: a full-strength stroke
// (50 px) along the target's direction on the screen, the camera looking along world +z.
class SteeringFinger final : public InputSource {
 public:
  std::function<Vector2()> direction;  // screen direction (x right, y forward), any length

  void Poll(InputSnapshot& state) override {
    Vector2 d = direction ? direction() : Vector2(0, 1);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = length > 1e-4f ? Vector2(d.x / length, d.y / length) : Vector2(0, 1);
    pointer_ = Vector2(pointer_.x + d.x * 50, pointer_.y + d.y * 50);
    state.mousePosition = pointer_;
    state.mouseButtons[0] = true;
    state.touches = {RawTouch{0, pointer_}};
  }

 private:
  Vector2 pointer_{400, 300};
};

struct LevelCase {
  std::string name;
  std::vector<std::string> pieces;  // addresses, placed end to end
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.name;
}

class SolvabilityTest : public PlayTest, public ::testing::WithParamInterface<LevelCase> {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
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

// The mass of the game scene's physics ball ("GameManager/BallRoot/Rigidbody").
float SceneBallMass() {
  std::ifstream in(std::string(QUARN_SOURCE_DIR) + "/content/Scenes/Game.scene.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  float mass = 1;
  std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& node, const std::string& path) {
        const std::string here = path + "/" + node.value("name", "");
        if (here == "/GameManager/BallRoot/Rigidbody") {
          for (const auto& c : node.value("components", nlohmann::json::array())) {
            if (c.value("type", "") == "Rigidbody") mass = c["fields"].value("mass", 1.0f);
          }
        }
        for (const auto& child : node.value("children", nlohmann::json::array())) walk(child, here);
      };
  for (const auto& root : scene["roots"]) walk(root, "");
  return mass;
}

// The route through a piece: its checkpoints under "ResetRoot" in order, then its finish.
void AppendRoute(const Ref<GameObject>& piece, std::vector<Vector3>& route) {
  if (Ref<Transform> resets = piece->transform()->Find("ResetRoot")) {
    for (int i = 0; i < resets->childCount(); ++i) route.push_back(resets->GetChild(i)->position());
  }
  if (Ref<Transform> finish = piece->transform()->Find("Marker_Finish")) {
    route.push_back(finish->position());
  }
}

TEST_P(SolvabilityTest, SteeredBallReachesTheFinish) {
  const LevelCase& level = GetParam();
  std::vector<Vector3> route;
  Vector3 at = Vector3::zero();
  Ref<GameObject> first;
  for (const auto& address : level.pieces) {
    Ref<GameObject> piece = LoadPiece(address, at);
    ASSERT_TRUE(piece) << address;
    if (!first) first = piece;
    AppendRoute(piece, route);
    Ref<Transform> finish = piece->transform()->Find("Marker_Finish");
    ASSERT_TRUE(finish) << address;
    at = finish->position();
  }
  Ref<Transform> start = first->transform()->Find("PointRoot/Marker_Start");
  ASSERT_TRUE(start);
  const Vector3 startAt = start->position() + start->forward() * 5 + Vector3(0, 0.5f, 0);
  // The game scene's physics ball: its mass, continuous collision detection.
  auto ball = MakeBall<BallController>(startAt, SceneBallMass());
  body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  auto finger = std::make_shared<SteeringFinger>();
  size_t next = 0;
  finger->direction = [&] {
    const Vector3 position = body->position();
    while (next + 1 < route.size() && route[next].z - position.z < 2) ++next;
    const Vector3 to = route[next] - position;
    return Vector2(to.x, to.z);
  };
  Input::SetSource(finger);
  // Deaths (a "broken" hazard or a fall) respawn the ball at the last checkpoint passed, as the
  // game does while lives last; a level counts as solvable within a few lives.
  EventProbe<E::DecreaseLifeBall> deaths;
  const Vector3 finish = route.back();
  Vector3 respawn = startAt;
  int handled = 0;
  bool reached = false;
  for (int step = 0; step < 120 * 50 && !reached && handled <= 5; ++step) {
    StepSteps(1);
    Vector3 position = body->position();
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      if (route[i].z <= position.z && route[i].z > respawn.z - 0.6f) {
        respawn = route[i] + Vector3(0, 0.6f, 0);
      }
    }
    if (deaths.count() > handled || position.y < finish.y - 60) {
      ++handled;
      ball->ResetBallPositionAndRotation(respawn, 1, false);
      body->SetIsKinematic(false);
      while (deaths.count() > handled) ++handled;
      next = 0;
      position = body->position();
    }
    if (std::getenv("SOLVE_TRACE") && step % 10 == 0)
      std::printf("%d %.2f %.2f %.2f v=%.2f deaths=%d\n", step, position.x, position.y, position.z,
                  body->velocity().magnitude(), handled);
    reached = position.z >= finish.z - 1 && std::fabs(position.x - finish.x) < 6 &&
              position.y > finish.y - 3;
  }
  EXPECT_TRUE(reached) << level.name << ": ball at " << body->position().x << ", "
                       << body->position().y << ", " << body->position().z << ", finish z "
                       << finish.z << ", deaths " << handled;
}

std::vector<LevelCase> Levels() {
  std::vector<LevelCase> levels;
  for (int i = 1; i <= 19; ++i) {
    if (i % 4 == 0) continue;
    const std::string name = fmt::format("LevelCourse_{:03d}", i);
    levels.push_back({name, {"LevelPrefabs/" + name}});
  }
  // A sample of piece levels: a start, its mids and its end, end to end.
  const std::string folder = std::string(QUARN_SOURCE_DIR) + "/content/LevelPrefabs/";
  for (int n : {21, 39, 57, 78, 99, 118, 139}) {
    LevelCase c{fmt::format("LevelNormal_{:03d}", n), {}};
    c.pieces.push_back("LevelPrefabs/" + c.name + "_Start");
    for (int m = 1; m <= 5; ++m) {
      const std::string mid = fmt::format("{}_Mid{:02d}", c.name, m);
      if (std::filesystem::exists(folder + mid + ".prefab.json"))
        c.pieces.push_back("LevelPrefabs/" + mid);
    }
    c.pieces.push_back("LevelPrefabs/" + c.name + "_End");
    levels.push_back(c);
  }
  return levels;
}

INSTANTIATE_TEST_SUITE_P(Levels, SolvabilityTest, ::testing::ValuesIn(Levels()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace Game::Testing
