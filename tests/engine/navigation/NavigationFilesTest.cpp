// Navigation components in prefab files: surface, agent and link with their fields, and a level
// instantiated from a prefab whose surface builds and whose agent walks.
#include "engine/navigation/NavigationFiles.h"

#include <gtest/gtest.h>

#include "engine/assets/PrefabLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Takes a level from prefab text to a walking agent. The component types are registered first so
// that the loader can resolve the names in the text. The parsed level is then checked field by
// field as an inactive template. Last, an instantiated copy builds its own navigation mesh, and
// its agent gets a destination and moves as frames are stepped. That order matters, since the
// agent needs a built mesh before it can stand on one or accept a destination.
class NavigationFilesTest : public Testing::EngineTest {};

TEST_F(NavigationFilesTest, APrefabHoldsSurfaceAgentAndLinkWithTheirFields) {
  ASSERT_TRUE(RegisterNavigationFileTypes());
  // Enum fields are written as numbers: collectObjects 2 reads back as Children and useGeometry 1
  // as PhysicsColliders. The floor box is 1 high and centred at y = -0.5, so its top is at y = 0,
  // the walker's own height, and it reaches from -10 to 10 in x and z.
  Ref<GameObject> level = PrefabLoader::Parse(R"({
    "name": "Level",
    "components": [
      { "type": "NavMeshSurface", "fields": { "collectObjects": 2, "useGeometry": 1,
        "center": [0, 1, 0], "size": [30, 4, 30], "layerMask": 5, "defaultArea": 0,
        "ignoreNavMeshAgent": true,
        "buildSettings": { "agentRadius": 0.25, "agentHeight": 1.5, "agentClimb": 0.4,
          "agentSlope": 30, "overrideVoxelSize": true, "voxelSize": 0.1, "minRegionArea": 1 } } },
      { "type": "NavMeshLink", "fields": { "agentTypeID": 0, "startPoint": [-2, 0, 0],
        "endPoint": [2, 0, 0], "width": 1.5, "costModifier": 2, "bidirectional": false,
        "area": 2, "autoUpdate": true } }
    ],
    "children": [
      { "name": "Floor", "transform": { "position": [0, -0.5, 0] },
        "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } } ] },
      { "name": "Walker", "transform": { "position": [-5, 0, 0] },
        "components": [ { "type": "NavMeshAgent", "fields": { "speed": 6, "angularSpeed": 360,
          "acceleration": 20, "stoppingDistance": 0.1, "autoBraking": false, "radius": 0.25,
          "height": 1.5, "baseOffset": 0.1, "updatePosition": true, "updateRotation": false,
          "updateUpAxis": false, "autoTraverseOffMeshLink": false, "areaMask": 3,
          "isStopped": false } } ] }
    ] })",
                                              "level");
  ASSERT_TRUE(level);
  // A level that came back non-null doesn't prove a clean load, so errors are checked for
  // separately.
  ExpectNoErrors();

  auto surface = level->GetComponent<NavMeshSurface>();
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->collectObjects(), CollectObjects::Children);
  EXPECT_EQ(surface->useGeometry(), NavMeshCollectGeometry::PhysicsColliders);
  EXPECT_EQ(surface->center(), Vector3(0, 1, 0));
  EXPECT_EQ(surface->size(), Vector3(30, 4, 30));
  // As a mask, 5 sets bits 0 and 2.
  EXPECT_EQ(surface->layerMask(), 5);
  EXPECT_TRUE(surface->ignoreNavMeshAgent());
  // This refers to the settings inside the surface, so it must not be used after the surface is
  // gone.
  const NavMeshBuildSettings& settings = surface->buildSettings();
  EXPECT_FLOAT_EQ(settings.agentRadius, 0.25f);
  EXPECT_FLOAT_EQ(settings.agentHeight, 1.5f);
  EXPECT_FLOAT_EQ(settings.agentClimb, 0.4f);
  EXPECT_FLOAT_EQ(settings.agentSlope, 30.0f);
  EXPECT_TRUE(settings.overrideVoxelSize);
  EXPECT_FLOAT_EQ(settings.voxelSize, 0.1f);
  EXPECT_FLOAT_EQ(settings.minRegionArea, 1.0f);

  auto link = level->GetComponent<NavMeshLink>();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->startPoint(), Vector3(-2, 0, 0));
  EXPECT_EQ(link->endPoint(), Vector3(2, 0, 0));
  EXPECT_FLOAT_EQ(link->width(), 1.5f);
  EXPECT_FLOAT_EQ(link->costModifier(), 2.0f);
  EXPECT_FALSE(link->bidirectional());
  EXPECT_EQ(link->area(), 2);
  EXPECT_TRUE(link->autoUpdate());

  auto agent = level->GetComponentInChildren<NavMeshAgent>(true);  // a template is inactive
  ASSERT_TRUE(agent);
  EXPECT_FLOAT_EQ(agent->speed(), 6.0f);
  EXPECT_FLOAT_EQ(agent->angularSpeed(), 360.0f);
  EXPECT_FLOAT_EQ(agent->acceleration(), 20.0f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance(), 0.1f);
  EXPECT_FALSE(agent->autoBraking());
  EXPECT_FLOAT_EQ(agent->radius(), 0.25f);
  EXPECT_FLOAT_EQ(agent->height(), 1.5f);
  EXPECT_FLOAT_EQ(agent->baseOffset(), 0.1f);
  EXPECT_FALSE(agent->updateRotation());
  EXPECT_FALSE(agent->updateUpAxis());
  EXPECT_FALSE(agent->autoTraverseOffMeshLink());
  EXPECT_EQ(agent->areaMask(), 3);

  // A live copy: the surface builds from the floor collider and the agent walks on it.
  auto live = Object::Instantiate(level);
  auto liveSurface = live->GetComponent<NavMeshSurface>();
  // With collectObjects set to Children, the copy's own floor child is the geometry to collect.
  liveSurface->BuildNavMesh();
  ASSERT_TRUE(liveSurface->navMeshData());
  // Data can exist without holding any walkable surface, so the polygon count is checked as well.
  EXPECT_GT(liveSurface->navMeshData()->polygonCount(), 0);
  // Inactive objects aren't asked for this time, so finding the agent also shows that the copy is
  // active, unlike its template.
  auto walker = live->GetComponentInChildren<NavMeshAgent>();
  ASSERT_TRUE(walker->isOnNavMesh());
  // The route runs from x = -5 to x = 5, 10 units. At speed 6 that takes about 1.7 seconds, plus a
  // short ramp at acceleration 20, and the stepped frames have to cover it.
  ASSERT_TRUE(walker->SetDestination(Vector3(5, 0, 0)));
  StepFrames(180);
  // The tolerance of 0.3 leaves room for the stopping distance of 0.1.
  EXPECT_NEAR(walker->transform()->position().x, 5.0f, 0.3f);
}

}  // namespace
}  // namespace QuarnEngine
