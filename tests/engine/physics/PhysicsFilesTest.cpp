// Physics components in prefab files: every component type with its fields, the collider's
// material as a shared physic material file and the mesh collider's mesh by reference.
#include "engine/physics/PhysicsFiles.h"

#include <gtest/gtest.h>

#include "engine/assets/PrefabLoader.h"
#include "engine/assets/Resources.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/storage/FileSystem.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace QuarnEngine::PhysicsTests {
namespace {

using System::IO::Directory;
using System::IO::File;

// Writes small asset files to a temporary content folder, parses prefab JSON that refers to them
// and checks the components that result. The first test compares loaded fields and shared assets;
// the second checks how bad values are reported and drops an instantiated copy on a floor. SetUp
// registers the physics file types and points Resources at the folder, so a test only has to write
// its files under root_ before it parses a prefab naming them. The content root outlives a single
// test, which is why TearDown sets it back.
class PhysicsFilesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no prefab is parsed without
    // the physics types.
    ASSERT_TRUE(RegisterPhysicsFileTypes());
    root_ = TempDir() + "/content";
    Directory::CreateDirectory(root_ + "/Resources/Physics");
    Directory::CreateDirectory(root_ + "/Resources/Meshes");
    // Resource names are relative to the Resources folder below this root and carry no extension:
    // "Physics/Ice" finds Resources/Physics/Ice.physicMaterial.json.
    Resources::SetContentRoot(root_);
  }
  void TearDown() override {
    // Reset before the base class tears down, so that later lookups do not go to this test's
    // folder.
    Resources::SetContentRoot("content");
    PhysicsTest::TearDown();
  }
  std::string root_;
};

// A stand-in mesh file kind: "<path>.tri" holds one triangle of the given size.
void RegisterTestMeshLoader() {
  // The file's whole text is read as one number. "4" gives corners at (0, 0, 0), (0, 0, 4) and (4,
  // 0, 0), wound to face up; text that does not start with a number makes std::stof throw.
  Resources::RegisterLoader(
      typeid(Mesh), {".tri"}, [](const std::string& file, const std::string& name) {
        const float size = std::stof(File::ReadAllText(file));
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices({Vector3(0, 0, 0), Vector3(0, 0, size), Vector3(size, 0, 0)});
        mesh->SetTriangles({0, 1, 2});
        return Ref<Object>(mesh);
      });
}

TEST_F(PhysicsFilesTest, APrefabHoldsEveryPhysicsComponentWithItsFields) {
  // Has to come before Parse, which resolves "Meshes/Ramp" through the loader registered for .tri
  // files.
  RegisterTestMeshLoader();
  File::WriteAllText(root_ + "/Resources/Meshes/Ramp.tri", "4");
  File::WriteAllText(root_ + "/Resources/Physics/Ice.physicMaterial.json", R"({
    "dynamicFriction": 0.05, "staticFriction": 0.1, "bounciness": 0.3,
    "frictionCombine": 2, "bounceCombine": 3 })");
  // Enum fields are written as plain numbers, and the checks below tie them to names: constraints
  // 112 is FreezeRotation, interpolation 1 is Interpolate and collisionDetectionMode 2 is
  // ContinuousDynamic.
  Ref<GameObject> prefab = PrefabLoader::Parse(R"({
    "name": "Track",
    "components": [
      { "type": "Rigidbody", "fields": { "mass": 2.5, "drag": 0.1, "angularDrag": 0.2,
        "useGravity": false, "isKinematic": true, "constraints": 112,
        "interpolation": 1, "collisionDetectionMode": 2, "maxAngularVelocity": 50,
        "maxDepenetrationVelocity": 3, "centerOfMass": [0, -0.5, 0], "sleepThreshold": 0.01 } },
      { "type": "BoxCollider", "fields": { "center": [0, 1, 0], "size": [2, 3, 4],
        "isTrigger": true, "material": { "resource": "Physics/Ice" } } },
      { "type": "SphereCollider", "fields": { "center": [1, 0, 0], "radius": 0.75,
        "enabled": false } },
      { "type": "CapsuleCollider", "fields": { "center": [0, 0, 1], "radius": 0.3,
        "height": 2, "direction": 2 } },
      { "type": "MeshCollider", "fields": { "sharedMesh": { "resource": "Meshes/Ramp" },
        "convex": true, "material": { "resource": "Physics/Ice" } } }
    ] })",
                                               "track");
  ASSERT_TRUE(prefab);
  // Parse still returns a prefab when it refuses a field, as the next test shows, so a valid
  // result alone does not prove that everything was read.
  ExpectNoErrors();

  auto rb = prefab->GetComponent<Rigidbody>();
  ASSERT_TRUE(rb);
  EXPECT_FLOAT_EQ(rb->mass(), 2.5f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 0.2f);
  EXPECT_FALSE(rb->useGravity());
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(rb->interpolation(), RigidbodyInterpolation::Interpolate);
  EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 50.0f);
  EXPECT_FLOAT_EQ(rb->maxDepenetrationVelocity(), 3.0f);
  EXPECT_EQ(rb->centerOfMass(), Vector3(0, -0.5f, 0));
  EXPECT_FLOAT_EQ(rb->sleepThreshold(), 0.01f);

  auto box = prefab->GetComponent<BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->center(), Vector3(0, 1, 0));
  EXPECT_EQ(box->size(), Vector3(2, 3, 4));
  EXPECT_TRUE(box->isTrigger());
  Ref<PhysicMaterial> ice = box->sharedMaterial();
  ASSERT_TRUE(ice);
  // The JSON holds no name, so it comes from the file name without folder or extension.
  EXPECT_EQ(ice->name(), "Ice");
  EXPECT_FLOAT_EQ(ice->dynamicFriction(), 0.05f);
  EXPECT_FLOAT_EQ(ice->staticFriction(), 0.1f);
  EXPECT_FLOAT_EQ(ice->bounciness(), 0.3f);
  // The file stores combine modes as numbers too: 2 is read as Minimum and 3 as Maximum.
  EXPECT_EQ(ice->frictionCombine(), PhysicMaterialCombine::Minimum);
  EXPECT_EQ(ice->bounceCombine(), PhysicMaterialCombine::Maximum);

  auto sphere = prefab->GetComponent<SphereCollider>();
  ASSERT_TRUE(sphere);
  EXPECT_EQ(sphere->center(), Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(sphere->radius(), 0.75f);
  // A disabled component is still created with its other fields filled in.
  EXPECT_FALSE(sphere->enabled());

  auto capsule = prefab->GetComponent<CapsuleCollider>();
  ASSERT_TRUE(capsule);
  EXPECT_EQ(capsule->center(), Vector3(0, 0, 1));
  EXPECT_FLOAT_EQ(capsule->radius(), 0.3f);
  EXPECT_FLOAT_EQ(capsule->height(), 2.0f);
  EXPECT_EQ(capsule->direction(), 2);

  auto meshCollider = prefab->GetComponent<MeshCollider>();
  ASSERT_TRUE(meshCollider);
  ASSERT_TRUE(meshCollider->sharedMesh());
  EXPECT_EQ(meshCollider->sharedMesh()->vertexCount(), 3);
  // The triangle written with size 4 lies flat, so its bounds measure 4 by 0 by 4.
  EXPECT_EQ(meshCollider->sharedMesh()->bounds().size(), Vector3(4, 0, 4));
  EXPECT_TRUE(meshCollider->convex());
  // Both colliders name "Physics/Ice" and must hold the same object, so that an edit to the
  // material reaches both.
  EXPECT_EQ(meshCollider->sharedMaterial(), ice) << "one shared material asset";
}

