// What the game scene controller needs of the player ball's controller, and the hook through
// which the module that owns the ball components adds that controller to a ball object.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {
class Rigidbody;
}

namespace Game {

// Implemented by the ball components (the player ball's controller and its family). Found on a
// ball object with FindBallController.
class IBallController {
 public:
  virtual ~IBallController() = default;

  // Puts the ball at `position`, still, and the skin with it (followSync: the skin follows at
  // once); `skinExpression` is the ball row's SkinExpression.
  virtual void ResetBallPositionAndRotation(const QuarnEngine::Vector3& position,
                                            int32_t skinExpression, bool followSync) = 0;
  // Binds the visible skin object of ball row `id` to this ball.
  virtual void SetBallSkin(const QuarnEngine::Ref<QuarnEngine::GameObject>& ballSkin,
                           int32_t id) = 0;
  // Starts the controller for the skin it was given (player ball set-up).
  virtual void StartInfo() = 0;
  // The ball's rigid body.
  virtual QuarnEngine::Ref<QuarnEngine::Rigidbody> BallRigidbody() const = 0;
  // The skin part that spins (child "Ball" of the skin), and the parts of a multi-part figure.
  virtual QuarnEngine::Ref<QuarnEngine::Transform> FollowBallSon() const = 0;
  virtual std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> MultiFollowSon() const = 0;
  // The root of the skin bound to this ball (moved to the ball every physics step), or null.
  virtual QuarnEngine::Ref<QuarnEngine::Transform> FollowBall() const { return nullptr; }
};

// The first component of `object` that implements IBallController, or null.
IBallController* FindBallController(const QuarnEngine::GameObject* object);
inline IBallController* FindBallController(
    const QuarnEngine::Ref<QuarnEngine::GameObject>& object) {
  return FindBallController(object.Get());
}

// Installed by the ball module when it registers its components: adds the player ball's
// controller to `ball` (the physics ball under "BallRoot") and returns it. Without a hook the
// game scene creates the skin and leaves the ball without a controller.
struct PlayerBallHooks {
  using AddController = std::function<IBallController*(QuarnEngine::GameObject& ball)>;
  static AddController& AddBallController();
};

// Installed by the pickup module: the checkpoint pickups the game scene lays out. AddLifeBall
// and AddRacesTicket add the pickup component to `pickup` with `skin` as its model;
// FirstActiveProp gives the first active pickup component in `checkpoint` or below it.
struct PickupHooks {
  using AddPickup = std::function<void(QuarnEngine::GameObject& pickup,
                                       const QuarnEngine::Ref<QuarnEngine::GameObject>& skin)>;
  using FindProp =
      std::function<QuarnEngine::Ref<QuarnEngine::Component>(QuarnEngine::Transform& checkpoint)>;
  static AddPickup& AddLifeBall();
  static AddPickup& AddRacesTicket();
  static FindProp& FirstActiveProp();
};

}  // namespace Game
