// PhysicsScene: the 3D simulation over the physics library: records for bodies and colliders,
// the transform sync, the step, the contact pair tracking that feeds the messages, and queries.
//
// Sections: conversions · records · library callbacks · scene state · shapes · placement ·
// sync · step · contacts · messages · queries · body state · PhysicsScene facade.
#include "engine/physics/PhysicsScene.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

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
#include "engine/graphics/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace QuarnEngine::PhysicsInternal {
namespace {

// ---- Conversions ----------------------------------------------------------------------------
btVector3 ToBt(const Vector3& v) {
  return btVector3(v.x, v.y, v.z);
}
Vector3 FromBt(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quaternion& q) {
  // Both libraries take the scalar part last, so the components pass straight through.
  return btQuaternion(q.x, q.y, q.z, q.w);
}
Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.x(), q.y(), q.z(), q.w());
}
btTransform ToBt(const Vector3& p, const Quaternion& q) {
  // The library expects a unit quaternion and would build a scaled or sheared basis from anything
  // else. A zero quaternion has no direction to normalize, so it becomes the identity: q =
  // (0,0,0,0) gives an unrotated frame at p.
  Quaternion n = Quaternion::Normalize(q);
  if (n.x == 0 && n.y == 0 && n.z == 0 && n.w == 0) n = Quaternion::identity();
  return btTransform(ToBt(n), ToBt(p));
}

// Margin of boxes: the library rounds box edges by their margin in sweeps and general
// convex tests, so it is kept small.
constexpr float kBoxMargin = 0.01f;
// Margin of convex hull shapes (the library inflates hulls by their margin).
constexpr float kHullMargin = 0.01f;
// Margin of triangle meshes. The library looks for triangles inside the other shape's bounds
// grown by this margin; with none, a sphere resting on a mesh has bounds that only touch the
// surface, rounding now and then drops its triangle and the ball falls freely for a step.
// Spheres rest on the triangles themselves; other shapes rest this far above them.
constexpr float kMeshMargin = 0.005f;
// Edges whose two triangles lie in one plane (radians between their faces).
constexpr float kFlatEdgeAngle = 1e-3f;

}  // namespace

// ---- Records ----------------------------------------------------------------------------------
struct BodyRecord;
// Declared ahead because Owner points to both record kinds while each record holds an Owner by
// value.
struct ColliderRecord;

// What a library collision object stands for (its user pointer).
struct Owner {
  BodyRecord* body = nullptr;          // a body's own object (compound of its solid colliders)
  ColliderRecord* collider = nullptr;  // a standalone object: static collider or trigger
  uint32_t layerBits = 0;              // layers present on the object
  uint32_t collideMask = 0;            // layers any of them collide with
  // Gives the body that an object moves with, for a body's own object and for a trigger attached
  // to a body alike; null means static. PairAllowed and GatherContacts rest on this.
  BodyRecord* AttachedBody() const;
};

// A built library shape with the data it points into.
struct ShapeHolder {
  std::unique_ptr<btCollisionShape> shape;
  // Holds raw pointers into vertices and indices below. Moving a std::vector hands over its heap
  // buffer, so the pointers stay valid when a whole ShapeHolder is moved into a record or into
  // retiredShapes; copying or resizing the vectors would break them.
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<float> vertices;
  std::vector<int> indices;
  // The mesh shape keeps a plain pointer to this map, so the map has to live as long as the shape.
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
  // A weight for sharing out mass and finding the centre of mass. It is exact for spheres, boxes
  // and capsules, but for meshes it is the volume of the bounding box.
  float volume = 0.0f;
  // Tells what was really built: a concave mesh that fell back to its hull for a dynamic body has
  // false here.
  bool concave = false;
};

// Pairs a Collider with what the library holds for it. The version numbers, scale, mesh, material
// and layer are copies of what was last applied; SyncCollider compares them with the component and
// does the cheapest update that covers the difference.
struct ColliderRecord {
  Owner owner;
  Collider* collider = nullptr;
  size_t index = 0;            // position in Impl::colliders
  BodyRecord* body = nullptr;  // the body it moves with (null: static)
  ShapeHolder shape;           // empty while the shape has no extent
  ShapeDesc desc;
  bool standalone = false;  // placed as its own object (static or trigger)
  bool trigger = false;
  // Starts true so that the first SyncCollider goes through PlaceCollider, which builds the shape
  // and fills the cached values below.
  bool placementDirty = true;
  std::unique_ptr<btCollisionObject> object;
  // Tracks whether the object is registered with the world, so that it is removed exactly when it
  // was added and before it is freed.
  bool objectInWorld = false;
  // Also serves as the sign that this collider is in body->solids: -1 means it is not.
  // RemovePlacement tests it before touching the list.
  int childIndex = -1;  // in the body's compound while a solid of it
  uint32_t shapeVersion = 0;
  const Mesh* mesh = nullptr;
  uint32_t meshVersion = 0;
  uint64_t transformVersion = 0;
  Vector3 scale{1, 1, 1};
  const PhysicMaterial* material = nullptr;
  uint32_t materialVersion = 0;
  int layer = -1;
  bool warnedConcaveOnDynamic = false;
};

// Pairs a Rigidbody with its library body. The library places a body by its centre of mass, while
// a Transform has its own origin, so com and scale are kept to convert between the two in
// BodyFrame and PoseFromFrame.
struct BodyRecord {
  Owner owner;
  Rigidbody* rb = nullptr;
  size_t index = 0;
  std::unique_ptr<btRigidBody> body;
  // Null when the body has no solid colliders or uses its one collider's shape directly;
  // UpdateChildPoses relies on this to tell the cases apart.
  std::unique_ptr<btCompoundShape> compound;
  // Stands in as the shape of a body without solid colliders, because a library body needs some
  // shape to be added to the world.
  btEmptyShape empty;
  // The order matters: position i here is child i of the compound, which is how ResolveCollider
  // turns a part index from the library back into a Collider.
  std::vector<ColliderRecord*> solids;
  bool inWorld = false;
  bool rebuild = true;  // compound, mass and kind must be rebuilt
  bool childPosesDirty = false;
  bool kinematic = false;
  uint64_t transformVersion = 0;
  Vector3 com;  // local centre of mass (transform space, unscaled)
  Vector3 scale{1, 1, 1};
  Vector3 inertia{1, 1, 1};
  // MovePosition and MoveRotation store their target here and Step consumes it, so of several
  // requests before one step the last one wins.
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation = Quaternion::identity();
  // Makes Step copy the pose to the Transform even for a body that it would otherwise skip, such
  // as a kinematic one that was just moved.
  bool writeBack = false;
  // Angular acceleration gathered by AddTorque until the next Step, which turns it into angular
  // velocity and resets it.
  Vector3 pendingAngularAcceleration;
  // Velocity from before the solver ran. Contacts report this one, since after the step the
  // collision has already changed the velocity.
  Vector3 preStepVelocity;
  int layer = -1;
};

BodyRecord* Owner::AttachedBody() const {
  return body ? body : (collider ? collider->body : nullptr);
}

namespace {

// The cast is valid because this module sets the user pointer to nothing but an Owner. Objects
// without one, such as the temporary object of an overlap query, give null, and callers have to
// handle that.
Owner* OwnerOf(const btCollisionObject* object) {
  return object ? static_cast<Owner*>(object->getUserPointer()) : nullptr;
}

// ---- Library callbacks (process-wide; only this module uses the library) ----------------------
// The combine mode of each side is kept in the object's user index 2: friction mode in bits
// 0..3, bounce mode in bits 4..7.
PhysicMaterialCombine FrictionMode(const btCollisionObject* o) {
  // Undoes the packing of ApplySurface. With friction mode 2 and bounce mode 3 the index is 2 | (3
  // << 4) = 50; 50 & 15 gives 2 here and 50 >> 4 gives 3 in BounceMode.
  return static_cast<PhysicMaterialCombine>(o->getUserIndex2() & 0xF);
}
PhysicMaterialCombine BounceMode(const btCollisionObject* o) {
  return static_cast<PhysicMaterialCombine>((o->getUserIndex2() >> 4) & 0xF);
}
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Each side may ask for a different combine mode, so Dominant first settles on one and Combine
  // then applies it to the two values.
  return PhysicMaterial::Combine(a->getFriction(), b->getFriction(),
                                 PhysicMaterial::Dominant(FrictionMode(a), FrictionMode(b)));
}
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return PhysicMaterial::Combine(a->getRestitution(), b->getRestitution(),
                                 PhysicMaterial::Dominant(BounceMode(a), BounceMode(b)));
}
// The key of a triangle in the library's edge map.
btHashInt TriangleKey(int partId, int index) {
  // Has to match the way the library forms its keys when it fills the map, or the lookup in
  // AdjustMeshEdges finds nothing. The meshes built here have a single part, so partId is 0 and
  // the key is the plain triangle index.
  return btHashInt((partId << (31 - MAX_NUM_PARTS_IN_BITS)) | index);
}

// The distance from `p` to the segment a-b, squared.
btScalar SegmentDistance2(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar length2 = ab.length2();
  // t is the position of the foot of the perpendicular along the segment, held to 0..1 so that the
  // nearest point stays on it. For p = (2,1,0) and the segment (0,0,0)-(1,0,0), t is 2, clamped to
  // 1, and the result is 1 + 1 = 2. A segment of zero length uses t = 0, which avoids dividing by
  // zero.
  const btScalar t =
      length2 > 0 ? btClamped((p - a).dot(ab) / length2, btScalar(0), btScalar(1)) : 0;
  return (a + ab * t - p).length2();
}

// True when the edge of the mesh triangle nearest to the contact joins it to a triangle in the
// same plane.
bool NearestEdgeIsFlat(const btManifoldPoint& cp, const btTriangleShape& triangle,
                       const btTriangleInfo& info) {
  const btVector3* v = triangle.m_vertices1;
  // The local contact point and the triangle's vertices are both in the mesh object's space, so
  // they can be compared without a transform.
  const btScalar d01 = SegmentDistance2(cp.m_localPointB, v[0], v[1]);
  const btScalar d12 = SegmentDistance2(cp.m_localPointB, v[1], v[2]);
  const btScalar d20 = SegmentDistance2(cp.m_localPointB, v[2], v[0]);
  btScalar angle = info.m_edgeV0V1Angle;
  if (d12 < d01 && d12 <= d20) angle = info.m_edgeV1V2Angle;
  if (d20 < d01 && d20 < d12) angle = info.m_edgeV2V0Angle;
  // An edge without a neighbour keeps the library's default angle of a full turn, so a border of
  // the mesh does not count as flat and its contacts keep their edge behaviour.
  return std::fabs(angle) < kFlatEdgeAngle;
}

