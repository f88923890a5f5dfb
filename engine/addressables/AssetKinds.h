// AssetKinds: the kinds of asset files the addressable system can load (prefabs, materials,
// textures, sprites, meshes, data assets...), each read on a worker thread and finished into
// engine objects on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace QuarnEngine {

namespace Detail {
// "Texture2D" for typeid(QuarnEngine::Texture2D).name().
std::string ReadableTypeName(const char* mangled);
}  // namespace Detail

// Another asset that an asset file names: a material's texture, a prefab's mesh. `typeName` is a
// kind name ("Sprite") or empty for the file's own kind; the address may pick a sub-asset
// ("UI/Icons.sheet[coin]").
struct AssetReference {
  std::string address;
  std::string typeName;
};

// Gives the loaded objects of an asset's references while it is built.
class DependencyLookup {
 public:
  virtual ~DependencyLookup() = default;
  // The object loaded for the reference; null (after the failure was logged) when it failed.
  virtual Ref<Object> Find(std::string_view address, std::string_view typeName = {}) const = 0;
};

// What a worker thread made of a file: plain data, no engine objects.
class PreparedAsset {
 public:
  virtual ~PreparedAsset() = default;
  // Loaded before Build runs, and kept loaded as long as this asset is.
  std::vector<AssetReference> dependencies;
  // Main thread: makes the asset objects (a sprite sheet gives several; the first is the main
  // one) named after `name`. Throws std::exception with the reason for bad data.
  virtual std::vector<Ref<Object>> Build(const std::string& name, const DependencyLookup& deps) = 0;
};

// A prepared asset that is built by a function (for kinds with nothing to do off the main
// thread beyond reading the file).
class PreparedBy final : public PreparedAsset {
 public:
  using BuildFn = std::function<std::vector<Ref<Object>>(const std::string& name,
                                                         const DependencyLookup& deps)>;
  explicit PreparedBy(BuildFn build) : build_(std::move(build)) {}
  std::vector<Ref<Object>> Build(const std::string& name, const DependencyLookup& deps) override {
    return build_(name, deps);
  }

 private:
  BuildFn build_;
};

struct AssetKind {
  std::string name;  // "Texture2D": also the "type" of references in files
  std::type_index type = typeid(void);
  // Endings of the file's address form, lower case (".png", ".prefab"); a file of another kind
  // may share them (a ".png" is a Texture2D or a Sprite).
  std::vector<std::string> extensions;
  // The kind an untyped load of these endings gives.
  bool isDefault = true;
  // Reads `file` (a path on disk) into a prepared asset; throws std::exception with the reason.
  // Runs on a worker thread unless mainThreadOnly, so it must touch no engine object.
  std::function<std::unique_ptr<PreparedAsset>(const std::string& file)> prepare;
  bool mainThreadOnly = false;
  // True when a loaded object of this kind is a T for the asked type (typeid(T)).
  std::function<bool(std::type_index asked)> produces;
};

// Process-wide table of kinds (kept across engine resets). Thread-safe.
class AssetKinds {
 public:
  // Adds a kind; a kind of the same name is replaced.
  static void Register(AssetKind kind);
  // The kind for `file` asked as `asked` (typeid(Object) for any kind):
  // a kind of exactly that type among those matching the file's ending, else one that produces
  // the asked type, else the default kind of the ending (whose objects the caller then checks).
  // Null when no kind reads the file. Kinds registered with Resources::RegisterLoader by other
  // modules (audio clips, animation clips) count too, read on the main thread.
  // `file` is the file below the content root.
  static std::shared_ptr<const AssetKind> Select(std::string_view file, std::type_index asked);
  static std::shared_ptr<const AssetKind> Find(std::string_view name);

  // Helper for AssetKind::produces: true for T and each of its listed bases.
  template <class... Types>
  static std::function<bool(std::type_index)> Producing() {
    return [](std::type_index asked) {
      return ((asked == std::type_index(typeid(Types))) || ...) ||
             asked == std::type_index(typeid(Object));
    };
  }
};

}  // namespace QuarnEngine
