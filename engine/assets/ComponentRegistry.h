// ComponentRegistry: component types that prefab and scene files can name, with the fields the
// files may set (values, object references by path, custom readers).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine {

// Collects object references met while a file is read; they are resolved once the whole file has
// been built, so a reference may point at an object that comes later in the file.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // `value` is the reference as written: "Root/Child", "Root/Child:TypeName", {"prefab": path},
  // {"resource": path} or null. `assign` receives the resolved object (null for a null
  // reference) and returns false when the object does not fit the field, which is logged.
  virtual void Defer(const nlohmann::json& value, std::function<bool(Object* target)> assign) = 0;
};

// Readers of field values from JSON, one per supported type. Vectors, quaternions and colours
// are arrays ([x, y, z], [x, y, z, w], [r, g, b] or [r, g, b, a]) or objects ({"x": ..}); a
// rotation given as three numbers is read as Euler angles in degrees. Each throws
// System::FormatException with a message naming the expected form.
namespace FieldIO {
void Read(const nlohmann::json& value, bool& out);
void Read(const nlohmann::json& value, std::int32_t& out);
void Read(const nlohmann::json& value, std::int64_t& out);
void Read(const nlohmann::json& value, std::uint32_t& out);
void Read(const nlohmann::json& value, float& out);
void Read(const nlohmann::json& value, double& out);
void Read(const nlohmann::json& value, std::string& out);
void Read(const nlohmann::json& value, Vector2& out);
void Read(const nlohmann::json& value, Vector3& out);
void Read(const nlohmann::json& value, Vector4& out);
void Read(const nlohmann::json& value, Quaternion& out);
void Read(const nlohmann::json& value, Color& out);
void Read(const nlohmann::json& value, Vector2Int& out);
void Read(const nlohmann::json& value, Vector3Int& out);
// Arrays: the number of items (System::FormatException when `value` is not an array) and one item.
std::size_t ArraySize(const nlohmann::json& value);
const nlohmann::json& ArrayItem(const nlohmann::json& value, std::size_t index);
}  // namespace FieldIO

namespace Detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using element = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Points `out` at `target`, or at the fitting part of it: the GameObject of a component, or the
// first component of type T on a GameObject. False when nothing fits.
template <class T>
bool AssignRef(Ref<T>& out, Object* target) {
  out = Ref<T>();
  if (!target) return true;
  if (auto* direct = dynamic_cast<T*>(target)) {
    out = RefOf(direct);
    return true;
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (!go) {
      if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObjectPtr();
    }
    if (go) out = go->GetComponent<T>();
  } else if constexpr (std::is_same_v<T, GameObject>) {
    if (auto* c = dynamic_cast<Component*>(target)) {
      if (GameObject* go = c->gameObjectPtr()) out = RefOf(go);
    }
  }
  return !out.IsEmpty();
}

template <class M>
void ReadField(const nlohmann::json& value, M& out, ReferenceResolver& refs) {
  if constexpr (IsRef<M>::value) {
    refs.Defer(value, [&out](Object* target) { return AssignRef(out, target); });
  } else if constexpr (IsVector<M>::value) {
    const std::size_t count = FieldIO::ArraySize(value);
    out.clear();
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) ReadField(FieldIO::ArrayItem(value, i), out[i], refs);
  } else if constexpr (std::is_enum_v<M>) {
    std::int64_t number = 0;
    FieldIO::Read(value, number);
    out = static_cast<M>(number);
  } else {
    FieldIO::Read(value, out);
  }
}

template <class M>
constexpr bool HoldsRefs() {
  if constexpr (IsRef<M>::value) {
    return true;
  } else if constexpr (IsVector<M>::value) {
    return HoldsRefs<typename M::value_type>();
  } else {
    return false;
  }
}

template <class M>
void RemapField(M& field, const CloneMap& map) {
  if constexpr (IsRef<M>::value) {
    map.Remap(field);
  } else if constexpr (IsVector<M>::value) {
    for (auto& item : field) RemapField(item, map);
  }
}
}  // namespace Detail

// One settable field of a registered component type.
struct ComponentField {
  std::string name;
  // Sets the field from its JSON value (references are deferred through `refs`); throws
  // System::FormatException (or another std::exception) for a value of the wrong form.
  std::function<void(Component& target, const nlohmann::json& value, ReferenceResolver& refs)> set;
  // Re-points a reference field after Instantiate copied a hierarchy; empty for value fields.
  std::function<void(Component& target, const CloneMap& map)> remap;
};

// A field `member` of class C (the registered type or one of its bases) named `name` in files.
// Supported member types: bool, int32/int64/uint32, float, double, std::string, enums (as
// numbers), Vector2/3/4, Vector2Int/3Int, Quaternion, Color, Ref<T> of a GameObject, a component
// or an asset, and std::vector of any of these.
template <class C, class M>
ComponentField Field(std::string name, M C::*member) {
  static_assert(std::is_base_of_v<Component, C>,
                "Field: the member must belong to a component class");
  ComponentField field;
  field.name = std::move(name);
  field.set = [member](Component& target, const nlohmann::json& value, ReferenceResolver& refs) {
    Detail::ReadField(value, static_cast<C&>(target).*member, refs);
  };
  if constexpr (Detail::HoldsRefs<M>()) {
    field.remap = [member](Component& target, const CloneMap& map) {
      Detail::RemapField(static_cast<C&>(target).*member, map);
    };
  }
  return field;
}