// Smooths contacts on shared edges of static triangle meshes, so a ball rolls across the
// triangles of a mesh course as across one face. The library's edge adjustment turns the normal
// of a contact on a shared edge into the face's normal but keeps the edge's contact point and
// distance; on a flat edge the contact is then moved onto the face plane (the other shape's
// deepest point along the normal), so it agrees with the face contact of the neighbouring
// triangle instead of tipping the ball and throwing it off the surface.
// The convex-versus-mesh pair always puts the mesh second in its manifold.
bool AdjustMeshEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* other, int, int,
                     const btCollisionObjectWrapper* mesh, int partId, int index) {
  // The wrapper's shape is the single triangle being tested, while the object's shape is the whole
  // mesh; both are checked because the casts below depend on them. The material callback flag is
  // set by PlaceCollider for static concave meshes.
  const btCollisionObject* meshObject = mesh->getCollisionObject();
  if (mesh->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE ||
      !(meshObject->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) ||
      meshObject->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    return false;
  }
  // Runs first because the test below compares the contact normal as the library has corrected it
  // with the normal of the face.
  btAdjustInternalEdgeContacts(cp, mesh, other, partId, index);

  const auto& triangle = *static_cast<const btTriangleShape*>(mesh->getCollisionShape());
  const auto& shape = *static_cast<const btBvhTriangleMeshShape*>(meshObject->getCollisionShape());
  const btTriangleInfoMap* infoMap = shape.getTriangleInfoMap();
  const btTriangleInfo* info = infoMap ? infoMap->find(TriangleKey(partId, index)) : nullptr;
  // Without edge data there is no angle to judge, and without a convex shape there is no
  // supporting point to look up, so the library's result stands.
  if (!info || !other->getCollisionShape()->isConvex()) return false;
  const btTransform& meshFrame = mesh->getWorldTransform();
  btVector3 faceNormal;
  triangle.calcNormal(faceNormal);
  faceNormal = meshFrame.getBasis() * faceNormal;
  // The triangle's winding may point its normal to the far side. It is flipped to the side the
  // contact is on, so both faces of a mesh are handled alike.
  if (faceNormal.dot(cp.m_normalWorldOnB) < 0) faceNormal = -faceNormal;
  // 0.9999 is the cosine of about 0.8 degrees. A normal further from the face normal belongs to a
  // real edge or corner, and moving that contact onto the plane would be wrong.
  if (faceNormal.dot(cp.m_normalWorldOnB) < btScalar(0.9999) ||
      !NearestEdgeIsFlat(cp, triangle, *info)) {
    return false;
  }
  const auto& convex = *static_cast<const btConvexShape*>(other->getCollisionShape());
  const btTransform& otherFrame = other->getWorldTransform();
  // The transpose of the rotation turns the world direction into the shape's own space, where the
  // support function works; the frame then takes the point found back to world space.
  const btVector3 deepest =
      otherFrame(convex.localGetSupportingVertex(otherFrame.getBasis().transpose() * -faceNormal));
  // Shapes other than spheres meet the triangle's margin, as on the face itself.
  const btScalar margin = other->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE
                              ? 0
                              : triangle.getMargin();
  // Signed height of the deepest point over the triangle's plane, less the margin. A box point
  // 0.003 above the plane with a margin of 0.005 gives -0.002, a slight overlap; for a sphere the
  // same height stays 0.003.
  const btScalar distance = (deepest - meshFrame(triangle.m_vertices1[0])).dot(faceNormal) - margin;
  cp.m_normalWorldOnB = faceNormal;
  cp.m_distance1 = distance;
  cp.m_positionWorldOnA = deepest;
  cp.m_positionWorldOnB = deepest - faceNormal * distance;
  // The library recomputes a kept contact from its local points in later steps, so these must
  // agree with the new world points. They are relative to the whole collision object, not to a
  // child of a compound.
  cp.m_localPointA =
      other->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
  cp.m_localPointB = meshObject->getWorldTransform().invXform(cp.m_positionWorldOnB);
  return false;
}

// Drops the sign of each axis, for the places where the size along an axis counts and mirroring
// does not.
Vector3 AbsScale(const Vector3& s) {
  return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

}  // namespace

// ---- PhysicsScene state
// ------------------------------------------------------------------------------
struct ContactData {
  Vector3 point;
  Vector3 normal;  // from b towards a
  // Distance between the surfaces along the normal; negative while they overlap.
  float separation = 0.0f;
  float impulse = 0.0f;
};

// A touching pair of colliders (the record ContactPairs tracks).
struct PairState {
  // The order of a and b is chosen by ContactPairs, not by the library's manifold, so whatever is
  // stored here must be swapped to match; see GatherContacts.
  Ref<Collider> a;
  Ref<Collider> b;
  Ref<Rigidbody> bodyA;
  Ref<Rigidbody> bodyB;
  bool trigger = false;
  bool awake = false;  // at least one side was simulated this step
  // Velocities of the two bodies before the step, zero for a static side. MakeCollision builds the
  // relative velocity from them.
  Vector3 velocityA;
  Vector3 velocityB;
  std::vector<ContactData> contacts;
};

// Owns the library world and the records. Components mark their records as changed, Sync brings
// the world in line with them, Step simulates and gathers contacts, and Dispatch sends the
// messages. Queries run Sync first as well, so they see changes made since the last step.
struct PhysicsScene::Impl {
  PhysicsScene* owner = nullptr;

  // Library objects (recreated by Clear).
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  // The world holds plain pointers to the objects declared before it, so they are created first
  // and released after it.
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  // Asked by the broadphase when two bounds begin to overlap. With this callback set, the library
  // uses it in place of its own group and mask bits.
  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->PairAllowed(OwnerOf(static_cast<btCollisionObject*>(p0->m_clientObject)),
                               OwnerOf(static_cast<btCollisionObject*>(p1->m_clientObject)));
    }
  } filter;

  // Applies the same pair rule once more when a pair reaches the narrow phase, on top of the
  // library's own test.
  class Dispatcher : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration* config, Impl* impl)
        : btCollisionDispatcher(config), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return btCollisionDispatcher::needsCollision(a, b) &&
             impl_->PairAllowed(OwnerOf(a), OwnerOf(b));
    }

   private:
    Impl* impl_;
  };

  Detail::IndexedRecords<BodyRecord, Rigidbody, &BodyRecord::rb> bodies;
  Detail::IndexedRecords<ColliderRecord, Collider, &ColliderRecord::collider> colliders;
  // Shapes that were replaced but may still be referenced by a body in the world. They are kept
  // until the end of Sync, when the bodies concerned have been rebuilt.
  std::vector<ShapeHolder> retiredShapes;
  std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
  // Set when a body is added or removed, because colliders may then belong to a different body. It
  // spares SyncCollider the search for a parent body in other syncs.
  bool attachmentsDirty = false;
  // Collision masks of the layers as they were last applied. Sync compares them with the current
  // matrix to notice a change.
  std::array<uint32_t, 32> matrixSnapshot{};

  // Touching pairs of the last step and the messages they owe.
  Detail::ContactPairs<PairState> contactPairs;

  void CreateWorld();
  void DestroyWorld();

  bool PairAllowed(const Owner* a, const Owner* b) const;
  static uint32_t CollideMaskOf(uint32_t layerBits);
  void RefreshOwnerLayers(Owner& owner, btCollisionObject* object);

  // Shapes and placement
  bool BuildShape(ColliderRecord& rec, bool forDynamicBody);
  void RetireShape(ColliderRecord& rec);
  void RemovePlacement(ColliderRecord& rec);
  void PlaceCollider(ColliderRecord& rec);
  void ApplySurface(btCollisionObject& object, const Collider* collider);
  void RebuildBody(BodyRecord& rec);
  void ApplyBodyProps(BodyRecord& rec);
  void UpdateChildPoses(BodyRecord& rec);
  bool DirectShapeFits(const BodyRecord& rec, const btTransform& inverseFrame) const;
  btTransform BodyFrame(const BodyRecord& rec, const Vector3& position,
                        const Quaternion& rotation) const;
  void PoseFromFrame(const BodyRecord& rec, const btTransform& frame, Vector3& position,
                     Quaternion& rotation) const;
  BodyRecord* ResolveBody(const Collider& collider) const;

  void Sync();
  void SyncCollider(ColliderRecord& rec);
  void SyncBody(BodyRecord& rec);
  void Step(float dt);
  void GatherContacts();
  Collider* ResolveCollider(const Owner* owner, int index) const;
  void Dispatch();

  ColliderRecord* RecordOf(const Collider& c) const;
  BodyRecord* RecordOf(const Rigidbody& b) const;
};

// ---- Layers and pair rules --------------------------------------------------------------------
uint32_t PhysicsScene::Impl::CollideMaskOf(uint32_t layerBits) {
  // The union of the masks of the layers present. An object with parts on layers 0 and 3 gets what
  // layer 0 collides with plus what layer 3 collides with.
  uint32_t mask = 0;
  auto& matrix = LayerCollisionMatrix::Get3D();
  for (int layer = 0; layer < 32; ++layer) {
    if (layerBits & (1u << layer)) mask |= matrix.GetCollisionMask(layer);
  }
  return mask;
}

// The one rule for pairs, shared by the broadphase filter, the dispatcher and GatherContacts. It
// works on whole objects: a body with colliders on several layers passes when one of them may
// collide, so the exact check per collider follows in GatherContacts.
bool PhysicsScene::Impl::PairAllowed(const Owner* a, const Owner* b) const {
  if (!a || !b) return false;
  BodyRecord* ba = a->AttachedBody();
  BodyRecord* bb = b->AttachedBody();
  if (!ba && !bb) return false;      // two static colliders never interact
  if (ba && ba == bb) return false;  // parts of one body
  // A body without solid colliders has just the placeholder shape and must not take part in
  // contacts.
  if (a->body && a->body->solids.empty()) return false;
  if (b->body && b->body->solids.empty()) return false;
  return (a->collideMask & b->layerBits) != 0 && (b->collideMask & a->layerBits) != 0;
}

// Recomputes the layers and mask of an object. A body takes the layers of its solid colliders, or
// that of its own GameObject when it has none.
void PhysicsScene::Impl::RefreshOwnerLayers(Owner& owner, btCollisionObject* object) {
  uint32_t bits = 0;
  if (owner.body) {
    // The & 31 keeps the shift inside 32 bits, also for the -1 that a record holds before its
    // first placement.
    for (ColliderRecord* s : owner.body->solids) bits |= 1u << (s->layer & 31);
    if (owner.body->solids.empty() && owner.body->rb->gameObjectPtr())
      bits |= 1u << (owner.body->rb->gameObjectPtr()->layer() & 31);
  } else if (owner.collider) {
    bits = 1u << (owner.collider->layer & 31);
  }
  uint32_t mask = CollideMaskOf(bits);
  if (bits == owner.layerBits && mask == owner.collideMask) return;
  owner.layerBits = bits;
  owner.collideMask = mask;
  // Refreshing the proxy drops the cached pairs and asks the filter again. Without it, pairs
  // admitted or refused under the old layers would stay as they were. An object not yet in the
  // world has no proxy and is filtered when it is added.
  if (object && object->getBroadphaseHandle()) world->refreshBroadphaseProxy(object);
}

