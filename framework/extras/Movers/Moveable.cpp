/*
 * Moves an object along a polyline in physics steps and lets a platform take the bodies on it
 * along. Building the path stores each waypoint with its fraction of the total length; each step
 * then turns elapsed time into a fraction, the fraction into a position, and hands that to the
 * virtual Move. The platform's Move also shifts the bodies in its catcher's hit list, which the
 * catcher refreshes in its own Update, so the two share state but not timing. Both movers and the
 * catcher are registered for scene files during start-up.
 */
#include "framework/extras/Movers/Moveable.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/system/Exceptions.h"
#include "framework/core/BindablePropertyOrEventExtension.h"

namespace TansyFrameWork {

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace {

// Starts at the second point, so empty and single-point lists give 0. Points (0, 0, 0), (3, 0, 0)
// and (3, 4, 0) give 3 + 4 = 7.
template <class Points, class PositionOf>
float PolylineLength(const Points& points, PositionOf positionOf) {
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i)
    length += Vector3::Distance(positionOf(points[i]), positionOf(points[i - 1]));
  return length;
}

// An empty reference counts as the world origin instead of being skipped, so the path keeps one
// point per list entry.
Vector3 PositionOfTransform(const Moveable::TransformRef& transform) {
  return transform ? transform->position() : Vector3::zero();
}

}  // namespace

// ---- Moveable

float Moveable::Distance() const {
  // Measures the waypoints as they are now. If a waypoint transform has moved since the build,
  // this differs from the pathLength that FixedUpdate uses.
  if (positionType == PositionType::Transforms)
    return PolylineLength(transforms, PositionOfTransform);
  return PolylineLength(positions, [](const Vector3& p) { return p; });
}

void Moveable::BuildPath() {
  // Checked before anything is cleared, so a throw leaves the previous path whole.
  if (speed <= 0) throw System::Exception(SpeedMessage);
  paths.clear();
  std::vector<Vector3> points;
  if (positionType == PositionType::Transforms) {
    for (const auto& transform : transforms) points.push_back(PositionOfTransform(transform));
  } else {
    points = positions;
  }
  pathLength = PolylineLength(points, [](const Vector3& p) { return p; });
  // Fractions add up along the path: x positions 0, 4 and 16 give 0, 0.25 and 1. A repeated point
  // gets the same fraction as the one before it.
  for (size_t i = 0; i < points.size(); ++i) {
    PositionInfo info;
    info.position = points[i];
    // A path without length keeps every fraction at 0 (and never moves).
    if (i > 0 && pathLength > 0)
      info.percent =
          paths.back().percent + Vector3::Distance(points[i], points[i - 1]) / pathLength;
    paths.push_back(info);
  }
}

// A paused mover is not running either, so Run restarts it from the first waypoint; Pause(false)
// is what resumes it.
void Moveable::Run() {
  if (isRunning) return;
  delayTimer = 0;
  timer = 0;
  BuildPath();
  isRunning = true;
  onStartRun.Invoke();
}

// The object stays where it is and the built path is kept. onStop fires even if the mover was not
// running.
void Moveable::Stop() {
  delayTimer = 0;
  isRunning = false;
  timer = 0;
  onStop.Invoke();
}

// Only flips the flag and builds nothing. After Stop, Pause(false) therefore starts over on the
// old path, with the delay counted again.
void Moveable::Pause(bool pause) {
  isRunning = !pause;
  onPause.Invoke(pause);
}

// Goes into the positions list whatever positionType is, but shapes the path only in Positions
// mode. The timer is kept: 2 s at speed 4 is 8 units along, whether the path grows from 16 to 32
// or not.
void Moveable::AddPosition(Vector3 position) {
  positions.push_back(position);
  BuildPath();
}

void Moveable::AddPosition(TransformRef transform) {
  transforms.push_back(std::move(transform));
  BuildPath();
}

// positionType picks the list. An index out of range removes nothing, yet the path is still
// rebuilt.
void Moveable::RemovePosition(int index) {
  if (positionType == PositionType::Transforms) {
    if (index >= 0 && index < static_cast<int>(transforms.size()))
      transforms.erase(transforms.begin() + index);
  } else if (index >= 0 && index < static_cast<int>(positions.size())) {
    positions.erase(positions.begin() + index);
  }
  BuildPath();
}

void Moveable::ClearPosition() {
  if (positionType == PositionType::Transforms) {
    transforms.clear();
  } else {
    positions.clear();
  }
  BuildPath();
}

void Moveable::Awake() {
  if (runOnAwake) Run();
}

float Moveable::StepTime() const {
  switch (updateMode) {
    case UpdateMode::Normal:
      return QuarnEngine::Time::fixedDeltaTime();
    case UpdateMode::UnscaledTime:
      return QuarnEngine::Time::fixedUnscaledDeltaTime();
  }
  return 0;
}