// A field handed to a setter of C (the registered type or one of its bases): the value is read
// as Field reads members (enums as numbers, vectors as arrays), e.g.
// SetterField("mass", &Rigidbody::SetMass).
template <class C, class V>
ComponentField SetterField(std::string name, void (C::*set)(V)) {
  static_assert(std::is_base_of_v<Component, C>,
                "SetterField: the setter must belong to a component class");
  using T = std::remove_cvref_t<V>;
  static_assert(!Detail::HoldsRefs<T>(), "SetterField: use ReferenceSetterField for references");
  ComponentField field;
  field.name = std::move(name);
  field.set = [set](Component& target, const nlohmann::json& value, ReferenceResolver& refs) {
    T v{};
    Detail::ReadField(value, v, refs);
    (static_cast<C&>(target).*set)(v);
  };
  return field;
}

// An object reference ("Root/Child:Type", {"resource": path}, …, or null) handed to a setter of
// C that takes a Ref<T>, once the whole file is built; e.g.
// ReferenceSetterField("sharedMesh", &MeshCollider::SetSharedMesh).
template <class C, class V>
ComponentField ReferenceSetterField(std::string name, void (C::*set)(V)) {
  static_assert(std::is_base_of_v<Component, C>,
                "ReferenceSetterField: the setter must belong to a component class");
  using R = std::remove_cvref_t<V>;
  static_assert(Detail::IsRef<R>::value, "ReferenceSetterField: the setter must take a Ref<T>");
  ComponentField field;
  field.name = std::move(name);
  field.set = [set](Component& target, const nlohmann::json& value, ReferenceResolver& refs) {
    C* component = &static_cast<C&>(target);
    refs.Defer(value, [component, set](Object* object) {
      R ref;
      if (!Detail::AssignRef(ref, object)) return false;
      (component->*set)(ref);
      return true;
    });
  };
  return field;
}

// A field set by the caller's own reader (for types the readers above do not know).
template <class T>
ComponentField CustomField(std::string name,
                           std::function<void(T& target, const nlohmann::json& value)> read) {
  ComponentField field;
  field.name = std::move(name);
  field.set = [read = std::move(read)](Component& target, const nlohmann::json& value,
                                       ReferenceResolver&) {
    read(static_cast<T&>(target), value);
  };
  return field;
}

// Process-wide table of component types by the names files use. Registrations stay across engine
// resets. Register at program start (main thread), before loading files that name the type.
class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    Component::CloneFn clone = nullptr;
    std::vector<ComponentField> fields;
    // True when the component is of this type (or derives from it).
    bool (*isInstance)(const Component& component) = nullptr;

    const ComponentField* FindField(std::string_view fieldName) const;
  };

  // Registers T under `name` with the fields files may set. Registering a name again replaces it.
  template <class T, class... Fields>
  static void Register(std::string name, Fields... fields) {
    static_assert(std::is_base_of_v<Component, T>,
                  "ComponentRegistry::Register<T>: T must derive from Component");
    static_assert(std::is_default_constructible_v<T>,
                  "ComponentRegistry::Register<T>: T needs a default constructor");
    Entry entry;
    entry.name = std::move(name);
    entry.type = typeid(T);
    entry.create = [] {
      auto component = std::make_shared<T>();
      UseFrameMessages<T>(*component);
      return std::static_pointer_cast<Component>(std::move(component));
    };
    entry.clone = [](const Component& source) -> std::shared_ptr<Component> {
      if constexpr (std::is_copy_constructible_v<T>) {
        auto copy = std::make_shared<T>(static_cast<const T&>(source));
        UseFrameMessages<T>(*copy);
        return copy;
      } else {
        return nullptr;
      }
    };
    entry.fields = {ComponentField(std::move(fields))...};
    entry.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    Add(std::move(entry));
  }

  static void Add(Entry entry);
  static const Entry* Find(std::string_view name);
  // The entry of the component's own type (exact dynamic type), or null.
  static const Entry* FindFor(const Component& component);

  // Re-points every registered reference field of `component` after Instantiate.
  // Assets::Initialize installs it as a process-wide instantiate remapper, so registered
  // components need no RemapReferences override of their own.
  static void RemapReferences(Component& component, const CloneMap& map);

 private:
  // Lets the frame loop skip the frame messages T does not override.
  template <class T>
  static void UseFrameMessages(T& component) noexcept {
    if constexpr (std::is_base_of_v<MonoBehaviour, T>)
      static_cast<MonoBehaviour&>(component).UseFrameMessagesOf<T>();
  }
};

}  // namespace QuarnEngine