// ---- World lifetime ---------------------------------------------------------------------------
void PhysicsScene::Impl::CreateWorld() {
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(configuration.get(), this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), configuration.get());
  world->setGravity(btVector3(0, 0, 0));  // gravity is set per body (useGravity)
  // The library then refreshes the bounds of active objects alone, which is why code that moves a
  // static or sleeping object has to call updateSingleAabb itself.
  world->setForceUpdateAllAabbs(false);
  world->getPairCache()->setOverlapFilterCallback(&filter);
  btContactSolverInfo& info = world->getSolverInfo();
  info.m_restitutionVelocityThreshold = 2.0f;  // the engine's bounce threshold
  filter.impl = this;
  // These three hooks are global variables of the library, not settings of this world, so they
  // would act on another world in the same process too.
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
  gContactAddedCallback = &AdjustMeshEdges;
  // Start from the current matrix, so that the first Sync does not take it for a change and
  // refresh every proxy.
  for (int i = 0; i < 32; ++i)
    matrixSnapshot[i] = LayerCollisionMatrix::Get3D().GetCollisionMask(i);
}

void PhysicsScene::Impl::DestroyWorld() {
  // The components outlive their records, so their back pointers are cleared before the records
  // go. Afterwards the body functions find a null record and fall back to the values stored in the
  // Rigidbody.
  for (auto& c : colliders) {
    if (c->collider) c->collider->record_ = nullptr;
    if (c->objectInWorld) world->removeCollisionObject(c->object.get());
  }
  for (auto& b : bodies) {
    if (b->rb) b->rb->record_ = nullptr;
    if (b->inWorld) world->removeRigidBody(b->body.get());
  }
  contactPairs.Clear();
  colliders.clear();
  bodies.clear();
  retiredShapes.clear();
  retiredCompounds.clear();
  // The world goes first because it refers to the solver, broadphase and dispatcher, and the
  // dispatcher in turn refers to the configuration.
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  configuration.reset();
}

ColliderRecord* PhysicsScene::Impl::RecordOf(const Collider& c) const {
  return c.record_;
}
BodyRecord* PhysicsScene::Impl::RecordOf(const Rigidbody& b) const {
  return b.record_;
}

// ---- Shapes -----------------------------------------------------------------------------------
bool PhysicsScene::Impl::BuildShape(ColliderRecord& rec, bool forDynamicBody) {
  // The new shape is put together in a local holder and moved into the record at the very end. A
  // return of false means that there is nothing to place, and the caller must then leave the
  // collider out.
  ShapeHolder holder;
  const ShapeDesc& d = rec.desc;
  switch (d.kind) {
    case ShapeKind::Empty:
      return false;
    case ShapeKind::Sphere: {
      // A tiny lower bound keeps a zero radius from producing a degenerate shape; the box and the
      // capsule do the same.
      float r = std::max(d.radius, 1e-5f);
      holder.shape = std::make_unique<btSphereShape>(r);
      holder.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
      break;
    }
    case ShapeKind::Box: {
      Vector3 h(std::max(d.halfExtents.x, 1e-5f), std::max(d.halfExtents.y, 1e-5f),
                std::max(d.halfExtents.z, 1e-5f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // A thin box needs a smaller margin than the usual one, or the margin would swallow it. With
      // half extents (1, 1, 0.02) the limit is 0.2 * 0.02 = 0.004, which is taken instead of 0.01.
      box->setMargin(std::min(kBoxMargin, 0.2f * std::min({h.x, h.y, h.z})));
      holder.shape = std::move(box);
      holder.volume = 8.0f * h.x * h.y * h.z;
      break;
    }
    case ShapeKind::Capsule: {
      float r = std::max(d.radius, 1e-5f);
      // The library wants the length of the cylinder without its caps. Height 2 and radius 0.5
      // give 1; a height below twice the radius gives 0, which leaves a sphere.
      float cylinder = std::max(0.0f, d.height - 2.0f * r);
      if (d.direction == 0) {
        holder.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (d.direction == 2) {
        holder.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      } else {
        holder.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      }
      holder.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
      break;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::ConcaveMesh: {
      if (!d.mesh || d.mesh->vertices().empty()) return false;
      const auto& verts = d.mesh->vertices();
      const auto& tris = d.mesh->triangles();
      bool concave = d.kind == ShapeKind::ConcaveMesh;
      // The library does not simulate moving triangle meshes, so a dynamic body gets the convex
      // hull instead. The warning is given once per collider record, since the shape may be
      // rebuilt many times.
      if (concave && forDynamicBody) {
        if (!rec.warnedConcaveOnDynamic) {
          rec.warnedConcaveOnDynamic = true;
          Debug::LogWarning(
              "MeshCollider on a dynamic Rigidbody uses the convex hull of its mesh; set convex "
              "to true or make the body kinematic.");
        }
        concave = false;
      }
      if (concave && tris.size() < 3) return false;
      holder.vertices.reserve(verts.size() * 3);
      Vector3 mn = Vector3::positiveInfinity(), mx = Vector3::negativeInfinity();
      for (const Vector3& v : verts) {
        // The scale is baked into the vertices, so a changed scale needs a new shape; SyncCollider
        // treats it as a shape change for that reason.
        Vector3 s = Vector3::Scale(v, d.meshScale);
        holder.vertices.push_back(s.x);
        holder.vertices.push_back(s.y);
        holder.vertices.push_back(s.z);
        mn = Vector3::Min(mn, s);
        mx = Vector3::Max(mx, s);
      }
      Vector3 size = mx - mn;
      // The bounding box is used as a simple measure of volume, and each side has a lower bound so
      // that a flat mesh still has some weight. A plane of 10 by 0 by 10 gives 10 * 0.001 * 10 =
      // 0.1.
      holder.volume = std::max(size.x, 1e-3f) * std::max(size.y, 1e-3f) * std::max(size.z, 1e-3f);
      if (concave) {
        // Indices left over at the end that do not make up a full triangle are ignored, and a
        // triangle that names a vertex past the end is dropped, because the library would read
        // outside the vertex buffer.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
          int n = static_cast<int>(verts.size());
          if (tris[i] < n && tris[i + 1] < n && tris[i + 2] < n)
            holder.indices.insert(holder.indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        }
        if (holder.indices.empty()) return false;
        holder.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(holder.indices.size() / 3), holder.indices.data(),
            3 * static_cast<int>(sizeof(int)), static_cast<int>(verts.size()),
            holder.vertices.data(), 3 * static_cast<int>(sizeof(float)));
        // The two flags ask for compressed tree nodes and for the tree to be built at once. The
        // shape reads vertices and indices through meshArray and keeps no copy, so the holder must
        // stay alive with it.
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(holder.meshArray.get(), true, true);
        mesh->setMargin(kMeshMargin);
        holder.edgeInfo = std::make_unique<btTriangleInfoMap>();
        // Finds the neighbours of each triangle and the angles between them, and links the map to
        // the shape. AdjustMeshEdges reads it for each contact with this mesh.
        btGenerateInternalEdgeInfo(mesh.get(), holder.edgeInfo.get());
        holder.shape = std::move(mesh);
        holder.concave = true;
      } else {
        auto hull = std::make_unique<btConvexHullShape>(holder.vertices.data(),
                                                        static_cast<int>(verts.size()),
                                                        3 * static_cast<int>(sizeof(float)));
        hull->setMargin(kHullMargin);
        // The hull caches its bounds when it is built, with the default margin, so they have to be
        // computed again after the margin changes.
        hull->recalcLocalAabb();
        holder.shape = std::move(hull);
      }
      break;
    }
  }
  // The old shape may still be in use by a body, so it is set aside instead of being destroyed by
  // the assignment below.
  RetireShape(rec);
  rec.shape = std::move(holder);
  return true;
}

// Moves the shape out of the record but keeps it alive until Sync clears the list. Destroying it
// here could leave a body or compound in the world with a dangling pointer.
void PhysicsScene::Impl::RetireShape(ColliderRecord& rec) {
  if (rec.shape.shape) retiredShapes.push_back(std::move(rec.shape));
  rec.shape = ShapeHolder();
}

void PhysicsScene::Impl::ApplySurface(btCollisionObject& object, const Collider* collider) {
  const PhysicMaterial* m = collider ? collider->sharedMaterial().Get() : nullptr;
  // Material values are copied into the library object, so a later change to the material has no
  // effect until SyncCollider sees a new version and calls this again. The object has one sliding
  // friction value, which is filled from the dynamic friction.
  if (m && !m->IsDestroyed()) {
    object.setFriction(m->dynamicFriction());
    object.setRestitution(m->bounciness());
    object.setUserIndex2(static_cast<int>(m->frictionCombine()) |
                         (static_cast<int>(m->bounceCombine()) << 4));
  } else {
    // The surface of a collider without a material: friction 0.6, no bounce, and mode 0 for both
    // friction and bounce.
    object.setFriction(0.6f);
    object.setRestitution(0.0f);
    object.setUserIndex2(0);
  }
}

// ---- Placement --------------------------------------------------------------------------------
BodyRecord* PhysicsScene::Impl::ResolveBody(const Collider& collider) const {
  // A Rigidbody that has not been added to the scene has no record yet, so its colliders count as
  // static until AddBody marks the attachments for a new look.
  const GameObject* go = collider.gameObjectPtr();
  if (!go) return nullptr;
  Ref<Rigidbody> rb = go->GetComponentInParent<Rigidbody>();
  return rb ? rb->record_ : nullptr;
}

// Undoes either kind of placement and leaves the shape alone. It has to run while rec.body still
// names the old body, because that body's list is the one to clean up.
void PhysicsScene::Impl::RemovePlacement(ColliderRecord& rec) {
  if (rec.objectInWorld) {
    world->removeCollisionObject(rec.object.get());
    rec.objectInWorld = false;
  }
  if (rec.childIndex >= 0 && rec.body) {
    auto& solids = rec.body->solids;
    solids.erase(std::remove(solids.begin(), solids.end(), &rec), solids.end());
    // The other solids keep their old childIndex until RebuildBody numbers them again and replaces
    // the compound.
    rec.body->rebuild = true;
  }
  rec.childIndex = -1;
  rec.standalone = false;
}

// Places a collider from scratch in one of two ways: triggers and static colliders become world
// objects of their own, while solid colliders of a body are queued for that body's shape. Sync
// handles colliders before bodies, so the rebuild asked for here happens in the same pass.
void PhysicsScene::Impl::PlaceCollider(ColliderRecord& rec) {
  RemovePlacement(rec);
  Collider& c = *rec.collider;
  Transform* tr = c.gameObjectPtr()->transformPtr();
  rec.body = ResolveBody(c);
  rec.trigger = c.isTrigger();
  rec.layer = c.gameObjectPtr()->layer();
  rec.desc = c.DescribeWorldShape();
  // The versions are stored before the shape is built, so a collider without extent is not tried
  // again at each sync, but once something about it changes.
  rec.shapeVersion = c.shapeVersion();
  rec.transformVersion = tr->changeVersion();
  rec.scale = tr->lossyScale();
  rec.mesh = rec.desc.mesh;
  rec.meshVersion = rec.mesh ? rec.mesh->version() : 0;
  rec.material = c.sharedMaterial().Get();
  rec.materialVersion = rec.material ? rec.material->version() : 0;
  rec.placementDirty = false;
  // Triggers and colliders of a kinematic body may stay concave; a solid part of a dynamic body
  // may not.
  bool dynamicBody = rec.body && !rec.body->rb->isKinematic() && !rec.trigger;
  if (!BuildShape(rec, dynamicBody)) return;  // no extent: takes no part until its shape changes

  if (rec.trigger || !rec.body) {
    if (!rec.object) rec.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rec.object;
    o.setCollisionShape(rec.shape.shape.get());
    o.setUserPointer(&rec.owner);
    int flags = 0;
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger on a body is moved from outside as a kinematic object and kept from falling
    // asleep. A static object is put to sleep at once, so by itself it does not keep a contact
    // active.
    if (rec.body) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      o.forceActivationState(ISLAND_SLEEPING);
    }
    // Asks the library to call AdjustMeshEdges for contacts with this object; that callback
    // handles static triangle meshes.
    if (rec.shape.concave && !rec.body) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o.setCollisionFlags(flags);
    o.setWorldTransform(ToBt(rec.desc.center, rec.desc.rotation));
    ApplySurface(o, &c);
    // The owner data must be complete before the object enters the world, because adding it makes
    // the broadphase call the pair filter with this owner.
    rec.owner.collider = &rec;
    rec.owner.layerBits = 1u << (rec.layer & 31);
    rec.owner.collideMask = CollideMaskOf(rec.owner.layerBits);
    rec.standalone = true;
    // The group and mask given here do not decide the pairs; the filter installed in CreateWorld
    // does, from the layers.
    world->addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    rec.objectInWorld = true;
  } else {
    rec.body->solids.push_back(&rec);
    rec.childIndex = static_cast<int>(rec.body->solids.size()) - 1;
    rec.body->rebuild = true;
  }
}

btTransform PhysicsScene::Impl::BodyFrame(const BodyRecord& rec, const Vector3& position,
                                          const Quaternion& rotation) const {
  // Moves from the Transform's origin to the centre of mass. With position (0,1,0), no rotation,
  // scale 2 and com (0,0.5,0), the library's origin is (0,2,0).
  return ToBt(position + rotation * Vector3::Scale(rec.scale, rec.com), rotation);
}

void PhysicsScene::Impl::PoseFromFrame(const BodyRecord& rec, const btTransform& frame,
                                       Vector3& position, Quaternion& rotation) const {
  // The exact inverse of BodyFrame: the rotation is shared, and the rotated, scaled offset is
  // taken off again. From the origin (0,2,0) of that example it returns (0,1,0).
  rotation = FromBt(frame.getRotation());
  position = FromBt(frame.getOrigin()) - rotation * Vector3::Scale(rec.scale, rec.com);
}

void PhysicsScene::Impl::RebuildBody(BodyRecord& rec) {
  Rigidbody& rb = *rec.rb;
  Transform* tr = rb.gameObjectPtr()->transformPtr();
  // The body leaves the world while its shape, mass and kind change, and enters it again below, so
  // that the library sets up its proxy and flags afresh.
  if (rec.inWorld) {
    world->removeRigidBody(rec.body.get());
    rec.inWorld = false;
  }
  rec.rebuild = false;
  rec.childPosesDirty = false;
  rec.scale = tr->lossyScale();
  Vector3 position = tr->position();
  Quaternion rotation = tr->rotation();
  rec.transformVersion = tr->changeVersion();

  // Centre of mass: the volume-weighted centre of the solid colliders unless set by hand.
  if (rb.centerOfMassSet_) {
    rec.com = rb.centerOfMass_;
  } else {
    // Weighted by volume: a part of volume 1 at x = 0 and one of volume 3 at x = 4 give 12 / 4 =
    // 3. The sum is in world space, so the result is turned into local space. Without solids the
    // centre is the Transform's origin.
    float total = 0.0f;
    Vector3 sum;
    for (ColliderRecord* s : rec.solids) {
      sum += s->desc.center * s->shape.volume;
      total += s->shape.volume;
    }
    rec.com = total > 0.0f ? tr->InverseTransformPoint(sum / total) : Vector3::zero();
  }
  btTransform frame = BodyFrame(rec, position, rotation);
  btTransform inverse = frame.inverse();

  // The library body still points to this compound until it gets its new shape further down, so
  // the compound is retired and not destroyed.
  if (rec.compound) retiredCompounds.push_back(std::move(rec.compound));
  btCollisionShape* shape = &rec.empty;
  float totalVolume = 0.0f;
  for (ColliderRecord* s : rec.solids) totalVolume += s->shape.volume;
  btVector3 inertia(0, 0, 0);
  for (size_t i = 0; i < rec.solids.size(); ++i) {
    ColliderRecord* s = rec.solids[i];
    s->childIndex = static_cast<int>(i);
    // The pose of the collider seen from the centre of mass frame, which is the space the body's
    // shape and inertia are expressed in.
    btTransform local = inverse * ToBt(s->desc.center, s->desc.rotation);
    // Inertia: each part's own tensor (turned into body axes, diagonal kept) plus the
    // parallel-axis term, mass shared by volume.
    float m =
        rb.mass() * (totalVolume > 0.0f ? s->shape.volume / totalVolume : 1.0f / rec.solids.size());
    btVector3 own(0, 0, 0);
    // The library cannot compute the inertia of a triangle mesh, so a solid box of the same bounds
    // stands in for it.
    if (s->shape.concave) {
      btVector3 mn, mx;
      s->shape.shape->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 e = (mx - mn) * 0.5f;
      own = btVector3(m / 3.0f * (e.y() * e.y() + e.z() * e.z()),
                      m / 3.0f * (e.x() * e.x() + e.z() * e.z()),
                      m / 3.0f * (e.x() * e.x() + e.y() * e.y()));
    } else {
      s->shape.shape->calculateLocalInertia(m, own);
    }
    btMatrix3x3 r = local.getBasis();
    // Rotates the part's diagonal tensor into the body's axes. Only its diagonal is used below,
    // since the library body stores inertia as three values.
    btMatrix3x3 tensor =
        r * btMatrix3x3(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z()) * r.transpose();
    btVector3 d = local.getOrigin();
    // The parallel-axis theorem: a part of mass 2 whose centre is 3 along x adds nothing about x
    // and 2 * 9 = 18 about y and z.
    inertia += btVector3(tensor[0][0] + m * (d.y() * d.y() + d.z() * d.z()),
                         tensor[1][1] + m * (d.x() * d.x() + d.z() * d.z()),
                         tensor[2][2] + m * (d.x() * d.x() + d.y() * d.y()));
  }
  if (DirectShapeFits(rec, inverse)) {
    // One convex collider at the centre of mass: its shape is the body's shape (the library
    // sweeps only convex bodies for continuous detection, and it is the cheaper case).
    shape = rec.solids.front()->shape.shape.get();
  } else if (!rec.solids.empty()) {
    rec.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rec.solids.size()));
    // Children are added in the order of solids, so that the child index equals childIndex and
    // ResolveCollider can look parts up by position.
    for (ColliderRecord* s : rec.solids) {
      rec.compound->addChildShape(inverse * ToBt(s->desc.center, s->desc.rotation),
                                  s->shape.shape.get());
    }
    shape = rec.compound.get();
  } else {
    // For a mass of 1 this is 0.4 * 1 * 0.25 = 0.1 on each axis, so a body without colliders can
    // still be turned by torque.
    float i = 0.4f * rb.mass() * 0.25f;  // a solid ball of radius 0.5
    inertia = btVector3(i, i, i);
  }
  // A zero moment would make the library treat that axis as impossible to turn, so a tiny lower
  // bound is applied.
  for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], btScalar(1e-7f));
  rec.inertia = FromBt(inertia);

  // The library body is made once and then reused by later rebuilds, which is how the velocities
  // survive a change of colliders. Velocities set before it existed are handed over here.
  if (!rec.body) {
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, shape, inertia);
    rec.body = std::make_unique<btRigidBody>(info);
    rec.body->setUserPointer(&rec.owner);
    rec.owner.body = &rec;
    rec.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    rec.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
  } else {
    rec.body->setCollisionShape(shape);
  }
  rec.body->setWorldTransform(frame);
  // The library derives motion from the difference between the two transforms, so both are set;
  // otherwise the change of place would look like movement.
  rec.body->setInterpolationWorldTransform(frame);
  rec.layer = rb.gameObjectPtr()->layer();
  ApplyBodyProps(rec);
  rec.owner.layerBits = ~0u;  // force the refresh below to recompute
  rec.owner.collideMask = 0;
  // Passes no object because the body is outside the world at this point; the masks must be ready
  // when addRigidBody calls the pair filter.
  RefreshOwnerLayers(rec.owner, nullptr);
  world->addRigidBody(rec.body.get());
  rec.inWorld = true;
  rec.body->activate(true);
  for (ColliderRecord* s : rec.solids)
    s->transformVersion = s->collider->gameObjectPtr()->transformPtr()->changeVersion();
}

