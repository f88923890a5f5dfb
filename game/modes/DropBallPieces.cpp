// The drop-ball ball and peg.
#include "game/modes/DropBallPieces.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/MaterialPropertyBlock.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameEvents.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Collider;
using QuarnEngine::Collision;
using QuarnEngine::Color;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;
using TansyFrameWork::Audio::AudioKit;

namespace {

// A negative volume leaves the player's own volume untouched. The volume is set in the callback
// because the player is handed over there, and it may be null.
void PlayDropBallSound(std::string_view name, float volume) {
  auto group = AudioKit::Sound(SoundManager::GroupDropBall);
  if (!group) return;
  group->PlayAsync(name, TansyFrameWork::Audio::PlayerCallback([volume](auto player) {
                     if (player && volume >= 0) player->SetVolume(volume);
                   }));
}

}  // namespace

// Reads the coin value between the first and second underscore of a slot's name: "Slot_50_2" and
// "Slot_50" both give 50. A name without an underscore leaves no digits and counts as 0.
int32_t ParseSlotCoin(std::string_view slotName) {
  const auto first = slotName.find('_');
  std::string_view digits;
  if (first != std::string_view::npos) {
    digits = slotName.substr(first + 1);
    const auto second = digits.find('_');
    if (second != std::string_view::npos) digits = digits.substr(0, second);
  }
  int32_t value = 0;
  const auto* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // The digits must be used up completely, so "Slot_5x" is reported and counted as 0, not read as
  // 5.
  if (digits.empty() || ec != std::errc() || ptr != end) {
    QuarnEngine::Debug::LogWarning("Drop-ball slot \"" + std::string(slotName) +
                                   "\" carries no coin value; counted as 0");
    return 0;
  }
  return value;
}

// ---- ball

void MiniGame_DropBall_BouncingBall::Awake() {
  rb = GetComponent<QuarnEngine::Rigidbody>();
}

// Prepares the ball for another drop: the reward latch opens, motion stops, and the body stays
// kinematic until something else releases it. The body is fetched here too, in case Awake has not
// run yet.
void MiniGame_DropBall_BouncingBall::ResetState() {
  if (!rb) rb = GetComponent<QuarnEngine::Rigidbody>();
  isGetRewarded = false;
  if (rb) {
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
    rb->SetIsKinematic(true);
  }
  // Tweens may be registered on the object or on its transform, so both are ended, or a running
  // one could go on moving the ball.
  QuarnEngine::Tweens::Kill(gameObject());
  QuarnEngine::Tweens::Kill(transform());
}

// Mirrors the velocity about the contact normal, then adds a push away from the surface. With
// velocity (3, -4, 0) and normal (0, 1, 0) the dot product is -4, so the mirrored velocity is (3,
// 4, 0) and the speed stays 5. Only the first contact is used.
void MiniGame_DropBall_BouncingBall::AddForce(const Collision& collision) {
  if (!rb || collision.contactCount() == 0) return;
  const Vector3 n = collision.contacts()[0].normal();
  const Vector3 v = rb->velocity();
  const Vector3 r = v - n * (2.0f * Vector3::Dot(v, n));
  const float length = r.magnitude();
  // A ball almost at rest has no usable direction; zero is taken to avoid dividing by a length
  // near 0.
  const Vector3 d = length > 0.00001f ? r / length : Vector3::zero();
  rb->SetVelocity(d * v.magnitude());
  const bool black = collision.collider() && collision.collider()->CompareTag("BlackCollision");
  // The push is added on top of the mirrored speed, and is weaker, 0.8 against 2, on colliders
  // tagged "BlackCollision".
  rb->AddForce(n * (black ? 0.8f : 2.0f), QuarnEngine::ForceMode::Impulse);
}

