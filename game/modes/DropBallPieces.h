// The two contact components of the drop-ball board: the ball the board drops (it bounces by
// its own mirror rule, reports prop hits and its slot landing as game events) and the peg that
// flashes green when touched.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {
class Rigidbody;
class MeshRenderer;
class MaterialPropertyBlock;
}  // namespace QuarnEngine

namespace Game {

// The coin value of a slot named "<x>_<coin>": the text between the first and the second
// underscore (or the end). A name without a number there gives 0 and a warning in the log.
int32_t ParseSlotCoin(std::string_view slotName);

class MiniGame_DropBall_BouncingBall : public QuarnEngine::MonoBehaviour {
 public:
  bool isGetRewarded = false;
  QuarnEngine::Ref<QuarnEngine::Rigidbody> rb;
  float colliderTimer = 0;

  void Awake() override;
  // Hangs the ball for the next run: not rewarded, still, kinematic, its swing killed.
  void ResetState();
  // Leaves along the mirror of the incoming velocity about the contact plane, at the incoming
  // speed, plus an impulse along the normal (weaker off "BlackCollision" colliders).
  void AddForce(const QuarnEngine::Collision& collision);

  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;
  void OnCollisionStay(const QuarnEngine::Collision& collision) override;
  void OnTriggerEnter(const QuarnEngine::Ref<QuarnEngine::Collider>& other) override;
};

class MiniGame_DropBall_ChangeColor : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr float kPulseRate = 10.0f;
  int32_t materialIndex = 0;
  QuarnEngine::Color targetColor{0, 1, 0, 1};
  QuarnEngine::Color startColor{1, 1, 1, 1};

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const QuarnEngine::Collision& collision) override;
  void OnDestroy() override;

  // Restarts the pulse from the rest colour.
  void PingPongColor();
  bool IsPulsing() const { return pulsing_; }
  // The colour written in the last pulse frame.
  const QuarnEngine::Color& CurrentColor() const { return current_; }

 private:
  void Apply(const QuarnEngine::Color& color);
  QuarnEngine::Ref<QuarnEngine::MeshRenderer> meshRenderer_;
  bool pulsing_ = false;
  float t_ = 0;
  QuarnEngine::Color current_{1, 1, 1, 1};
};

}  // namespace Game