// Mass, kind, gravity, factors, detection mode and sleeping in place (no re-insertion).
void PhysicsScene::Impl::ApplyBodyProps(BodyRecord& rec) {
  Rigidbody& rb = *rec.rb;
  btRigidBody& body = *rec.body;
  // Remembered to notice a switch from kinematic to dynamic, after which the body starts from rest
  // instead of keeping the velocity it had while it was driven.
  bool wasKinematic = rec.kinematic;
  rec.kinematic = rb.isKinematic();
  // Clears the two flags managed here and sets them again from the current state, leaving the
  // others as they are.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rec.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rec.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);
  // Without this flag addRigidBody would overwrite the gravity set below with the world's, which
  // is zero.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (rec.kinematic) {
    // Zero mass is how the library marks a body that forces and contacts cannot move.
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    body.setMassProps(rb.mass(), ToBt(rec.inertia));
    if (wasKinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // DISABLE_DEACTIVATION does not yield to the ordinary setter, so the state is forced back;
    // otherwise a body that had been kinematic could not fall asleep again.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  body.updateInertiaTensor();
  // The library stores gravity as a force computed from the mass it currently holds, so this has
  // to come after setMassProps.
  body.setGravity(rb.useGravity() && !rec.kinematic ? ToBt(owner->gravity()) : btVector3(0, 0, 0));
  RigidbodyConstraints c = rb.constraints();
  // A factor of 0 cancels linear motion along that world axis and 1 leaves it free; the angular
  // factors do the same for rotation.
  body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
  body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
  body.setDamping(0.0f, 0.0f);  // drag is applied by the scene with the engine's formula
  // The threshold is a kinetic energy per unit of mass, so v = sqrt(2E): 0.005 becomes a speed of
  // 0.1. The same number serves as the angular limit.
  float sleep = std::sqrt(2.0f * std::max(rb.sleepThreshold(), 0.0f));
  body.setSleepingThresholds(sleep, sleep);
  if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete && !rec.solids.empty()) {
    btVector3 mn, mx;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 e = (mx - mn) * 0.5f;
    // Continuous detection starts once a body moves more than half its smallest half extent in one
    // step, and then sweeps a sphere that fits inside it. A smallest half extent of 0.5 gives a
    // threshold of 0.25 and a radius of 0.4.
    float smallest = std::max(std::min({e.x(), e.y(), e.z()}), btScalar(1e-4f));
    body.setCcdMotionThreshold(smallest * 0.5f);
    body.setCcdSweptSphereRadius(smallest * 0.8f);
  } else {
    body.setCcdMotionThreshold(0.0f);
    body.setCcdSweptSphereRadius(0.0f);
  }
  // Surface: the first solid collider's material stands for the body.
  ApplySurface(body, rec.solids.empty() ? nullptr : rec.solids.front()->collider);
}