void Moveable::FixedUpdate() {
  if (!isRunning) return;
  // The step that completes the delay does not move yet, and its excess is dropped. With a delay
  // of 0.05 and steps of 0.02, three steps wait and the fourth moves.
  if (delayTimer < delay) {
    delayTimer += StepTime();
    return;
  }
  // The period follows the path the motion runs on (the last build), so moved waypoints
  // change neither the path nor its timing until the path is built again.
  const float period = pathLength / speed;
  // Written as a negation so that NaN, from 0 / 0, returns too. An empty or zero-length path stops
  // here, with isRunning still true and no event raised.
  if (!(period > 0)) return;
  timer += StepTime();
  const float t = timer / period;
  float u = 0;
  switch (moveType) {
    case TansyFrameWork::MoveType::PingPong:
      // A triangle wave over two periods: t = 0.25 gives 0.25, t = 1.5 gives 0.5 on the way back,
      // and t = 2 gives 0 again.
      u = 1 - std::abs(std::clamp(t - 2 * std::floor(t / 2), 0.0f, 2.0f) - 1);
      break;
    case TansyFrameWork::MoveType::Loop:
      // Keeps the fractional part, so t = 2.25 gives 0.25 and the object jumps from the last
      // waypoint to the first.
      u = t - std::floor(t);
      break;
    case TansyFrameWork::MoveType::Once:
      // May pass 1; Evaluate then returns the last point, so the run ends exactly on it.
      u = t;
      break;
  }
  const Vector3 position = Evaluate(u);
  onMove.Invoke(position);
  Move(position);
  if (u >= 1 && moveType == TansyFrameWork::MoveType::Once) {
    // State is cleared before onStop fires, so a listener can call Run at once.
    delayTimer = 0;
    isRunning = false;
    timer = 0;
    onStop.Invoke();
  }
}

Vector3 Moveable::Evaluate(float u) const {
  if (paths.empty()) return transform()->position();
  for (size_t k = 0; k < paths.size(); ++k) {
    // Finds the first point beyond u. The point before it is at or below u, so the divisor is
    // positive even with repeated waypoints. With x = 0, 4, 16 at 0, 0.25, 1, u = 0.5 gives s =
    // 1/3 and x = 8.
    if (u >= paths[k].percent) continue;
    if (k == 0) return paths.front().position;
    const PositionInfo& a = paths[k - 1];
    const PositionInfo& b = paths[k];
    const float s = std::clamp((u - a.percent) / (b.percent - a.percent), 0.0f, 1.0f);
    return a.position + (b.position - a.position) * s;
  }
  return paths.back().position;
}

void Moveable::Move(Vector3 target) {
  transform()->SetPosition(target);
}

// ---- MoveablePlatform2D

void MoveablePlatform2D::Awake() {
  if (runOnAwake) Run();
  catcher = GetComponent<PlatformCatcher2D>();
}

void MoveablePlatform2D::Move(Vector3 target) {
  // Read before the object is placed, as the bodies need the difference between the two positions.
  const Vector3 old = transform()->position();
  transform()->SetPosition(target);
  if (!catcher) return;
  const Vector2 shift(target.x - old.x, target.y - old.y);
  const auto& hits = catcher->Contacts;
  for (size_t i = 0; i < hits.size(); ++i) {
    auto body = hits[i].rigidbody();
    if (!body) continue;
    // A body under several lines is carried once.
    bool seen = false;
    // Looks for the same body among the earlier hits only, so its first hit does the shifting.
    for (size_t j = 0; j < i && !seen; ++j) seen = hits[j].rigidbody() == body;
    if (!seen) body->SetPosition(body->position() + shift);
  }
}

// ---- PlatformCatcher2D

std::array<QuarnEngine::RaycastHit2D, PlatformCatcher2D::kHitBufferSize> PlatformCatcher2D::_hits;
// Both scratch buffers are shared by all catchers, so results must be copied out before the next
// query overwrites them.
std::array<QuarnEngine::ContactPoint2D, PlatformCatcher2D::kContactBufferSize>
    PlatformCatcher2D::contactsTemp;

void PlatformCatcher2D::Awake() {
  layer = gameObject()->layer();
  BindablePropertyOrEventExtension::Physics2DSetting(layerMask, layer);
  // Collected once; colliders added to the children later are not watched.
  collider2d = GetComponentsInChildren<QuarnEngine::Collider2D>();
  Contacts.reserve(kHitBufferSize * std::max<size_t>(areas.size(), 1));
}

