// Tests of run-time navigation surfaces, agents walking around walls and over off-mesh links,
// world queries and areas, under the engine test harness.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Builds small worlds from box, sphere and mesh colliders, bakes navigation surfaces over them and
// checks paths, agents and world queries against known distances. A typical test makes its
// colliders first, because BuildNavMesh gathers what exists when it is called, then places an
// agent, gives it a destination and steps frames. CalculatePath and SamplePosition answer at once,
// while a destination set on an agent stays pending until the next StepFrame. The limits in the
// checks follow from the collider extents, the centre plus and minus half the size.
class NavigationTest : public Testing::EngineTest {
 protected:
  // The object itself sits at `center`, so the box spans half of `size` to each side of it: a
  // centre y of -0.5 with height 1 puts the top at y = 0, the height at which agents and queries
  // are placed. The parent matters to surfaces that collect only their children.
  Ref<BoxCollider> Box(const std::string& name, const Vector3& center, const Vector3& size,
                       const Ref<GameObject>& parent = nullptr) {
    auto go = CreateObject(name, parent);
    go->transform()->SetPosition(center);
    auto box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  // A 20 x 20 floor with its top at y = 0.
  void Floor() { Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20)); }
  Ref<NavMeshSurface> Surface(const Ref<GameObject>& parent = nullptr) {
    return CreateWithComponent<NavMeshSurface>("Surface", parent);
  }
  // The position is set before the component is added, since the agent is placed on the mesh where
  // it stands at that moment: with a mesh already built, isOnNavMesh is true right after this
  // call, without a frame.
  Ref<NavMeshAgent> Agent(const Vector3& at) {
    auto go = CreateObject("Agent");
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
};

TEST_F(NavigationTest, AgentWalksAroundAWallToItsDestination) {
  Floor();
  Box("Wall", Vector3(0, 1.5f, 0), Vector3(1, 3, 14));  // x -0.5..0.5, z -7..7
  auto surface = Surface();
  surface->BuildNavMesh();
  ASSERT_TRUE(surface->navMeshData());
  EXPECT_GT(surface->navMeshData()->polygonCount(), 0);

  auto agent = Agent(Vector3(-5, 0, 0));
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(Vector3(5, 0, 0)));
  // The path is computed in the next frame. Until then its length is unknown and reported as
  // infinity; a 0 here would read as having arrived.
  EXPECT_TRUE(agent->pathPending());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));

  auto tr = agent->transform();
  float widest = 0.0f;
  bool crossedWall = false;
  float firstRemaining = -1.0f;
  // hasPath is not consulted for the first two rounds, because the path comes into being inside
  // the first StepFrame and the loop would otherwise end before it began. Later the loop ends when
  // the agent drops its path on arrival, and 900 frames bound a walk that does not arrive.
  for (int frame = 0; frame < 900 && (frame < 2 || agent->hasPath()); ++frame) {
    StepFrame();
    const Vector3 p = tr->position();
    if (frame == 0) {
      EXPECT_FALSE(agent->pathPending());
      EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
      firstRemaining = agent->remainingDistance();
      EXPECT_GE(agent->path().corners().size(), 3u);  // start, around the wall's end, goal
    }
    widest = std::max(widest, std::fabs(p.z));
    if (std::fabs(p.x) < 0.5f && std::fabs(p.z) < 7.0f) crossedWall = true;
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LE(agent->velocity().magnitude(), agent->speed() + 1e-3f);
  }
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(widest, 7.0f);
  // Measured along the wall's own corners, the way is sqrt(4.5² + 7²) = 8.3 m to the near corner,
  // 1 m past the end and 8.3 m to the goal, about 17.6 m, so 16 lies below even the tightest way
  // round.
  EXPECT_GT(firstRemaining, 16.0f);  // around the wall, not the 10 m straight line
  EXPECT_LT(Vector3::Distance(tr->position(), Vector3(5, 0, 0)), 0.05f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_LT(agent->velocity().magnitude(), 1e-4f);
  ExpectNoErrors();
}

