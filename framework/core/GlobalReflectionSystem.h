// GlobalReflectionSystem: attribute and member reflection over the type registry, and the
// registered type of a run-time object.
#pragma once

#include <typeinfo>
#include <vector>

#include "engine/system/MemberInfo.h"
#include "engine/system/Type.h"

namespace TansyFrameWork {

// One member as the runtime member listing returns it: a field or a method (the registry has
// no properties).
struct RuntimeMemberInfo {
  const System::FieldInfo* field = nullptr;
  const System::MethodInfo* method = nullptr;
  bool IsField() const noexcept { return field != nullptr; }
};

// Descriptors never die, so the pointers handed out stay valid. Any thread.
class GlobalReflectionSystem {
 public:
  GlobalReflectionSystem() = delete;

  // Every registered field of the type (own, then the bases'), then (with IsAddMethod) every
  // registered method.
  static std::vector<RuntimeMemberInfo> GetRuntimeMemberInfos(const System::Type& type,
                                                              bool IsAddMethod = false);

  template <typename A>
  static bool HasCustomAttribute(const System::Type& type, bool inherit = false) {
    return type.GetCustomAttribute<A>(inherit) != nullptr;
  }
  template <typename A>
  static bool HasCustomAttribute(const System::Type& type, bool inherit, const A*& attribute) {
    attribute = type.GetCustomAttribute<A>(inherit);
    return attribute != nullptr;
  }
  // Members and parameters carry their own attributes only (inherit has no effect on them).
  template <typename A>
  static bool HasCustomAttribute(const System::FieldInfo& member, bool inherit,
                                 const A*& attribute) {
    (void)inherit;
    attribute = member.GetCustomAttribute<A>();
    return attribute != nullptr;
  }
  template <typename A>
  static bool HasCustomAttribute(const System::MethodInfo& member, bool inherit,
                                 const A*& attribute) {
    (void)inherit;
    attribute = member.GetCustomAttribute<A>();
    return attribute != nullptr;
  }
  template <typename A>
  static bool HasCustomAttribute(const System::ParameterInfo& parameter, bool inherit,
                                 const A*& attribute) {
    (void)inherit;
    attribute = parameter.GetCustomAttribute<A>();
    return attribute != nullptr;
  }

  // Null for no type; otherwise the type's own instance fields, then those of each base in
  // turn up to the root (public and non-public alike).
  static const std::vector<System::FieldInfo>* GetRealFields(const System::Type* type);

  // The registered descriptor whose C++ type is exactly `info` (the run-time type of an object,
  // typeid(*object)); null when no registered type has it. Answers are cached.
  static const System::Type* TypeOfObject(const std::type_info& info);
};

}  // namespace TansyFrameWork