// Bounces first, then reports special targets by name: kind 0 for the skin target and 1 for the
// ticket one. After the ball has reached a slot, contacts are ignored.
void MiniGame_DropBall_BouncingBall::OnCollisionEnter(const Collision& collision) {
  if (isGetRewarded) return;
  AddForce(collision);
  auto other = collision.gameObject();
  const std::string name = other ? other->name() : std::string();
  if (name == "SkinTrigger" || name == "TicketTrigger") {
    PlayDropBallSound("Pachinko_Ball_HitProp", 0.5f);
    EventKit::Emit<E::MiniGame_DropBall_Trigger>(
        E::MiniGame_DropBall_Trigger{name == "SkinTrigger" ? 0 : 1, 0});
  } else {
    PlayDropBallSound("Pachinko_Ball_HitObstacle", 0.5f);
  }
}

void MiniGame_DropBall_BouncingBall::OnCollisionStay(const Collision& collision) {
  (void)collision;
  // Adds up contact time, which is not cleared when a contact ends. Past half a second the ball
  // gets a sideways push, so one resting on an obstacle is moved on.
  colliderTimer += QuarnEngine::Time::fixedDeltaTime();
  if (colliderTimer > 0.5f) {
    colliderTimer = 0;
    if (rb) rb->AddForce(Vector3(2, 0, 0), QuarnEngine::ForceMode::Impulse);
  }
}

void MiniGame_DropBall_BouncingBall::OnTriggerEnter(const Ref<Collider>& other) {
  if (isGetRewarded || !other) return;
  // Set before anything else, so a second slot touched by the same ball pays nothing.
  isGetRewarded = true;
  gameObject()->SetActive(false);
  const int32_t coin = ParseSlotCoin(other->gameObject()->name());
  PlayDropBallSound("Pachinko_Ball_DropPool", -1);
  PlayDropBallSound("ui_Coin_Born", -1);
  // Kind 2 carries the coin value read from the slot's name; the next event passes the slot itself
  // for the coin animation.
  EventKit::Emit<E::MiniGame_DropBall_Trigger>(E::MiniGame_DropBall_Trigger{2, coin});
  EventKit::Emit<E::PlayDropBallCoinAnim>(E::PlayDropBallCoinAnim{other});
}

// ---- peg

void MiniGame_DropBall_ChangeColor::Awake() {
  meshRenderer_ = GetComponent<QuarnEngine::MeshRenderer>();
  targetColor = Color(0, 1, 0, 1);
  current_ = startColor;
}

// Writes the colour through a property block, which affects this renderer and leaves the shared
// material alone. The current block is read first so that its other values are kept.
void MiniGame_DropBall_ChangeColor::Apply(const Color& color) {
  current_ = color;
  if (!meshRenderer_) return;
  QuarnEngine::MaterialPropertyBlock block;
  meshRenderer_->GetPropertyBlock(block, materialIndex);
  block.SetColor("_BaseColor", color);
  meshRenderer_->SetPropertyBlock(block, materialIndex);
}

// Starts the pulse from its beginning, so a hit during a running pulse restarts it.
void MiniGame_DropBall_ChangeColor::PingPongColor() {
  pulsing_ = true;
  t_ = 0;
}

// Plays one pulse from the start colour to the target and back while t_ runs from 0 to 2,
// advancing kPulseRate per second.
void MiniGame_DropBall_ChangeColor::Update() {
  if (!pulsing_) return;
  if (t_ >= 2) {
    pulsing_ = false;
    return;
  }
  t_ += QuarnEngine::Time::deltaTime() * kPulseRate;
  // Half a sine wave gives the blend: 0 at t_ = 0, about 0.71 at 0.5, 1 at 1 and 0 at 2. The last
  // step may pass 2, where the sine turns negative; at 2.08 it is about -0.13, and the clamp makes
  // it 0, so the peg ends on its start colour.
  const float k = QuarnEngine::Mathf::Clamp01(std::sin(t_ * QuarnEngine::Mathf::PI / 2));
  Apply(Color(startColor.r + (targetColor.r - startColor.r) * k,
              startColor.g + (targetColor.g - startColor.g) * k,
              startColor.b + (targetColor.b - startColor.b) * k,
              startColor.a + (targetColor.a - startColor.a) * k));
}

void MiniGame_DropBall_ChangeColor::OnCollisionEnter(const Collision& collision) {
  (void)collision;
  PingPongColor();
}

void MiniGame_DropBall_ChangeColor::OnDestroy() {
  pulsing_ = false;
}

}  // namespace Game
