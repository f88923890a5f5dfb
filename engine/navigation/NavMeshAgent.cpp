// NavMeshAgent: placement on the world meshes, path requests, per-frame steering over the path
// corridor, off-mesh link crossing and the transform updates.
#include "engine/navigation/NavMeshAgent.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavigationFiles.h"

namespace QuarnEngine {

namespace NavInternal {

// Keeps each agent on a Detour mesh and walks it along a path corridor, with all run-time data in
// one AgentState that the helpers and methods share. Requests only set flags: SetDestination marks
// a path as pending, and Step later has ComputePath build it. Step first takes over a transform
// moved by hand, then syncs with the world, plans, crosses a link or steers, and last writes the
// transform. Sync must come before placement data is used, because meshes can be rebuilt or
// removed between calls.
constexpr int kMaxPath = 512;
// Steering looks at no more than this many corners per step, so braking starts only once the
// path's end is among them.
constexpr int kMaxCorners = 4;
constexpr float kLinkTrigger = 0.1f;

// Positions in here lie on the mesh; baseOffset is added only when a value goes out to the
// transform or a caller, and subtracted on the way in.
struct AgentState {
  dtPathCorridor corridor;
  dtQueryFilter filter;
  bool placed = false;
  int instanceId = 0;
  // Version of the instance at the last placement; a mismatch tells Sync that the polygon
  // references in the corridor are stale.
  uint32_t instanceVersion = 0;
  // World version at the last sync or placement attempt, which keeps an unplaced agent from
  // searching again until the world changes.
  uint64_t worldVersion = 0;

  Vector3 pos;  // on the mesh, without the base offset
  Vector3 velocity;
  Vector3 desired;
  Vector3 steering;

  bool hasDestination = false;
  bool pending = false;
  bool hasPath = false;
  Vector3 destination;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  // lastWritten means something only while this is true; Step compares it with the transform to
  // detect a move made by hand.
  bool written = false;
  Vector3 lastWritten;

  bool onLink = false;
  bool traversing = false;
  // Fraction of the crossing done, from 0 at linkFrom to 1 at the link's end.
  float linkT = 0.0f;
  Vector3 linkFrom;
  OffMeshLinkData link;

