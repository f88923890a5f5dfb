// GlobalReflectionSystem: member listings and the object-to-descriptor look-up (a cached scan of
// every registered module).
#include "framework/core/GlobalReflectionSystem.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace TansyFrameWork {

// Lists a type's members as pointers into the descriptor's own vectors, and maps a std::type_info
// to its registered type. The look-up tries a shared cache first, then scans the modules in order
// and stores the outcome. The mutex covers the two cache accesses but not the scan between them.
std::vector<RuntimeMemberInfo> GlobalReflectionSystem::GetRuntimeMemberInfos(
    const System::Type& type, bool IsAddMethod) {
  std::vector<RuntimeMemberInfo> members;
  for (const auto& field : type.GetFields()) members.push_back(RuntimeMemberInfo{&field, nullptr});
  if (IsAddMethod) {
    for (const auto& method : type.GetMethods())
      members.push_back(RuntimeMemberInfo{nullptr, &method});
  }
  return members;
}

const std::vector<System::FieldInfo>* GlobalReflectionSystem::GetRealFields(
    const System::Type* type) {
  if (type == nullptr) return nullptr;
  return &type->GetFields();
}

const System::Type* GlobalReflectionSystem::TypeOfObject(const std::type_info& info) {
  static std::mutex lock;
  static std::unordered_map<std::type_index, const System::Type*> cache;
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = cache.find(std::type_index(info));
    if (it != cache.end()) return it->second;
  }
  // Stays null when no module has the type. That null is cached as well, so a type has to be
  // registered before its first look-up.
  const System::Type* found = nullptr;
  for (const auto& module : System::Module::GetModuleNames()) {
    for (const System::Type* type : System::Module::GetTypes(module)) {
      if (type != nullptr && type->CppType() != nullptr && *type->CppType() == info) {
        found = type;
        break;
      }
    }
    if (found != nullptr) break;
  }
  std::lock_guard<std::mutex> hold(lock);
  // Two threads may scan for the same type at once; emplace then keeps the entry stored first.
  cache.emplace(std::type_index(info), found);
  return found;
}

}  // namespace TansyFrameWork
