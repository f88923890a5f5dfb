// PrefabLoader: file look-up under the content root, the template cache, and cycle protection for
// prefabs that reference prefabs.
#include "engine/assets/PrefabLoader.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"

namespace QuarnEngine {

namespace {

using System::IO::File;
using System::IO::Path;

// Loads prefab files into template objects and shares each one through a process-wide cache keyed
// by file path. Load turns a path into an existing file, LoadFile consults the cache and guards
// against cycles, and Parse and FromJson build the tree with an ObjectTreeReader. Resolving
// references can call Load again for another prefab, so these functions are re-entrant and share
// the set of files in progress.
struct State {
  std::map<std::string, Ref<GameObject>> cache;  // by file path
  std::set<std::string> loading;                 // files being read (a prefab naming itself)
  std::string cacheRoot;                         // content root the cache belongs to
  bool hookAdded = false;
};

State& S() {
  static State state;
  return state;
}

// Adds the reset hook once, however many loads follow, and empties the cache when the content root
// has changed. It must run before the cache is consulted.
void Prepare(State& s) {
  if (!s.hookAdded) {
    s.hookAdded = true;
    // The engine reset has destroyed every template by the time its hooks run (their
    // components, which may point at each other, are freed with them); the cache lets go too.
    Engine::AddResetHook([] { PrefabLoader::ClearCache(); });
  }
  if (s.cacheRoot != Resources::contentRoot()) {
    s.cache.clear();
    s.cacheRoot = Resources::contentRoot();
  }
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

Ref<GameObject> PrefabLoader::Load(std::string_view path) {
  if (!Resources::IsSafePath(path)) {
    Debug::LogError("PrefabLoader: the path '" + std::string(path) +
                    "' is not inside the content root; give a relative path without \"..\".");
    return Ref<GameObject>();
  }
  const std::string& root = Resources::contentRoot();
  std::vector<std::string> candidates;
  // A path ending in ".json" is used as given. Otherwise "Ball" is tried as "Ball.prefab.json" and
  // then "Prefabs/Ball.prefab.json", and the first existing file wins.
  if (EndsWith(path, ".json")) {
    candidates.push_back(Path::Combine(root, path));
  } else {
    candidates.push_back(Path::Combine(root, std::string(path) + ".prefab.json"));
    candidates.push_back(Path::Combine(root, "Prefabs/" + std::string(path) + ".prefab.json"));
  }
  for (const auto& file : candidates) {
    if (File::Exists(file)) return LoadFile(file);
  }
  Debug::LogError("PrefabLoader: no prefab file for '" + std::string(path) + "' (looked for " +
                  candidates.front() +
                  (candidates.size() > 1 ? " and " + candidates.back() : std::string()) + ").");
  return Ref<GameObject>();
}

Ref<GameObject> PrefabLoader::LoadFile(const std::string& file) {
  State& s = S();
  Prepare(s);
  if (auto it = s.cache.find(file); it != s.cache.end()) {
    // A cached Ref can test false; that entry is dropped and the file is read afresh.
    if (it->second) return it->second;
    s.cache.erase(it);
  }
  // If A refers to B and B to A, the set holds both when A is requested again. That inner call
  // returns null, which ends the recursion.
  if (s.loading.count(file)) {
    Debug::LogError("PrefabLoader: '" + file +
                    "' refers to itself (directly or through other prefabs); the inner "
                    "reference stays empty.");
    return Ref<GameObject>();
  }
  std::string text;
  try {
    text = File::ReadAllText(file);
  } catch (const std::exception& e) {
    Debug::LogError("PrefabLoader: cannot read '" + file + "': " + e.what());
    return Ref<GameObject>();
  }
  s.loading.insert(file);
  Ref<GameObject> prefab;
  try {
    prefab = Parse(text, file);
  } catch (...) {
    // Without this, a file whose parse threw would stay marked as loading and be reported as
    // referring to itself on each later load.
    s.loading.erase(file);
    throw;
  }
  s.loading.erase(file);
  // A null result is not cached, so the next request tries the file again.
  if (prefab) s.cache[file] = prefab;
  return prefab;
}

Ref<GameObject> PrefabLoader::Parse(std::string_view json, const std::string& source) {
  nlohmann::json node = nlohmann::json::parse(json, nullptr, false);
  if (node.is_discarded()) {
    Debug::LogError("PrefabLoader: '" + source + "' is not valid JSON.");
    return Ref<GameObject>();
  }
  return FromJson(node, source);
}

Ref<GameObject> PrefabLoader::FromJson(const nlohmann::json& node, const std::string& source,
                                       ObjectTreeReader::ReferenceKind resolveAddress) {
  ObjectTreeReader reader(source,
                          [](const std::string& name) { return GameObject::CreateAsset(name); });
  // Registered before references are resolved, and for this reader alone, so it takes precedence
  // over a process-wide "address" kind.
  if (resolveAddress) reader.SetReferenceKind("address", std::move(resolveAddress));
  Ref<GameObject> root = reader.Read(node, nullptr);
  if (root) reader.ResolveReferences();
  return root;
}

void PrefabLoader::ClearCache() {
  State& s = S();
  s.cache.clear();
}

}  // namespace QuarnEngine