  // The corridor allocates its polygon buffer here, which must happen before any reset or
  // setCorridor.
  AgentState() { corridor.init(kMaxPath); }
};

}  // namespace NavInternal

using NavInternal::AgentState;
using NavInternal::World;

namespace {

Vector3 V(const float* p) {
  return Vector3(p[0], p[1], p[2]);
}

// Leaves height out, so a vertical gap between the mesh surface and a link's start does not keep
// the agent from stepping on.
float Dist2D(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// Links the file registrations into every program that uses this component.
[[maybe_unused]] const bool kFileTypes = RegisterNavigationFileTypes();

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<AgentState>()) {
  areaCosts_.fill(-1.0f);
}

// Settings are listed by hand, so a new one must be added here too or copies lose it. The state is
// made afresh because a corridor belongs to one agent's placement.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other),
      agentTypeID_(other.agentTypeID_),
      speed_(other.speed_),
      angularSpeed_(other.angularSpeed_),
      acceleration_(other.acceleration_),
      stoppingDistance_(other.stoppingDistance_),
      autoBraking_(other.autoBraking_),
      radius_(other.radius_),
      height_(other.height_),
      baseOffset_(other.baseOffset_),
      updatePosition_(other.updatePosition_),
      updateRotation_(other.updateRotation_),
      updateUpAxis_(other.updateUpAxis_),
      autoTraverseOffMeshLink_(other.autoTraverseOffMeshLink_),
      isStopped_(other.isStopped_),
      areaMask_(other.areaMask_),
      areaCosts_(other.areaCosts_),
      state_(std::make_unique<AgentState>()) {}

// The world was given this raw pointer at enable, so it has to be withdrawn before the memory
// goes.
NavMeshAgent::~NavMeshAgent() {
  World::Get().UnregisterAgent(this);
}

// ---- Placement ----

namespace {

// Search box for placement, with a floor of 1 on each axis so thin or flat agents still find a
// mesh. Radius 0.5 and height 2 give (1, 2, 1).
Vector3 Extents(const NavMeshAgent& a) {
  const float side = std::max(2.0f * a.radius(), 1.0f);
  return Vector3(side, std::max(a.height(), 1.0f), side);
}

// Rebuilt before placement, planning and corner searches, which is why the area setters need not
// touch the state.
void RefreshFilter(const NavMeshAgent& a, AgentState& s) {
  float costs[NavMeshAreas::Count];
  for (int i = 0; i < NavMeshAreas::Count; ++i) costs[i] = a.GetAreaCost(i);
  NavInternal::MakeFilter(s.filter, a.areaMask(), costs);
}

// Looks the instance up by id on each call instead of keeping a pointer, so a removed mesh yields
// null.
NavInternal::Instance* Current(AgentState& s) {
  return s.placed ? World::Get().Find(s.instanceId) : nullptr;
}

// Leaves hasDestination and destination alone, so that a later Place can ask for the path again;
// callers that want the request gone clear it themselves.
void Unplace(AgentState& s) {
  s.placed = false;
  s.instanceId = 0;
  s.hasPath = false;
  s.pending = false;
  s.onLink = false;
  s.traversing = false;
  s.link = OffMeshLinkData{};
  s.velocity = s.desired = Vector3::zero();
}

// Places the agent on the nearest mesh point around `p`; keeps a requested destination.
bool Place(const NavMeshAgent& a, AgentState& s, const Vector3& p) {
  RefreshFilter(a, s);
  auto nearest = World::Get().FindNearest(p, Extents(a), a.agentTypeID(), s.filter);
  if (!nearest.instance) {
    Unplace(s);
    return false;
  }
  const float pt[3] = {nearest.point.x, nearest.point.y, nearest.point.z};
  // The corridor shrinks to the one polygon under the agent, so any earlier path is lost and
  // hasPath must be cleared with it.
  s.corridor.reset(nearest.ref, pt);
  s.placed = true;
  s.instanceId = nearest.instance->id;
  s.instanceVersion = nearest.instance->version;
  s.pos = nearest.point;
  s.onLink = false;
  s.traversing = false;
  s.link = OffMeshLinkData{};
  s.hasPath = false;
  // The old path held references into the former placement; marking it pending makes the next Step
  // plan again from here.
  if (s.hasDestination) s.pending = true;
  return true;
}

// Picks the point to place from: the transform less the base offset, or the simulated position
// when a placed agent does not drive its transform. A pivot at height 1.5 with offset 0.5 searches
// from height 1.
Vector3 PlacementSource(const NavMeshAgent& a, const AgentState& s) {
  const GameObject* go = a.gameObjectPtr();
  if ((a.updatePosition() || !s.placed) && go) {
    return go->transformPtr()->position() - Vector3(0.0f, a.baseOffset(), 0.0f);
  }
  return s.pos;
}

// Brings the agent up to date with the world: meshes rebuilt, removed or added since.
void Sync(const NavMeshAgent& a, AgentState& s) {
  World& w = World::Get();
  // Disabled agents stay unplaced whatever happens to the meshes; OnComponentEnable places them.
  if (!a.isActiveAndEnabled()) return;
  if (s.placed) {
    NavInternal::Instance* inst = w.Find(s.instanceId);
    if (!inst) {
      Unplace(s);
    } else if (inst->version != s.instanceVersion && !s.onLink) {
      // A crossing in progress finishes first (its end may lie off the old polygons); the
      // agent is placed on the remade mesh at the next sync after it.
      Place(a, s, PlacementSource(a, s));
    }
  }
  // Also catches an agent unplaced just above, which then tries another mesh in the same call if
  // the world version has moved.
  if (!s.placed && s.worldVersion != w.version()) {
    s.worldVersion = w.version();
    Place(a, s, PlacementSource(a, s));
  }
  // Recording this during a crossing does not lose the postponed placement, since instanceVersion
  // still differs.
  s.worldVersion = w.version();
}

void ComputePath(const NavMeshAgent& a, AgentState& s, NavInternal::Instance& inst) {
  // Cleared before any exit, so a target that cannot be reached fails once instead of being
  // searched again every step.
  s.pending = false;
  RefreshFilter(a, s);
  dtNavMeshQuery* q = inst.query;
  // The destination may lie up to 5 units from the mesh along each axis and still be snapped to
  // it.
  const float ext[3] = {5.0f, 5.0f, 5.0f};
  const float tp[3] = {s.destination.x, s.destination.y, s.destination.z};
  dtPolyRef endRef = 0;
  float endPt[3];
  dtPolyRef polys[NavInternal::kMaxPath];
  int npolys = 0;
  const float sp[3] = {s.pos.x, s.pos.y, s.pos.z};
  // findNearestPoly can succeed without finding a polygon, so the reference is tested as well as
  // the status.
  if (dtStatusFailed(q->findNearestPoly(tp, ext, &s.filter, &endRef, endPt)) || !endRef ||
      dtStatusFailed(q->findPath(s.corridor.getFirstPoly(), endRef, sp, endPt, &s.filter, polys,
                                 &npolys, NavInternal::kMaxPath)) ||
      npolys == 0) {
    s.hasPath = false;
    s.status = NavMeshPathStatus::PathInvalid;
    return;
  }
  float target[3] = {endPt[0], endPt[1], endPt[2]};
  // When the goal cannot be reached, findPath still succeeds with a path to the polygon it found
  // closest, so only the last polygon tells a full path from a partial one.
  const bool complete = polys[npolys - 1] == endRef;
  // A partial path needs an end inside its last polygon, otherwise the corridor's target would lie
  // outside the corridor.
  if (!complete) q->closestPointOnPoly(polys[npolys - 1], endPt, target, nullptr);
  s.corridor.setCorridor(target, polys, npolys);
  s.hasPath = true;
  s.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

// Corners from the agent to the end over the whole corridor (off-mesh links included).
std::vector<Vector3> FullCorners(AgentState& s, NavInternal::Instance& inst) {
  std::vector<Vector3> corners;
  if (!s.hasPath || s.corridor.getPathCount() == 0) return corners;
  std::vector<float> pts(static_cast<size_t>(NavInternal::kMaxPath) * 3);
  int n = 0;
  const float sp[3] = {s.pos.x, s.pos.y, s.pos.z};
  // The first point returned is the start itself, so remainingDistance adds practically nothing
  // for it.
  inst.query->findStraightPath(sp, s.corridor.getTarget(), s.corridor.getPath(),
                               s.corridor.getPathCount(), pts.data(), nullptr, nullptr, &n,
                               NavInternal::kMaxPath);
  for (int i = 0; i < n; ++i) corners.push_back(V(&pts[static_cast<size_t>(3 * i)]));
  return corners;
}

}  // namespace

// ---- Lifecycle ----

void NavMeshAgent::OnComponentEnable() {
  World::Get().RegisterAgent(this);
  // Forgets the last written position, so a move made while disabled is not compared with it.
  state_->written = false;
  Place(*this, *state_, PlacementSource(*this, *state_));
  state_->worldVersion = World::Get().version();
}

void NavMeshAgent::OnComponentDisable() {
  World::Get().UnregisterAgent(this);
  Unplace(*state_);
  // Unplace keeps the destination, so it is dropped here; otherwise enabling the agent again would
  // resume the old trip.
  state_->hasDestination = false;
}

void NavMeshAgent::OnComponentDestroy() {
  OnComponentDisable();
}

// ---- Settings ----

void NavMeshAgent::SetUpdatePosition(bool value) {
  // While updates were off, lastWritten went stale. Without this reset Step could take the
  // difference for a move by hand and pull the agent back to the transform.
  if (value && !updatePosition_) state_->written = false;  // next step writes the agent's position
  updatePosition_ = value;
}

void NavMeshAgent::SetAreaMask(int value) {
  areaMask_ = value;
}

void NavMeshAgent::SetAreaCost(int areaIndex, float cost) {
  if (areaIndex < 0 || areaIndex >= NavMeshAreas::Count) {
    Debug::LogError("NavMeshAgent.SetAreaCost: area index " + std::to_string(areaIndex) +
                    " is outside 0..31 (NavMesh::GetAreaFromName answers -1 for unknown names).");
    return;
  }
  // Costs below 1 are raised to 1, so 0.5 is stored as 1. This keeps the path search's
  // straight-line estimate from exceeding the real cost, and keeps negatives free to mean the
  // table's default.
  areaCosts_[static_cast<size_t>(areaIndex)] = cost < 1.0f ? 1.0f : cost;
}

float NavMeshAgent::GetAreaCost(int areaIndex) const {
  if (areaIndex < 0 || areaIndex >= NavMeshAreas::Count) return 0.0f;
  const float own = areaCosts_[static_cast<size_t>(areaIndex)];
  return own >= 0.0f ? own : NavMesh::GetAreaCost(areaIndex);
}

// ---- Paths ----

bool NavMeshAgent::SetDestination(const Vector3& target) {
  // Syncing first lets an agent that was off the mesh use one added since the last step.
  Sync(*this, *state_);
  if (!state_->placed) {
    Debug::LogError(
        "NavMeshAgent.SetDestination: the agent on '" +
        (gameObjectPtr() ? gameObjectPtr()->name() : "") +
        "' is not on a navigation mesh; enable it over a mesh or Warp it onto one first.");
    return false;
  }
  state_->destination = target;
  state_->hasDestination = true;
  state_->pending = true;
  return true;
}

// Step clears the request on arrival, so from then on this answers the agent's own position.
Vector3 NavMeshAgent::destination() const {
  return state_->hasDestination ? state_->destination : nextPosition();
}

void NavMeshAgent::ResetPath() {
  auto& s = *state_;
  s.hasDestination = false;
  s.pending = false;
  s.hasPath = false;
  if (s.placed && s.corridor.getPathCount() > 0) {
    const float p[3] = {s.pos.x, s.pos.y, s.pos.z};
    // Keeps a valid one-polygon corridor, because Step still moves through it while the remaining
    // velocity brakes to zero.
    s.corridor.reset(s.corridor.getFirstPoly(), p);
  }
}

bool NavMeshAgent::hasPath() const {
  // Sync can change the state even from this const method, since constness does not reach through
  // the state_ pointer.
  Sync(*this, *state_);
  return state_->placed && state_->hasPath;
}

bool NavMeshAgent::pathPending() const {
  return state_->placed && state_->pending;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  return state_->status;
}

NavMeshPath NavMeshAgent::path() const {
  NavMeshPath p;
  Sync(*this, *state_);
  if (auto* inst = Current(*state_)) p.Set(FullCorners(*state_, *inst), state_->status);
  return p;
}

float NavMeshAgent::remainingDistance() const {
  Sync(*this, *state_);
  auto& s = *state_;
  // Tested before hasPath, because an older path may still be set and its length would not belong
  // to the new destination.
  if (s.pending) return Mathf::Infinity;
  auto* inst = Current(s);
  if (!inst || !s.hasPath) return 0.0f;
  // On a link the corridor already begins beyond it, so the rest is estimated as two straight
  // lines: 2 units to the link's end and 5 on to the target give 7.
  if (s.onLink)
    return Vector3::Distance(s.pos, s.link.endPos) +
           Vector3::Distance(s.link.endPos, V(s.corridor.getTarget()));
  const auto corners = FullCorners(s, *inst);
  float d = 0.0f;
  Vector3 prev = s.pos;
  for (const auto& c : corners) {
    d += Vector3::Distance(prev, c);
    prev = c;
  }
  return d;
}

Vector3 NavMeshAgent::steeringTarget() const {
  return state_->hasPath ? state_->steering : state_->pos;
}

// ---- Motion ----

Vector3 NavMeshAgent::velocity() const {
  return state_->velocity;
}
void NavMeshAgent::SetVelocity(const Vector3& value) {
  state_->velocity = value;
}
Vector3 NavMeshAgent::desiredVelocity() const {
  return state_->desired;
}
Vector3 NavMeshAgent::nextPosition() const {
  return state_->pos + Vector3(0.0f, baseOffset_, 0.0f);
}

void NavMeshAgent::SetNextPosition(const Vector3& value) {
  Sync(*this, *state_);
  auto& s = *state_;
  auto* inst = Current(s);
  // During a crossing the position is set by the link and not by the corridor, so the move is
  // ignored.
  if (!inst || s.onLink) return;
  const Vector3 target = value - Vector3(0.0f, baseOffset_, 0.0f);
  const float p[3] = {target.x, target.y, target.z};
  // Slides along the surface from the corridor's current position and stops at mesh borders, so
  // the result is read back instead of using the target.
  s.corridor.movePosition(p, inst->query, &s.filter);
  s.pos = V(s.corridor.getPos());
}

bool NavMeshAgent::Warp(const Vector3& position) {
  auto& s = *state_;
  // Cleared before Place, which would otherwise mark the old destination as pending again.
  s.hasDestination = false;
  s.pending = false;
  if (!isActiveAndEnabled()) return false;
  const bool ok = Place(*this, s, position - Vector3(0.0f, baseOffset_, 0.0f));
  s.worldVersion = World::Get().version();
  s.velocity = s.desired = Vector3::zero();
  if (ok && updatePosition_) {
    if (GameObject* go = gameObjectPtr()) {
      // Recorded together with the write, so the next Step does not mistake this move for one made
      // by hand.
      s.lastWritten = nextPosition();
      go->transformPtr()->SetPosition(s.lastWritten);
      s.written = true;
    }
  }
  return ok;
}

bool NavMeshAgent::isOnNavMesh() const {
  Sync(*this, *state_);
  return state_->placed && Current(*state_) != nullptr;
}

// ---- Off-mesh links ----

bool NavMeshAgent::isOnOffMeshLink() const {
  return state_->placed && state_->onLink;
}

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
  return state_->onLink ? state_->link : OffMeshLinkData{};
}

// Only the position has to change here: the corridor was moved past the link when the agent
// stepped onto it, so steering can go on from the far side.
void NavMeshAgent::CompleteOffMeshLink() {
  auto& s = *state_;
  if (!s.onLink) return;
  s.pos = s.link.endPos;
  s.onLink = false;
  s.traversing = false;
  s.link = OffMeshLinkData{};
}

// ---- The frame step ----

void NavMeshAgent::Step(float dt) {
  auto& s = *state_;
  GameObject* go = gameObjectPtr();
  if (!go) return;
  Transform& tr = *go->transformPtr();
  const Vector3 offset(0.0f, baseOffset_, 0.0f);

  // A transform moved by hand takes the agent with it.
  if (updatePosition_ && s.written && s.placed &&
      (tr.position() - s.lastWritten).sqrMagnitude() > 1e-8f) {
    // The threshold is a squared distance, so moves up to 0.0001 units count as rounding. Place
    // keeps the destination, and the new path is computed further down in this same step.
    Place(*this, s, tr.position() - offset);
    s.worldVersion = World::Get().version();
  }
  Sync(*this, s);
  NavInternal::Instance* inst = Current(s);
  // Without a mesh the step ends before the transform is written, so the object stays where it is.
  if (!inst) return;
  dtNavMeshQuery* q = inst->query;
  if (s.pending) ComputePath(*this, s, *inst);

  if (s.onLink) {
    if (s.traversing) {
      const float len = Vector3::Distance(s.linkFrom, s.link.endPos);
      // The lower bound on speed avoids dividing by zero. A 6 unit link at speed 3 takes 2
      // seconds, so a step of 0.1 adds 0.05 to linkT.
      const float duration = len / std::max(speed_, 0.01f);
      s.linkT = duration > 0.0f ? s.linkT + dt / duration : 1.0f;
      s.velocity = duration > 0.0f ? (s.link.endPos - s.linkFrom) / duration : Vector3::zero();
      s.desired = s.velocity;
      if (s.linkT >= 1.0f) {
        s.pos = s.link.endPos;
        CompleteOffMeshLink();
      } else {
        s.pos = Vector3::Lerp(s.linkFrom, s.link.endPos, s.linkT);
      }
    } else {
      s.velocity = s.desired = Vector3::zero();
    }
  } else {
    // Steering toward the next corner.
    float cv[NavInternal::kMaxCorners * 3];
    unsigned char cf[NavInternal::kMaxCorners];
    dtPolyRef cp[NavInternal::kMaxCorners];
    int n = 0;
    if (s.hasPath) {
      RefreshFilter(*this, s);
      n = s.corridor.findCorners(cv, cf, cp, NavInternal::kMaxCorners, q, &s.filter);
      if (n == 0) {
        // At the end of the path.
        s.hasPath = false;
        // Arrival ends the request too, so a later placement does not plan the same trip again.
        s.hasDestination = false;
        s.velocity = Vector3::zero();
      }
    }
    s.desired = Vector3::zero();
    bool snapTarget = false;
    bool linkAhead = false;
    if (s.hasPath && n > 0) {
      const Vector3 corner = V(cv);
      s.steering = corner;
      // The end flag can only sit on the last corner. If it is missing, the path goes on past
      // these corners or into a link, and remaining is not the full distance.
      const bool endAhead = (cf[n - 1] & DT_STRAIGHTPATH_END) != 0;
      linkAhead = (cf[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0;
      float remaining = Vector3::Distance(s.pos, corner);
      for (int i = 1; i < n; ++i)
        remaining += Vector3::Distance(V(&cv[3 * (i - 1)]), V(&cv[3 * i]));
      float wanted = speed_;
      if (endAhead && remaining <= stoppingDistance_) {
        wanted = 0.0f;
      } else if (endAhead && autoBraking_ && acceleration_ > 0.0f) {
        // Highest speed from which the agent can still stop in the distance left, the root of 2ad.
        // With acceleration 8 and 0.25 units left it is 2; at 1 unit it is 4, which a speed of 3.5
        // caps.
        wanted = std::min(speed_, std::sqrt(2.0f * acceleration_ *
                                            std::max(0.0f, remaining - stoppingDistance_)));
      }
      const Vector3 toCorner = corner - s.pos;
      const float dist = toCorner.magnitude();
      if (!isStopped_ && dist > 1e-6f) s.desired = toCorner / dist * wanted;
      // Only the end and a link's start must be hit exactly; other corners may be overrun, since
      // the corners are found anew each step.
      snapTarget = (n == 1 && endAhead) || linkAhead;
    }
    if (isStopped_) s.desired = Vector3::zero();
    s.velocity = Vector3::MoveTowards(s.velocity, s.desired, acceleration_ * dt);
    // MoveTowards with a zero step would freeze the velocity, so zero acceleration means an
    // instant change instead.
    if (acceleration_ <= 0.0f) s.velocity = s.desired;

    Vector3 next = s.pos + s.velocity * dt;
    // At speed 3.5 a step of 0.1 covers 0.35 units, so with 0.2 left the agent lands on the
    // corner.
    if (snapTarget && !isStopped_ &&
        s.velocity.magnitude() * dt >= Vector3::Distance(s.pos, s.steering)) {
      next = s.steering;  // no overshoot past the end or a link's start
    }
    if ((next - s.pos).sqrMagnitude() > 0.0f) {
      const float p[3] = {next.x, next.y, next.z};
      // Keeps the move on the mesh and updates the corridor's leading polygons; pos must follow
      // its result or the two drift apart.
      s.corridor.movePosition(p, q, &s.filter);
      s.pos = V(s.corridor.getPos());
    }

    // Reached a link's start: step onto it.
    if (linkAhead && s.hasPath && Dist2D(s.pos, s.steering) < NavInternal::kLinkTrigger) {
      // The move may have changed the corridor, so the link's reference is taken from a fresh
      // corner list.
      n = s.corridor.findCorners(cv, cf, cp, NavInternal::kMaxCorners, q, &s.filter);
      if (n > 0 && (cf[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
        dtPolyRef refs[2];
        float sp[3], ep[3];
        // Drops the polygons up to and including the link from the corridor and returns the link's
        // end points in travel direction; refs[1] is the link itself.
        if (s.corridor.moveOverOffmeshConnection(cp[0], refs, sp, ep, q)) {
          s.onLink = true;
          // Read once on entry, so changing the setting during a crossing affects only later
          // links.
          s.traversing = autoTraverseOffMeshLink_;
          s.linkT = 0.0f;
          s.linkFrom = s.pos;
          s.link.valid = true;
          s.link.activated = true;
          s.link.linkType = OffMeshLinkType::LinkTypeManual;
          s.link.startPos = V(sp);
          s.link.endPos = V(ep);
          s.link.owner = nullptr;
          if (const dtOffMeshConnection* con = inst->mesh->getOffMeshConnectionByRef(refs[1])) {
            // userId serves as an index into the instance's links; when it is out of range or the
            // entry is empty, the owner stays null.
            if (con->userId < inst->links.size() && inst->links[con->userId]) {
              s.link.owner = RefOf(inst->links[con->userId]);
            }
          }
          if (!s.traversing) s.velocity = Vector3::zero();
        }
      }
    }
  }

  if (updatePosition_) {
    s.lastWritten = s.pos + offset;
    tr.SetPosition(s.lastWritten);
    s.written = true;
  }
  if (updateRotation_) {
    const Vector3 flat(s.velocity.x, 0.0f, s.velocity.z);
    // Below a speed of 0.01 the direction means little, so the object keeps its facing.
    if (flat.sqrMagnitude() > 1e-4f) {
      const Quaternion want = Quaternion::LookRotation(flat, Vector3::up());
      // The turn is capped per step: an angular speed of 120 and a step of 0.02 allow 2.4.
      tr.SetRotation(Quaternion::RotateTowards(tr.rotation(), want, angularSpeed_ * dt));
    }
  }
}

}  // namespace QuarnEngine
