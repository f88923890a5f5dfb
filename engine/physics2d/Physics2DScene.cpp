// Physics2DScene: the 2D simulation over the physics library: body and collider records,
// fixtures built from the colliders' world shapes, transform sync, the step, contact pair
// tracking for the messages, contact reads and the queries.
//
// Sections: conversions · records · geometry · scene state · fixtures · sync · step ·
// contacts · messages · queries · body and collider state · facade.
#include "engine/physics2d/Physics2DScene.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/ContactPairs.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/IndexedRecords.h"
#include "engine/core/Layers.h"
#include "engine/core/SteppedModuleScene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Shape2D.h"

namespace QuarnEngine::Physics2DInternal {
namespace {

// ---- Conversions ------------------------------------------------------------------------------
b2Vec2 ToB2(const Vector2& v) {
  return b2Vec2(v.x, v.y);
}
Vector2 FromB2(const b2Vec2& v) {
  return Vector2(v.x, v.y);
}
// The library measures angles in radians, while the transforms and the Rigidbody2D calls below use
// degrees. Convert wherever an angle crosses that border.
constexpr float kDegToRad = Mathf::PI / 180.0f;
constexpr float kRadToDeg = 180.0f / Mathf::PI;

// The z angle (degrees) of a transform's rotation.
float ZAngle(const Transform& tr) {
  return tr.rotation().eulerAngles().z;
}

}  // namespace

// ---- Records ----------------------------------------------------------------------------------
struct BodyRecord2D;

// What the scene remembers of one collider: the body that carries its fixtures, and a snapshot of
// the inputs they were built from. SyncCollider compares the snapshot with the live values to
// choose the cheapest update. Fixtures store this record's address in their user data, so a record
// must not move or die while its fixtures exist.
struct ColliderRecord2D {
  Collider2D* collider = nullptr;
  size_t index = 0;
  BodyRecord2D* body = nullptr;  // the body it belongs to (null: static, on `ownBody`)
  // Static body made for a collider that has no usable Rigidbody2D. It is not set at the same time
  // as `body`.
  b2Body* ownBody = nullptr;
  // Plain pointers to fixtures the library owns. They go stale once the carrying body is
  // destroyed, so that code must also clear this list.
  std::vector<b2Fixture*> fixtures;
  // Starts true so that the first Sync after AddCollider builds the fixtures.
  bool dirty = true;
  bool trigger = false;
  uint32_t shapeVersion = 0;
  uint64_t transformVersion = 0;
  // Kept for comparison with the collider's current material; later syncs read the version through
  // the live pointer, not through this one.
  const PhysicsMaterial2D* material = nullptr;
  uint32_t materialVersion = 0;
  int layer = 0;
  float depth = 0.0f;
  Vector3 scale{1, 1, 1};  // lossy scale and planarity at the last build
  bool flat = true;
};

// The scene's side of one Rigidbody2D. The library body is made by SyncBody, so `body` can be null
// for a while. Move requests wait here until a Step carries them out.
struct BodyRecord2D {
  Rigidbody2D* rb = nullptr;
  size_t index = 0;
  b2Body* body = nullptr;
  std::vector<ColliderRecord2D*> colliders;
  // Transform version at the last exchange with the library body. A different live version means
  // the transform was moved from outside, and SyncBody then teleports the body.
  uint64_t transformVersion = 0;
  // Adding or removing fixtures makes the library work out the mass from their densities again;
  // this flag asks ApplyMass to put the component's own mass back.
  bool massDirty = true;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vector2 movePosition;
  float moveRotation = 0.0f;  // degrees
  // While a move is carried out in a step: the values to restore afterwards.
  bool moving = false;
  b2Vec2 savedVelocity;
  float savedAngularVelocity = 0.0f;
  // Position just before the world step, to which frozen axes are returned afterwards.
  b2Vec2 frozenPosition;
  // Velocity before the solver changes it. New contact pairs take their relative velocity from
  // here, as the velocity after the step already contains the bounce.
  b2Vec2 preStepVelocity;
  // Forces one write of the pose to the transform after a move, even if the body is asleep by the
  // end of the step.
  bool writeBack = false;
};

namespace {

// Reads back the record address that BuildFixtures puts into the fixture's user data.
ColliderRecord2D* RecordOf(const b2Fixture* f) {
  return f ? reinterpret_cast<ColliderRecord2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer)
           : nullptr;
}

// ---- Geometry ---------------------------------------------------------------------------------
float SignedArea(const std::vector<b2Vec2>& p) {
  // Shoelace sum, positive for anticlockwise rings and negative for clockwise ones. The unit
  // square (0,0), (1,0), (1,1), (0,1) gives cross products 0, 1, 1, 0, so the area is 2 / 2 = 1.
  float a = 0.0f;
  for (size_t i = 0, n = p.size(); i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
  return 0.5f * a;
}

// Drops points closer than the library's weld distance to their predecessor and collinear runs.
std::vector<b2Vec2> CleanRing(const std::vector<b2Vec2>& in) {
  // The square of 2 * b2_linearSlop, to compare with squared distances and avoid a root. With a
  // slop of 0.005, points nearer than 0.01 to the last kept point are dropped.
  const float weld = 4.0f * b2_linearSlop * b2_linearSlop;
  std::vector<b2Vec2> p;
  for (const b2Vec2& v : in) {
    if (!p.empty() && b2DistanceSquared(p.back(), v) < weld) continue;
    p.push_back(v);
  }
  while (p.size() > 1 && b2DistanceSquared(p.front(), p.back()) < weld) p.pop_back();
  bool removed = true;
  // Taking out a corner changes the turn at both neighbours, so the scan starts again after each
  // removal. A ring that lies wholly on one line shrinks to two points, which ConvexPieces turns
  // down.
  while (removed && p.size() >= 3) {
    removed = false;
    for (size_t i = 0; i < p.size(); ++i) {
      const b2Vec2& a = p[(i + p.size() - 1) % p.size()];
      const b2Vec2& b = p[i];
      const b2Vec2& c = p[(i + 1) % p.size()];
      // The cross product of the two edges at b is near zero when they are parallel. For (0,0),
      // (1,0), (2,0) both edges are (1,0), the product is 0 and the middle point goes.
      if (std::fabs(b2Cross(b - a, c - b)) < 1e-7f) {
        p.erase(p.begin() + static_cast<long>(i));
        removed = true;
        // The erase invalidates a, b and c, which are references into p, so the inner loop must
        // stop here.
        break;
      }
    }
  }
  return p;
}

// Asks for a strict left turn at each corner, so a straight or right turn makes it false. It looks
// at turns alone and relies on the ring being anticlockwise and not crossing itself.
bool IsConvexCcw(const std::vector<b2Vec2>& p) {
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    if (b2Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) <= 0.0f) return false;
  }
  return true;
}

// Expects a, b, c anticlockwise. Points on an edge count as inside, so in ear clipping a vertex
// that merely touches the ear's border blocks the cut.
bool PointInTriangle(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
  return b2Cross(b - a, p - a) >= 0 && b2Cross(c - b, p - b) >= 0 && b2Cross(a - c, p - c) >= 0;
}

// A valid piece for the library: 3..8 distinct points, anticlockwise, with area.
bool UsablePiece(const std::vector<b2Vec2>& p) {
  // The signed area also turns down clockwise rings, since theirs is negative.
  if (p.size() < 3 || p.size() > b2_maxPolygonVertices) return false;
  return SignedArea(p) > 1e-5f;
}