TEST_F(NavigationTest, OffMeshLinkJoinsTwoPlatformsAndIsTaken) {
  Box("A", Vector3(-6, -0.5f, 0), Vector3(8, 1, 6));  // x -10..-2
  Box("B", Vector3(6, -0.5f, 0), Vector3(8, 1, 6));   // x 2..10
  auto linkGo = CreateObject("Link");
  auto link = linkGo->AddComponent<NavMeshLink>();
  // Link points are relative to the link's object, which stays at the origin here. Both lie 0.6 m
  // in from the platform edges at x = -2 and x = 2, over floor, with a 4 m gap between the
  // platforms.
  link->SetStartPoint(Vector3(-2.6f, 0, 0));
  link->SetEndPoint(Vector3(2.6f, 0, 0));
  link->SetArea(NavMeshAreas::Jump);
  auto surface = Surface();
  surface->BuildNavMesh();

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);

  auto agent = Agent(Vector3(-8, 0, 0));
  ASSERT_TRUE(agent->SetDestination(Vector3(8, 0, 0)));
  bool sawLink = false;
  for (int frame = 0; frame < 900 && (frame < 2 || agent->hasPath()); ++frame) {
    StepFrame();
    // The link state lasts only while the agent is on the link, so it has to be sampled after each
    // step; once the walk is over there is nothing left to see.
    if (agent->isOnOffMeshLink()) {
      sawLink = true;
      const OffMeshLinkData data = agent->currentOffMeshLinkData();
      EXPECT_TRUE(data.valid);
      EXPECT_EQ(data.owner, link);
      EXPECT_LT(data.startPos.x, -2.0f);
      EXPECT_GT(data.endPos.x, 2.0f);
    }
  }
  EXPECT_TRUE(sawLink);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), Vector3(8, 0, 0)), 0.05f);

  // Without the link the platforms are apart: the best path ends on the near one.
  link->SetEnabled(false);
  ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners().back().x, -2.0f);
}

TEST_F(NavigationTest, LinksJoinMeshesBuiltBeforeThemAndFollowUpdateLink) {
  Box("A", Vector3(-6, -0.5f, 0), Vector3(8, 1, 6));
  Box("B", Vector3(6, -0.5f, 0), Vector3(8, 1, 6));
  // Built with no link in the world, so the platforms start unconnected. The link added below has
  // to join mesh data that already exists, without a second BuildNavMesh.
  Surface()->BuildNavMesh();
  NavMeshPath path;
  NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);

  auto linkGo = CreateObject("Link");
  auto link = linkGo->AddComponent<NavMeshLink>();
  link->SetStartPoint(Vector3(-2.6f, 0, 0));
  link->SetEndPoint(Vector3(2.6f, 0, 0));
  NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);

  // Moved out of reach of both platforms: joined to nothing once updated.
  linkGo->transform()->SetPosition(Vector3(0, 0, 40));
  // Automatic updates are still off, so the move takes effect through this call. The ends are now
  // at z = 40, which is 37 m past the platforms' edge at z = 3.
  link->UpdateLink();
  NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);

  // With automatic updates the move back is picked up by the next frame.
  link->SetAutoUpdate(true);
  linkGo->transform()->SetPosition(Vector3::zero());
  StepFrame();
  NavMesh::CalculatePath(Vector3(-8, 0, 0), Vector3(8, 0, 0), NavMesh::AllAreas, path);
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationTest, ManualLinkTraversalWaitsForCompleteOffMeshLink) {
  Box("A", Vector3(-6, -0.5f, 0), Vector3(8, 1, 6));
  Box("B", Vector3(6, -0.5f, 0), Vector3(8, 1, 6));
  auto link = CreateObject("Link")->AddComponent<NavMeshLink>();
  link->SetStartPoint(Vector3(-2.6f, 0, 0));
  link->SetEndPoint(Vector3(2.6f, 0, 0));
  Surface()->BuildNavMesh();
  auto agent = Agent(Vector3(-4, 0, 0));
  // With automatic traversal off the agent halts on reaching the link and stays there until
  // CompleteOffMeshLink is called, which leaves the crossing itself to the caller.
  agent->SetAutoTraverseOffMeshLink(false);
  agent->SetDestination(Vector3(6, 0, 0));
  int frame = 0;
  while (!agent->isOnOffMeshLink() && frame++ < 300) StepFrame();
  ASSERT_TRUE(agent->isOnOffMeshLink());
  const Vector3 waiting = agent->transform()->position();
  StepFrames(30);
  EXPECT_TRUE(agent->isOnOffMeshLink());
  EXPECT_EQ(agent->transform()->position(), waiting);
  // The link state clears within the call. The position is read one frame later, when the agent
  // has to be on platform B, whose near edge is x = 2.
  agent->CompleteOffMeshLink();
  EXPECT_FALSE(agent->isOnOffMeshLink());
  StepFrame();
  EXPECT_GT(agent->transform()->position().x, 2.0f);
}

