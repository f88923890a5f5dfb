// Resources: path checks, the per-kind cache, the built-in kinds (data assets, text assets,
// prefabs), loaders registered by other modules, and asynchronous requests.
#include "engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/PrefabLoader.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/FileSystem.h"

namespace QuarnEngine {

namespace {

using System::IO::File;
using System::IO::Path;

// Turns a relative path and an asked type into an asset: LoadObject checks the path, picks a kind
// from the type and runs that kind's load step behind a cache lookup. The kinds share one State,
// made on first use, which holds the content root, the cache and the registered loaders. A load
// step tries its extensions in order, reads the file found and builds the object; a failure comes
// back as an empty Ref that is not cached, so a later call tries again. Asynchronous requests hold
// the same LoadObject call and run it when ticked.
struct Loader {
  std::type_index type;
  std::vector<std::string> extensions;
  Resources::LoadFn load;
};

struct State {
  // Recursive because loads run with the lock held: a registered loader that calls Resources again
  // on the same thread would deadlock on a plain mutex.
  std::recursive_mutex mutex;
  std::string root = "content";
  // Key: kind + '\n' + path. Kinds: "data", "text", "prefab", "loader:<type name>".
  std::map<std::string, Ref<Object>> cache;
  std::vector<Loader> loaders;
  bool hookAdded = false;
};

// The function-local static is built at the first call, so RegisterLoader works even from another
// module's static initialisation.
State& S() {
  static State state;
  return state;
}

// LoadObject calls this under the lock before it can fill the cache, so no cached asset exists
// without the hook. The flag is not cleared by a reset, which keeps the hook from being added
// twice.
void EnsureResetHook(State& s) {
  if (s.hookAdded) return;
  s.hookAdded = true;
  Engine::AddResetHook([] { Resources::ClearCache(); });
}

}  // namespace

// Compares whole parts between slashes, so "a/../b" is refused while "a..b/c" passes.
bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // The bound includes size() so that the part after a trailing slash is looked at too: for "a/"
  // the last round starts at 2, where substr gives an empty part, and then start becomes 3 and
  // ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  // A NUL would end the name early in C file calls, so the path opened could differ from the one
  // checked here.
  return path.find('\0') == std::string_view::npos;
}

