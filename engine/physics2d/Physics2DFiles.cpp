// Physics2DFiles: the 2D physics components and fields that prefab and scene files may set, and
// 2D material files for Resources.
#include "engine/physics2d/Physics2DFiles.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/PolygonCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/storage/FileSystem.h"

namespace QuarnEngine {
namespace {

using json = nlohmann::json;

// Fields every 2D collider shares.
template <class C, class... Fields>
void RegisterCollider(const char* name, Fields... fields) {
  // The shared setters are named as members of Collider2D, so this one list serves whichever shape
  // class is passed as C. The shape's own fields follow them: BoxCollider2D, for example, ends up
  // with the five shared fields and then "size".
  ComponentRegistry::Register<C>(name, SetterField("enabled", &Collider2D::SetEnabled),
                                 SetterField("isTrigger", &Collider2D::SetIsTrigger),
                                 SetterField("usedByEffector", &Collider2D::SetUsedByEffector),
                                 SetterField("offset", &Collider2D::SetOffset),
                                 ReferenceSetterField("material", &Collider2D::SetSharedMaterial),
                                 std::move(fields)...);
}

// Loader for one material file, handed to Resources below. A standard exception raised while
// reading, parsing or converting a field is caught here, so the caller gets an empty Ref and a
// logged error naming the file instead of an exception.
Ref<Object> ReadMaterial(const std::string& file, const std::string& name) {
  try {
    const json data = json::parse(System::IO::File::ReadAllText(file));
    // Text such as [1, 2] is valid JSON and would parse. Since find() on a non-object just returns
    // end(), it would pass for a material with default values if it were not turned down here.
    if (!data.is_object()) throw System::FormatException("a 2D physics material is a JSON object");
    auto material = std::make_shared<PhysicsMaterial2D>();
    // The material takes the name given by the caller; a "name" key in the file is not looked at.
    material->SetName(name);
    // Scratch variable for both fields. It is written by a Read before it reaches a setter, so the
    // friction value does not leak into bounciness.
    float value = 0.0f;
    // A missing key skips its setter and leaves the value the material was constructed with:
    // {"friction": 0.4} sets friction and does not touch bounciness.
    if (auto it = data.find("friction"); it != data.end()) {
      FieldIO::Read(*it, value);
      material->SetFriction(value);
    }
    if (auto it = data.find("bounciness"); it != data.end()) {
      FieldIO::Read(*it, value);
      material->SetBounciness(value);
    }
    return Ref<Object>(material);
  } catch (const std::exception& e) {
    Debug::LogError("2D physics material '" + file + "' could not be read: " + e.what());
    return Ref<Object>();
  }
}

}  // namespace

// The function-local static runs the lambda once, on the first call, and keeps its result. Later
// calls return true without registering a second time, so calling this again after start-up is
// harmless.
bool RegisterPhysics2DFileTypes() {
  static const bool done = [] {
    ComponentRegistry::Register<Rigidbody2D>(
        "Rigidbody2D", SetterField("bodyType", &Rigidbody2D::SetBodyType),
        SetterField("isKinematic", &Rigidbody2D::SetIsKinematic),
        SetterField("simulated", &Rigidbody2D::SetSimulated),
        SetterField("mass", &Rigidbody2D::SetMass),
        SetterField("gravityScale", &Rigidbody2D::SetGravityScale),
        SetterField("drag", &Rigidbody2D::SetDrag),
        SetterField("angularDrag", &Rigidbody2D::SetAngularDrag),
        SetterField("constraints", &Rigidbody2D::SetConstraints),
        SetterField("freezeRotation", &Rigidbody2D::SetFreezeRotation),
        SetterField("collisionDetectionMode", &Rigidbody2D::SetCollisionDetectionMode),
        SetterField("interpolation", &Rigidbody2D::SetInterpolation));
    RegisterCollider<BoxCollider2D>("BoxCollider2D", SetterField("size", &BoxCollider2D::SetSize));
    RegisterCollider<CircleCollider2D>("CircleCollider2D",
                                       SetterField("radius", &CircleCollider2D::SetRadius));
    RegisterCollider<CapsuleCollider2D>("CapsuleCollider2D",
                                        SetterField("size", &CapsuleCollider2D::SetSize),
                                        SetterField("direction", &CapsuleCollider2D::SetDirection));
    RegisterCollider<PolygonCollider2D>("PolygonCollider2D",
                                        SetterField("points", &PolygonCollider2D::SetPoints));
    RegisterCollider<EdgeCollider2D>("EdgeCollider2D",
                                     SetterField("points", &EdgeCollider2D::SetPoints));
    // The loader is keyed by the C++ type as well as by the file suffix, so ReadMaterial must go
    // on returning a PhysicsMaterial2D.
    Resources::RegisterLoader(typeid(PhysicsMaterial2D), {".physicsMaterial2D.json"}, ReadMaterial);
    return true;
  }();
  return done;
}

namespace {
// Exists for the side effect of its initialiser, which registers the types during static
// initialisation. The order between translation units is not fixed, so ComponentRegistry and
// Resources must be able to accept entries at that point.
const bool kRegisteredAtStartUp = RegisterPhysics2DFileTypes();
}  // namespace

}  // namespace QuarnEngine