TEST_F(NavigationTest, SurfaceDataRemovalRebuildAndSeveralSurfaces) {
  auto rootA = CreateObject("RootA");
  auto rootB = CreateObject("RootB");
  Box("FloorA", Vector3(-20, -0.5f, 0), Vector3(10, 1, 10), rootA);
  Box("FloorB", Vector3(20, -0.5f, 0), Vector3(10, 1, 10), rootB);
  auto a = rootA->AddComponent<NavMeshSurface>();
  auto b = rootB->AddComponent<NavMeshSurface>();
  // Limits each surface to colliders below its own object. FloorA spans x -25..-15 and FloorB
  // 15..25, so the signs of the source bounds show whether one build took the other's floor.
  a->SetCollectObjects(CollectObjects::Children);
  b->SetCollectObjects(CollectObjects::Children);
  a->BuildNavMesh();
  b->BuildNavMesh();
  EXPECT_EQ(NavMeshSurface::activeSurfaces().size(), 2u);
  // Each surface took only its own floor.
  EXPECT_LT(a->navMeshData()->sourceBounds().max().x, 0.0f);
  EXPECT_GT(b->navMeshData()->sourceBounds().min().x, 0.0f);

  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(-20, 1, 0), hit, 2.0f, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.1f);
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(20, 1, 0), hit, 2.0f, NavMesh::AllAreas));
  // The nearest floor edges are 15 m away, far outside the 2 m search. `hit` still holds the
  // success of the query before, so the failed one has to clear hit.hit.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 1, 0), hit, 2.0f, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);

  auto agent = Agent(Vector3(-20, 0, 0));
  EXPECT_TRUE(agent->isOnNavMesh());
  // Takes the mesh from under a standing agent. With no frame in between the agent is off the
  // mesh, and SetDestination returns false and logs instead of throwing. The later rebuild puts
  // the same agent back without a Warp.
  a->RemoveData();
  EXPECT_FALSE(a->navMeshData());
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination(Vector3(-18, 0, 0)));
  ExpectLog("not on a navigation mesh");
  a->BuildNavMesh();
  EXPECT_TRUE(agent->isOnNavMesh());  // placed again on the new mesh

  // Disabling keeps the data but takes it out of the world.
  b->SetEnabled(false);
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(20, 1, 0), hit, 2.0f, NavMesh::AllAreas));
  EXPECT_TRUE(b->navMeshData());
  b->SetEnabled(true);
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(20, 1, 0), hit, 2.0f, NavMesh::AllAreas));

  // Updating in the background completes on the next frame.
  auto op = a->UpdateNavMesh(a->navMeshData());
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->isDone());
  StepFrame();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavigationTest, WalkableGeometryFollowsFacingAndSlope) {
  struct Case {
    const char* name;
    bool upFacingMesh;  // mesh floor wound clockwise seen from above
    float tilt;         // box floor tilted about z, degrees
    bool walkable;
  };
  const Case cases[] = {{"mesh facing up", true, -1, true},
                        {"mesh facing down", false, -1, false},
                        {"box tilted 30", true, 30, true},
                        {"box tilted 60", true, 60, false}};
  for (const Case& c : cases) {
    auto root = CreateObject(c.name);
    // A negative tilt is a marker, not an angle: it selects the mesh floor, and upFacingMesh
    // counts only in that branch.
    if (c.tilt < 0) {
      auto mesh = std::make_shared<Mesh>();
      mesh->SetVertices(
          {Vector3(-5, 0, -5), Vector3(-5, 0, 5), Vector3(5, 0, 5), Vector3(5, 0, -5)});
      // The index order sets the facing. For 0, 1, 2 the edges (0, 0, 10) and (10, 0, 10) have the
      // cross product (0, 100, 0), pointing up; swapping the last two indices of each triangle
      // turns it down. The vertices stay the same, so facing alone decides the case.
      mesh->SetTriangles(c.upFacingMesh ? std::vector<int32_t>{0, 1, 2, 0, 2, 3}
                                        : std::vector<int32_t>{0, 2, 1, 0, 3, 2});
      auto collider = CreateObject("Floor", root)->AddComponent<MeshCollider>();
      collider->SetSharedMesh(Ref<Mesh>(mesh));
    } else {
      auto box = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10), root);
      // The box turns about its centre, so its top still passes close to the origin. At 60 degrees
      // the box's end face slopes by only 30, but it is about 4.6 m from the origin, beyond the 3
      // m search, and cannot answer for the steep top.
      box->transform()->SetRotation(Quaternion::Euler(0, 0, c.tilt));
    }
    auto surface = root->AddComponent<NavMeshSurface>();
    surface->SetCollectObjects(CollectObjects::Children);
    surface->BuildNavMesh();
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 3.0f, NavMesh::AllAreas), c.walkable)
        << c.name;
    // Removes the floor and its surface before the next round. A mesh left in the world would
    // answer the next case's query at the same point.
    Object::DestroyImmediate(root);
  }
}