namespace {

std::string AssetName(std::string_view path) {
  return Path::GetFileName(path);
}

// Whether `file`, with every symbolic link on its way followed, lies inside `folder`.
bool ResolvesInside(const std::string& file, const std::string& folder) {
  namespace fs = std::filesystem;
  // With an error code, canonical reports a missing path instead of throwing; a path that cannot
  // be resolved counts as outside.
  std::error_code ec;
  const fs::path real = fs::canonical(file, ec);
  if (ec) return false;
  const fs::path inside = fs::canonical(folder, ec);
  if (ec) return false;
  // Paths are compared part by part, not as text: "/g/Resources2/a" does not count as inside
  // "/g/Resources", although the strings share a prefix. The file is inside when every part of the
  // folder was matched.
  auto [end, at] = std::mismatch(inside.begin(), inside.end(), real.begin(), real.end());
  return end == inside.end();
}

// The first existing file among base + extension. A file that a symbolic link takes out of
// `folder` is refused, as a path with ".." is.
std::optional<std::string> FindFile(const std::string& folder, const std::string& base,
                                    const std::vector<std::string>& extensions) {
  for (const auto& extension : extensions) {
    std::string file = base + extension;
    if (!File::Exists(file)) continue;
    if (!ResolvesInside(file, folder)) {
      Debug::LogError("Resources.Load: '" + file +
                      "' leads through a symbolic link outside the Resources folder; keep the "
                      "assets themselves inside it.");
      // A refused file ends the search; the remaining extensions are not tried.
      return std::nullopt;
    }
    return file;
  }
  return std::nullopt;
}

// The file's bytes as they are (a text asset keeps its byte-order mark in bytes()).
std::optional<std::string> ReadText(const std::string& file) {
  try {
    std::vector<std::uint8_t> bytes = File::ReadAllBytes(file);
    return std::string(bytes.begin(), bytes.end());
  } catch (const std::exception& e) {
    Debug::LogError("Resources: cannot read '" + file + "': " + e.what());
    return std::nullopt;
  }
}

Ref<Object> LoadData(const std::string& folder, const std::string& base, std::string_view path,
                     std::type_index asked) {
  auto found = FindFile(folder, base, {".asset.json"});
  if (!found) return Ref<Object>();
  const std::string& file = *found;
  auto text = ReadText(file);
  if (!text) return Ref<Object>();
  // The false argument turns off parse exceptions: malformed text gives a discarded value, which
  // DataAssetFromJson reports through its error text.
  nlohmann::json data = nlohmann::json::parse(*text, nullptr, false);
  std::string error;
  Ref<Object> asset = Resources::DataAssetFromJson(data, asked, error);
  if (!asset) {
    Debug::LogError("Resources: '" + file + "' " + error);
    return asset;
  }
  // Set after the fields are read, so the name comes from the path: "Table/Rules" gives "Rules".
  asset->SetName(AssetName(path));
  return asset;
}

Ref<Object> LoadText(const std::string& folder, const std::string& base, std::string_view path) {
  auto file = FindFile(folder, base, {".txt", ".json", ".bytes"});
  if (!file) return Ref<Object>();
  auto text = ReadText(*file);
  if (!text) return Ref<Object>();
  return Ref<Object>(std::make_shared<TextAsset>(std::move(*text), AssetName(path)));
}

Ref<Object> LoadPrefab(const std::string& folder, const std::string& base) {
  auto file = FindFile(folder, base, {".prefab.json"});
  if (!file) return Ref<Object>();
  // LoadFile keeps a cache of its own per file, beneath the one in State.
  return PrefabLoader::LoadFile(*file);
}

// One kind at `path`, through the cache.
template <class F>
Ref<Object> Cached(State& s, const std::string& kind, std::string_view path, F&& load) {
  std::string key = kind + '\n' + std::string(path);
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    if (it->second) return it->second;
    s.cache.erase(it);  // destroyed since: load again
  }
  Ref<Object> asset = load();
  if (asset) s.cache[key] = asset;
  return asset;
}

}  // namespace

// Trailing slashes are trimmed, so "content//" becomes "content", but a lone "/" is kept because
// it is the file-system root.
void Resources::SetContentRoot(std::string path) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  s.root = std::move(path);
  // Cache keys do not include the root, so an old entry would otherwise answer for the same path
  // under the new root.
  s.cache.clear();
}

// Refers to the live setting: a later SetContentRoot changes the string behind the reference, so
// copy it to keep the value.
const std::string& Resources::contentRoot() {
  return S().root;
}

std::string Resources::resourcesFolder() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return Path::Combine(s.root, "Resources");
}

void Resources::ClearCache() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.cache.clear();
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               LoadFn load) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // A replaced loader keeps its place in the list, and with it its turn in LoadObject's search for
  // any kind.
  for (auto& loader : s.loaders) {
    if (loader.type == type) {
      loader.extensions = std::move(extensions);
      loader.load = std::move(load);
      return;
    }
  }
  s.loaders.push_back(Loader{type, std::move(extensions), std::move(load)});
}

Ref<Object> Resources::DataAssetFromJson(const nlohmann::json& data, std::type_index asked,
                                         std::string& error) {
  if (data.is_discarded() || !data.is_object()) {
    error = "is not a JSON object; a data asset file holds {\"$type\": ..., fields}.";
    return Ref<Object>();
  }
  const DataAssetRegistry::Entry* entry = nullptr;
  // A string "$type" decides alone: if its name is unregistered, the load fails without falling
  // back to the asked type. The fallback is for files where "$type" is absent or not a string.
  if (auto type = data.find("$type"); type != data.end() && type->is_string()) {
    entry = DataAssetRegistry::Find(type->get<std::string>());
    if (!entry) {
      error = "names the data-asset type '" + type->get<std::string>() +
              "', which is not registered (RegisterDataAsset<T>).";
      return Ref<Object>();
    }
  } else {
    entry = DataAssetRegistry::Find(asked);
    if (!entry) {
      error = "has no \"$type\" and the asked type is not a registered data asset.";
      return Ref<Object>();
    }
  }
  Ref<ScriptableObject> asset = entry->create();
  // If reading throws halfway, the partly filled asset is dropped and the caller gets the reason
  // instead of the exception.
  try {
    entry->read(data, *asset);
  } catch (const std::exception& e) {
    error = "has " + entry->name + " fields that cannot be read: " + e.what();
    return Ref<Object>();
  }
  return asset;
}