bool PhysicsScene::Impl::DirectShapeFits(const BodyRecord& rec,
                                         const btTransform& inverseFrame) const {
  if (rec.solids.size() != 1) return false;
  const ColliderRecord* s = rec.solids.front();
  if (s->shape.concave) return false;
  btTransform local = inverseFrame * ToBt(s->desc.center, s->desc.rotation);
  btQuaternion q = local.getRotation();
  // The collider must sit on the body's frame, within 1e-5 of its origin and practically
  // unrotated. The absolute value of w is used because q and -q are the same rotation.
  return local.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f;
}

void PhysicsScene::Impl::UpdateChildPoses(BodyRecord& rec) {
  rec.childPosesDirty = false;
  btTransform inverse = rec.body->getWorldTransform().inverse();
  // The descriptions are refreshed first, since both the fit test and a possible RebuildBody read
  // them.
  for (ColliderRecord* s : rec.solids) s->desc = s->collider->DescribeWorldShape();
  if (!rec.compound) {
    // A body made of its one collider's shape: rebuilt when that collider left the centre.
    if (!rec.solids.empty() && !DirectShapeFits(rec, inverse)) RebuildBody(rec);
    return;
  }
  int n = static_cast<int>(rec.solids.size());
  // The compound's bounds are recomputed with the last child alone, which saves doing it n times
  // for n children.
  for (int i = 0; i < n; ++i) {
    ColliderRecord* s = rec.solids[i];
    rec.compound->updateChildTransform(i, inverse * ToBt(s->desc.center, s->desc.rotation),
                                       i == n - 1);
  }
  if (rec.inWorld) world->updateSingleAabb(rec.body.get());
}

// ---- Sync -------------------------------------------------------------------------------------
void PhysicsScene::Impl::SyncCollider(ColliderRecord& rec) {
  // Compares the component with the cached values from the costliest difference to the cheapest. A
  // new body, trigger state, shape or size ends in PlaceCollider, which refreshes the whole
  // record; layer, material and pose are otherwise updated in place.
  Collider& c = *rec.collider;
  GameObject* go = c.gameObjectPtr();
  if (!go) return;
  Transform* tr = go->transformPtr();
  if (attachmentsDirty && ResolveBody(c) != rec.body) rec.placementDirty = true;
  if (c.isTrigger() != rec.trigger) rec.placementDirty = true;
  bool shapeChanged = c.shapeVersion() != rec.shapeVersion;
  // The mesh asset can be edited without the collider knowing, so its own version is checked as
  // well.
  if (rec.mesh && rec.mesh->version() != rec.meshVersion) shapeChanged = true;
  bool moved = tr->changeVersion() != rec.transformVersion;
  // The size is part of the built shape, so a changed scale needs a new one. A pure move or turn
  // keeps the shape and is handled at the end.
  if (moved && !shapeChanged && !(AbsScale(tr->lossyScale()) == AbsScale(rec.scale)))
    shapeChanged = true;
  if (rec.placementDirty || shapeChanged) {
    PlaceCollider(rec);
    return;
  }
  if (rec.layer != go->layer()) {
    rec.layer = go->layer();
    if (rec.standalone) {
      RefreshOwnerLayers(rec.owner, rec.object.get());
    } else if (rec.body && rec.body->inWorld) {
      // The body's mask is the union over its solids, so a changed layer of one part is recomputed
      // on the body's owner.
      RefreshOwnerLayers(rec.body->owner, rec.body->body.get());
    }
  }
  const PhysicMaterial* m = c.sharedMaterial().Get();
  if (m != rec.material || (m && m->version() != rec.materialVersion)) {
    rec.material = m;
    rec.materialVersion = m ? m->version() : 0;
    if (rec.standalone && rec.object) {
      // The first solid collider stands for the surface of the whole body, so a new material on
      // another part changes nothing in the library.
      ApplySurface(*rec.object, &c);
    } else if (rec.body && !rec.body->solids.empty() && rec.body->solids.front() == &rec &&
               rec.body->body) {
      ApplySurface(*rec.body->body, &c);
    }
  }
  if (moved) {
    rec.transformVersion = tr->changeVersion();
    if (rec.standalone && rec.objectInWorld) {
      rec.desc = c.DescribeWorldShape();
      rec.object->setWorldTransform(ToBt(rec.desc.center, rec.desc.rotation));
      // A static object is asleep and the library would not refresh its bounds, so without this
      // call it would still be found at its old place.
      world->updateSingleAabb(rec.object.get());
    } else if (rec.childIndex >= 0 && rec.body) {
      // Left to SyncBody, which runs after the colliders and updates all parts of the body in one
      // go.
      rec.body->childPosesDirty = true;
    }
  }
}

void PhysicsScene::Impl::SyncBody(BodyRecord& rec) {
  Rigidbody& rb = *rec.rb;
  GameObject* go = rb.gameObjectPtr();
  if (!go) return;
  Transform* tr = go->transformPtr();
  // A changed size alters the solids, the mass distribution and the offset of the centre of mass,
  // so it needs a rebuild; a plain move takes the cheaper branch below.
  if (rec.rebuild || (tr->changeVersion() != rec.transformVersion &&
                      !(AbsScale(tr->lossyScale()) == AbsScale(rec.scale)))) {
    RebuildBody(rec);
  } else if (tr->changeVersion() != rec.transformVersion) {
    // Moved by hand: teleport, keeping the velocity.
    btTransform frame = BodyFrame(rec, tr->position(), tr->rotation());
    rec.body->setWorldTransform(frame);
    rec.body->setInterpolationWorldTransform(frame);
    rec.body->activate(true);
    // Stored so that the next sync does not take this same move for a new one and teleport the
    // body again.
    rec.transformVersion = tr->changeVersion();
    rec.childPosesDirty = true;
    world->updateSingleAabb(rec.body.get());
  }
  if (rec.layer != go->layer()) {
    rec.layer = go->layer();
    RefreshOwnerLayers(rec.owner, rec.body.get());
  }
  if (rec.childPosesDirty) UpdateChildPoses(rec);
}

void PhysicsScene::Impl::Sync() {
  // A changed layer matrix re-filters every pair.
  bool matrixChanged = false;
  for (int i = 0; i < 32; ++i) {
    uint32_t m = LayerCollisionMatrix::Get3D().GetCollisionMask(i);
    if (m != matrixSnapshot[i]) {
      matrixSnapshot[i] = m;
      matrixChanged = true;
    }
  }
  // Colliders go before bodies: placing or moving a collider marks its body with rebuild or
  // childPosesDirty, and SyncBody then acts on those marks.
  for (auto& c : colliders) SyncCollider(*c);
  attachmentsDirty = false;
  for (auto& b : bodies) SyncBody(*b);
  if (matrixChanged) {
    // The layers of an object stay the same here while the meaning of its mask changed, so masks
    // are recomputed and the proxies refreshed to filter their pairs anew.
    for (auto& c : colliders) {
      if (c->standalone && c->objectInWorld) {
        c->owner.collideMask = CollideMaskOf(c->owner.layerBits);
        world->refreshBroadphaseProxy(c->object.get());
      }
    }
    for (auto& b : bodies) {
      if (b->inWorld) {
        b->owner.collideMask = CollideMaskOf(b->owner.layerBits);
        world->refreshBroadphaseProxy(b->body.get());
      }
    }
  }
  // Released last, once the bodies rebuilt above have let go of their old shapes and compounds.
  retiredShapes.clear();
  retiredCompounds.clear();
}

// ---- Step -------------------------------------------------------------------------------------
void PhysicsScene::Impl::Step(float dt) {
  Sync();
  // A step of no length still brings the scene up to date, but it neither moves a body nor gathers
  // contacts.
  if (dt <= 0.0f) return;
  // Moves requested by MovePosition/MoveRotation, damping and pending accelerations.
  for (auto& bp : bodies) {
    BodyRecord& rec = *bp;
    if (!rec.inWorld) continue;
    btRigidBody& body = *rec.body;
    if (rec.hasMovePosition || rec.hasMoveRotation) {
      Vector3 position;
      Quaternion rotation;
      // Starts from the current pose so that a request for position alone keeps the rotation and
      // the other way round.
      PoseFromFrame(rec, body.getWorldTransform(), position, rotation);
      if (rec.hasMovePosition) position = rec.movePosition;
      if (rec.hasMoveRotation) rotation = rec.moveRotation;
      btTransform frame = BodyFrame(rec, position, rotation);
      body.setWorldTransform(frame);
      // For a kinematic body the old interpolation transform stays, and the library takes its
      // velocity from the difference, so it pushes what it meets. A dynamic body has both set and
      // simply jumps.
      if (!rec.kinematic) body.setInterpolationWorldTransform(frame);  // a kinematic body travels
      body.activate(true);
      rec.hasMovePosition = rec.hasMoveRotation = false;
      rec.writeBack = true;
    }
    if (!rec.kinematic && body.isActive()) {
      const Rigidbody& rb = *rec.rb;
      btVector3 w = body.getAngularVelocity();
      if (rec.pendingAngularAcceleration.sqrMagnitude() > 0.0f) {
        // The angular factor keeps frozen rotation axes at rest, since writing the velocity
        // directly bypasses the library's own use of it.
        w += ToBt(rec.pendingAngularAcceleration * dt) * body.getAngularFactor();
      }
      // Drag divides by 1 + dt * drag, which slows a body without reversing it, however large the
      // drag. With drag 1 and a step of 0.02 the velocity is multiplied by about 0.98.
      body.setLinearVelocity(body.getLinearVelocity() * (1.0f / (1.0f + dt * rb.drag())));
      body.setAngularVelocity(w * (1.0f / (1.0f + dt * rb.angularDrag())));
    }
    rec.pendingAngularAcceleration = Vector3::zero();
    rec.preStepVelocity = FromBt(body.getLinearVelocity());
  }

  // Zero substeps means one step of exactly dt, without the library's own time accumulator. Forces
  // gathered since the last step are used up by it.
  world->stepSimulation(dt, 0, dt);

  for (auto& bp : bodies) {
    BodyRecord& rec = *bp;
    if (!rec.inWorld) continue;
    btRigidBody& body = *rec.body;
    bool simulated = !rec.kinematic && body.isActive();
    // The library works out a kinematic body's velocity during the step, so it can be read only
    // now.
    if (rec.kinematic) rec.preStepVelocity = FromBt(body.getLinearVelocity());
    // Sleeping bodies and kinematic bodies that were not moved leave their Transform untouched.
    if (!simulated && !rec.writeBack) continue;
    rec.writeBack = false;
    const Rigidbody& rb = *rec.rb;
    if (!rec.kinematic) {
      btVector3 v = body.getLinearVelocity();
      // Limits are applied after the solver, which may have raised the speed. The direction is
      // kept: with a limit of 7, a spin of (0,10,0) becomes (0,7,0).
      if (v.length() > rb.maxLinearVelocity())
        body.setLinearVelocity(v.normalized() * rb.maxLinearVelocity());
      btVector3 w = body.getAngularVelocity();
      if (w.length() > rb.maxAngularVelocity())
        body.setAngularVelocity(w.normalized() * rb.maxAngularVelocity());
    }
    Vector3 position;
    Quaternion rotation;
    PoseFromFrame(rec, body.getWorldTransform(), position, rotation);
    Transform* tr = rb.gameObjectPtr()->transformPtr();
    tr->SetPositionAndRotation(position, rotation);
    // The Transform's version has just changed through this write. Storing it tells the next Sync
    // that the body was not moved by hand.
    rec.transformVersion = tr->changeVersion();
    // Solid parts moved together with the body's shape and need no update. An attached trigger is
    // not in this list, so its version still differs and SyncCollider moves its object at the next
    // sync.
    for (ColliderRecord* s : rec.solids) {
      s->transformVersion = s->collider->gameObjectPtr()->transformPtr()->changeVersion();
    }
  }
  GatherContacts();
}