TEST_F(NavigationTest, SpheresBlockAndAgentsStayOffTheirOwnColliders) {
  Floor();
  auto rock = CreateObject("Rock");
  rock->transform()->SetPosition(Vector3(0, 0, 0));
  rock->AddComponent<SphereCollider>()->SetRadius(2.0f);
  auto agentGo = CreateObject("Agent");
  agentGo->transform()->SetPosition(Vector3(-6, 0, 0));
  agentGo->AddComponent<SphereCollider>()->SetRadius(3.0f);  // ignored: it carries an agent
  // The agent has to be there before the build for its collider to be left out. If collected, the
  // sphere would cover x -9..-3 and the 0.2 m query at (-6, 0, 0) would fail. The agent itself
  // gets onto the mesh once the build has made one.
  auto agent = agentGo->AddComponent<NavMeshAgent>();
  Surface()->BuildNavMesh();
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(-6, 0, 0), hit, 0.2f, NavMesh::AllAreas));
  EXPECT_FALSE(
      NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 0.5f, NavMesh::AllAreas));  // under the rock
  ASSERT_TRUE(agent->isOnNavMesh());
  agent->SetDestination(Vector3(6, 0, 0));
  StepFrames(2);
  float nearest = 100.0f;
  const NavMeshPath path = agent->path();
  // Start and goal alone make two corners, so a third is a bend. Both ends are 6 m from the rock's
  // centre, which leaves the bends to decide the minimum compared with the radius of 2.
  ASSERT_GE(path.corners().size(), 3u);
  for (const auto& c : path.corners())
    nearest = std::min(nearest, Vector3::Distance(c, Vector3::zero()));
  EXPECT_GT(nearest, 2.0f);  // the path bends round the rock
}

TEST_F(NavigationTest, VolumeCollectsOnlyWhatItTouches) {
  Box("Near", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  Box("Far", Vector3(40, -0.5f, 0), Vector3(10, 1, 10));
  auto surface = Surface();
  surface->SetCollectObjects(CollectObjects::Volume);
  surface->SetCenter(Vector3(0, 0, 0));
  // The volume spans x and z -4..4. Near reaches x = 5 and is touched, while Far starts at x = 35.
  // The last query, at x = 4.6, stands on Near's floor but reaches back only to 4.3, so it finds
  // nothing if the mesh ends with the volume.
  surface->SetSize(Vector3(8, 4, 8));
  surface->BuildNavMesh();
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 0.5f, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(40, 0, 0), hit, 0.5f, NavMesh::AllAreas));
  // The mesh is clipped to the volume.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(4.6f, 0, 0), hit, 0.3f, NavMesh::AllAreas));
}

TEST_F(NavigationTest, OversizedSourcesAreRefusedWithAClearError) {
  Box("Huge", Vector3(0, -0.5f, 0), Vector3(300, 1, 300));
  auto surface = Surface();
  NavMeshBuildSettings fine = surface->buildSettings();
  fine.overrideVoxelSize = true;
  fine.voxelSize = 0.05f;  // 6000 x 6000 columns
  surface->SetBuildSettings(fine);
  surface->BuildNavMesh();
  // A refused build still leaves a data object, only without polygons. With 1 m voxels the same
  // floor needs 300 x 300 = 90000 columns instead of 36 million, and it is built.
  EXPECT_EQ(surface->navMeshData()->polygonCount(), 0);
  ExpectLog("larger voxel size");
  fine.voxelSize = 1.0f;
  surface->SetBuildSettings(fine);
  surface->BuildNavMesh();
  EXPECT_GT(surface->navMeshData()->polygonCount(), 0);
}