// Convex pieces of a simple polygon: itself, fans of at most 8 points, or ear-clipped triangles.
std::vector<std::vector<b2Vec2>> ConvexPieces(const std::vector<b2Vec2>& input) {
  // An empty result means there is nothing to build: fewer than three corners are left after
  // cleaning, the area is close to zero, or the cuts gave only unusable pieces.
  std::vector<std::vector<b2Vec2>> pieces;
  std::vector<b2Vec2> p = CleanRing(input);
  if (p.size() < 3) return pieces;
  // The convexity test, the ear test and UsablePiece read a positive cross product as a left turn,
  // so a clockwise ring is turned round first.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  if (std::fabs(SignedArea(p)) < 1e-5f) return pieces;
  if (IsConvexCcw(p)) {
    if (p.size() <= b2_maxPolygonVertices) {
      pieces.push_back(p);
    } else {
      // Fans share p[0], and neighbouring fans share one more point so that no gap is left. With
      // 12 points and a limit of 8, the first fan is p[0], p[1..7]; start moves on by 6 to 7 and
      // the second is p[0], p[7..11].
      for (size_t start = 1; start + 1 < p.size(); start += b2_maxPolygonVertices - 2) {
        std::vector<b2Vec2> fan{p[0]};
        for (size_t i = start; i < p.size() && fan.size() < b2_maxPolygonVertices; ++i)
          fan.push_back(p[i]);
        if (UsablePiece(fan)) pieces.push_back(fan);
      }
    }
    return pieces;
  }
  // Ear clipping.
  std::vector<b2Vec2> ring = p;
  // A round either removes one corner or leaves through the break below; this count is a further
  // cap on the work, 10 * 10 + 8 = 108 rounds for ten corners.
  int guard = static_cast<int>(ring.size() * ring.size()) + 8;
  while (ring.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      const b2Vec2& a = ring[(i + ring.size() - 1) % ring.size()];
      const b2Vec2& b = ring[i];
      const b2Vec2& c = ring[(i + 1) % ring.size()];
      if (b2Cross(b - a, c - b) <= 0.0f) continue;  // reflex corner
      bool empty = true;
      for (const b2Vec2& q : ring) {
        // Compared by address, so the ear's own corners are skipped, but another vertex at the
        // same coordinates still blocks the cut.
        if (&q == &a || &q == &b || &q == &c) continue;
        if (PointInTriangle(q, a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      // Copies the corners before the erase below invalidates the references. An ear too thin for
      // the library is still removed from the ring but adds no piece.
      std::vector<b2Vec2> tri{a, b, c};
      if (UsablePiece(tri)) pieces.push_back(tri);
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon: keep what was cut
  }
  // The last three corners form the closing triangle. An L shape with six corners is cut three
  // times and ends here, giving four triangles if none is a sliver.
  if (ring.size() == 3 && UsablePiece(ring)) pieces.push_back(ring);
  return pieces;
}

}  // namespace

// ---- Scene state ------------------------------------------------------------------------------
struct ContactData2D {
  Vector2 point;
  Vector2 normal;  // from b towards a
  float separation = 0.0f;
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
};

// A touching pair of colliders (the record ContactPairs tracks).
struct PairState2D {
  // Sides a and b follow the order ContactPairs chose for the pair, which may be the reverse of
  // the library's fixture A and B.
  Ref<Collider2D> a, b;
  Ref<Rigidbody2D> bodyA, bodyB;
  bool trigger = false;
  bool awake = false;  // at least one side was awake this step
  // Velocities from before the step in which the pair was added; they are not refreshed while the
  // two go on touching.
  Vector2 velocityA, velocityB;
  std::vector<ContactData2D> contacts;
};

// State and work of one scene behind the public class. The library world holds raw pointers to
// `filter` and, through fixture user data, to the collider records, so DestroyWorld detaches the
// components and frees things in a set order.
struct Physics2DScene::Impl {
  Physics2DScene* owner = nullptr;
  std::unique_ptr<b2World> world;

  // Decides by the two objects' layers; the library's own category and mask bits are not
  // consulted. The library has already ruled out pairs in which neither body is dynamic before it
  // asks.
  struct Filter : b2ContactFilter {
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      const ColliderRecord2D* ra = RecordOf(a);
      const ColliderRecord2D* rb = RecordOf(b);
      if (!ra || !rb) return false;
      return !LayerCollisionMatrix::Get2D().GetIgnoreLayerCollision(ra->layer, rb->layer);
    }
  } filter;

  Detail::IndexedRecords<BodyRecord2D, Rigidbody2D, &BodyRecord2D::rb> bodies;
  Detail::IndexedRecords<ColliderRecord2D, Collider2D, &ColliderRecord2D::collider> colliders;
  // Set when a Rigidbody2D is added or removed. It makes the next Sync look up again which body
  // each collider belongs to, a search through the parents that is skipped otherwise.
  bool attachmentsDirty = false;
  // Collision mask of each of the 32 layers as last seen, so that Sync can notice edits to the
  // global matrix.
  std::array<uint32_t, 32> matrixSnapshot{};

  // Touching pairs of the last step and the messages they owe.
  Detail::ContactPairs<PairState2D> contactPairs;

  void CreateWorld(const b2Vec2& gravity);
  void DestroyWorld();
  BodyRecord2D* ResolveBody(const Collider2D& c) const;
  void DestroyFixtures(ColliderRecord2D& rec);
  void BuildFixtures(ColliderRecord2D& rec);
  void ApplyMaterial(ColliderRecord2D& rec);
  void CreateBody(BodyRecord2D& rec);
  void ApplyBodyProps(BodyRecord2D& rec);
  void ApplyMass(BodyRecord2D& rec);
  void SyncCollider(ColliderRecord2D& rec);
  void SyncBody(BodyRecord2D& rec);
  void Sync();
  void Step(float dt);
  void GatherContacts();
  void Dispatch();
  b2AABB WorldBounds() const;
  void ContactsOf(const b2Body* body, const ColliderRecord2D* only, std::span<ContactPoint2D> out,
                  int& count);
};

// ---- World lifetime ---------------------------------------------------------------------------
void Physics2DScene::Impl::CreateWorld(const b2Vec2& gravity) {
  world = std::make_unique<b2World>(gravity);
  // The world keeps this pointer, so the filter must outlive it.
  world->SetContactFilter(&filter);
  for (int i = 0; i < 32; ++i)
    matrixSnapshot[i] = LayerCollisionMatrix::Get2D().GetCollisionMask(i);
}

void Physics2DScene::Impl::DestroyWorld() {
  // The components outlive their records here, so their back pointers are cleared before the lists
  // are emptied. Later calls on them then find no record instead of a dangling one.
  for (auto& c : colliders)
    if (c->collider) c->collider->record_ = nullptr;
  for (auto& b : bodies)
    if (b->rb) b->rb->record_ = nullptr;
  contactPairs.Clear();
  colliders.clear();
  bodies.clear();
  world.reset();  // frees every body and fixture
}

// ---- Fixtures ---------------------------------------------------------------------------------
BodyRecord2D* Physics2DScene::Impl::ResolveBody(const Collider2D& c) const {
  const GameObject* go = c.gameObjectPtr();
  if (!go) return nullptr;
  Ref<Rigidbody2D> rb = go->GetComponentInParent<Rigidbody2D>();
  return rb ? rb->record_ : nullptr;
}

// Frees the fixtures and takes the record off its body's list. `rec.body` itself keeps its old
// value, so callers must overwrite it, as BuildFixtures does, or drop the record, as
// RemoveCollider does.
void Physics2DScene::Impl::DestroyFixtures(ColliderRecord2D& rec) {
  if (rec.ownBody) {
    world->DestroyBody(rec.ownBody);  // takes its fixtures
    rec.ownBody = nullptr;
  } else if (rec.body && rec.body->body) {
    for (b2Fixture* f : rec.fixtures) rec.body->body->DestroyFixture(f);
    // The removed shapes no longer count towards the body's mass distribution.
    rec.body->massDirty = true;
  }
  rec.fixtures.clear();
  if (rec.body) {
    auto& list = rec.body->colliders;
    list.erase(std::remove(list.begin(), list.end(), &rec), list.end());
  }
}

// Changes the fixtures in place instead of rebuilding them, so contacts that exist already survive
// a change of material.
void Physics2DScene::Impl::ApplyMaterial(ColliderRecord2D& rec) {
  float friction = rec.collider->friction();
  float bounciness = rec.collider->bounciness();
  for (b2Fixture* f : rec.fixtures) {
    f->SetFriction(friction);
    f->SetRestitution(bounciness);
  }
  // Existing contacts keep their mixed values; refresh them.
  b2Body* body = rec.ownBody ? rec.ownBody : (rec.body ? rec.body->body : nullptr);
  if (!body) return;
  // The list covers the whole body, including contacts of sibling colliders. Resetting those too
  // does no harm, as their values are mixed again from their own fixtures.
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    e->contact->ResetFriction();
    e->contact->ResetRestitution();
  }
}