// ---- Contacts ---------------------------------------------------------------------------------
Collider* PhysicsScene::Impl::ResolveCollider(const Owner* owner, int index) const {
  if (!owner) return nullptr;
  if (owner->collider) return owner->collider->collider;
  if (!owner->body || owner->body->solids.empty()) return nullptr;
  const auto& solids = owner->body->solids;
  if (index >= 0 && index < static_cast<int>(solids.size()) && !solids[index]->shape.concave) {
    return solids[index]->collider;
  }
  for (ColliderRecord* s : solids) {
    if (s->shape.concave) return s->collider;
  }
  return solids.front()->collider;
}

void PhysicsScene::Impl::GatherContacts() {
  // BeginStep and EndStep enclose the gathering; each solid or trigger contact found in between is
  // reported through Touching, and Dispatch later sends what has come of it.
  contactPairs.BeginStep();
  auto& matrix = LayerCollisionMatrix::Get3D();
  int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    // A manifold exists as soon as two bounds overlap, so it may hold no contact at all.
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const Owner* w0 = OwnerOf(o0);
    const Owner* w1 = OwnerOf(o1);
    // A manifold may be left from before a change of layers or attachments, so the rule is checked
    // again here.
    if (!PairAllowed(w0, w1)) continue;
    bool awake = o0->isActive() || o1->isActive();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* ca = ResolveCollider(w0, pt.m_index0);
      Collider* cb = ResolveCollider(w1, pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      bool trigger = ca->isTrigger() || cb->isTrigger();
      float distance = pt.getDistance();
      // Solid pairs touch from the first manifold point (the library keeps points within its
      // contact threshold, and its solver already acts on them); triggers need an overlap.
      if (trigger && distance > 0.0f) continue;
      int la = ca->gameObjectPtr()->layer(), lb = cb->gameObjectPtr()->layer();
      // PairAllowed judged the whole objects by the union of their layers. Here the two actual
      // colliders are known, so their own layers decide.
      if (matrix.GetIgnoreLayerCollision(la, lb)) continue;
      // The pair's stored order may differ from the manifold's; swap is true when ca is the second
      // of the pair. Bodies, velocities and normals below are exchanged accordingly.
      auto [s, swap, added] = contactPairs.Touching(ca, cb, awake);
      if (added) {
        BodyRecord* firstBody = swap ? w1->AttachedBody() : w0->AttachedBody();
        BodyRecord* secondBody = swap ? w0->AttachedBody() : w1->AttachedBody();
        if (firstBody) s.bodyA = RefOf(firstBody->rb);
        if (secondBody) s.bodyB = RefOf(secondBody->rb);
        s.velocityA = firstBody ? firstBody->preStepVelocity : Vector3::zero();
        s.velocityB = secondBody ? secondBody->preStepVelocity : Vector3::zero();
        s.trigger = trigger;
      }
      // The library's normal points from object 1 towards object 0.
      Vector3 normal = FromBt(pt.m_normalWorldOnB);
      // Stored normals point from b towards a, so an exchanged pair needs the opposite sign.
      if (swap) normal = -normal;
      // The library gives one point on each surface; the midpoint lies between them whether they
      // are apart or overlap.
      Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      s.contacts.push_back(ContactData{point, normal, distance, pt.getAppliedImpulse()});
    }
  }

  // Keep only pairs that raise messages: triggers need a body on one side; collisions need a
  // dynamic body on one side (kinematic-vs-static and kinematic-vs-kinematic are silent).
  contactPairs.EndStep([](const PairState& s) {
    if (s.trigger) return static_cast<bool>(s.bodyA) || static_cast<bool>(s.bodyB);
    return (s.bodyA && !s.bodyA->isKinematic()) || (s.bodyB && !s.bodyB->isKinematic());
  });
}

// ---- Messages ---------------------------------------------------------------------------------
namespace {

Collision MakeCollision(const PairState& s, bool forA) {
  // The same pair is reported from either side: for b the roles, the normal and the relative
  // velocity are turned round, so the receiver sees the normal pointing towards itself.
  const Ref<Collider>& self = forA ? s.a : s.b;
  const Ref<Collider>& other = forA ? s.b : s.a;
  std::vector<ContactPoint> points;
  points.reserve(s.contacts.size());
  Vector3 total;
  for (const ContactData& c : s.contacts) {
    Vector3 normal = forA ? c.normal : -c.normal;
    Vector3 impulse = normal * c.impulse;
    total += impulse;
    points.emplace_back(c.point, normal, c.separation, impulse, self, other);
  }
  // Velocity of the other body as seen from the receiver, taken before the step. If a moves at 3
  // along x towards a resting b, a is told -3 and b is told 3.
  Vector3 relative = forA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
  return Collision(other, forA ? s.bodyB : s.bodyA, relative, total, std::move(points));
}

}  // namespace

void PhysicsScene::Impl::Dispatch() {
  static constexpr Detail::PairMessages<const Ref<Collider>&> kTriggerMessages{
      &MonoBehaviour::OnTriggerEnter, &MonoBehaviour::OnTriggerStay, &MonoBehaviour::OnTriggerExit};
  static constexpr Detail::PairMessages<const Collision&> kCollisionMessages{
      &MonoBehaviour::OnCollisionEnter, &MonoBehaviour::OnCollisionStay,
      &MonoBehaviour::OnCollisionExit};
  contactPairs.Dispatch(kTriggerMessages, kCollisionMessages, MakeCollision);
}

// ---- Queries ----------------------------------------------------------------------------------
namespace {

// Common filter of the queries: layer mask and trigger interaction, per collider.
struct QueryFilter {
  // -1 has all 32 bits set and so accepts each layer.
  int32_t layerMask = -1;
  bool hitTriggers = true;
  const btCollisionObject* exclude = nullptr;

  // A coarse test on the whole object, before the costly shape test. A body passes when one of its
  // parts is on a wanted layer, so the collider that was hit is tested again by ColliderPasses.
  bool ObjectMayPass(const btCollisionObject* o) const {
    if (o == exclude) return false;
    const Owner* w = OwnerOf(o);
    if (!w) return false;
    if ((w->layerBits & static_cast<uint32_t>(layerMask)) == 0) return false;
    if (w->collider && w->collider->trigger && !hitTriggers) return false;
    if (w->body && w->body->solids.empty()) return false;
    return true;
  }
  bool ColliderPasses(const Collider* c) const {
    if (!c || !c->gameObjectPtr()) return false;
    if (!((static_cast<uint32_t>(layerMask) >> (c->gameObjectPtr()->layer() & 31)) & 1u))
      return false;
    return hitTriggers || !c->isTrigger();
  }
};

bool HitTriggers(QueryTriggerInteraction qti, bool global) {
  // An explicit choice by the caller wins; the scene's setting counts only for UseGlobal.
  return qti == QueryTriggerInteraction::Collide ||
         (qti == QueryTriggerInteraction::UseGlobal && global);
}

struct Found {
  Collider* collider;
  float fraction;
  Vector3 normal;
  Vector3 point;
  int triangle;
};

void KeepNearestPerCollider(std::vector<Found>& hits, const Found& f) {
  // One collider can be hit several times, for example on several triangles of a mesh, and the
  // caller wants one hit for each. The search is linear, which suits short lists of hits.
  for (auto& h : hits) {
    if (h.collider == f.collider) {
      if (f.fraction < h.fraction) h = f;
      return;
    }
  }
  hits.push_back(f);
}

}  // namespace

