// The race's plan: from the home screen the race tab and the lobby's start button (the taps of a
// player who knows where they are), then, once the countdown has given the start, the ball is
// driven along the track's navigation path to the finish - the path the computer balls follow -
// and at the result screen, once its buttons are shown, exit goes back to the lobby.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/play/BaseBallController.h"
#include "tools/steer_gen/Steering.h"

namespace SteerGen {

namespace {

using QuarnEngine::NavMesh;
using QuarnEngine::NavMeshPath;

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}

// The point `distance` metres along `corners` from `from`, or the last corner.
Vector3 Ahead(const std::vector<Vector3>& corners, const Vector3& from, float distance) {
  Vector3 at = from;
  for (const Vector3& corner : corners) {
    const float step = Vector3::Distance(Flat(at), Flat(corner));
    if (step >= distance && step > 0) return at + (corner - at) * (distance / step);
    distance -= step;
    at = corner;
  }
  return at;
}

class Race final : public Plan {
 public:
  void BeforeFrame(ScriptedInputSource& track, Finger& finger) override {
    const int frame = track.frame();
    if (finger.TapDue(track, kTaps)) return;
    if (finger.Busy(track)) return;
    auto game = Game::GameManager::Instance();
    if (!game) return;
    if (game->GameMode == Game::GameMode::Races && game->isGameRunning && !game->RacesCompleted) {
      if (startFrame_ < 0) startFrame_ = frame;
      return Steer(track, finger, *game);
    }
    if (startFrame_ >= 0 && finishFrame_ < 0) {
      finishFrame_ = frame;
      place_ = game->Rank;
      finger.Lift(track);
    }
    // The result screen: exit once its buttons are up and its picture is taken.
    if (exitFrame_ < 0 && ButtonOn("RacesEndView", "BtnExit")) {
      if (++exitShown_ == kExitWait) {
        exitFrame_ = frame;
        finger.Tap(track, *ButtonOn("RacesEndView", "BtnExit"));
      }
    }
  }

  bool Reached() const override { return exitFrame_ >= 0; }

  std::string Summary() const override {
    if (finishFrame_ < 0) return "race: the finish was not reached";
    return fmt::format("race: run from frame {} to frame {} (place {}), exit tapped at frame {}",
                       startFrame_, finishFrame_, place_, exitFrame_);
  }

 private:
  void Steer(ScriptedInputSource& track, Finger& finger, Game::GameManager& game) {
    auto* ball = dynamic_cast<Game::BaseBallController*>(game.PlayerController());
    auto body = ball ? ball->Rigidbody() : nullptr;
    if (!body) return finger.Lift(track);
    const Vector3 position = body->position();
    const Vector3 velocity = Flat(body->velocity());
    const float speed = velocity.magnitude();
    NavMeshPath path;
    std::vector<Vector3> corners;
    if (NavMesh::CalculatePath(position, game.RacesEndPositon, NavMesh::AllAreas, path))
      corners = path.corners();
    if (corners.empty()) corners.push_back(game.RacesEndPositon);
    // Aim a little ahead on the path, further the faster the ball rolls; slow down for a bend:
    // the sharper the turn between here and twice as far, the lower the wanted speed.
    const float look = std::clamp(speed * 0.5f, 3.0f, 7.0f);
    const Vector3 near = Ahead(corners, position, look);
    const Vector3 far = Ahead(corners, position, look * 2.5f);
    const Vector3 toNear = Flat(near - position).normalized();
    const Vector3 toFar = Flat(far - near).normalized();
    const float bend = toFar.sqrMagnitude() > 0 ? 1 - Vector3::Dot(toNear, toFar) : 0;
    const float wanted = std::clamp(kTopSpeed * (1 - 1.5f * bend), 6.0f, kTopSpeed);
    const Vector3 steer = toNear * wanted - velocity;
    const float strength = std::clamp(steer.magnitude() / 3.0f, 0.0f, 1.0f);
    finger.Drag(track, DragFor(*ball, steer.normalized(), strength));
  }

  static constexpr MenuTap kTaps[] = {
      {220, 54, 50},    // the tab shell's race tab
      {640, 270, 135},  // the lobby's start button, once its opponents are found
  };
  static constexpr int kExitWait = 40;  // frames the result's buttons show before exit
  static constexpr float kTopSpeed = 16;
  int startFrame_ = -1, finishFrame_ = -1, exitFrame_ = -1, exitShown_ = 0;
  int place_ = 0;
};

}  // namespace

std::unique_ptr<Plan> RacePlan() {
  return std::make_unique<Race>();
}

}  // namespace SteerGen
