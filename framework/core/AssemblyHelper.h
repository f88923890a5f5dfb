// AssemblyHelper: type look-up by full name (plain, array and generic forms) with a cache, and
// the types of a code module.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/Type.h"

namespace TansyFrameWork {

// Code modules are the type registry's modules (System::Module). Any thread: the cache is
// locked.
class AssemblyHelper {
 public:
  AssemblyHelper() = delete;

  // Every registered type of the module that defines `type`, in module order.
  static std::vector<const System::Type*> GetTypes(const System::Type& type);

  // The type of the name, or null (unresolvable names are not cached):
  // - "Def`N[Arg,Arg]" / "Def`N[[Arg],[Arg]]": the definition closed over the arguments (each
  //   resolved by name; nested generic arguments with several arguments do not resolve);
  // - "Elem[]", "Elem[,]", ...: the array type of that rank;
  // - a plain full name: the first type of that name in `assembly` when given, else in every
  //   module in load order, else a built-in name.
  static const System::Type* GetType(std::string_view typeName,
                                     const std::optional<std::string>& assembly = std::nullopt);

  // Entries in the look-up cache (inspection).
  static size_t CacheCount();
  // Empties the look-up cache (tests that look at first look-ups).
  static void ClearCache();
};

}  // namespace TansyFrameWork