// Replaces the collider's fixtures and renews the snapshot that SyncCollider compares. The world
// shape is asked of the collider, turned into the carrying body's frame and cut into pieces the
// library accepts.
void Physics2DScene::Impl::BuildFixtures(ColliderRecord2D& rec) {
  DestroyFixtures(rec);
  Collider2D& c = *rec.collider;
  GameObject* go = c.gameObjectPtr();
  Transform* tr = go->transformPtr();
  // Must come after DestroyFixtures, which needs the old `rec.body` to find the fixtures and the
  // list to leave.
  rec.body = ResolveBody(c);
  rec.trigger = c.isTrigger();
  rec.layer = go->layer();
  rec.shapeVersion = c.shapeVersion();
  rec.transformVersion = tr->changeVersion();
  rec.scale = tr->lossyScale();
  {
    // Flat means turned about z alone: the x and y parts of the quaternion are then zero. With a
    // tilt, the outline in the plane changes shape, and moving the 2D body could not reproduce it.
    Quaternion q = tr->rotation();
    rec.flat = std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f;
  }
  rec.material = c.sharedMaterial().Get();
  rec.materialVersion = rec.material ? rec.material->version() : 0;
  rec.dirty = false;

  ShapeSet2D shape;
  c.BuildWorldShape(shape);
  rec.depth = shape.depth;

  b2Body* body = nullptr;
  // A record whose library body has not been made cannot carry fixtures. The collider then gets a
  // static body of its own, and `rec.body` is cleared so that the two are not both set.
  if (rec.body && rec.body->body) {
    body = rec.body->body;
  } else {
    rec.body = nullptr;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(Vector2(tr->position()));
    def.angle = ZAngle(*tr) * kDegToRad;
    rec.ownBody = world->CreateBody(&def);
    body = rec.ownBody;
  }

  b2FixtureDef fd;
  // RecordOf reads this back; contacts and queries find the collider through it.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
  fd.isSensor = rec.trigger;
  // Density 1 makes the area of the shapes set the centre and the inertia, which ApplyMass later
  // scales to the real mass. Triggers weigh nothing, so adding one does not shift the centre of
  // mass.
  fd.density = rec.trigger ? 0.0f : 1.0f;
  fd.friction = c.friction();
  fd.restitution = c.bounciness();
  // Uses the body's current pose, which is why Sync brings bodies into place before colliders. For
  // an unturned body at (3, 0), the world point (4, 1) becomes (1, 1).
  auto local = [&](const Vector2& world) { return body->GetLocalPoint(ToB2(world)); };
  for (const ShapePiece2D& piece : shape.pieces) {
    switch (piece.kind) {
      case ShapePiece2D::Kind::Circle: {
        // The library clones the shape in CreateFixture, so a local variable is enough here and in
        // the cases below.
        b2CircleShape circle;
        circle.m_p = local(piece.center);
        // Keeps a radius of zero or less from reaching the library.
        circle.m_radius = std::max(piece.radius, 1e-4f);
        fd.shape = &circle;
        rec.fixtures.push_back(body->CreateFixture(&fd));
        break;
      }
      case ShapePiece2D::Kind::Polygon: {
        std::vector<b2Vec2> pts;
        pts.reserve(piece.points.size());
        for (const Vector2& p : piece.points) pts.push_back(local(p));
        // A concave outline becomes several fixtures that all point to the same record. Contact
        // gathering and the queries merge them again by collider.
        for (const auto& convex : ConvexPieces(pts)) {
          b2PolygonShape poly;
          poly.Set(convex.data(), static_cast<int32>(convex.size()));
          fd.shape = &poly;
          rec.fixtures.push_back(body->CreateFixture(&fd));
        }
        break;
      }
      case ShapePiece2D::Kind::Chain: {
        // Two-sided segments (the library's chains collide on one side only).
        std::vector<b2Vec2> pts;
        for (const Vector2& p : piece.points) {
          b2Vec2 q = local(p);
          // Edges of nearly no length have no usable direction, so a point within the slop of the
          // last kept one is left out.
          if (!pts.empty() && b2DistanceSquared(pts.back(), q) < b2_linearSlop * b2_linearSlop)
            continue;
          pts.push_back(q);
        }
        // Two neighbouring points make one edge, so four points give three edges and a single
        // point gives none.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
          b2EdgeShape edge;
          edge.SetTwoSided(pts[i], pts[i + 1]);
          fd.shape = &edge;
          rec.fixtures.push_back(body->CreateFixture(&fd));
        }
        break;
      }
    }
  }
  // Listed after the choice of body above, because the static fallback clears `rec.body`.
  if (rec.body) {
    rec.body->colliders.push_back(&rec);
    rec.body->massDirty = true;
  }
}

// The definition leaves the type at the library's default; ApplyBodyProps sets the real one
// straight after. The starting velocities are those kept on the component while it had no body.
void Physics2DScene::Impl::CreateBody(BodyRecord2D& rec) {
  Rigidbody2D& rb = *rec.rb;
  Transform* tr = rb.gameObjectPtr()->transformPtr();
  b2BodyDef def;
  def.position = ToB2(Vector2(tr->position()));
  def.angle = ZAngle(*tr) * kDegToRad;
  def.linearVelocity = ToB2(rb.pendingVelocity_);
  def.angularVelocity = rb.pendingAngularVelocity_ * kDegToRad;
  rec.body = world->CreateBody(&def);
  // Marks the pose just used as current, so that SyncBody does not teleport the new body on its
  // next check.
  rec.transformVersion = tr->changeVersion();
  ApplyBodyProps(rec);
}

void Physics2DScene::Impl::ApplyMass(BodyRecord2D& rec) {
  // Cleared before the early return so that static and kinematic bodies do not stay marked. A
  // change to dynamic comes through ApplyBodyProps, which calls this method again.
  rec.massDirty = false;
  b2Body* body = rec.body;
  if (body->GetType() != b2_dynamicBody) return;
  // Starts again from the fixtures' densities; without this, a second call would scale values that
  // had been scaled already.
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  float mass = rec.rb->mass();
  // Two solid 1 by 1 boxes weigh 2 at density 1. For a component mass of 6 the ratio is 3: the
  // inertia is tripled and the centre stays where it was.
  if (md.mass > 0.0f) {
    // Keep the shapes' distribution, scaled to the body's mass. I is about the body origin.
    float ratio = mass / md.mass;
    md.I *= ratio;
    md.mass = mass;
  } else {
    // No solid shapes, so the mass sits at the body's origin. With zero inertia the library gives
    // the body no response to torque.
    md.mass = mass;
    md.center.SetZero();
    md.I = 0.0f;
  }
  body->SetMassData(&md);
}

// Pushes the component's settings to the library body. It runs when the body is created and again
// from BodyChanged.
void Physics2DScene::Impl::ApplyBodyProps(BodyRecord2D& rec) {
  Rigidbody2D& rb = *rec.rb;
  b2Body* body = rec.body;
  b2BodyType type = rb.bodyType() == RigidbodyType2D::Static      ? b2_staticBody
                    : rb.bodyType() == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                  : b2_dynamicBody;
  if (body->GetType() != type) {
    body->SetType(type);
    if (type != b2_dynamicBody) {
      // A kinematic body keeps drifting at whatever velocity it has, so one that was falling a
      // moment ago has to be stopped here.
      body->SetLinearVelocity(b2Vec2_zero);
      body->SetAngularVelocity(0.0f);
    }
  }
  body->SetGravityScale(rb.gravityScale());
  body->SetLinearDamping(rb.drag());
  body->SetAngularDamping(rb.angularDrag());
  // The library's bullet flag adds continuous checks against other dynamic bodies as well, so that
  // fast bodies do not pass through each other.
  body->SetBullet(rb.collisionDetectionMode() == CollisionDetectionMode2D::Continuous);
  body->SetFixedRotation(rb.freezeRotation());
  // Disabling a body takes its fixtures out of the broad phase, so it neither touches others nor
  // turns up in box queries.
  if (body->IsEnabled() != rb.simulated()) body->SetEnabled(rb.simulated());
  // Must stay last: changing the type or the fixed rotation makes the library compute the mass
  // from the fixtures again, overwriting the component's mass.
  ApplyMass(rec);
}

// ---- Sync -------------------------------------------------------------------------------------
void Physics2DScene::Impl::SyncCollider(ColliderRecord2D& rec) {
  // Tries the updates from the most to the least costly. A full rebuild renews the whole snapshot
  // and returns; otherwise the body may be moved, the contacts filtered again or the material
  // values replaced.
  Collider2D& c = *rec.collider;
  GameObject* go = c.gameObjectPtr();
  if (!go) return;
  Transform* tr = go->transformPtr();
  if (attachmentsDirty && ResolveBody(c) != rec.body) rec.dirty = true;
  if (rec.dirty || c.isTrigger() != rec.trigger || c.shapeVersion() != rec.shapeVersion) {
    BuildFixtures(rec);
    return;
  }
  // For a collider on a body, SyncBody has already marked moves made together with the body. A
  // difference here means it moved relative to that body, and its fixtures must be rebuilt.
  if (tr->changeVersion() != rec.transformVersion) {
    rec.transformVersion = tr->changeVersion();
    Quaternion q = tr->rotation();
    bool flat = std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f;
    if (rec.ownBody && flat && rec.flat && tr->lossyScale().Equals(rec.scale)) {
      // A static collider moved or turned in its plane: its fixtures are kept in its own body's
      // frame, so moving that body is exact.
      rec.ownBody->SetTransform(ToB2(Vector2(tr->position())), ZAngle(*tr) * kDegToRad);
      rec.depth = tr->position().z;
    } else {
      BuildFixtures(rec);
      return;
    }
  }
  if (rec.layer != go->layer()) {
    rec.layer = go->layer();
    // The library keeps earlier filter decisions until told otherwise; Refilter makes it ask the
    // contact filter again.
    for (b2Fixture* f : rec.fixtures) f->Refilter();
  }
  const PhysicsMaterial2D* m = c.sharedMaterial().Get();
  // Catches both another material being assigned and an edit to the one already in use, which
  // keeps its address but has a new version.
  if (m != rec.material || (m && m->version() != rec.materialVersion)) {
    rec.material = m;
    rec.materialVersion = m ? m->version() : 0;
    ApplyMaterial(rec);
  }
}