void PlatformCatcher2D::Update() {
  if (gameObject()->layer() != layer) {
    layer = gameObject()->layer();
    BindablePropertyOrEventExtension::Physics2DSetting(layerMask, layer);
  }
  const float deltaTime = QuarnEngine::Time::deltaTime();
  timer += deltaTime;
  // The remainder is dropped, so with frames of 0.02 s the check runs on every second frame.
  if (timer > 1.0f / 30.0f) {
    timer = 0;
    if (!collider2d.empty()) {
      allContacts.clear();
      for (const auto& collider : collider2d) {
        if (!collider) continue;
        const int count = collider->GetContacts(contactsTemp);
        allContacts.insert(allContacts.end(), contactsTemp.begin(), contactsTemp.begin() + count);
      }
      if (!SameContacts()) {
        LinePass();
        _contacts = allContacts;
      }
    }
  }
  // Covers bodies that leave or enter the lines while the touching colliders stay the same. The
  // clock stands still while no hits are held.
  if (!Contacts.empty()) {
    checkTimer += deltaTime;
    if (checkTimer >= 0.1f) {
      LinePass();
      checkTimer = 0;
    }
  }
}

// Compares game objects rather than contact points, so a body sliding along the platform is no
// change. A contact without a collider finds no match and triggers a new line pass.
bool PlatformCatcher2D::SameContacts() const {
  if (allContacts.size() != _contacts.size()) return false;
  for (const auto& contact : allContacts) {
    auto object = contact.collider() ? contact.collider()->gameObject() : nullptr;
    bool found = false;
    for (const auto& previous : _contacts) {
      if (previous.collider() && previous.collider()->gameObject() == object) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

void PlatformCatcher2D::LinePass() {
  if (areas.empty()) return;
  Contacts.clear();
  const auto own = transform();
  for (const Area& area : areas) {
    // Areas are stored in local space and converted on each pass, so the lines follow the platform
    // as it moves, turns or scales.
    const Vector3 from = own->TransformPoint(area.from);
    const Vector3 to = own->TransformPoint(area.to);
    const int count = QuarnEngine::Physics2D::LinecastNonAlloc(
        Vector2(from.x, from.y), Vector2(to.x, to.y), _hits, layerMask);
    Contacts.insert(Contacts.end(), _hits.begin(), _hits.begin() + count);
  }
}

void PlatformCatcher2D::Reset() {
  auto box = GetComponent<QuarnEngine::BoxCollider2D>();
  if (!box) return;
  const QuarnEngine::Bounds bounds = box->bounds();
  const float width = bounds.extents().x * 2;
  // Bounds are in world space, hence the conversion back to local below. A centre of (0, 2) with
  // extents (1.5, 0.5) gives a line from x = -1.5 to 1.5 at y = 2.6.
  const float top = bounds.center().y + bounds.extents().y + 0.1f;
  const auto own = transform();
  Area area;
  area.from = own->InverseTransformPoint(Vector3(bounds.center().x - width / 2, top, 0));
  area.to = own->InverseTransformPoint(Vector3(bounds.center().x + width / 2, top, 0));
  areas = {area};
}

// ---- Files

namespace {
// The fields are members of Moveable, so both mover types read the same settings from files.
template <class T>
void RegisterMover(const char* name) {
  using QuarnEngine::Field;
  QuarnEngine::ComponentRegistry::Register<T>(
      name, Field("speed", &Moveable::speed), Field("updateMode", &Moveable::updateMode),
      Field("moveType", &Moveable::moveType), Field("positionType", &Moveable::positionType),
      Field("transforms", &Moveable::transforms), Field("positions", &Moveable::positions),
      Field("delay", &Moveable::delay), Field("runOnAwake", &Moveable::runOnAwake));
}

void ReadAreas(PlatformCatcher2D& catcher, const nlohmann::json& value) {
  // Filled separately and moved in at the end, so a malformed item throws with the catcher's areas
  // unchanged.
  std::vector<Area> areas(QuarnEngine::FieldIO::ArraySize(value));
  for (size_t i = 0; i < areas.size(); ++i) {
    const nlohmann::json& item = QuarnEngine::FieldIO::ArrayItem(value, i);
    if (!item.is_object() || !item.contains("from") || !item.contains("to"))
      throw System::FormatException("an area is {\"from\": [x, y, z], \"to\": [x, y, z]}");
    QuarnEngine::FieldIO::Read(item["from"], areas[i].from);
    QuarnEngine::FieldIO::Read(item["to"], areas[i].to);
  }
  catcher.areas = std::move(areas);
}
}  // namespace

bool RegisterMoverFileTypes() {
  // The static runs the registration once, however often the function is called.
  static const bool done = [] {
    RegisterMover<Moveable>("Moveable");
    RegisterMover<MoveablePlatform2D>("MoveablePlatform2D");
    QuarnEngine::ComponentRegistry::Register<PlatformCatcher2D>(
        "PlatformCatcher2D", QuarnEngine::CustomField<PlatformCatcher2D>("areas", ReadAreas));
    return true;
  }();
  return done;
}

namespace {
// Initialising this constant is what triggers the registration at start-up; its value is not used.
const bool kRegisteredAtStartUp = RegisterMoverFileTypes();
}  // namespace

}  // namespace TansyFrameWork
