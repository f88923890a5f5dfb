// The snowball race's plan: the day's reward claimed on the home screen, the mini-game cards
// opened from the home screen's mini-game button and the snowball race's card played (the
// taps of a player who knows where they are); then, once the race runs, the ball keeps to the
// player's lane, rolling over the snow to grow its snowball and over each gap to build the
// bridge with it (turning back for another run over the snow when the snowball is too small),
// and crosses the goal. The race pays its coins on its own and returns to the home screen.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/play/SnowAIBallController.h"
#include "game/play/SnowBallController.h"
#include "tools/steer_gen/Steering.h"

namespace SteerGen {

namespace {

Vector3 Flat(Vector3 v) {
  v.y = 0;
  return v;
}

// One gap of the player's lane: where its bridge begins and ends.
struct Gap {
  Vector3 first, last;
};

class Snow final : public Plan {
 public:
  void BeforeFrame(ScriptedInputSource& track, Finger& finger) override {
    const int frame = track.frame();
    if (finger.TapDue(track, kTaps)) return;
    if (finger.Busy(track)) return;
    auto game = Game::GameManager::Instance();
    if (!game) return;
    if (game->GameMode == Game::GameMode::SnowGame && game->isGameRunning && !game->SnowCompleted) {
      if (startFrame_ < 0) startFrame_ = frame;
      return Steer(track, finger, *game);
    }
    if (startFrame_ >= 0 && finishFrame_ < 0 && game->SnowCompleted) {
      finishFrame_ = frame;
      award_ = game->CurrentSnowAwardCoin;
      finger.Lift(track);
    }
  }

  // Won: the first place pays 400 coins.
  bool Reached() const override { return award_ == 400; }

  std::string Summary() const override {
    if (finishFrame_ < 0) return "snow: the goal was not reached";
    return fmt::format("snow: run from frame {} to frame {}, {} coins won ({} falls)", startFrame_,
                       finishFrame_, award_, falls_);
  }

 private:
  // Reads the course once it stands: the lane's bridges and the goal.
  bool ReadCourse(const Game::GameManager& game) {
    if (!gaps_.empty()) return true;
    if (!game.startObj) return false;
    for (int i = 1;; ++i) {
      auto first = game.startObj->Find(fmt::format("Map/PlayerRoad/Bridge_{}/Piece_1", i));
      if (!first) break;
      auto bridge = first->parent();
      auto last = bridge->GetChild(bridge->childCount() - 1);
      for (int k = bridge->childCount() - 1; k >= 0; --k)
        if (bridge->GetChild(k)->name().starts_with("Piece_")) {
          last = bridge->GetChild(k);
          break;
        }
      gaps_.push_back({first->position(), last->position()});
    }
    auto goal = game.startObj->Find("Map/EndGoal/SnowEnd");
    if (gaps_.empty() || !goal) return false;
    goal_ = goal->position();
    return true;
  }