void Physics2DScene::Impl::SyncBody(BodyRecord2D& rec) {
  Rigidbody2D& rb = *rec.rb;
  GameObject* go = rb.gameObjectPtr();
  if (!go) return;
  Transform* tr = go->transformPtr();
  if (!rec.body) CreateBody(rec);
  // Step and Teleport record the version after their own writes, so a difference means the
  // transform was moved by something else and the body must follow it.
  if (tr->changeVersion() != rec.transformVersion) {
    rec.body->SetTransform(ToB2(Vector2(tr->position())), ZAngle(*tr) * kDegToRad);
    // SetTransform does not wake a body, and a sleeping one would hang at the new place without
    // falling.
    rec.body->SetAwake(true);
    rec.transformVersion = tr->changeVersion();
    // Colliders below follow the body; remember their placement as current.
    for (ColliderRecord2D* c : rec.colliders) {
      // Without this, SyncCollider would see a changed version and rebuild fixtures that are still
      // right in the body's frame.
      c->transformVersion = c->collider->gameObjectPtr()->transformPtr()->changeVersion();
    }
  }
  if (rec.massDirty) ApplyMass(rec);
}

// Brings the library world up to date with components, transforms and layers. Step and the shape
// queries call it first, so they see changes made since the last step.
void Physics2DScene::Impl::Sync() {
  bool matrixChanged = false;
  for (int i = 0; i < 32; ++i) {
    uint32_t m = LayerCollisionMatrix::Get2D().GetCollisionMask(i);
    if (m != matrixSnapshot[i]) {
      matrixSnapshot[i] = m;
      matrixChanged = true;
    }
  }
  // Bodies first (teleports), so that colliders moved with their body are seen as in place.
  for (auto& b : bodies) SyncBody(*b);
  // Building fixtures here can mark bodies' mass as dirty after SyncBody has looked at it, hence
  // the second mass pass below.
  for (auto& c : colliders) SyncCollider(*c);
  // Cleared once the loop is over, since SyncCollider reads it for each collider.
  attachmentsDirty = false;
  for (auto& b : bodies)
    if (b->massDirty && b->body) ApplyMass(*b);
  // A layer pair that was just switched off may already be in contact, so existing contacts have
  // to be filtered again, not just new ones.
  if (matrixChanged) {
    for (auto& c : colliders)
      for (b2Fixture* f : c->fixtures) f->Refilter();
  }
}

// ---- Step -------------------------------------------------------------------------------------
void Physics2DScene::Impl::Step(float dt) {
  Sync();
  // The sync above still happens for a zero step, but there is no time to simulate and the
  // division by dt below must not run.
  if (dt <= 0.0f) return;
  for (auto& bp : bodies) {
    BodyRecord2D& rec = *bp;
    b2Body* body = rec.body;
    // A move request on a disabled body is not used up; it waits until the body is simulated
    // again.
    if (!body || !body->IsEnabled()) continue;
    const Rigidbody2D& rb = *rec.rb;
    rec.moving = false;
    if ((rec.hasMovePosition || rec.hasMoveRotation) && body->GetType() != b2_staticBody) {
      // Carry the move out as the velocity that reaches the target in this step, without
      // gravity or damping; the body's own velocity comes back afterwards.
      rec.moving = true;
      rec.savedVelocity = body->GetLinearVelocity();
      rec.savedAngularVelocity = body->GetAngularVelocity();
      // From (1, 0) to a target of (3, 0) with dt 0.02, this gives 50 * 2 = 100 units per second
      // along x. Because it is a velocity and not a teleport, the body can push others on its way.
      b2Vec2 v = rec.hasMovePosition ? (1.0f / dt) * (ToB2(rec.movePosition) - body->GetPosition())
                                     : b2Vec2_zero;
      // A part that was not requested stays zero, so a move of position alone does not turn the
      // body, and a turn alone does not shift it.
      float w = 0.0f;
      if (rec.hasMoveRotation) {
        // Works in degrees and converts at the end: 1 degree left to turn with dt 0.02 is 50
        // degrees per second.
        float delta = Mathf::DeltaAngle(body->GetAngle() * kRadToDeg, rec.moveRotation);
        w = delta * kDegToRad / dt;
      }
      body->SetLinearVelocity(v);
      body->SetAngularVelocity(w);
      body->SetGravityScale(0.0f);
      body->SetLinearDamping(0.0f);
      body->SetAngularDamping(0.0f);
      body->SetAwake(true);
      rec.hasMovePosition = rec.hasMoveRotation = false;
      rec.writeBack = true;
    }
    rec.frozenPosition = body->GetPosition();
    // Read again after the move velocity is set, so a move along a frozen axis is cancelled as
    // well.
    b2Vec2 v = body->GetLinearVelocity();
    if (HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
    if (HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
    body->SetLinearVelocity(v);
    // A moved body reports its own velocity to contacts, not the artificial one chosen to reach
    // the target.
    rec.preStepVelocity = rec.moving ? rec.savedVelocity : v;
  }

  // Eight velocity iterations and three position iterations; more would make stacks stiffer at a
  // higher cost.
  world->Step(dt, 8, 3);

  for (auto& bp : bodies) {
    BodyRecord2D& rec = *bp;
    b2Body* body = rec.body;
    if (!body || !body->IsEnabled()) continue;
    const Rigidbody2D& rb = *rec.rb;
    if (rec.moving) {
      // Whatever the solver did to the velocity during the move is dropped, and the damping and
      // gravity come back from the component.
      body->SetLinearVelocity(rec.savedVelocity);
      body->SetAngularVelocity(rec.savedAngularVelocity);
      body->SetGravityScale(rb.gravityScale());
      body->SetLinearDamping(rb.drag());
      body->SetAngularDamping(rb.angularDrag());
      rec.moving = false;
    }
    bool freezeX = HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezePositionX);
    bool freezeY = HasFlag(rb.constraints(), RigidbodyConstraints2D::FreezePositionY);
    // Contacts and gravity can still push a body along a frozen axis during the step, so position
    // and velocity on that axis are put back here.
    if (freezeX || freezeY) {
      b2Vec2 p = body->GetPosition();
      b2Vec2 v = body->GetLinearVelocity();
      if (freezeX) p.x = rec.frozenPosition.x, v.x = 0;
      if (freezeY) p.y = rec.frozenPosition.y, v.y = 0;
      body->SetTransform(p, body->GetAngle());
      body->SetLinearVelocity(v);
    }
    bool simulated = body->GetType() != b2_staticBody && body->IsAwake();
    // Bodies at rest leave their transforms untouched, so no version changes and the next Sync has
    // nothing to do for them.
    if (!simulated && !rec.writeBack) continue;
    rec.writeBack = false;
    Transform* tr = rb.gameObjectPtr()->transformPtr();
    // The simulation knows nothing of z, so the depth is carried over from the transform.
    Vector3 p = tr->position();
    b2Vec2 bp2 = body->GetPosition();
    // The rotation is written as a pure turn about z, which replaces a tilt about x or y.
    tr->SetPositionAndRotation(Vector3(bp2.x, bp2.y, p.z),
                               Quaternion::Euler(0, 0, body->GetAngle() * kRadToDeg));
    // Marks the scene's own write as seen; otherwise the next Sync would take it for a teleport.
    // The colliders below are marked for the same reason.
    rec.transformVersion = tr->changeVersion();
    for (ColliderRecord2D* c : rec.colliders) {
      c->transformVersion = c->collider->gameObjectPtr()->transformPtr()->changeVersion();
    }
  }
  GatherContacts();
}

// ---- Contacts ---------------------------------------------------------------------------------
void Physics2DScene::Impl::GatherContacts() {
  // Folds the library's contacts, which are kept per pair of fixtures, into one record per pair of
  // colliders. BeginStep and EndStep must enclose the loop so that ContactPairs can tell which
  // pairs were touched in this step.
  contactPairs.BeginStep();
  for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) {
    // The library creates a contact as soon as two bounding boxes overlap; the shapes themselves
    // may still be apart.
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    ColliderRecord2D* ra = RecordOf(fa);
    ColliderRecord2D* rb = RecordOf(fb);
    if (!ra || !rb || !ra->collider || !rb->collider) continue;
    auto [s, swap, added] = contactPairs.Touching(
        ra->collider, rb->collider, fa->GetBody()->IsAwake() || fb->GetBody()->IsAwake());
    // Filled once for a new pair. Further fixture contacts between the same two colliders find
    // these fields set and just add their points. `swap` means that side a of the record is
    // fixture B's collider.
    if (added) {
      ColliderRecord2D* first = swap ? rb : ra;
      ColliderRecord2D* second = swap ? ra : rb;
      if (first->body) s.bodyA = RefOf(first->body->rb);
      if (second->body) s.bodyB = RefOf(second->body->rb);
      // A collider without a Rigidbody2D counts as standing still.
      s.velocityA = first->body ? FromB2(first->body->preStepVelocity) : Vector2::zero();
      s.velocityB = second->body ? FromB2(second->body->preStepVelocity) : Vector2::zero();
      s.trigger = fa->IsSensor() || fb->IsSensor();
    }
    // Sensor contacts carry no points or impulses, so there is nothing to collect.
    if (s.trigger) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const b2Manifold* m = c->GetManifold();
    // The library's normal points from fixture A to fixture B.
    Vector2 normal = FromB2(wm.normal);
    // The record wants the normal from b towards a. Unswapped, a is fixture A, so the library's
    // normal from A to B has to be flipped. Swapped, a is fixture B and the normal already points
    // the right way.
    if (!swap) normal = -normal;
    for (int i = 0; i < m->pointCount; ++i) {
      s.contacts.push_back(ContactData2D{FromB2(wm.points[i]), normal, wm.separations[i],
                                         m->points[i].normalImpulse, m->points[i].tangentImpulse});
    }
  }

  contactPairs.EndStep();
}

