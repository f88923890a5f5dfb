// Moveable: moves its scene object along a polyline of waypoints at a constant speed, in
// physics steps: back and forth, in a loop or once, after an optional start delay.
// MoveablePlatform2D also carries the 2D bodies standing on it, which its PlatformCatcher2D finds
// by casting lines over areas above the platform. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/QuarnEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace TansyFrameWork {

enum class PositionType { Positions = 0, Transforms = 1 };
enum class MoveType { PingPong = 0, Loop = 1, Once = 2 };
enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

// A point of the built path: the fraction of the path length at which it lies.
struct PositionInfo {
  float percent = 0;
  QuarnEngine::Vector3 position;
};

// Registers "Moveable", "MoveablePlatform2D" (speed, updateMode, moveType, positionType,
// transforms, positions, delay, runOnAwake; enums as numbers) and "PlatformCatcher2D" (areas as
// [{"from": [x, y, z], "to": [x, y, z]}]) for prefab and scene files. Runs by itself at start-up;
// returns true.
bool RegisterMoverFileTypes();

class Moveable : public QuarnEngine::MonoBehaviour {
 public:
  using Vector3 = QuarnEngine::Vector3;
  using TransformRef = QuarnEngine::Ref<QuarnEngine::Transform>;
  static constexpr const char* SpeedMessage = "速度必须大于0!";

  // ---- Settings ----
  float speed = 4;  // path length per second, above 0
  UpdateMode updateMode = UpdateMode::Normal;
  TansyFrameWork::MoveType moveType = TansyFrameWork::MoveType::PingPong;
  PositionType positionType = PositionType::Positions;
  std::vector<TransformRef> transforms;
  std::vector<Vector3> positions;
  float delay = 0;
  bool runOnAwake = true;
  QuarnEngine::QuarnEvent<> onStartRun;
  QuarnEngine::QuarnEvent<Vector3> onMove;  // with the new position, before the object is placed
  QuarnEngine::QuarnEvent<bool> onPause;
  QuarnEngine::QuarnEvent<> onStop;

  float Speed() const { return speed; }
  void SetSpeed(float value) { speed = value; }
  TansyFrameWork::MoveType MoveType() const { return moveType; }
  void SetMoveType(TansyFrameWork::MoveType value) { moveType = value; }
  float Delay() const { return delay; }
  void SetDelay(float value) { delay = value; }
  std::vector<TransformRef>& Transforms() { return transforms; }
  std::vector<Vector3>& Positions() { return positions; }
  bool IsRunning() const { return isRunning; }
  const std::vector<PositionInfo>& Paths() const { return paths; }
  // The length of the current waypoint polyline (0 with fewer than two waypoints).
  float Distance() const;
  // Distance / Speed: one pass from the first to the last waypoint.
  float Time() const { return Distance() / speed; }

  // Starts from the first waypoint (nothing when running). The path is built from the waypoints
  // as they are now; a speed of 0 or less throws System::Exception and leaves the mover stopped.
  void Run();
  void Stop();
  // Pausing keeps the timers, so resuming goes on from the same point.
  void Pause(bool pause);
  // Each waypoint operation rebuilds the path (the list change stays when the build throws).
  void AddPosition(Vector3 position);
  void AddPosition(TransformRef transform);
  void RemovePosition(int index);
  void ClearPosition();

  void Awake() override;
  void FixedUpdate() override;
  // Places the object at the target.
  virtual void Move(Vector3 target);

 protected:
  // The position at path fraction u.
  Vector3 Evaluate(float u) const;

 private:
  void BuildPath();
  float StepTime() const;

  std::vector<PositionInfo> paths;
  float pathLength = 0;  // of the built path; the motion follows it until the next build
  float timer = 0;
  float delayTimer = 0;
  bool isRunning = false;
};

// One line to cast, in the platform's local space.
struct Area {
  QuarnEngine::Vector3 from;
  QuarnEngine::Vector3 to;
};

// Finds the bodies standing on a platform: casts its area lines whenever the colliders touching
// the platform change (looked at 30 times a second) and every 0.1 s while something is on it.
class PlatformCatcher2D : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr int kHitBufferSize = 10;
  static constexpr int kContactBufferSize = 20;

  std::vector<Area> areas;
  // The hits of the last line pass: the bodies to carry.
  std::vector<QuarnEngine::RaycastHit2D> Contacts;

  void Awake() override;
  void Update() override;
  // The defaults an editor would apply: one line 0.1 above the box collider's top, as wide as it.
  void Reset();

 private:
  void LinePass();
  bool SameContacts() const;

  static std::array<QuarnEngine::RaycastHit2D, kHitBufferSize> _hits;
  static std::array<QuarnEngine::ContactPoint2D, kContactBufferSize> contactsTemp;

  QuarnEngine::LayerMask layerMask;
  int layer = 0;
  std::vector<QuarnEngine::ContactPoint2D> allContacts;
  std::vector<QuarnEngine::ContactPoint2D> _contacts;
  float timer = 0;
  std::vector<QuarnEngine::Ref<QuarnEngine::Collider2D>> collider2d;
  float checkTimer = 0;
};

// A mover that shifts every caught body by its own displacement of the step (x and y), each body
// once per step however many lines hit it.
class MoveablePlatform2D : public Moveable {
 public:
  void Awake() override;
  void Move(Vector3 target) override;

 private:
  QuarnEngine::Ref<PlatformCatcher2D> catcher;
};

}  // namespace TansyFrameWork