std::vector<Resources::RegisteredLoader> Resources::RegisteredLoaders() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::vector<RegisteredLoader> out;
  for (const auto& loader : s.loaders)
    out.push_back(RegisteredLoader{loader.type, loader.extensions, loader.load});
  return out;
}

Ref<Object> Resources::LoadObject(std::string_view path, std::type_index type, bool dataAsset) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsureResetHook(s);
  if (!IsSafePath(path)) {
    Debug::LogError("Resources.Load: the path '" + std::string(path) +
                    "' is not inside the Resources folder; give a relative path without \"..\".");
    return Ref<Object>();
  }
  const std::string folder = Path::Combine(s.root, "Resources");
  const std::string base = Path::Combine(folder, path);
  // True for exactly Object; a class derived from it is looked up as its own type.
  const bool any = type == std::type_index(typeid(Object));

  // These lambdas touch the disk only when called, so a typed request looks for files of its own
  // kind alone.
  auto data = [&] {
    return Cached(s, "data", path, [&] { return LoadData(folder, base, path, type); });
  };
  auto text = [&] { return Cached(s, "text", path, [&] { return LoadText(folder, base, path); }); };
  auto prefab = [&] { return Cached(s, "prefab", path, [&] { return LoadPrefab(folder, base); }); };
  auto viaLoader = [&](const Loader& loader) {
    return Cached(s, std::string("loader:") + loader.type.name(), path, [&] {
      auto file = FindFile(folder, base, loader.extensions);
      return file ? loader.load(*file, AssetName(path)) : Ref<Object>();
    });
  };

  // Tested before the loaders, so a loader registered for TextAsset or GameObject does not take
  // over typed requests for them. Loaders in turn come before the data-asset rule, so a
  // ScriptableObject type with its own loader uses that.
  if (type == std::type_index(typeid(TextAsset))) return text();
  if (type == std::type_index(typeid(GameObject))) return prefab();
  for (const auto& loader : s.loaders) {
    if (loader.type == type) return viaLoader(loader);
  }
  if (dataAsset) return data();
  // A type of no known kind gives null without a log line.
  if (!any) return Ref<Object>();
  // The first kind that yields an asset wins. A data file that exists but fails is logged, and the
  // search still goes on to text, prefabs and loaders.
  if (Ref<Object> found = data()) return found;
  if (Ref<Object> found = text()) return found;
  if (Ref<Object> found = prefab()) return found;
  for (const auto& loader : s.loaders) {
    if (Ref<Object> found = viaLoader(loader)) return found;
  }
  return Ref<Object>();
}

std::shared_ptr<ResourceRequest> Resources::StartAsync(std::string_view path, std::type_index type,
                                                       bool dataAsset) {
  // The path is copied into a string because the caller's view may be gone by the time the request
  // is ticked.
  auto request = std::make_shared<ResourceRequest>(
      [path = std::string(path), type, dataAsset] { return LoadObject(path, type, dataAsset); });
  AsyncOperation::Track(request);
  return request;
}

namespace {
class FinishedOperation : public AsyncOperation {
 public:
  void Finish() { Complete(); }
};
}  // namespace

// The operation is complete before it is returned, so it needs no tracking by the frame loop.
std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto operation = std::make_shared<FinishedOperation>();
  operation->Finish();
  return operation;
}

// The asset is stored before Complete, so completed handlers can read it. A repeated tick returns
// at once, and clearing load_ frees the captured path.
void ResourceRequest::Tick() {
  if (isDone()) return;
  if (load_) asset_ = load_();
  load_ = nullptr;
  Complete();
}

}  // namespace QuarnEngine