// ---- Messages ---------------------------------------------------------------------------------
namespace {

// Describes the pair as seen from one side. With A moving at (5, 0) and B at rest, A is given the
// relative velocity (-5, 0) and B (5, 0). The stored normal points towards a and is negated for b,
// so either side sees it pointing at itself.
Collision2D MakeCollision(const PairState2D& s, bool forA) {
  const Ref<Collider2D>& self = forA ? s.a : s.b;
  const Ref<Collider2D>& other = forA ? s.b : s.a;
  const Ref<Rigidbody2D>& selfBody = forA ? s.bodyA : s.bodyB;
  const Ref<Rigidbody2D>& otherBody = forA ? s.bodyB : s.bodyA;
  Vector2 relative = forA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
  std::vector<ContactPoint2D> points;
  points.reserve(s.contacts.size());
  for (const ContactData2D& c : s.contacts) {
    points.emplace_back(c.point, forA ? c.normal : -c.normal, c.separation, c.normalImpulse,
                        c.tangentImpulse, relative, other, self, otherBody, selfBody);
  }
  return Collision2D(other, self, otherBody, selfBody, relative, std::move(points));
}

}  // namespace

// Hands ContactPairs the two sets of callbacks, in the order enter, stay, exit, and MakeCollision
// as the builder of the collision argument. It is separate from Step, so the callbacks run after
// the world has finished stepping.
void Physics2DScene::Impl::Dispatch() {
  static constexpr Detail::PairMessages<const Ref<Collider2D>&> kTriggerMessages{
      &MonoBehaviour::OnTriggerEnter2D, &MonoBehaviour::OnTriggerStay2D,
      &MonoBehaviour::OnTriggerExit2D};
  static constexpr Detail::PairMessages<const Collision2D&> kCollisionMessages{
      &MonoBehaviour::OnCollisionEnter2D, &MonoBehaviour::OnCollisionStay2D,
      &MonoBehaviour::OnCollisionExit2D};
  contactPairs.Dispatch(kTriggerMessages, kCollisionMessages, MakeCollision);
}

// ---- Queries ----------------------------------------------------------------------------------
b2AABB Physics2DScene::Impl::WorldBounds() const {
  // An empty world gives a zero box at the origin.
  b2AABB box;
  box.lowerBound.Set(0, 0);
  box.upperBound.Set(0, 0);
  bool any = false;
  for (const b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        const b2AABB& a = f->GetAABB(i);
        if (!any) {
          // The first box replaces the placeholder instead of being combined with it, otherwise
          // the origin would be part of the result.
          box = a;
          any = true;
        } else {
          box.Combine(a);
        }
      }
    }
  }
  return box;
}

namespace {

// A library shape standing for a query shape, posed by `xf`.
struct QueryProxy {
  // Holds one query shape in two forms: `shapes` for overlap tests and bounds, `proxy` for
  // distance and cast tests.
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2Shape* shapes[3] = {nullptr, nullptr, nullptr};  // capsule: two circles and the box
  b2CircleShape capA, capB;
  int count = 0;
  b2Vec2 ends[2];
  b2DistanceProxy proxy;  // for casts; points into this object (not copyable)

  QueryProxy() = default;
  QueryProxy(const QueryProxy&) = delete;

  // Fills `shapes`, `count` and `proxy` in the query's own frame; the pose is given later as a
  // transform. On false, the query gives up with an empty result.
  bool Build(const QueryShape2D& q) {
    switch (q.kind) {
      case QueryShape2D::Kind::Point:
        // A point is a circle of radius zero. The queries still treat this kind apart, with point
        // and ray tests.
        circle.m_radius = 0.0f;
        circle.m_p.SetZero();
        shapes[0] = &circle;
        count = 1;
        proxy.Set(&circle, 0);
        return true;
      case QueryShape2D::Kind::Circle:
        circle.m_radius = std::max(q.radius, 0.0f);
        circle.m_p.SetZero();
        shapes[0] = &circle;
        count = 1;
        proxy.Set(&circle, 0);
        return true;
      case QueryShape2D::Kind::Polygon: {
        // Query polygons are boxes: anticlockwise convex quads, set directly (no allocation)
        // unless they are too thin for the library, which the general path then turns down.
        b2Vec2 pts[4];
        // `pts` has room for four points, so pointCount must not be above 4.
        const int n = q.pointCount;
        bool direct = n >= 3;
        for (int i = 0; i < n; ++i) pts[i] = ToB2(q.points[static_cast<size_t>(i)]);
        for (int i = 0; i < n && direct; ++i)
          direct =
              b2DistanceSquared(pts[i], pts[(i + 1) % n]) > 4.0f * b2_linearSlop * b2_linearSlop;
        if (direct) {
          float area = 0;
          // Twice the signed area: a 2 by 1 box sums to 4 and has area 2. A clockwise ring comes
          // out negative and takes the general path, which turns it round.
          for (int i = 0; i < n; ++i) area += b2Cross(pts[i], pts[(i + 1) % n]);
          direct = area * 0.5f > 1e-5f;
        }
        if (direct) {
          polygon.Set(pts, n);
        } else {
          auto pieces = ConvexPieces(std::vector<b2Vec2>(pts, pts + n));
          // `polygon` is a single shape, so an outline that gives no piece or several cannot be
          // used.
          if (pieces.size() != 1) return false;
          polygon.Set(pieces[0].data(), static_cast<int32>(pieces[0].size()));
        }
        // Removes the thin skin the library puts round polygons, which would report hits slightly
        // too early. It must precede proxy.Set, which copies the radius.
        polygon.m_radius = 0.0f;
        shapes[0] = &polygon;
        count = 1;
        proxy.Set(&polygon, 0);
        return true;
      }
      case QueryShape2D::Kind::Capsule: {
        if (q.pointCount != 2) return false;
        b2Vec2 a = ToB2(q.points[0]), b = ToB2(q.points[1]);
        float r = std::max(q.radius, 0.0f);
        capA.m_p = a;
        capA.m_radius = r;
        capB.m_p = b;
        capB.m_radius = r;
        shapes[0] = &capA;
        shapes[1] = &capB;
        count = 2;
        b2Vec2 d = b - a;
        // Ends that coincide or a zero radius leave no box between the circles, and the two
        // circles alone stand for the capsule.
        if (d.LengthSquared() > 1e-12f && r > 0.0f) {
          // n is the side offset of length r. For a = (0,0), b = (2,0) and r = 0.5 it is (0, 0.5),
          // giving the anticlockwise box (0,-0.5), (2,-0.5), (2,0.5), (0,0.5).
          b2Vec2 n(-d.y, d.x);
          n.Normalize();
          n *= r;
          b2Vec2 quad[4] = {a - n, b - n, b + n, a + n};
          std::vector<b2Vec2> ring(quad, quad + 4);
          auto pieces = ConvexPieces(ring);
          // A box too thin for the library is left out; the circles still cover the ends.
          if (pieces.size() == 1) {
            polygon.Set(pieces[0].data(), static_cast<int32>(pieces[0].size()));
            polygon.m_radius = 0.0f;
            shapes[2] = &polygon;
            count = 3;
          }
        }
        ends[0] = a;
        ends[1] = b;
        // Two points with radius r describe the whole capsule exactly, so casts do not need the
        // three separate shapes.
        proxy.Set(ends, 2, r);  // keeps a pointer to `ends`
        return true;
      }
    }
    return false;
  }
  b2AABB Bounds(const b2Transform& xf) const {
    b2AABB box;
    // Gives a box of no size at the pose's position in case there are no shapes; the first shape's
    // box replaces it.
    box.lowerBound = box.upperBound = xf.p;
    for (int i = 0; i < count; ++i) {
      b2AABB a;
      shapes[i]->ComputeAABB(&a, xf, 0);
      if (i == 0) {
        box = a;
      } else {
        box.Combine(a);
      }
    }
    return box;
  }
};

// The fixtures whose bounding boxes overlap `box`, in the library's tree order.
// The fixtures whose boxes overlap `box`, in a buffer reused by every query (queries do not nest).
const std::vector<b2Fixture*>& FixturesInBox(const b2World& world, const b2AABB& box) {
  // The returned reference is to this buffer and is overwritten by the next call, so a caller must
  // finish its loop before another query runs.
  static std::vector<b2Fixture*> fixtures;
  struct Gather : b2QueryCallback {
    std::vector<b2Fixture*>* fixtures;
    bool ReportFixture(b2Fixture* f) override {
      fixtures->push_back(f);
      // Returning true tells the library to continue the search.
      return true;
    }
  } gather;
  fixtures.clear();
  gather.fixtures = &fixtures;
  // The tree stores enlarged boxes, so these are candidates and callers still need an exact test.
  world.QueryAABB(&gather, box);
  return fixtures;
}

// One overlapping part is enough, which matters for a capsule with its two circles and box.
bool FixtureOverlaps(const QueryProxy& q, const b2Transform& xf, const b2Fixture* f, int32 child) {
  const b2Transform& fx = f->GetBody()->GetTransform();
  for (int i = 0; i < q.count; ++i) {
    if (b2TestOverlap(q.shapes[i], 0, f->GetShape(), child, xf, fx)) return true;
  }
  return false;
}

}  // namespace