TEST_F(PhysicsFilesTest, AnInstantiatedTemplateCollidesAndBadValuesAreLogged) {
  File::WriteAllText(root_ + "/Resources/Physics/Bouncy.physicMaterial.json",
                     R"({ "bounciness": 1, "bounceCombine": 3 })");
  // 9 lies outside the accepted 0 to 3. The whole material is then refused, and the collider's
  // reference stays empty instead of pointing to one with default values.
  File::WriteAllText(root_ + "/Resources/Physics/Broken.physicMaterial.json",
                     R"({ "bounceCombine": 9 })");
  Ref<GameObject> prefab = PrefabLoader::Parse(R"({
    "name": "Ball",
    "components": [
      { "type": "SphereCollider", "fields": { "radius": 0.5,
        "material": { "resource": "Physics/Bouncy" } } },
      { "type": "Rigidbody", "fields": { "mass": "heavy", "drag": 0 } },
      { "type": "BoxCollider", "fields": { "material": { "resource": "Physics/Broken" } } }
    ] })",
                                               "ball");
  ASSERT_TRUE(prefab);
  // The message names the object, component and field, which is enough to find the bad value in a
  // prefab file.
  ExpectLog("Ball:Rigidbody.mass");
  ExpectLog("could not be read: \"bounceCombine\" must be 0 to 3");
  EXPECT_FLOAT_EQ(prefab->GetComponent<Rigidbody>()->mass(), 1.0f) << "the default stays";
  EXPECT_FALSE(prefab->GetComponent<BoxCollider>()->sharedMaterial());
  // Removed at once, before the copy is made; otherwise the copy would carry a second collider
  // without the bouncy material and might land on that.
  Object::DestroyImmediate(Ref<Object>(prefab->GetComponent<BoxCollider>()));

  // A live copy bounces on a floor with the material it was given.
  Floor();
  // The copy is what gets dropped, so the material reference has to survive instantiation as well
  // as parsing.
  auto ball = RefCast<GameObject>(Object::Instantiate(Ref<Object>(prefab)));
  ball->transform()->SetPosition(Vector3(0, 3, 0));
  float highest = 0.0f;
  bool landed = false;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    const float y = ball->transform()->position().y;
    // Stays true after the first landing, so the rebound is still measured once the ball has risen
    // above 0.6 again.
    landed = landed || y < 0.6f;
    // Heights before the landing are left out, since the drop from 3 would satisfy the check
    // without any bounce.
    if (landed) highest = std::max(highest, y);
  }
  EXPECT_TRUE(landed);
  EXPECT_GT(highest, 2.0f) << "bounciness 1 (maximum combine) sends it back up";
}

}  // namespace
}  // namespace QuarnEngine::PhysicsTests