void PhysicsScene::RaycastQuery(const Vector3& origin, const Vector3& direction, float maxDistance,
                                int32_t layerMask, QueryTriggerInteraction qti, bool closestOnly,
                                std::vector<RaycastHit>& out) {
  out.clear();
  Impl& impl = *impl_;
  impl.Sync();
  float len = direction.magnitude();
  // Written as negated comparisons so that a NaN length is refused too. A zero direction or
  // distance gives no hits.
  if (!(len > 1e-12f) || !(maxDistance > 0.0f) || std::isnan(maxDistance)) return;
  Vector3 dir = direction / len;
  // Bound an unlimited ray by the scene's extent (keeps the hit fraction precise).
  btVector3 wmin, wmax;
  impl.broadphase->getBroadphaseAabb(wmin, wmax);
  // Distance to the middle of the scene plus the full diagonal of its bounds, which reaches past
  // its far side from wherever the ray starts. From 100 away, a cube of side 10 gives about 100 +
  // 17.3 + 1 = 118.3, and an infinite maxDistance is cut to that.
  float reach =
      (FromBt((wmin + wmax) * 0.5f) - origin).magnitude() + FromBt(wmax - wmin).magnitude() + 1.0f;
  if (!std::isfinite(reach)) reach = 1e6f;
  float length = std::min(maxDistance, reach);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);

  struct Callback : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    const Impl* impl = nullptr;
    bool closest = true;
    std::vector<Found> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return filter.ObjectMayPass(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
      const Owner* w = OwnerOf(r.m_collisionObject);
      // Inside a body's compound the part index comes as the "triangle" of part -1; a mesh
      // part reports its own part and triangle instead.
      const auto* info = r.m_localShapeInfo;
      int index = (w && w->body && info && info->m_shapePart == -1) ? info->m_triangleIndex : -1;
      Collider* c = impl->ResolveCollider(w, index);
      // Returning the current fraction leaves the ray at its length, so a collider that is
      // filtered out does not hide what lies behind it.
      if (!filter.ColliderPasses(c)) return m_closestHitFraction;
      // A triangle index is reported for hits on triangle meshes; for a convex part of a compound
      // the same field holds the part number and must not be passed on.
      bool meshHit = info && ((w && w->collider && w->collider->shape.concave) ||
                              (w && w->body && info->m_shapePart != -1));
      int triangle = meshHit ? info->m_triangleIndex : -1;
      btVector3 n = normalInWorldSpace
                        ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      hits.push_back(Found{c, r.m_hitFraction, FromBt(n.normalized()), Vector3(), triangle});
      if (closest) {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
      }
      // Returning the hit fraction shortens the ray, so the library skips what is farther away.
      // When all hits are wanted, the ray keeps its full length.
      return closest ? r.m_hitFraction : m_closestHitFraction;
    }
  } cb;
  cb.filter.layerMask = layerMask;
  cb.filter.hitTriggers = HitTriggers(qti, queriesHitTriggers_);
  cb.impl = &impl;
  cb.closest = closestOnly;
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  impl.world->rayTest(from, to, cb);

  std::vector<Found> nearest;
  for (const Found& f : cb.hits) {
    // A ray that starts inside a collider does not report that collider.
    if (f.fraction <= 0.0f) continue;
    KeepNearestPerCollider(nearest, f);
  }
  std::sort(nearest.begin(), nearest.end(),
            [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
  if (closestOnly && nearest.size() > 1) nearest.resize(1);
  for (const Found& f : nearest) {
    // The fraction refers to the shortened ray, so it is multiplied by length and not by
    // maxDistance.
    float distance = f.fraction * length;
    out.emplace_back(RefOf(f.collider), origin + dir * distance, f.normal, distance, f.triangle);
  }
}

void PhysicsScene::SphereCastQuery(const Vector3& origin, float radius, const Vector3& direction,
                                   float maxDistance, int32_t layerMask,
                                   QueryTriggerInteraction qti, bool closestOnly,
                                   std::vector<RaycastHit>& out) {
  out.clear();
  Impl& impl = *impl_;
  impl.Sync();
  float len = direction.magnitude();
  // As for the ray, NaN fails each test. A radius of zero is accepted and swept as a very small
  // sphere.
  if (!(len > 1e-12f) || !(maxDistance > 0.0f) || std::isnan(maxDistance) || !(radius >= 0.0f))
    return;
  Vector3 dir = direction / len;
  btVector3 wmin, wmax;
  impl.broadphase->getBroadphaseAabb(wmin, wmax);
  // The radius is added because the sphere can touch a collider while its centre is still outside
  // the bounds.
  float reach = (FromBt((wmin + wmax) * 0.5f) - origin).magnitude() +
                FromBt(wmax - wmin).magnitude() + radius + 1.0f;
  if (!std::isfinite(reach)) reach = 1e6f;
  float length = std::min(maxDistance, reach);
  btSphereShape sphere(std::max(radius, 1e-5f));
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));

  struct Callback : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    const Impl* impl = nullptr;
    std::vector<Found> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return filter.ObjectMayPass(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
      const Owner* w = OwnerOf(r.m_hitCollisionObject);
      int index = -1;
      if (r.m_localShapeInfo && w && w->body && r.m_localShapeInfo->m_shapePart == -1)
        index = r.m_localShapeInfo->m_triangleIndex;
      Collider* c = impl->ResolveCollider(w, index);
      if (!filter.ColliderPasses(c)) return m_closestHitFraction;
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                             r.m_hitNormalLocal;
      int triangle = (w && w->collider && w->collider->shape.concave && r.m_localShapeInfo)
                         ? r.m_localShapeInfo->m_triangleIndex
                         : -1;
      hits.push_back(
          Found{c, r.m_hitFraction, FromBt(n.normalized()), FromBt(r.m_hitPointLocal), triangle});
      return m_closestHitFraction;  // keep sweeping: every collider along the path is wanted
    }
  } cb;
  cb.filter.layerMask = layerMask;
  cb.filter.hitTriggers = HitTriggers(qti, queriesHitTriggers_);
  cb.impl = &impl;
  impl.world->convexSweepTest(&sphere, from, to, cb, 0.0f);

  std::vector<Found> nearest;
  for (const Found& f : cb.hits) {
    if (f.fraction <= 0.0f) continue;  // overlapping at the start: not reported
    KeepNearestPerCollider(nearest, f);
  }
  std::sort(nearest.begin(), nearest.end(),
            [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
  // The sweep gathers every collider on the way, so the closest one is picked here after sorting,
  // and not by shortening the sweep.
  if (closestOnly && nearest.size() > 1) nearest.resize(1);
  for (const Found& f : nearest) {
    // The point is where the surfaces meet, while the distance is how far the centre of the sphere
    // has travelled.
    out.emplace_back(RefOf(f.collider), f.point, f.normal, f.fraction * length, f.triangle);
  }
}

namespace {

// Collects the colliders that touch a query object (contact test against the scene).
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  const PhysicsScene::Impl* impl = nullptr;
  const btCollisionObject* query = nullptr;
  // Results go to this fixed span, or to grown when that is not null; in that case the span is
  // ignored.
  std::span<Ref<Collider>> out;
  std::vector<Ref<Collider>>* grown = nullptr;
  std::vector<const Collider*> seen;
  int count = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.ObjectMayPass(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The library also reports points that are merely close; a positive distance means that the
    // shapes do not touch.
    if (cp.getDistance() > 0.0f) return 0;
    // The query object can be on either side of a reported contact, so the other side and its part
    // index are chosen by comparing with it.
    bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObject* other =
        firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsQuery ? index1 : index0;
    const Owner* owner = OwnerOf(other);
    Collider* c = impl->ResolveCollider(owner, owner && owner->body ? index : -1);
    if (!filter.ColliderPasses(c)) return 0;
    // The test reports several points for one collider, and each collider must be counted once.
    if (std::find(seen.begin(), seen.end(), c) != seen.end()) return 0;
    // When the span is full, further colliders are ignored, so the returned count does not exceed
    // the span's size.
    if (!grown && count >= static_cast<int>(out.size())) return 0;
    seen.push_back(c);
    if (grown) {
      grown->push_back(RefOf(c));
    } else {
      out[count] = RefOf(c);
    }
    ++count;
    return 0;
  }
};

}  // namespace

static int RunOverlap(PhysicsScene::Impl& impl, btCollisionShape& shape, const btTransform& pose,
                      int32_t layerMask, bool hitTriggers, std::span<Ref<Collider>> out,
                      std::vector<Ref<Collider>>* grown) {
  // This object is never added to the world. It is tested against the scene for the length of this
  // call and filtered through the callback alone.
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(pose);
  OverlapCallback cb;
  cb.filter.layerMask = layerMask;
  cb.filter.hitTriggers = hitTriggers;
  cb.impl = &impl;
  cb.query = &query;
  cb.out = out;
  cb.grown = grown;
  impl.world->contactTest(&query, cb);
  return cb.count;
}

int PhysicsScene::OverlapSphereQuery(const Vector3& position, float radius, int32_t layerMask,
                                     QueryTriggerInteraction qti, std::span<Ref<Collider>> out,
                                     std::vector<Ref<Collider>>* grown) {
  impl_->Sync();
  // Rejects negative, infinite and NaN radii; zero is allowed and tests a tiny sphere.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  btSphereShape sphere(std::max(radius, 1e-5f));
  return RunOverlap(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)),
                    layerMask, HitTriggers(qti, queriesHitTriggers_), out, grown);
}

int PhysicsScene::OverlapBoxQuery(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation, int32_t layerMask,
                                  QueryTriggerInteraction qti, std::span<Ref<Collider>> out,
                                  std::vector<Ref<Collider>>* grown) {
  impl_->Sync();
  // Negative half extents are read as their size, so a mirrored box covers the same space.
  Vector3 h = AbsScale(halfExtents);
  if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z)) return 0;
  btBoxShape box(btVector3(std::max(h.x, 1e-5f), std::max(h.y, 1e-5f), std::max(h.z, 1e-5f)));
  box.setMargin(std::min(kBoxMargin, 0.2f * std::max(std::min({h.x, h.y, h.z}), 1e-5f)));
  return RunOverlap(*impl_, box, ToBt(center, orientation), layerMask,
                    HitTriggers(qti, queriesHitTriggers_), out, grown);
}

Vector3 PhysicsScene::ClosestPointOnConvexHull(const Collider& collider, const Vector3& position) {
  // Describes the collider afresh instead of using its record, so this needs no Sync and also
  // works for a collider that is not in the scene.
  ShapeDesc d = collider.DescribeWorldShape();
  if (!d.mesh || d.mesh->vertices().empty()) return position;
  std::vector<float> points;
  points.reserve(d.mesh->vertices().size() * 3);
  for (const Vector3& v : d.mesh->vertices()) {
    Vector3 s = Vector3::Scale(v, d.meshScale);
    points.insert(points.end(), {s.x, s.y, s.z});
  }
  btConvexHullShape hull(points.data(), static_cast<int>(points.size() / 3), 3 * sizeof(float));
  // No margin, so that the answer lies on the hull itself and not on an inflated one. The query
  // point is a sphere of radius 0.
  hull.setMargin(0.0f);
  btSphereShape point(0.0f);
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(&hull, &point, &simplex, &epa);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = ToBt(d.center, d.rotation);
  input.m_transformB = btTransform(btQuaternion::getIdentity(), ToBt(position));
  btPointCollector result;
  gjk.getClosestPoints(input, result, nullptr);
  // A point inside or on the hull has no positive distance and is returned unchanged.
  if (!result.m_hasResult || result.m_distance <= 0.0f) return position;
  // The detector gives the point on shape B, here the query point, and a normal from B towards the
  // hull. Going along it by the distance lands on the hull.
  return FromBt(result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance);
}

// ---- PhysicsScene facade
// -----------------------------------------------------------------------------
namespace {
using Slot = Detail::SteppedModuleScene<PhysicsScene>;
}  // namespace

PhysicsScene& PhysicsScene::Get() {
  return Slot::Get([] { return new PhysicsScene(); });
}

PhysicsScene* PhysicsScene::Find() {
  return Slot::Find();
}

PhysicsScene::PhysicsScene() : impl_(std::make_unique<Impl>()) {
  // The owner is set before use because ApplyBodyProps reads the gravity through it.
  impl_->owner = this;
  impl_->CreateWorld();
}

PhysicsScene::~PhysicsScene() {
  impl_->DestroyWorld();
}

void PhysicsScene::Clear() {
  // The components' record pointers become null here, so bodies and colliders from before are no
  // longer part of the scene until they are added again.
  impl_->DestroyWorld();
  gravity_ = Vector3(0.0f, -9.81f, 0.0f);
  queriesHitTriggers_ = true;
  impl_->CreateWorld();
}

void PhysicsScene::Sync() {
  impl_->Sync();
}
void PhysicsScene::Step(float dt) {
  impl_->Step(dt);
}
void PhysicsScene::DispatchMessages() {
  impl_->Dispatch();
}

void PhysicsScene::AddBody(Rigidbody& rb) {
  if (!impl_->bodies.Add(rb, rb.record_)) return;
  impl_->attachmentsDirty = true;
  // Colliders below the body join it at once so that queries and forces see the final body.
  impl_->Sync();
}