// Sweeps the shape along the direction and reports the nearest hit on each accepted collider,
// nearest first. Candidates come from a box round the whole path, then each gets a test at the
// start and, if it is clear there, a ray or shape cast.
void Physics2DScene::Cast(const QueryShape2D& shape, const Vector2& origin, float angleDegrees,
                          const Vector2& direction, float distance, const ContactFilter2D& filter,
                          std::vector<RaycastHit2D>& out) {
  // Cleared before the checks, so an unusable request leaves no results from an earlier call.
  out.clear();
  Impl& impl = *impl_;
  impl.Sync();
  float len = direction.magnitude();
  // Written as negated comparisons so that NaN fails them too. An infinite distance passes and is
  // limited below.
  if (!(len > 1e-12f) || !(distance >= 0.0f) || std::isnan(distance)) return;
  Vector2 dir = direction / len;
  QueryProxy proxy;
  if (!proxy.Build(shape)) return;
  b2Transform start(ToB2(origin), b2Rot(angleDegrees * kDegToRad));
  // Bound an unlimited cast by the scene's extent.
  b2AABB world = impl.WorldBounds();
  b2AABB self = proxy.Bounds(start);
  // Distance to the centre of the world's box plus generous room for both boxes. For a world box
  // from (8,-1) to (12,1) and a unit circle at the origin: 10 + 4.47 + 2.83 + 1, about 18.3. An
  // infinite cast becomes 18.3 long; one of length 5 stays 5.
  float reach = (FromB2(world.GetCenter()) - origin).magnitude() +
                FromB2(world.GetExtents()).magnitude() * 2.0f +
                FromB2(self.GetExtents()).magnitude() * 2.0f + 1.0f;
  float length = std::min(distance, reach);

  struct Found {
    Collider2D* collider;
    // Share of the limited `length`, not of the distance the caller asked for.
    float fraction;
    Vector2 point, normal;
  };
  static std::vector<Found> found;  // reused: a cast allocates nothing once warm
  found.clear();
  // Applies the caller's filters and keeps one entry per collider, the one with the smallest
  // fraction. A collider made of several fixtures would otherwise be reported several times.
  auto consider = [&](Collider2D* c, float fraction, const Vector2& point, const Vector2& normal) {
    if (!c || !filter.Accepts(*c)) return;
    if (filter.useNormalAngle && filter.IsFilteringNormalAngle(normal)) return;
    for (auto& f : found) {
      if (f.collider == c) {
        if (fraction < f.fraction) f = Found{c, fraction, point, normal};
        return;
      }
    }
    found.push_back(Found{c, fraction, point, normal});
  };

  b2AABB swept = self;
  b2Transform end(ToB2(origin + dir * length), start.q);
  // The shape moves in a straight line without turning, so the box round its start and end covers
  // the path between them.
  swept.Combine(proxy.Bounds(end));
  for (b2Fixture* f : FixturesInBox(*impl.world, swept)) {
    ColliderRecord2D* rec = RecordOf(f);
    if (!rec) continue;
    const b2Transform& fx = f->GetBody()->GetTransform();
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      // Started inside (or touching at the start).
      b2DistanceInput di;
      di.proxyA.Set(f->GetShape(), child);
      di.proxyB = proxy.proxy;
      di.transformA = fx;
      di.transformB = start;
      // Without the radii, circles and capsules would be measured from their centres or axes.
      di.useRadii = true;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput dout;
      b2Distance(&dout, &cache, &di);
      // The library's point test is false for edge shapes, so a ray does not count as starting
      // inside an edge collider.
      bool inside = shape.kind == QueryShape2D::Kind::Point ? f->TestPoint(ToB2(origin))
                                                            : dout.distance <= 0.0f;
      if (inside) {
        // A hit at the start has no real surface point, so it gets the origin, fraction 0 and a
        // normal against the direction. With the setting off, this piece is passed over
        // altogether.
        if (queriesStartInColliders_) consider(rec->collider, 0.0f, origin, -dir);
        continue;
      }
      // A cast of zero length can hit only what it touches at the start, which was handled above.
      if (length <= 0.0f) continue;
      if (shape.kind == QueryShape2D::Kind::Point) {
        b2RayCastInput ri;
        ri.p1 = ToB2(origin);
        ri.p2 = ToB2(origin + dir * length);
        ri.maxFraction = 1.0f;
        b2RayCastOutput ro;
        if (f->GetShape()->RayCast(&ro, ri, fx, child)) {
          // With length 10 and fraction 0.25 the point lies 2.5 along the ray.
          Vector2 point = origin + dir * (length * ro.fraction);
          consider(rec->collider, ro.fraction, point, FromB2(ro.normal));
        }
        continue;
      }
      b2ShapeCastInput si;
      // The fixture stands still as A while the query shape moves as B, so lambda is the share of
      // B's path.
      si.proxyA.Set(f->GetShape(), child);
      si.proxyB = proxy.proxy;
      si.transformA = fx;
      si.transformB = start;
      si.translationB = ToB2(dir * length);
      b2ShapeCastOutput so;
      if (b2ShapeCast(&so, &si)) {
        // The reported normal points from the fixture towards the cast shape.
        consider(rec->collider, so.lambda, FromB2(so.point), FromB2(so.normal));
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
  for (const Found& f : found) {
    // Turns the share of the limited length into a distance, then into a share of the requested
    // one: fraction 0.5 of 18.3 is 9.15, reported as 0.0915 for a distance of 100. An unlimited
    // cast reports 0. The last argument is where the shape's origin stands at the hit.
    float d = f.fraction * length;
    out.emplace_back(RefOf(f.collider), f.point, f.normal, d,
                     distance > 0 && std::isfinite(distance) ? d / distance : 0.0f,
                     origin + dir * d);
  }
}

// Reports colliders that overlap the shape at one pose, each once, in the order the candidates are
// found and not by distance.
void Physics2DScene::Overlap(const QueryShape2D& shape, const Vector2& position, float angleDegrees,
                             const ContactFilter2D& filter, std::vector<Ref<Collider2D>>& out) {
  out.clear();
  Impl& impl = *impl_;
  impl.Sync();
  QueryProxy proxy;
  if (!proxy.Build(shape)) return;
  b2Transform xf(ToB2(position), b2Rot(angleDegrees * kDegToRad));
  static std::vector<const Collider2D*> seen;  // reused, like the fixture list
  seen.clear();
  for (b2Fixture* f : FixturesInBox(*impl.world, proxy.Bounds(xf))) {
    ColliderRecord2D* rec = RecordOf(f);
    if (!rec || !rec->collider || !filter.Accepts(*rec->collider)) continue;
    // A collider already reported through another of its fixtures needs no further test.
    if (std::find(seen.begin(), seen.end(), rec->collider) != seen.end()) continue;
    bool hit = false;
    if (shape.kind == QueryShape2D::Kind::Point) {
      // The exact point test; the shape overlap used for the other kinds works with distances
      // between outlines.
      hit = f->TestPoint(ToB2(position));
    } else {
      for (int32 child = 0; child < f->GetShape()->GetChildCount() && !hit; ++child)
        hit = FixtureOverlaps(proxy, xf, f, child);
    }
    if (!hit) continue;
    seen.push_back(rec->collider);
    out.push_back(RefOf(rec->collider));
  }
}

// ---- Body and collider state ------------------------------------------------------------------
void Physics2DScene::Impl::ContactsOf(const b2Body* body, const ColliderRecord2D* only,
                                      std::span<ContactPoint2D> out, int& count) {
  // Adds the contacts of `body` to `out` from position `count` on, described from that body's
  // side. `only` narrows them to one collider, since several may share the body.
  if (!body) return;
  for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    const b2Contact* c = e->contact;
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    // Triggers touch without a collision, so they have no contact points to report.
    if (fa->IsSensor() || fb->IsSensor()) continue;
    bool selfIsA = fa->GetBody() == body;
    const b2Fixture* self = selfIsA ? fa : fb;
    const b2Fixture* other = selfIsA ? fb : fa;
    ColliderRecord2D* selfRec = RecordOf(self);
    ColliderRecord2D* otherRec = RecordOf(other);
    if (!selfRec || !otherRec || (only && selfRec != only)) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const b2Manifold* m = c->GetManifold();
    Vector2 normal = FromB2(wm.normal);
    if (selfIsA) normal = -normal;  // from the other towards this one
    Ref<Collider2D> selfCol = RefOf(selfRec->collider), otherCol = RefOf(otherRec->collider);
    Ref<Rigidbody2D> selfBody = selfRec->body ? RefOf(selfRec->body->rb) : Ref<Rigidbody2D>();
    Ref<Rigidbody2D> otherBody = otherRec->body ? RefOf(otherRec->body->rb) : Ref<Rigidbody2D>();
    for (int i = 0; i < m->pointCount; ++i) {
      // Stops quietly when the caller's buffer is full; `count` is then its size.
      if (count >= static_cast<int>(out.size())) return;
      b2Vec2 p = wm.points[i];
      // Velocity of the other body minus this one's at the contact point, spin included, as it is
      // now. MakeCollision uses the bodies' linear velocities from before the step instead.
      Vector2 rel = FromB2(other->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                           self->GetBody()->GetLinearVelocityFromWorldPoint(p));
      out[count++] =
          ContactPoint2D(FromB2(p), normal, wm.separations[i], m->points[i].normalImpulse,
                         m->points[i].tangentImpulse, rel, otherCol, selfCol, otherBody, selfBody);
    }
  }
}

// There is no sync here: it reads the contacts the library holds at the moment, so changes made
// since the last sync do not show.
int Physics2DScene::BodyContacts(const Rigidbody2D& rb, std::span<ContactPoint2D> out) {
  int count = 0;
  if (rb.record_) impl_->ContactsOf(rb.record_->body, nullptr, out, count);
  return count;
}

int Physics2DScene::ColliderContacts(const Collider2D& c, std::span<ContactPoint2D> out) {
  int count = 0;
  const ColliderRecord2D* rec = c.record_;
  if (!rec) return 0;
  // A collider without a Rigidbody2D has its contacts on its own static body; otherwise they are
  // among those of the shared body and are picked out by `rec`.
  b2Body* body = rec->ownBody ? rec->ownBody : (rec->body ? rec->body->body : nullptr);
  impl_->ContactsOf(body, rec, out, count);
  return count;
}

// Returns how many were written. With `grown` the colliders are appended to that vector without
// clearing it and `out` is ignored; otherwise the count stops at the size of `out`.
int Physics2DScene::AttachedColliders(const Rigidbody2D& rb, std::span<Ref<Collider2D>> out,
                                      std::vector<Ref<Collider2D>>* grown) {
  impl_->Sync();
  int count = 0;
  if (!rb.record_) return 0;
  for (ColliderRecord2D* c : rb.record_->colliders) {
    if (grown) {
      grown->push_back(RefOf(c->collider));
    } else if (count < static_cast<int>(out.size())) {
      out[count] = RefOf(c->collider);
    } else {
      break;
    }
    ++count;
  }
  return count;
}

// Takes a collider, a body or both. A collider given directly is measured even if it is a trigger,
// while a body's triggers are left out.
Vector2 Physics2DScene::ClosestPoint(const Collider2D* collider, const Rigidbody2D* body,
                                     const Vector2& position) {
  // Must come before the fixture lists are copied, because a sync may rebuild fixtures and leave
  // old pointers dangling.
  impl_->Sync();
  std::vector<b2Fixture*> fixtures;
  if (collider && collider->record_) fixtures = collider->record_->fixtures;
  if (body && body->record_) {
    for (ColliderRecord2D* c : body->record_->colliders)
      if (!c->trigger) fixtures.insert(fixtures.end(), c->fixtures.begin(), c->fixtures.end());
  }
  // With no fixtures to measure, the answer is the given position itself.
  Vector2 best = position;
  float bestDistance = Mathf::Infinity;
  b2CircleShape point;
  point.m_radius = 0.0f;
  for (b2Fixture* f : fixtures) {
    for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      b2DistanceInput in;
      in.proxyA.Set(f->GetShape(), child);
      in.proxyB.Set(&point, 0);
      in.transformA = f->GetBody()->GetTransform();
      in.transformB = b2Transform(ToB2(position), b2Rot(0));
      in.useRadii = true;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput o;
      b2Distance(&o, &cache, &in);
      // The position is inside or on a piece, so nothing can be closer.
      if (o.distance <= 0.0f) return position;
      if (o.distance < bestDistance) {
        bestDistance = o.distance;
        // Fixture A is the collider's side, so pointA lies on its surface.
        best = FromB2(o.pointA);
      }
    }
  }
  return best;
}

