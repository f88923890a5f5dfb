// 2D physics components in prefab files: every component type with its fields and the
// collider's material as a shared 2D material file.
#include "engine/physics2d/Physics2DFiles.h"

#include <gtest/gtest.h>

#include "engine/assets/PrefabLoader.h"
#include "engine/assets/Resources.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

using System::IO::Directory;
using System::IO::File;

// Writes a material file into a temporary content folder, parses a prefab from inline JSON that
// points at it, then reads the resulting components back one by one. File types are registered
// first, and the content root has to point at the temporary folder while the prefab is parsed,
// because the box and the edge name their material by resource path. The values in the JSON and
// the expectations below form pairs, so a change to one needs the same change to the other.
class Physics2DFilesTest : public Testing::EngineTest {};

TEST_F(Physics2DFilesTest, APrefabHoldsEvery2DPhysicsComponentWithItsFields) {
  ASSERT_TRUE(RegisterPhysics2DFileTypes());
  const std::string root = TempDir() + "/content";
  Directory::CreateDirectory(root + "/Resources/Physics");
  // The prefab's "Physics/Rubber" is this path without the root, the Resources folder and the
  // double extension, so renaming the file means changing both material entries in the JSON.
  File::WriteAllText(root + "/Resources/Physics/Rubber.physicsMaterial2D.json",
                     R"({ "friction": 0.9, "bounciness": 0.7 })");
  Resources::SetContentRoot(root);
  Ref<GameObject> prefab = PrefabLoader::Parse(R"({
    "name": "Board",
    "components": [
      { "type": "Rigidbody2D", "fields": { "bodyType": 1, "simulated": false, "mass": 3,
        "gravityScale": 0.5, "drag": 0.2, "angularDrag": 0.3, "constraints": 4,
        "collisionDetectionMode": 1, "interpolation": 2 } },
      { "type": "BoxCollider2D", "fields": { "size": [2, 1], "offset": [0.5, 0],
        "isTrigger": true, "usedByEffector": true, "material": { "resource": "Physics/Rubber" } } },
      { "type": "CircleCollider2D", "fields": { "radius": 0.25, "enabled": false } },
      { "type": "CapsuleCollider2D", "fields": { "size": [0.5, 2], "direction": 1 } },
      { "type": "PolygonCollider2D", "fields": { "points": [[0, 0], [1, 0], [0, 1]] } },
      { "type": "EdgeCollider2D", "fields": { "points": [[-2, 0], [0, -1], [2, 0]],
        "material": { "resource": "Physics/Rubber" } } }
    ] })",
                                               "board");
  // The root is shared static state, so it goes back before the assertions below, which can leave
  // the test early. The material file is not under this root, so the prefab has to have its
  // material by now.
  Resources::SetContentRoot("content");
  ASSERT_TRUE(prefab);
  ExpectNoErrors();

  auto body = prefab->GetComponent<Rigidbody2D>();
  ASSERT_TRUE(body);
  // Enum fields are stored as integers: bodyType 1 reads back as Kinematic, and further down
  // detection mode 1 as Continuous, interpolation 2 as Extrapolate and capsule direction 1 as
  // Horizontal. Renumbering one of those enums would change what existing prefabs mean.
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FALSE(body->simulated());
  EXPECT_FLOAT_EQ(body->mass(), 3.0f);
  EXPECT_FLOAT_EQ(body->gravityScale(), 0.5f);
  EXPECT_FLOAT_EQ(body->drag(), 0.2f);
  EXPECT_FLOAT_EQ(body->angularDrag(), 0.3f);
  EXPECT_EQ(static_cast<int>(body->constraints()), 4);
  EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
  EXPECT_EQ(body->interpolation(), RigidbodyInterpolation2D::Extrapolate);

  auto box = prefab->GetComponent<BoxCollider2D>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->size(), Vector2(2, 1));
  EXPECT_EQ(box->offset(), Vector2(0.5f, 0));
  EXPECT_TRUE(box->isTrigger());
  EXPECT_TRUE(box->usedByEffector());
  Ref<PhysicsMaterial2D> rubber = box->sharedMaterial();
  ASSERT_TRUE(rubber);
  EXPECT_FLOAT_EQ(rubber->friction(), 0.9f);
  EXPECT_FLOAT_EQ(rubber->bounciness(), 0.7f);

  auto circle = prefab->GetComponent<CircleCollider2D>();
  ASSERT_TRUE(circle);
  EXPECT_FLOAT_EQ(circle->radius(), 0.25f);
  EXPECT_FALSE(circle->enabled());
  auto capsule = prefab->GetComponent<CapsuleCollider2D>();
  ASSERT_TRUE(capsule);
  EXPECT_EQ(capsule->size(), Vector2(0.5f, 2));
  EXPECT_EQ(capsule->direction(), CapsuleDirection2D::Horizontal);
  auto polygon = prefab->GetComponent<PolygonCollider2D>();
  ASSERT_TRUE(polygon);
  EXPECT_EQ(polygon->points(), (std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}}));
  auto edge = prefab->GetComponent<EdgeCollider2D>();
  ASSERT_TRUE(edge);
  // Three points make a chain of two segments; the chain is not closed back to its start.
  EXPECT_EQ(edge->edgeCount(), 2);
  EXPECT_EQ(edge->sharedMaterial(), rubber) << "one shared material asset";
}

}  // namespace
}  // namespace QuarnEngine
