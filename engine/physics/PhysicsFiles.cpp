// PhysicsFiles: the 3D physics components and fields that prefab and scene files may set, and
// physic material files for Resources.
#include "engine/physics/PhysicsFiles.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/storage/FileSystem.h"

namespace QuarnEngine {
namespace {

using json = nlohmann::json;

// Fields every collider shares.
template <class C, class... Fields>
void RegisterCollider(const char* name, Fields... fields) {
  // The three shared setters are registered first and the shape's own fields follow as a parameter
  // pack, so a new collider type passes just what it adds. The Collider setters work for each C
  // here because the registered types derive from Collider.
  ComponentRegistry::Register<C>(name, SetterField("enabled", &Collider::SetEnabled),
                                 SetterField("isTrigger", &Collider::SetIsTrigger),
                                 ReferenceSetterField("material", &Collider::SetSharedMaterial),
                                 std::move(fields)...);
}

// {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0, "frictionCombine": 0,
//  "bounceCombine": 0}; every key optional, combine modes as numbers (PhysicMaterialCombine).
Ref<Object> ReadMaterial(const std::string& file, const std::string& name) {
  // A std::exception thrown while reading the file, parsing it or setting a field ends in the
  // catch below, which logs the file and returns a null Ref. A caller therefore gets either a
  // fully read material or null, not a half-filled one.
  try {
    const json data = json::parse(System::IO::File::ReadAllText(file));
    if (!data.is_object()) throw System::FormatException("a physic material is a JSON object");
    auto material = std::make_shared<PhysicMaterial>(name);
    // Takes a key and a pointer to a PhysicMaterial setter. A missing key calls nothing, so the
    // value the PhysicMaterial constructor gave stays in place.
    const auto number = [&](const char* key, auto set) {
      if (auto it = data.find(key); it != data.end()) {
        float value = 0.0f;
        FieldIO::Read(*it, value);
        (material.get()->*set)(value);
      }
    };
    // Same scheme for the combine modes, read as an integer first so that the range can be checked
    // before the cast. For example, 3 is accepted, while 4 or -1 throws and the whole file is
    // rejected.
    const auto mode = [&](const char* key, auto set) {
      if (auto it = data.find(key); it != data.end()) {
        std::int32_t value = 0;
        FieldIO::Read(*it, value);
        if (value < 0 || value > 3)
          throw System::FormatException(std::string("\"") + key + "\" must be 0 to 3");
        (material.get()->*set)(static_cast<PhysicMaterialCombine>(value));
      }
    };
    number("dynamicFriction", &PhysicMaterial::SetDynamicFriction);
    number("staticFriction", &PhysicMaterial::SetStaticFriction);
    number("bounciness", &PhysicMaterial::SetBounciness);
    mode("frictionCombine", &PhysicMaterial::SetFrictionCombine);
    mode("bounceCombine", &PhysicMaterial::SetBounceCombine);
    // The shared_ptr of the concrete type becomes a Ref<Object>, the type ReadMaterial must return
    // to serve as a loader for Resources.
    return Ref<Object>(material);
  } catch (const std::exception& e) {
    Debug::LogError("Physic material '" + file + "' could not be read: " + e.what());
    return Ref<Object>();
  }
}

}  // namespace

bool RegisterPhysicsFileTypes() {
  // The function-local static runs the lambda on the first call, and later calls return the stored
  // true. That makes it harmless to call this both from the start-up constant below and by hand.
  static const bool done = [] {
    ComponentRegistry::Register<Rigidbody>(
        "Rigidbody", SetterField("mass", &Rigidbody::SetMass),
        SetterField("drag", &Rigidbody::SetDrag),
        SetterField("angularDrag", &Rigidbody::SetAngularDrag),
        SetterField("useGravity", &Rigidbody::SetUseGravity),
        SetterField("isKinematic", &Rigidbody::SetIsKinematic),
        SetterField("constraints", &Rigidbody::SetConstraints),
        SetterField("freezeRotation", &Rigidbody::SetFreezeRotation),
        SetterField("interpolation", &Rigidbody::SetInterpolation),
        SetterField("collisionDetectionMode", &Rigidbody::SetCollisionDetectionMode),
        SetterField("maxAngularVelocity", &Rigidbody::SetMaxAngularVelocity),
        SetterField("maxLinearVelocity", &Rigidbody::SetMaxLinearVelocity),
        SetterField("maxDepenetrationVelocity", &Rigidbody::SetMaxDepenetrationVelocity),
        SetterField("centerOfMass", &Rigidbody::SetCenterOfMass),
        SetterField("sleepThreshold", &Rigidbody::SetSleepThreshold));
    // The fields listed here come on top of the three that RegisterCollider adds. The string is
    // the name that files use for the type, so changing it breaks the files that already hold it.
    RegisterCollider<BoxCollider>("BoxCollider", SetterField("center", &BoxCollider::SetCenter),
                                  SetterField("size", &BoxCollider::SetSize));
    RegisterCollider<SphereCollider>("SphereCollider",
                                     SetterField("center", &SphereCollider::SetCenter),
                                     SetterField("radius", &SphereCollider::SetRadius));
    RegisterCollider<CapsuleCollider>("CapsuleCollider",
                                      SetterField("center", &CapsuleCollider::SetCenter),
                                      SetterField("radius", &CapsuleCollider::SetRadius),
                                      SetterField("height", &CapsuleCollider::SetHeight),
                                      SetterField("direction", &CapsuleCollider::SetDirection));
    RegisterCollider<MeshCollider>("MeshCollider",
                                   ReferenceSetterField("sharedMesh", &MeshCollider::SetSharedMesh),
                                   SetterField("convex", &MeshCollider::SetConvex));
    // Ties the material type and its file ending to ReadMaterial. The type given here must match
    // the object that ReadMaterial creates.
    Resources::RegisterLoader(typeid(PhysicMaterial), {".physicMaterial.json"}, ReadMaterial);
    return true;
  }();
  return done;
}

namespace {
// The constant exists for its initializer, which performs the registration during static
// initialization, before scene or prefab files are normally read.
const bool kRegisteredAtStartUp = RegisterPhysicsFileTypes();
}  // namespace

}  // namespace QuarnEngine