// True if one of the collider's pieces contains the point; a collider without a record gives
// false.
bool Physics2DScene::ColliderOverlapsPoint(const Collider2D& c, const Vector2& point) {
  impl_->Sync();
  if (!c.record_) return false;
  for (b2Fixture* f : c.record_->fixtures)
    if (f->TestPoint(ToB2(point))) return true;
  return false;
}

// ---- Facade -----------------------------------------------------------------------------------
namespace {
using Slot = Detail::SteppedModuleScene<Physics2DScene>;
}  // namespace

Physics2DScene& Physics2DScene::Get() {
  // The scene is made through this factory; Find passes none.
  return Slot::Get([] { return new Physics2DScene(); });
}

Physics2DScene* Physics2DScene::Find() {
  return Slot::Find();
}

Physics2DScene::Physics2DScene() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->CreateWorld(b2Vec2(0.0f, -9.81f));
}

Physics2DScene::~Physics2DScene() {
  // Runs while Impl is still whole, so components that outlive the scene lose their pointers into
  // it.
  impl_->DestroyWorld();
}

// Back to the state after construction, including default gravity. Components that were registered
// lose their records and have to be added again to take part.
void Physics2DScene::Clear() {
  impl_->DestroyWorld();
  queriesHitTriggers_ = true;
  queriesStartInColliders_ = true;
  impl_->CreateWorld(b2Vec2(0.0f, -9.81f));
}

void Physics2DScene::Sync() {
  impl_->Sync();
}
void Physics2DScene::Step(float dt) {
  impl_->Step(dt);
}
void Physics2DScene::DispatchMessages() {
  impl_->Dispatch();
}

