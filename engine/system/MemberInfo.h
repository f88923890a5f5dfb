// Member descriptors of the type registry: FieldInfo, MethodInfo, ParameterInfo, and
// ObjectHandle (an object of a run-time type, for setting reference fields and arguments).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/Attribute.h"

namespace System {

class Type;

// An object known by its run-time type: `object` points at the object described by `type`
// (for a polymorphic object, its most-derived object, e.g. dynamic_cast<void*>). A field or
// parameter that holds a pointer or handle to U (U*, std::shared_ptr<U>, std::weak_ptr<U> or
// any handle with element_type constructible from std::shared_ptr<U>) accepts an ObjectHandle
// whose type reaches U through registered bases or interfaces; an empty object sets null.
struct ObjectHandle {
  std::shared_ptr<void> object;
  const Type* type = nullptr;
};

namespace Detail {

struct FieldRecord {
  std::string name;
  const Type* fieldType = nullptr;
  const Type* declaringType = nullptr;
  bool isPublic = true;
  AttributeList attributes;
  // obj points at an object of declaringType. Empty when the field cannot be read
  // (not copyable) or written (const, not assignable).
  std::function<std::any(void* obj)> get;
  std::function<void(void* obj, std::any& value)> set;
};

struct ParameterRecord {
  std::string name;
  const Type* parameterType = nullptr;
  int position = 0;
  AttributeList attributes;
};

struct MethodRecord {
  std::string name;
  const Type* returnType = nullptr;
  const Type* declaringType = nullptr;
  bool isPublic = true;
  AttributeList attributes;
  std::vector<ParameterRecord> parameters;
  std::function<std::any(void* obj, std::vector<std::any>& args)> invoke;
};

}  // namespace Detail

// One parameter of a registered method. Name() is empty unless the registration named it.
class ParameterInfo {
 public:
  explicit ParameterInfo(const Detail::ParameterRecord* record) : record_(record) {}

  const std::string& Name() const noexcept { return record_->name; }
  const Type& ParameterType() const noexcept { return *record_->parameterType; }
  int Position() const noexcept { return record_->position; }

  template <typename A>
  const A* GetCustomAttribute() const {
    return record_->attributes.Find<A>();
  }
  template <typename A>
  bool IsDefined() const {
    return GetCustomAttribute<A>() != nullptr;
  }
  const AttributeList& GetCustomAttributes() const noexcept { return record_->attributes; }

 private:
  const Detail::ParameterRecord* record_;
};

// A registered instance field, as seen from ReflectedType() (the type whose GetFields() returned
// it). `obj` arguments point at an object of ReflectedType() (for a polymorphic object, its
// most-derived object when ReflectedType() is the run-time type); the descriptor finds the
// declaring base inside it.
class FieldInfo {
 public:
  FieldInfo(const Detail::FieldRecord* record, const Type* reflected)
      : record_(record), reflected_(reflected) {}

  const std::string& Name() const noexcept { return record_->name; }
  const Type& FieldType() const noexcept { return *record_->fieldType; }
  const Type& DeclaringType() const noexcept { return *record_->declaringType; }
  const Type& ReflectedType() const noexcept { return *reflected_; }
  bool IsPublic() const noexcept { return record_->isPublic; }
  bool CanGet() const noexcept { return static_cast<bool>(record_->get); }
  bool CanSet() const noexcept { return static_cast<bool>(record_->set); }

  template <typename A>
  const A* GetCustomAttribute() const {
    return record_->attributes.Find<A>();
  }
  template <typename A>
  bool IsDefined() const {
    return GetCustomAttribute<A>() != nullptr;
  }
  const AttributeList& GetCustomAttributes() const noexcept { return record_->attributes; }

  // A copy of the field's value. Throws ArgumentNullException for a null obj and
  // NotSupportedException when the field cannot be read.
  std::any GetValue(const void* obj) const;

  // Assigns value, which must hold the field's exact C++ type, or an ObjectHandle for a
  // pointer/handle field (see ObjectHandle), or nothing (null for a pointer/handle field, the
  // type's zero or empty value for any other).
  // Throws ArgumentNullException for a null obj, ArgumentException for a value of another
  // type, InvalidCastException for an ObjectHandle that does not reach the field's type,
  // NotSupportedException when the field cannot be written.
  void SetValue(void* obj, std::any value) const;

 private:
  friend class Type;
  void* Locate(const void* obj) const;

  const Detail::FieldRecord* record_;
  const Type* reflected_;
};

// A registered instance method, as seen from ReflectedType() (see FieldInfo for `obj`).
class MethodInfo {
 public:
  MethodInfo(const Detail::MethodRecord* record, const Type* reflected)
      : record_(record), reflected_(reflected) {}

  const std::string& Name() const noexcept { return record_->name; }
  const Type& ReturnType() const noexcept { return *record_->returnType; }
  const Type& DeclaringType() const noexcept { return *record_->declaringType; }
  const Type& ReflectedType() const noexcept { return *reflected_; }
  bool IsPublic() const noexcept { return record_->isPublic; }
  std::vector<ParameterInfo> GetParameters() const;

  template <typename A>
  const A* GetCustomAttribute() const {
    return record_->attributes.Find<A>();
  }
  template <typename A>
  bool IsDefined() const {
    return GetCustomAttribute<A>() != nullptr;
  }
  const AttributeList& GetCustomAttributes() const noexcept { return record_->attributes; }

  // Calls the method on obj. Each argument must hold the parameter's exact (decayed) C++
  // type, or an ObjectHandle for a pointer or handle parameter, or nothing (null for a pointer
  // or handle, the zero or empty value for any other type). Returns the result
  // (empty for void). Throws ArgumentNullException for a null obj, ArgumentException for a
  // wrong argument count ("Parameter count mismatch.") or type; exceptions of the method
  // itself pass through unchanged.
  std::any Invoke(void* obj, std::vector<std::any> args = {}) const;

 private:
  friend class Type;
  const Detail::MethodRecord* record_;
  const Type* reflected_;
};

}  // namespace System
