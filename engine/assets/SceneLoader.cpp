// SceneLoader: scene files through ObjectTreeReader; the build list file.
#include "engine/assets/SceneLoader.h"

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/storage/FileSystem.h"

namespace QuarnEngine {

namespace {

using System::IO::File;
using System::IO::Path;

// Builds scenes from JSON and applies the project's build list and layer settings. Build takes the
// scene's text from the installed source or, when that has none, from a file under the content
// root, then feeds the root nodes to one ObjectTreeReader and resolves references last.
// ReadBuildSettings checks the whole scene list before handing it to SceneManager, then applies
// layer names ahead of layer collisions, because collisions find their layers by name. Problems
// are logged and end either in false or in a skipped entry.
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Reads and parses a JSON file; discarded (logged) when missing or malformed.
nlohmann::json ReadJson(const std::string& file, const char* what) {
  if (!File::Exists(file)) {
    Debug::LogError(std::string("SceneLoader: the ") + what + " file '" + file +
                    "' does not exist.");
    // A discarded value is the sign of failure for the callers; a JSON null could not serve, since
    // a file may validly hold one.
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  try {
    nlohmann::json data = nlohmann::json::parse(File::ReadAllText(file), nullptr, false);
    if (data.is_discarded())
      Debug::LogError(std::string("SceneLoader: the ") + what + " file '" + file +
                      "' is not valid JSON.");
    return data;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("SceneLoader: cannot read '") + file + "': " + e.what());
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
}

// "layers": {"8": "UI3D", ...}: names of user layers. A bad entry is logged and skipped.
void ReadLayerNames(const nlohmann::json& layers, const std::string& file) {
  if (!layers.is_object()) {
    Debug::LogError("SceneLoader: '" + file +
                    "': \"layers\" must map layer numbers to names; no layer was named.");
    return;
  }
  for (const auto& [key, name] : layers.items()) {
    int layer = -1;
    try {
      // stoi stops at the first character that is not a digit: "8x" gives 8 with used at 1 of 2
      // characters, so the key is refused. Text without a number and numbers too large for int
      // throw, and end up as -1 as well.
      std::size_t used = 0;
      layer = std::stoi(key, &used);
      if (used != key.size()) layer = -1;
    } catch (const std::exception&) {
      layer = -1;
    }
    // The is_string test must stand before get, which throws for other JSON types.
    if (layer < 0 || layer >= Layers::kCount || Layers::IsBuiltIn(layer) || !name.is_string() ||
        name.get<std::string>().empty()) {
      Debug::LogError("SceneLoader: '" + file + "': layer entry \"" + key + "\": " + name.dump() +
                      " is not a user layer (3 or 6 to 31) with a name; skipped.");
      continue;
    }
    Layers::SetLayerName(layer, name.get<std::string>());
  }
}

// "layerCollisions": {"UI3D": ["UI3D"], ...}: a named layer touches only the listed layers in 3D
// physics (the others keep colliding with everything else). Unknown names are logged and skipped.
void ReadLayerCollisions(const nlohmann::json& collisions, const std::string& file) {
  if (!collisions.is_object()) {
    Debug::LogError("SceneLoader: '" + file +
                    "': \"layerCollisions\" must map layer names to lists of layer names.");
    return;
  }
  auto& matrix = LayerCollisionMatrix::Get3D();
  // nlohmann::json keeps object keys sorted, so entries are applied in key order, not in the order
  // written in the file.
  for (const auto& [name, others] : collisions.items()) {
    const int layer = Layers::NameToLayer(name);
    if (layer < 0 || !others.is_array()) {
      Debug::LogError("SceneLoader: '" + file + "': layer collisions of \"" + name +
                      "\" need a named layer and a list of layer names; skipped.");
      continue;
    }
    // One bit per layer: a list naming layers 8 and 9 gives 0x300, so the loop below lets this
    // layer touch 8 and 9 and ignore the others. An empty list leaves 0, and the layer then
    // touches nothing.
    std::uint32_t touches = 0;
    for (const auto& other : others) {
      const int o = other.is_string() ? Layers::NameToLayer(other.get<std::string>()) : -1;
      if (o < 0) {
        Debug::LogError("SceneLoader: '" + file + "': layer collisions of \"" + name +
                        "\": unknown layer " + other.dump() + "; skipped.");
        continue;
      }
      touches |= 1u << o;
    }
    // Every layer is written, whether touched or not, so an earlier setting for this layer does
    // not linger.
    for (int i = 0; i < Layers::kCount; ++i)
      matrix.IgnoreLayerCollision(layer, i, (touches & (1u << i)) == 0);
  }
}

}  // namespace

// Starts empty, which makes Build read from disk only.
static SceneLoader::SceneSource& Source() {
  static SceneLoader::SceneSource source;
  return source;
}

void SceneLoader::SetSceneSource(SceneSource source) {
  Source() = std::move(source);
}

// Only joins names and checks nothing; Build runs IsSafePath on the entry first. "Levels/L1.json"
// gives "<root>/Levels/L1.json", without the Scenes folder.
std::string SceneLoader::SceneFile(std::string_view nameOrPath) {
  const std::string& root = Resources::contentRoot();
  if (EndsWith(nameOrPath, ".json")) return Path::Combine(root, nameOrPath);
  return Path::Combine(root, "Scenes/" + std::string(nameOrPath) + ".scene.json");
}

bool SceneLoader::Build(Scene& scene) {
  const std::string entry = scene.path().empty() ? scene.name() : scene.path();
  // Done before the source is asked, so the rule holds for bundled scenes as well as for files on
  // disk.
  if (!Resources::IsSafePath(entry)) {
    Debug::LogError("SceneLoader: the scene '" + entry +
                    "' is not inside the content root; give a relative name without \"..\".");
    return false;
  }
  std::string file = SceneFile(entry);
  nlohmann::json data;
  std::string text;
  // The source is tested first because calling an empty std::function throws. Once it answers
  // true, its text is final: invalid JSON there fails the build and does not fall back to disk.
  // Log lines then name the entry, as no disk file was read.
  if (Source() && Source()(entry, text)) {
    file = entry;
    data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded())
      Debug::LogError("SceneLoader: the scene '" + entry + "' is not valid JSON.");
  } else {
    data = ReadJson(file, "scene");
  }
  if (data.is_discarded()) return false;
  if (!data.is_object()) {
    Debug::LogError("SceneLoader: '" + file + "' must hold an object {\"roots\": [...]}.");
    return false;
  }
  // New objects go into the scene being built (SceneManager directs them there while a builder
  // runs).
  ObjectTreeReader reader(file, [](const std::string& name) { return GameObject::Create(name); });
  // A file without "roots" is accepted and gives a scene with no objects.
  if (auto roots = data.find("roots"); roots != data.end()) {
    if (!roots->is_array()) {
      Debug::LogError("SceneLoader: '" + file + "': \"roots\" must be an array.");
      return false;
    }
    for (const auto& node : *roots) reader.Read(node, nullptr);
  }
  // Must follow the loop over all roots: a reference in the first root may point at an object in
  // the last.
  reader.ResolveReferences();
  return true;
}

bool SceneLoader::ReadBuildSettings() {
  const std::string file = Path::Combine(Resources::contentRoot(), "Scenes/BuildSettings.json");
  nlohmann::json data = ReadJson(file, "build settings");
  if (data.is_discarded()) return false;
  auto scenes = data.is_object() ? data.find("scenes") : data.end();
  if (!data.is_object() || scenes == data.end() || !scenes->is_array()) {
    Debug::LogError("SceneLoader: '" + file + "' must hold {\"scenes\": [\"Name\", ...]}.");
    return false;
  }
  // Names are gathered here first, so a bad entry late in the list returns before SceneManager has
  // been changed.
  std::vector<std::string> names;
  for (const auto& name : *scenes) {
    if (!name.is_string() || name.get<std::string>().empty()) {
      Debug::LogError("SceneLoader: '" + file +
                      "': every scene entry must be a non-empty name; found " + name.dump() +
                      ". The build list was not changed.");
      return false;
    }
    names.push_back(name.get<std::string>());
  }
  // From here on the result is true: layer problems are logged but do not undo the scene list.
  SceneManager::SetBuildScenes(std::move(names));
  if (auto layers = data.find("layers"); layers != data.end()) ReadLayerNames(*layers, file);
  if (auto collisions = data.find("layerCollisions"); collisions != data.end())
    ReadLayerCollisions(*collisions, file);
  return true;
}

}  // namespace QuarnEngine
