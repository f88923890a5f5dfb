// A finger for the coin run as a player rides it: held down all the time, it drags a little to
// one side in the frames where the ball drifts off the track's centre line (world x = 0) and
// keeps still otherwise, which lets the forward push act.
#pragma once

#include <algorithm>

#include "engine/input/InputSource.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Testing {

class CoinGamePilot final : public QuarnEngine::InputSource {
 public:
  explicit CoinGamePilot(QuarnEngine::Ref<QuarnEngine::Rigidbody> body) : body_(std::move(body)) {}

  int corrections = 0;

  void Poll(QuarnEngine::InputSnapshot& state) override {
    if (body_) {
      const float x = body_->position().x;
      const float vx = body_->velocity().x;
      const float wanted = std::clamp(-1.5f * x, -2.0f, 2.0f);
      if (vx < wanted - 0.7f) {
        pointer_.x += 20;
        ++corrections;
      } else if (vx > wanted + 0.7f) {
        pointer_.x -= 20;
        ++corrections;
      }
    }
    state.mousePosition = pointer_;
    state.mouseButtons[0] = true;
    state.touches = {QuarnEngine::RawTouch{0, pointer_}};
  }

 private:
  QuarnEngine::Ref<QuarnEngine::Rigidbody> body_;
  QuarnEngine::Vector2 pointer_{400, 300};
};

}  // namespace Game::Testing
