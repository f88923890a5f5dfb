// AssemblyHelper: the name parser over the type registry and its cache (typeDict).
#include "framework/core/AssemblyHelper.h"

#include <mutex>
#include <unordered_map>

namespace TansyFrameWork {

namespace {

// Turns a type name into a registered type. A look-up asks the cache first, then tries the generic
// form, the array form and last the plain name. The parts of a composed name go through the same
// look-up, so argument and element types are cached as well. One mutex guards the map and is held
// for a single map operation at a time, never while a name is being resolved, so the recursion
// cannot lock it twice.
struct HelperState {
  std::mutex lock;
  std::unordered_map<std::string, const System::Type*> typeDict;
};

HelperState& State() {
  static HelperState state;
  return state;
}

const System::Type* Cached(const std::string& name) {
  HelperState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  auto it = s.typeDict.find(name);
  return it == s.typeDict.end() ? nullptr : it->second;
}

const System::Type* Remember(const std::string& name, const System::Type* type) {
  // A failed name is left out, so a null from Cached only ever means "not stored".
  if (type == nullptr) return nullptr;
  HelperState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  // When two threads resolve the same name at once, emplace keeps the entry that got in first.
  s.typeDict.emplace(name, type);
  return type;
}

const System::Type* FindInModule(std::string_view moduleName, std::string_view fullName) {
  for (const System::Type* type : System::Module::GetTypes(moduleName)) {
    // Either spelling of a type matches, and the first match in module order wins.
    if (type != nullptr && (type->FullName() == fullName || type->ToString() == fullName))
      return type;
  }
  return nullptr;
}

const System::Type* FindPlain(std::string_view name, const std::optional<std::string>& assembly) {
  // A given assembly is the only place searched: no other module and no built-in name is tried.
  if (assembly) return FindInModule(*assembly, name);
  try {
    for (const auto& module : System::Module::GetModuleNames()) {
      if (const System::Type* found = FindInModule(module, name)) return found;
    }
    return System::Type::GetType(name);  // built-in names (System.Int32, ...)
  } catch (...) {
    // An exception from the walk or the built-in look-up counts as not found.
    return nullptr;
  }
}

std::string_view Trim(std::string_view text, char a, char b) {
  while (!text.empty() && (text.front() == a || text.front() == b)) text.remove_prefix(1);
  while (!text.empty() && (text.back() == a || text.back() == b)) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<const System::Type*> AssemblyHelper::GetTypes(const System::Type& type) {
  return System::Module::GetTypes(type.Module());
}

void AssemblyHelper::ClearCache() {
  HelperState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.typeDict.clear();
}

size_t AssemblyHelper::CacheCount() {
  HelperState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.typeDict.size();
}

const System::Type* AssemblyHelper::GetType(std::string_view typeName,
                                            const std::optional<std::string>& assembly) {
  if (typeName.empty()) return nullptr;
  const std::string name(typeName);
  if (const System::Type* cached = Cached(name)) return cached;

  // Generic form: a backtick before the first '['.
  const size_t tick = typeName.find('`');
  const size_t bracket = typeName.find('[');
  if (tick != std::string_view::npos && bracket != std::string_view::npos && tick < bracket) {
    const std::string_view definitionName = typeName.substr(0, bracket);
    // For "Def`2[[A],[B]]" the outer trim leaves "A],[B"; the split at the comma gives "A]" and
    // "[B", and the second trim makes them "A" and "B".
    std::string_view rest = Trim(typeName.substr(bracket), '[', ']');
    std::vector<const System::Type*> arguments;
    bool resolved = true;
    while (resolved && !rest.empty()) {
      const size_t comma = rest.find(',');
      std::string_view part = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      part = Trim(part, '[', ']');
      if (part.empty()) continue;
      const System::Type* argument = GetType(part, assembly);
      if (argument == nullptr) resolved = false;
      arguments.push_back(argument);
    }
    // "Def`1[]" yields no arguments, so it drops through to the array form with "Def`1" as its
    // element.
    if (resolved && !arguments.empty()) {
      const System::Type* definition = assembly ? FindInModule(*assembly, definitionName) : nullptr;
      if (definition == nullptr) definition = System::Type::GetType(definitionName);
      if (definition != nullptr && definition->IsGenericTypeDefinition()) {
        try {
          return Remember(name, &definition->MakeGenericType(arguments));
        } catch (const System::Exception&) {
          // wrong argument count: not this form
        }
      }
    } else if (!resolved) {
      // One unknown argument ends the look-up; the array and plain forms are not tried.
      return nullptr;
    }
  }

  // Array form.
  const bool endsWithBrackets =
      typeName.size() >= 2 && typeName.substr(typeName.size() - 2) == "[]";
  if (endsWithBrackets || typeName.find("[,") != std::string_view::npos) {
    const std::string_view elementName = typeName.substr(0, bracket);
    const System::Type* element = GetType(elementName);
    if (element == nullptr) return nullptr;
    int rank = 1;
    // Rank is one more than the number of commas: "Elem[]" gives 1, "Elem[,]" gives 2.
    for (char c : typeName.substr(bracket)) {
      if (c == ',') ++rank;
    }
    return Remember(name, &element->MakeArrayType(rank));
  }

  return Remember(name, FindPlain(typeName, assembly));
}

}  // namespace TansyFrameWork