  void Steer(ScriptedInputSource& track, Finger& finger, Game::GameManager& game) {
    auto* ball = dynamic_cast<Game::SnowBallController*>(game.PlayerController());
    auto body = ball ? ball->Rigidbody() : nullptr;
    if (!body || !ReadCourse(game)) return finger.Lift(track);
    const Vector3 position = Flat(body->position());
    const Vector3 velocity = Flat(body->velocity());
    // A fallen ball is put back at its last checkpoint: a jump of several metres.
    if (hasLast_ && Vector3::Distance(position, last_) > 4) ++falls_;
    last_ = position;
    hasLast_ = true;

    // The course runs from gap to gap to the goal; the next gap is the first one not crossed.
    const Vector3 along = Flat(goal_ - gaps_.front().first).normalized();
    auto at = [&](const Vector3& p) { return Vector3::Dot(Flat(p), along); };
    size_t next = 0;
    while (next < gaps_.size() && at(position) > at(gaps_[next].last) + 1) ++next;

    Vector3 target;
    float speed = kFast;
    if (next != next_) {
      next_ = next;
      committed_ = back_ = false;
    }
    if (next == gaps_.size()) {
      target = Flat(goal_);
      speed = kFast;
    } else {
      const Gap& gap = gaps_[next];
      // The snowball rolls ahead of the ball and builds the pieces it passes over: the run over
      // the gap is decided before it reaches the first one.
      const float lead = 0.75f + 2.5f * ball->SnowProgress();
      const float toDecision = at(gap.first) - lead - kDecide - at(position);
      // As fast as still leaves the snowball time to grow enough on the way (it grows by a
      // fifth of its full size a second).
      const float missing = kNeeded + 0.05f - ball->SnowProgress();
      if (!committed_ && missing > 0)
        speed = std::clamp(toDecision / (missing / 0.2f), kGrowing, kFast);
      if (!committed_ && !back_ && toDecision < 0) {
        if (ball->SnowProgress() >= kNeeded)
          committed_ = true;
        else
          back_ = true;
      }
      // Too small a snowball for the whole bridge: back over the snow, and try again.
      if (back_ && (ball->SnowProgress() >= kFull || toDecision > kBackRun)) back_ = false;
      const Vector3 lane = Flat(gap.first) + along * (at(position) - at(gap.first));
      if (back_) {
        target = lane - along * 6 + Vector3::Cross(Vector3::up(), along) * 4;
        speed = kGrowing;
      } else {
        target = lane + along * 6;
      }
    }
    Vector3 toTarget = target - position;
    Vector3 wanted = toTarget.normalized() * speed;
    // Out of the way of a computer's snowball at least as big as ours, which would break it -
    // except on the run over a gap, which must keep to the lane.
    if (!committed_ && ball->snowBall) {
      const Vector3 ours = Flat(ball->snowBall->transform()->position());
      const float size = ball->snowBall->transform()->localScale().x;
      const Vector3 side = Vector3::Cross(Vector3::up(), along);
      for (const auto& [body, info] : game.snowAIBalls) {
        auto ai = body ? body->GetComponent<Game::SnowAIBallController>() : nullptr;
        if (!ai || !ai->snowBall || !body->gameObject()->activeInHierarchy()) continue;
        const Vector3 theirs = Flat(ai->snowBall->transform()->position());
        const float their = ai->snowBall->transform()->localScale().x;
        if (their < size) continue;
        const float gap = Vector3::Distance(ours, theirs) - 0.5f * (size + their);
        if (gap > kClear) continue;
        const float away = Vector3::Dot(ours - theirs, side) >= 0 ? 1.0f : -1.0f;
        wanted = wanted + side * (away * kDodge * (1 - std::max(gap, 0.0f) / kClear));
      }
    }
    const Vector3 steer = wanted - velocity;
    const float strength = std::clamp(steer.magnitude() / 3.0f, 0.0f, 1.0f);
    // The snowball pushes a second time along the signs of the drag: drags along one of the
    // eight directions make the two pushes agree.
    finger.Drag(track, Eighth(DragFor(*ball, steer.normalized(), strength)));
  }

  static Vector2 Eighth(Vector2 drag) {
    const float length = drag.magnitude();
    if (length < 0.5f) return drag;
    const float step = 3.14159265f / 4;
    const float angle = std::round(std::atan2(drag.y, drag.x) / step) * step;
    return Vector2(std::cos(angle), std::sin(angle)) * length;
  }

  static constexpr MenuTap kTaps[] = {
      {200, 270, 208},  // the sign-in screen's claim
      {560, 485, 645},  // the home screen's mini-game button
      {680, 270, 160},  // the snowball race's card
  };
  static constexpr float kGrowing = 4;  // the least speed (a snowball grows above 2 m/s)
  static constexpr float kFast = 14;
  static constexpr float kDecide = 1.5f;  // metres before the snowball meets the first piece
  static constexpr float kNeeded = 0.7f;  // five bridge pieces take 0.5
  static constexpr float kFull = 0.9f;
  static constexpr float kBackRun = 10;
  static constexpr float kClear = 3;  // the gap kept to a bigger snowball
  static constexpr float kDodge = 8;  // how hard the ball turns aside from it
  std::vector<Gap> gaps_;
  Vector3 goal_;
  size_t next_ = 0;
  bool back_ = false, committed_ = false;
  Vector3 last_;
  bool hasLast_ = false;
  int startFrame_ = -1, finishFrame_ = -1, award_ = 0, falls_ = 0;
};

}  // namespace

std::unique_ptr<Plan> SnowPlan() {
  return std::make_unique<Snow>();
}

}  // namespace SteerGen
