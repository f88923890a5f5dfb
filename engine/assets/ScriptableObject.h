// ScriptableObject: base of data assets (configuration objects kept outside scenes), made in
// memory with CreateInstance or read from "<path>.asset.json" by Resources.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace QuarnEngine {

// A data asset: plain fields, no scene, no frame callbacks. Derive from it with a public
// default constructor and (for Instantiate) a copy constructor that deep-copies the fields:
// Object::Instantiate(asset) returns such a copy named "<name>(Clone)". Make instances with
// CreateInstance<T>() (or through Resources / DataAssetRegistry), not with make_shared directly,
// so that the copy function of the most derived type is known. Main thread.
class ScriptableObject : public Object {
 public:
  using CloneFn = std::shared_ptr<ScriptableObject> (*)(const ScriptableObject&);

  // A new instance of T with default field values and an empty name.
  template <class T>
  static Ref<T> CreateInstance() {
    static_assert(std::is_base_of_v<ScriptableObject, T>,
                  "CreateInstance<T>: T must derive from ScriptableObject");
    auto instance = std::make_shared<T>();
    instance->cloner_ = &CloneAs<T>;
    return Ref<T>(std::move(instance));
  }
  // A new instance of the data-asset type registered under `typeName` (DataAssetRegistry);
  // null, with an error log, when no such type is registered.
  static Ref<ScriptableObject> CreateInstance(std::string_view typeName);

 protected:
  ScriptableObject() = default;
  ScriptableObject(const ScriptableObject& other) = default;
  // Copy through the most derived type's copy constructor.
  Ref<Object> CloneObject() const override;

 private:
  template <class T>
  static std::shared_ptr<ScriptableObject> CloneAs(const ScriptableObject& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
      return std::make_shared<T>(static_cast<const T&>(source));
    } else {
      return nullptr;
    }
  }

  CloneFn cloner_ = nullptr;
};

}  // namespace QuarnEngine