Vector2 Physics2DScene::gravity() const {
  return FromB2(impl_->world->GetGravity());
}
void Physics2DScene::SetGravity(const Vector2& value) {
  impl_->world->SetGravity(ToB2(value));
  // Gravity does not act on sleeping bodies, so without this a resting body would ignore the new
  // value.
  for (b2Body* b = impl_->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void Physics2DScene::AddBody(Rigidbody2D& rb) {
  if (!impl_->bodies.Add(rb, rb.record_)) return;
  impl_->attachmentsDirty = true;
  // Syncs at once so that the library body exists when this returns, and colliders on or below the
  // object move over from their own static bodies.
  impl_->Sync();
}

void Physics2DScene::RemoveBody(Rigidbody2D& rb) {
  BodyRecord2D* rec = rb.record_;
  if (!rec) return;
  Impl& impl = *impl_;
  if (rec->body) {
    // Keeps the motion on the component, so Velocity still answers and a body created later starts
    // with it.
    rb.pendingVelocity_ = FromB2(rec->body->GetLinearVelocity());
    rb.pendingAngularVelocity_ = rec->body->GetAngularVelocity() * kRadToDeg;
    for (ColliderRecord2D* c : rec->colliders) {
      // The pointers would dangle after DestroyBody. Marking the collider dirty lets the next Sync
      // rebuild it, on its own static body or on another Rigidbody2D above it.
      c->fixtures.clear();  // destroyed with the body
      c->body = nullptr;
      c->dirty = true;
    }
    impl.world->DestroyBody(rec->body);
  }
  impl.bodies.Remove(rb.record_);
  // Colliders may now belong to a different body, so the next Sync looks that up again.
  impl.attachmentsDirty = true;
}

void Physics2DScene::AddCollider(Collider2D& c) {
  // Creates just the record; it starts dirty, so the next Sync builds the fixtures.
  impl_->colliders.Add(c, c.record_);
}

void Physics2DScene::RemoveCollider(Collider2D& c) {
  ColliderRecord2D* rec = c.record_;
  if (!rec) return;
  Impl& impl = *impl_;
  // Must come before the record is removed, since the fixtures hold its address.
  impl.DestroyFixtures(*rec);
  impl.colliders.Remove(c.record_);
}

// Takes effect at once. Without a library body nothing is lost, because CreateBody reads the
// settings when it makes one.
void Physics2DScene::BodyChanged(Rigidbody2D& rb) {
  if (rb.record_ && rb.record_->body) impl_->ApplyBodyProps(*rb.record_);
}

void Physics2DScene::ColliderChanged(Collider2D& c) {
  // Defers the work, so several changes between two syncs cost one rebuild.
  if (c.record_) c.record_->dirty = true;
}

// While there is no library body, reads and writes go to the pending value, which CreateBody later
// uses as the starting velocity.
Vector2 Physics2DScene::Velocity(const Rigidbody2D& rb) const {
  const BodyRecord2D* rec = rb.record_;
  return rec && rec->body ? FromB2(rec->body->GetLinearVelocity()) : rb.pendingVelocity_;
}

void Physics2DScene::SetVelocity(Rigidbody2D& rb, const Vector2& value) {
  BodyRecord2D* rec = rb.record_;
  if (!rec || !rec->body) {
    rb.pendingVelocity_ = value;
    return;
  }
  if (rec->body->GetType() == b2_staticBody) return;
  rec->body->SetLinearVelocity(ToB2(value));
  // Setting zero on a sleeping body changes nothing and should not wake it.
  if (value.sqrMagnitude() > 0.0f) rec->body->SetAwake(true);
}

float Physics2DScene::AngularVelocity(const Rigidbody2D& rb) const {
  // Degrees per second outside, radians per second in the library.
  const BodyRecord2D* rec = rb.record_;
  return rec && rec->body ? rec->body->GetAngularVelocity() * kRadToDeg
                          : rb.pendingAngularVelocity_;
}

void Physics2DScene::SetAngularVelocity(Rigidbody2D& rb, float degreesPerSecond) {
  BodyRecord2D* rec = rb.record_;
  if (!rec || !rec->body) {
    rb.pendingAngularVelocity_ = degreesPerSecond;
    return;
  }
  if (rec->body->GetType() == b2_staticBody) return;
  rec->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
  if (degreesPerSecond != 0.0f) rec->body->SetAwake(true);
}

Vector2 Physics2DScene::Position(const Rigidbody2D& rb) const {
  const BodyRecord2D* rec = rb.record_;
  // The library body comes first, so a transform changed since the last sync is not reflected here
  // yet.
  if (rec && rec->body) return FromB2(rec->body->GetPosition());
  return rb.gameObjectPtr() ? Vector2(rb.gameObjectPtr()->transformPtr()->position())
                            : Vector2::zero();
}

float Physics2DScene::Rotation(const Rigidbody2D& rb) const {
  const BodyRecord2D* rec = rb.record_;
  // The library does not wrap its angle: after two full turns this gives 720, whereas the
  // transform's fallback gives an Euler angle.
  if (rec && rec->body) return rec->body->GetAngle() * kRadToDeg;
  return rb.gameObjectPtr() ? ZAngle(*rb.gameObjectPtr()->transformPtr()) : 0.0f;
}

// Sets transform and library body together. A null position or angle keeps the current one, and
// the velocity is left alone.
void Physics2DScene::Teleport(Rigidbody2D& rb, const Vector2* position, const float* degrees) {
  GameObject* go = rb.gameObjectPtr();
  if (!go) return;
  Transform* tr = go->transformPtr();
  Vector2 p = position ? *position : Position(rb);
  float a = degrees ? *degrees : Rotation(rb);
  tr->SetPositionAndRotation(Vector3(p.x, p.y, tr->position().z), Quaternion::Euler(0, 0, a));
  BodyRecord2D* rec = rb.record_;
  if (!rec || !rec->body) return;
  rec->body->SetTransform(ToB2(p), a * kDegToRad);
  rec->body->SetAwake(true);
  // Both sides agree now, so the versions are recorded to keep the next Sync from repeating the
  // teleport or rebuilding the colliders.
  rec->transformVersion = tr->changeVersion();
  for (ColliderRecord2D* c : rec->colliders)
    c->transformVersion = c->collider->gameObjectPtr()->transformPtr()->changeVersion();
}

// Stores a target for the next Step; a second call before then replaces the first. Without a
// record there is no step to wait for, so the object is placed at once.
void Physics2DScene::MovePosition(Rigidbody2D& rb, const Vector2& position) {
  BodyRecord2D* rec = rb.record_;
  if (!rec) {
    Teleport(rb, &position, nullptr);
    return;
  }
  rec->hasMovePosition = true;
  rec->movePosition = position;
}

void Physics2DScene::MoveRotation(Rigidbody2D& rb, float degrees) {
  BodyRecord2D* rec = rb.record_;
  if (!rec) {
    Teleport(rb, nullptr, &degrees);
    return;
  }
  // Independent of the position request; Step can carry out both together.
  rec->hasMoveRotation = true;
  rec->moveRotation = degrees;
}

void Physics2DScene::AddForce(Rigidbody2D& rb, const Vector2& force, ForceMode2D mode) {
  BodyRecord2D* rec = rb.record_;
  if (!rec || !rec->body || rec->body->GetType() != b2_dynamicBody) return;
  // One NaN or infinity in a velocity would spread to the position and to whatever the body
  // touches.
  if (!std::isfinite(force.x) || !std::isfinite(force.y)) {
    Debug::LogError("Rigidbody2D.AddForce: the force is not a finite vector; ignored.");
    return;
  }
  // Returns early so that a zero force does not wake a sleeping body.
  if (force.sqrMagnitude() == 0.0f) return;
  if (mode == ForceMode2D::Impulse) {
    // An impulse changes the velocity at once, scaled by the mass. A force is stored and applied
    // over the next step.
    rec->body->ApplyLinearImpulseToCenter(ToB2(force), true);
  } else {
    rec->body->ApplyForceToCenter(ToB2(force), true);
  }
}

// `position` is in world space. Off the centre of mass, the push also turns the body: force (0, 2)
// applied 3 units to the right of the centre gives a torque of 6.
void Physics2DScene::AddForceAtPosition(Rigidbody2D& rb, const Vector2& force,
                                        const Vector2& position, ForceMode2D mode) {
  BodyRecord2D* rec = rb.record_;
  if (!rec || !rec->body || rec->body->GetType() != b2_dynamicBody) return;
  if (force.sqrMagnitude() == 0.0f) return;
  if (mode == ForceMode2D::Impulse) {
    rec->body->ApplyLinearImpulse(ToB2(force), ToB2(position), true);
  } else {
    rec->body->ApplyForce(ToB2(force), ToB2(position), true);
  }
}

// Torque goes to the library as it is, with no conversion from degrees.
void Physics2DScene::AddTorque(Rigidbody2D& rb, float torque, ForceMode2D mode) {
  BodyRecord2D* rec = rb.record_;
  if (!rec || !rec->body || rec->body->GetType() != b2_dynamicBody || torque == 0.0f) return;
  if (mode == ForceMode2D::Impulse) {
    rec->body->ApplyAngularImpulse(torque, true);
  } else {
    rec->body->ApplyTorque(torque, true);
  }
}

Vector2 Physics2DScene::LocalCenterOfMass(const Rigidbody2D& rb) const {
  const BodyRecord2D* rec = rb.record_;
  return rec && rec->body ? FromB2(rec->body->GetLocalCenter()) : Vector2::zero();
}

Vector2 Physics2DScene::WorldCenterOfMass(const Rigidbody2D& rb) const {
  const BodyRecord2D* rec = rb.record_;
  // Without a library body there is no mass distribution, so the object's position stands in for
  // the centre.
  return rec && rec->body ? FromB2(rec->body->GetWorldCenter()) : Position(rb);
}

float Physics2DScene::Inertia(const Rigidbody2D& rb) const {
  const BodyRecord2D* rec = rb.record_;
  // The library gives the inertia about the body's origin; the parallel axis rule moves it to the
  // centre of mass. With inertia 20, mass 2 and centre (3, 0), the result is 20 - 2 * 9 = 2.
  return rec && rec->body ? rec->body->GetInertia() -
                                rec->body->GetMass() * rec->body->GetLocalCenter().LengthSquared()
                          : 0.0f;
}

// A component without a library body counts as not sleeping.
bool Physics2DScene::IsSleeping(const Rigidbody2D& rb) const {
  const BodyRecord2D* rec = rb.record_;
  return rec && rec->body && !rec->body->IsAwake();
}

void Physics2DScene::Sleep(Rigidbody2D& rb) {
  BodyRecord2D* rec = rb.record_;
  // Putting a body to sleep also sets its velocities and stored forces to zero in the library, so
  // WakeUp does not bring its motion back.
  if (rec && rec->body) rec->body->SetAwake(false);
}

void Physics2DScene::WakeUp(Rigidbody2D& rb) {
  BodyRecord2D* rec = rb.record_;
  if (rec && rec->body) rec->body->SetAwake(true);
}

}  // namespace QuarnEngine::Physics2DInternal