void PhysicsScene::RemoveBody(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (!rec) return;
  Impl& impl = *impl_;
  // Keep the velocities for a later return to the scene.
  rb.pendingVelocity_ = rec->body ? FromBt(rec->body->getLinearVelocity()) : Vector3::zero();
  rb.pendingAngularVelocity_ =
      rec->body ? FromBt(rec->body->getAngularVelocity()) : Vector3::zero();
  if (rec->inWorld) impl.world->removeRigidBody(rec->body.get());
  // Colliders are detached field by field, without touching the body's list, because that list
  // disappears with the record. Each is marked for placement, so the next Sync makes it static or
  // joins it to another body.
  for (auto& c : impl.colliders) {
    if (c->body == rec) {
      if (c->objectInWorld) {
        impl.world->removeCollisionObject(c->object.get());
        c->objectInWorld = false;
      }
      c->body = nullptr;
      c->childIndex = -1;
      c->standalone = false;
      c->placementDirty = true;
    }
  }
  if (rec->compound) impl.retiredCompounds.push_back(std::move(rec->compound));
  impl.bodies.Remove(rb.record_);
  impl.attachmentsDirty = true;
}

void PhysicsScene::AddCollider(Collider& c) {
  // Just creates the record; its shape is built by the next Sync, as placementDirty starts out
  // true.
  impl_->colliders.Add(c, c.record_);
}

void PhysicsScene::RemoveCollider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  Impl& impl = *impl_;
  // The order matters: the placement goes first, then the shape is set aside for a body that may
  // still use it, and the record is removed last.
  impl.RemovePlacement(*rec);
  impl.RetireShape(*rec);
  impl.colliders.Remove(c.record_);
}

void PhysicsScene::BodyChanged(Rigidbody& rb, bool rebuild) {
  BodyRecord* rec = rb.record_;
  // A body that has not been built yet takes its settings from the Rigidbody when it is, so there
  // is nothing to update.
  if (!rec || !rec->body) return;
  if (rb.isKinematic() != rec->kinematic) {
    // Concave colliders may switch between mesh and hull; the body is rebuilt right away so
    // that forces added next act on the new kind.
    for (ColliderRecord* s : rec->solids) s->placementDirty = true;
    rebuild = true;
  }
  if (rebuild) {
    rec->rebuild = true;
    impl_->Sync();
  } else {
    impl_->ApplyBodyProps(*rec);
  }
}

void PhysicsScene::ColliderChanged(Collider& c) {
  // Cheap enough to call for each changed field: several changes before the next Sync lead to one
  // new placement.
  if (c.record_) c.record_->placementDirty = true;
}

void PhysicsScene::SetGravity(const Vector3& value) {
  gravity_ = value;
  for (auto& b : impl_->bodies) {
    // Gravity is stored per body, so the change must reach each of them. Bodies are woken because
    // a sleeping one would otherwise ignore the new direction.
    if (b->body && b->rb->useGravity() && !b->kinematic) b->body->setGravity(ToBt(value));
    if (b->body) b->body->activate(true);
  }
}

// ---- Body state -------------------------------------------------------------------------------
Vector3 PhysicsScene::Velocity(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  // Before the library body exists, the velocity waits in the Rigidbody; RebuildBody hands it over
  // when it creates the body.
  return rec && rec->body ? FromBt(rec->body->getLinearVelocity()) : rb.pendingVelocity_;
}

void PhysicsScene::SetVelocity(Rigidbody& rb, const Vector3& value) {
  BodyRecord* rec = rb.record_;
  if (!rec || !rec->body) {
    rb.pendingVelocity_ = value;
    return;
  }
  // A kinematic body is driven by its pose, and the library derives its velocity from that, so a
  // set velocity is ignored.
  if (rec->kinematic) return;
  rec->body->setLinearVelocity(ToBt(value));
  // Setting zero does not wake a sleeping body, so stopping a body that is already at rest costs
  // nothing.
  if (value.sqrMagnitude() > 0.0f) rec->body->activate(true);
}

Vector3 PhysicsScene::AngularVelocity(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  return rec && rec->body ? FromBt(rec->body->getAngularVelocity()) : rb.pendingAngularVelocity_;
}

void PhysicsScene::SetAngularVelocity(Rigidbody& rb, const Vector3& value) {
  Vector3 v = value;
  // Limited here as well as after each step, so that reading the value back before the next step
  // already gives the limited one.
  if (v.magnitude() > rb.maxAngularVelocity()) v = v.normalized() * rb.maxAngularVelocity();
  BodyRecord* rec = rb.record_;
  if (!rec || !rec->body) {
    rb.pendingAngularVelocity_ = v;
    return;
  }
  if (rec->kinematic) return;
  rec->body->setAngularVelocity(ToBt(v));
  if (v.sqrMagnitude() > 0.0f) rec->body->activate(true);
}

Vector3 PhysicsScene::Position(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  if (!rec || !rec->body)
    return rb.gameObjectPtr() ? rb.gameObjectPtr()->transformPtr()->position() : Vector3();
  Vector3 p;
  Quaternion q;
  // Taken from the library body, not from the Transform, and moved back from the centre of mass to
  // the Transform's origin.
  impl_->PoseFromFrame(*rec, rec->body->getWorldTransform(), p, q);
  return p;
}

Quaternion PhysicsScene::Rotation(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  if (!rec || !rec->body)
    return rb.gameObjectPtr() ? rb.gameObjectPtr()->transformPtr()->rotation()
                              : Quaternion::identity();
  return FromBt(rec->body->getWorldTransform().getRotation());
}

void PhysicsScene::Teleport(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
  GameObject* go = rb.gameObjectPtr();
  if (!go) return;
  Transform* tr = go->transformPtr();
  // A null argument keeps that half of the current pose. Both halves are read before the Transform
  // is written, so neither sees a half-finished move.
  Vector3 p = position ? *position : Position(rb);
  Quaternion q = rotation ? *rotation : Rotation(rb);
  tr->SetPositionAndRotation(p, q);
  BodyRecord* rec = rb.record_;
  if (!rec || !rec->body) return;
  btTransform frame = impl_->BodyFrame(*rec, p, q);
  rec->body->setWorldTransform(frame);
  rec->body->setInterpolationWorldTransform(frame);
  rec->body->activate(true);
  // Marks the Transform's change as known, so that Sync does not repeat the teleport.
  rec->transformVersion = tr->changeVersion();
  // Comes after the body has its new frame, because the poses of the parts are computed relative
  // to it.
  impl_->UpdateChildPoses(*rec);
  if (rec->inWorld) impl_->world->updateSingleAabb(rec->body.get());
}

void PhysicsScene::MovePosition(Rigidbody& rb, const Vector3& position) {
  BodyRecord* rec = rb.record_;
  if (!rec) {
    Teleport(rb, &position, nullptr);
    return;
  }
  // The move is carried out by the next Step, not here, so that a kinematic body gets a velocity
  // from it. A body without a record is not stepped and is teleported instead.
  rec->hasMovePosition = true;
  rec->movePosition = position;
}

void PhysicsScene::MoveRotation(Rigidbody& rb, const Quaternion& rotation) {
  BodyRecord* rec = rb.record_;
  if (!rec) {
    Teleport(rb, nullptr, &rotation);
    return;
  }
  rec->hasMoveRotation = true;
  rec->moveRotation = Quaternion::Normalize(rotation);
}

void PhysicsScene::AddForce(Rigidbody& rb, const Vector3& force, ForceMode mode) {
  BodyRecord* rec = rb.record_;
  if (!rec || !rec->body || rec->kinematic) return;
  // One NaN or infinity would spread through the solver to whatever the body touches, so such a
  // force is refused before it reaches the library.
  if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) {
    Debug::LogError("Rigidbody.AddForce: the force is not a finite vector; ignored.");
    return;
  }
  if (force.sqrMagnitude() == 0.0f) return;
  btRigidBody& body = *rec->body;
  switch (mode) {
    case ForceMode::Force:
      // Added to the force that the library integrates over the next step; the mass and the frozen
      // axes are taken into account there.
      body.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels the library's division. With mass 2, an acceleration of 3
      // is a force of 6, and a step of 0.02 adds 0.06 to the velocity.
      body.applyCentralForce(ToBt(force * rb.mass()));
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      // Writing the velocity bypasses the library's use of the linear factor, so it is applied
      // here to keep frozen axes still.
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(force) * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

void PhysicsScene::AddTorque(Rigidbody& rb, const Vector3& torque, ForceMode mode) {
  BodyRecord* rec = rb.record_;
  if (!rec || !rec->body || rec->kinematic) return;
  if (!std::isfinite(torque.x) || !std::isfinite(torque.y) || !std::isfinite(torque.z)) {
    Debug::LogError("Rigidbody.AddTorque: the torque is not a finite vector; ignored.");
    return;
  }
  if (torque.sqrMagnitude() == 0.0f) return;
  btRigidBody& body = *rec->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(ToBt(torque));
      break;
    case ForceMode::Acceleration:
      // The library takes torque, not angular acceleration. The value is kept and added to the
      // angular velocity in Step, which avoids converting it through the inertia tensor.
      rec->pendingAngularAcceleration += torque;
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(ToBt(torque));
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque) * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

void PhysicsScene::AddForceAtPosition(Rigidbody& rb, const Vector3& force, const Vector3& position,
                                      ForceMode mode) {
  BodyRecord* rec = rb.record_;
  if (!rec || !rec->body || rec->kinematic) return;
  Vector3 arm = position - WorldCenterOfMass(rb);
  AddForce(rb, force, mode);
  // The part of the force that acts off centre turns the body. A force of (0,0,10) applied 1 along
  // x from the centre gives a torque of (0,-10,0); a force through the centre gives none.
  AddTorque(rb, Vector3::Cross(arm, force), mode);
}

Vector3 PhysicsScene::WorldCenterOfMass(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  // The library's body origin is the centre of mass, so no conversion is needed.
  if (rec && rec->body) return FromBt(rec->body->getWorldTransform().getOrigin());
  GameObject* go = rb.gameObjectPtr();
  return go ? go->transformPtr()->TransformPoint(rb.centerOfMass_) : rb.centerOfMass_;
}

Vector3 PhysicsScene::LocalCenterOfMass(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  return rec ? rec->com : rb.centerOfMass_;
}

Vector3 PhysicsScene::InertiaTensor(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  // Gives the diagonal computed by RebuildBody. A kinematic body reports it too, although the
  // library itself is given zero.
  return rec ? rec->inertia : Vector3::one();
}

bool PhysicsScene::IsSleeping(const Rigidbody& rb) const {
  const BodyRecord* rec = rb.record_;
  // Kinematic bodies are kept from deactivating, so they do not count as asleep.
  if (!rec || !rec->body || rec->kinematic) return false;
  return !rec->body->isActive();
}

void PhysicsScene::Sleep(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (!rec || !rec->body || rec->kinematic) return;
  // Velocities are cleared first, so that the body does not carry on with its old motion when
  // something wakes it.
  rec->body->setLinearVelocity(btVector3(0, 0, 0));
  rec->body->setAngularVelocity(btVector3(0, 0, 0));
  rec->body->setActivationState(ISLAND_SLEEPING);
}

void PhysicsScene::WakeUp(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (rec && rec->body) rec->body->activate(true);
}

}  // namespace QuarnEngine::PhysicsInternal