TEST_F(NavigationTest, LayersAndAreasSelectWhatIsBuiltAndFound) {
  auto floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  floor->gameObject()->SetLayer(8);
  auto surface = Surface();
  // One bit per layer: this mask takes every layer but the floor's own, which leaves the build
  // without a source.
  surface->SetLayerMask(~(1 << 8));
  surface->BuildNavMesh();
  EXPECT_EQ(surface->navMeshData()->polygonCount(), 0);
  ExpectLog("no walkable geometry");

  surface->SetLayerMask(1 << 8);
  NavMesh::SetAreaName(4, "Ice");
  ASSERT_EQ(NavMesh::GetAreaFromName("Ice"), 4);
  surface->SetDefaultArea(4);
  surface->BuildNavMesh();
  NavMeshHit hit;
  // Area masks also hold one bit per area, so area 4 is the value 16. hit.mask reports that bit
  // and not the index.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 1.0f, ~(1 << 4)));
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 1.0f, 1 << 4));
  EXPECT_EQ(hit.mask, 1 << 4);

  // The floor is still collected, but as ground nobody can stand on, so even AllAreas finds
  // nothing. It also shows that a rebuild replaces the earlier Ice mesh.
  surface->SetDefaultArea(NavMeshAreas::NotWalkable);
  surface->BuildNavMesh();
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0, 0), hit, 1.0f, NavMesh::AllAreas));
}

TEST_F(NavigationTest, AgentAreaCostsChooseBetweenALinkAndTheLongWayRound) {
  // A U-shaped floor: two arms joined at the far end, and a jump link across the gap between.
  Box("Left", Vector3(-6, -0.5f, 0), Vector3(8, 1, 20));   // x -10..-2
  Box("Right", Vector3(6, -0.5f, 0), Vector3(8, 1, 20));   // x 2..10
  Box("Bridge", Vector3(0, -0.5f, 8), Vector3(20, 1, 4));  // z 6..10
  auto link = CreateObject("Link")->AddComponent<NavMeshLink>();
  link->SetStartPoint(Vector3(-2.6f, 0, -5));
  link->SetEndPoint(Vector3(2.6f, 0, -5));
  link->SetArea(NavMesh::GetAreaFromName("Jump"));
  Surface()->BuildNavMesh();

  auto farthestZ = [](const NavMeshPath& p) {
    float z = -100.0f;
    for (const auto& c : p.corners()) z = std::max(z, c.z);
    return z;
  };
  auto cheap = Agent(Vector3(-5, 0, -5));
  cheap->SetDestination(Vector3(5, 0, -5));
  auto dear = Agent(Vector3(-5, 0, -5));
  // Changes the cost for this agent alone. Both agents plan between the same two points over the
  // same mesh, so the different routes come from this value.
  dear->SetAreaCost(NavMesh::GetAreaFromName("Jump"), 100.0f);
  dear->SetDestination(Vector3(5, 0, -5));
  StepFrame();
  ASSERT_TRUE(cheap->hasPath());
  ASSERT_TRUE(dear->hasPath());
  EXPECT_LT(farthestZ(cheap->path()), 0.0f);  // jumps the gap
  EXPECT_GT(farthestZ(dear->path()), 5.0f);   // walks round over the bridge
  // Over the link the way is 10 m. Round the bridge it is at least sqrt(3² + 11²) = 11.4 m to the
  // inner corner (-2, 6), 4 m across and 11.4 m back, about 26.8 m, so a margin of 10 holds.
  EXPECT_GT(dear->remainingDistance(), cheap->remainingDistance() + 10.0f);
}

TEST_F(NavigationTest, AreaTableNamesAndCosts) {
  EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
  EXPECT_EQ(NavMesh::GetAreaFromName("Not Walkable"), 1);
  EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
  EXPECT_EQ(NavMesh::GetAreaFromName("Lava"), -1);
  EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(2), 2.0f);
  NavMesh::SetAreaCost(3, 0.5f);
  EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(3), 1.0f);  // costs stay at least 1
  EXPECT_THROW(NavMesh::SetAreaCost(32, 1.0f), System::ArgumentOutOfRangeException);
  NavMesh::SetAreaName(0, "Other");
  EXPECT_EQ(NavMesh::GetAreaName(0), "Walkable");

  auto agent = Agent(Vector3::zero());
  agent->SetAreaCost(NavMesh::GetAreaFromName("Jump"), 5.0f);
  EXPECT_FLOAT_EQ(agent->GetAreaCost(2), 5.0f);
  EXPECT_FLOAT_EQ(agent->GetAreaCost(0), 1.0f);
  // An unknown name gives -1. Handed on to an agent, the bad index is logged, whereas
  // NavMesh::SetAreaCost throws for one.
  agent->SetAreaCost(NavMesh::GetAreaFromName("Lava"), 3.0f);
  ExpectLog("outside 0..31");
}

