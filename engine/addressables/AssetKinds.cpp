// AssetKinds: the kind table, selection by file ending and asked type, and the kinds that other
// modules registered with Resources (read on the main thread through their loaders).
#include "engine/addressables/AssetKinds.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/addressables/ContentCatalog.h"
#include "engine/assets/Resources.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace Detail {
// Decides which reader turns a content file into objects. Kinds registered here sit in one
// process-wide table in registration order; loaders registered with Resources are wrapped as
// main-thread kinds when a lookup first meets them, then cached by type. Lookups by name, or by
// file ending and asked type, copy the loader list first and then search under the table's mutex,
// trying the table's own kinds before loaders. They return shared pointers, so a kind that is
// replaced later stays usable for whoever already holds it.
std::string ReadableTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace Detail

namespace {

// One mutex guards both containers. Wrapped loaders are kept apart from registered kinds so that
// lookups can give the latter precedence.
struct Table {
  std::mutex mutex;
  std::vector<std::shared_ptr<const AssetKind>> kinds;  // registration order
  std::map<std::string, std::shared_ptr<const AssetKind>, std::less<>> loaderKinds;
};

// A function-local static is built on first use, so kinds can be registered during static
// initialisation.
Table& T() {
  static Table table;
  return table;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Going through unsigned char matters: std::tolower is undefined for negative char values, which
  // UTF-8 bytes can be.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool Matches(const AssetKind& kind, std::string_view lowered) {
  return std::any_of(kind.extensions.begin(), kind.extensions.end(),
                     [&](const std::string& x) { return EndsWith(lowered, x); });
}

// A kind that reads through a loader registered with Resources.
std::shared_ptr<const AssetKind> LoaderKind(Table& t, const Resources::RegisteredLoader& loader) {
  // The caller must hold the table's mutex. A type is wrapped once; later calls return that same
  // kind, with the endings and load function it had then.
  const std::string key = loader.type.name();
  if (auto it = t.loaderKinds.find(key); it != t.loaderKinds.end()) return it->second;
  auto kind = std::make_shared<AssetKind>();
  kind->name = Detail::ReadableTypeName(loader.type.name());
  kind->type = loader.type;
  kind->extensions = loader.extensions;
  kind->mainThreadOnly = true;
  const std::type_index type = loader.type;
  kind->produces = [type](std::type_index asked) {
    return asked == type || asked == std::type_index(typeid(Object));
  };
  Resources::LoadFn load = loader.load;
  kind->prepare = [load](const std::string& file) -> std::unique_ptr<PreparedAsset> {
    // Nothing is read in prepare: the loader runs inside Build, because it makes engine objects
    // directly.
    return std::make_unique<PreparedBy>(
        [load, file](const std::string& name, const DependencyLookup&) {
          Ref<Object> asset = load(file, name);
          if (!asset) throw System::Exception("could not be read (see the log above).");
          return std::vector<Ref<Object>>{asset};
        });
  };
  t.loaderKinds.emplace(key, kind);
  return kind;
}

}  // namespace

void AssetKinds::Register(AssetKind kind) {
  Table& t = T();
  std::lock_guard lock(t.mutex);
  // Select compares against lowered names, so endings must be stored lowered too.
  for (auto& x : kind.extensions) x = Lower(x);
  if (!kind.produces) {
    const std::type_index type = kind.type;
    kind.produces = [type](std::type_index asked) {
      return asked == type || asked == std::type_index(typeid(Object));
    };
  }
  auto shared = std::make_shared<const AssetKind>(std::move(kind));
  // Replacing in place keeps the kind's position, and with it its precedence in Select.
  for (auto& existing : t.kinds) {
    if (existing->name == shared->name) {
      existing = shared;
      return;
    }
  }
  t.kinds.push_back(std::move(shared));
}

std::shared_ptr<const AssetKind> AssetKinds::Find(std::string_view name) {
  // Resources' lock is taken before ours, never inside it (a Resources load may select kinds).
  const auto registered = Resources::RegisteredLoaders();
  Table& t = T();
  std::lock_guard lock(t.mutex);
  for (const auto& kind : t.kinds)
    if (kind->name == name) return kind;
  for (const auto& loader : registered) {
    auto kind = LoaderKind(t, loader);
    if (kind->name == name) return kind;
  }
  return nullptr;
}

std::shared_ptr<const AssetKind> AssetKinds::Select(std::string_view file, std::type_index asked) {
  const auto registered = Resources::RegisteredLoaders();
  Table& t = T();
  std::lock_guard lock(t.mutex);
  // Registered kinds match the address form of the file, Resources loaders its name on disk.
  const std::string address = Lower(ContentCatalog::AddressOfFile(file, false));
  const std::string onDisk = Lower(file);
  const bool any = asked == std::type_index(typeid(Object));

  std::vector<std::shared_ptr<const AssetKind>> own;
  for (const auto& kind : t.kinds)
    if (Matches(*kind, address)) own.push_back(kind);
  std::vector<std::shared_ptr<const AssetKind>> loaders;
  for (const auto& loader : registered) {
    auto kind = LoaderKind(t, loader);
    if (Matches(*kind, onDisk)) loaders.push_back(kind);
  }
  // An exact type wins over registration order: a ".png" asked as Sprite gives the Sprite kind
  // even if Texture2D came first. Loaders need no second pass, since they produce just their own
  // type and Object.
  if (!any) {
    for (const auto* list : {&own, &loaders})
      for (const auto& kind : *list)
        if (kind->type == asked) return kind;
    for (const auto& kind : own)
      if (kind->produces(asked)) return kind;
  }
  for (const auto& kind : own)
    if (kind->isDefault) return kind;
  if (!own.empty()) return own.front();
  return loaders.empty() ? nullptr : loaders.front();
}

}  // namespace QuarnEngine