TEST_F(NavigationTest, PositionUpdatesOffLeaveTheTransformAndWarpPlaces) {
  Floor();
  Surface()->BuildNavMesh();
  auto agent = Agent(Vector3(-5, 0.5f, 0));  // a ball's centre above the floor
  // From here the agent's own position and the transform are separate: nextPosition moves over the
  // mesh at y = 0, while the transform stays at y = 0.5 for other code to drive.
  agent->SetUpdatePosition(false);
  agent->SetUpdateRotation(false);
  agent->SetUpdateUpAxis(false);
  ASSERT_TRUE(agent->Warp(Vector3(-5, 0.5f, 0)));
  EXPECT_EQ(agent->transform()->position(), Vector3(-5, 0.5f, 0));
  EXPECT_NEAR(agent->nextPosition().y, 0.0f, 0.1f);
  agent->SetDestination(Vector3(5, 0, 0));
  StepFrames(30);
  EXPECT_EQ(agent->transform()->position(), Vector3(-5, 0.5f, 0));
  EXPECT_GT(agent->nextPosition().x, -4.5f);
  EXPECT_GT(agent->velocity().x, 0.0f);
  EXPECT_TRUE(agent->hasPath());

  // The floor ends at 10 in x and z. A failed Warp is not without effect: it takes the agent off
  // the mesh and drops its path. The successful Warp after it places the agent again but does not
  // bring the path back.
  EXPECT_FALSE(agent->Warp(Vector3(100, 0, 100)));
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_TRUE(agent->Warp(Vector3(2, 0, 2)));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavigationTest, StoppingDistanceIsStoppedAndResetPath) {
  Floor();
  Surface()->BuildNavMesh();
  auto agent = Agent(Vector3(-5, 0, 0));
  agent->SetStoppingDistance(2.0f);
  agent->SetDestination(Vector3(5, 0, 0));
  StepFrames(300);
  // Halting at the stopping distance keeps the path, unlike an arrival with distance 0, which
  // drops it.
  EXPECT_TRUE(agent->hasPath());
  EXPECT_LE(agent->remainingDistance(), 2.0f + 0.05f);
  EXPECT_GT(agent->remainingDistance(), 1.5f);
  EXPECT_LT(agent->velocity().magnitude(), 1e-3f);

  agent->SetStoppingDistance(0.0f);
  // With the stopping distance back at 0 the agent has about 2 m left to walk, so only this flag
  // holds it in place.
  agent->SetIsStopped(true);
  StepFrames(60);
  const float x = agent->transform()->position().x;
  StepFrames(30);
  EXPECT_FLOAT_EQ(agent->transform()->position().x, x);
  agent->SetIsStopped(false);
  // Called before any frame runs with the stop lifted; one step with the path still alive could
  // move the agent away from x.
  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
  StepFrames(30);
  EXPECT_FLOAT_EQ(agent->transform()->position().x, x);
}

TEST_F(NavigationTest, AgentsOfAFrameRepeatExactly) {
  Floor();
  Box("Wall", Vector3(0, 1.5f, 0), Vector3(1, 3, 14));
  Surface()->BuildNavMesh();
  // Each run destroys its agent, so the next starts from the same world. Start and goal mirror
  // each other through the wall's centre: round either end the way along the wall's corners is 7.5
  // + 1 + 9.2 = 17.7 m, and the tie has to fall the same way in both runs.
  auto run = [&] {
    auto agent = Agent(Vector3(-5, 0, 1));
    agent->SetDestination(Vector3(5, 0, -1));
    std::vector<Vector3> track;
    for (int i = 0; i < 240; ++i) {
      StepFrame();
      track.push_back(agent->transform()->position());
    }
    Object::DestroyImmediate(agent->gameObject());
    return track;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace QuarnEngine
