// Reading bundle containers and making assets from their entries.
#include "assetbundles/AssetBundle.h"

#include <cstring>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/addressables/Addressables.h"
#include "engine/addressables/AssetKinds.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"

namespace KilnABManager {

using QuarnEngine::Object;
using QuarnEngine::Ref;

namespace {

// Entries of this type are scenes. LoadFromMemory registers their JSON by path, and Find,
// GetAllAssetNames and LoadAllAssets pass over them.
constexpr const char* kSceneType = "KilnABManager.SceneObject";

// State shared by all bundles. The pointers in `open` own nothing: Unload takes a bundle out, and
// the destructor calls Unload, so none stays behind after its bundle is gone.
struct Registry {
  std::set<AssetBundle*> open;
  std::map<std::string, std::string> scenes;  // scene path -> scene JSON
  // Number of the latest bundle loaded, never reused, so scratch folders and scene paths of
  // different bundles cannot collide within a run.
  std::uint64_t next = 0;
};

Registry& Open() {
  // Allocated once and never freed, so a bundle destroyed during program exit can still unregister
  // itself.
  static Registry* registry = [] {
    auto* made = new Registry();
    // Scenes of loaded bundles are read from memory by the scene loader.
    QuarnEngine::SceneLoader::SetSceneSource([](const std::string& path, std::string& json) {
      auto it = Open().scenes.find(path);
      // False means that no loaded bundle registered this path. The lambda looks the registry up
      // at each call, so it must not run before this initializer has finished.
      if (it == Open().scenes.end()) return false;
      json = it->second;
      return true;
    });
    return made;
  }();
  return *registry;
}

// A cursor over the bundle's table. It keeps a reference, so the bytes must stay in place while it
// reads; each read checks the remaining length first and throws when it is too short.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    // Lowest byte first, whatever the machine's own order: the bytes 02 01 00 00 give 258.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
  }
  std::uint64_t U64() {
    // Two statements fix the order, low half first; inside one expression the two U32 calls could
    // run in either order.
    std::uint64_t lo = U32();
    std::uint64_t hi = U32();
    return lo | (hi << 32);
  }
  std::string Str() {
    std::uint32_t n = U32();
    // Checked before the string is built, so a length beyond the end of the file throws instead of
    // reading past the buffer.
    Need(n);
    std::string s(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return s;
  }
  void Need(std::size_t n) const {
    // at_ never passes the size, so the subtraction cannot wrap, while at_ + n could for a huge n.
    if (b_.size() - at_ < n) throw std::runtime_error("the table runs past the end of the file");
  }
  std::size_t at() const { return at_; }

 private:
  const std::vector<std::uint8_t>& b_;
  std::size_t at_ = 0;
};

// "Prefabs/Ball.prefab.json" -> "Prefabs/Ball.prefab", as the catalog names files.
std::string AddressOf(const std::string& file) {
  const std::string json = ".json";
  if (file.size() > json.size() &&
      file.compare(file.size() - json.size(), json.size(), json) == 0) {
    std::string rest = file.substr(0, file.size() - json.size());
    // ".json" is dropped only when another extension remains: "Data/levels.json" keeps its name,
    // because "levels" has no dot.
    if (System::IO::Path::GetFileName(rest).find('.') != std::string::npos) return rest;
  }
  return file;
}

// Lets an asset under construction ask for the objects it refers to; Make passes a callback that
// leads to FindByAddress.
class BundleLookup final : public QuarnEngine::DependencyLookup {
 public:
  explicit BundleLookup(std::function<Ref<Object>(std::string_view, std::string_view)> find)
      : find_(std::move(find)) {}
  Ref<Object> Find(std::string_view address, std::string_view typeName) const override {
    return find_(address, typeName);
  }

 private:
  std::function<Ref<Object>(std::string_view, std::string_view)> find_;
};

// True when the kind that reads `file` as `type` makes objects of that type.
bool KindGives(const std::string& file, std::type_index type) {
  QuarnEngine::Addressables::Initialize();
  // The requested type takes part in the choice, so one file may be read by different kinds. A
  // kind fits when it is of that type itself or says that it produces it.
  auto kind = QuarnEngine::AssetKinds::Select(file, type);
  if (!kind) return false;
  if (kind->type == type) return true;
  return kind->produces && kind->produces(type);
}

}  // namespace

std::vector<std::string> AssetBundleManifest::GetAllDependencies(
    const std::string& bundleFileName) const {
  // An unknown bundle gives an empty list, the same answer as a bundle without dependencies.
  auto it = bundles_.find(bundleFileName);
  return it == bundles_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const auto& [name, deps] : bundles_) names.push_back(name);
  return names;
}

// A missing or unreadable file is logged and gives null; nothing is thrown for either.
Ref<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  if (!System::IO::File::Exists(path)) {
    QuarnEngine::Debug::LogError("AssetBundle: no file " + path);
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = System::IO::File::ReadAllBytes(path);
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogError("AssetBundle: cannot read " + path + ": " + e.what());
    return nullptr;
  }
  return LoadFromMemory(std::move(bytes), path);
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                             const std::string& origin) {
  // A local derived type, because make_shared needs a constructor it can call. Within this
  // function the name hides the member function Make.
  struct Make : AssetBundle {};
  auto bundle = std::make_shared<Make>();
  bundle->origin_ = origin;
  try {
    // This reader only makes sure that four bytes exist before memcmp; `body` starts again at the
    // front and steps over them with its first U32.
    Reader r(bytes);
    r.Need(4);
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) throw std::runtime_error("not a bundle file");
    Reader body(bytes);
    body.U32();
    if (body.U32() != kVersion) throw std::runtime_error("unknown bundle version");
    std::uint32_t count = body.U32();
    // The count comes from the file. One that is too large ends in a throw from the first read
    // past the table, and the whole bundle is refused.
    for (std::uint32_t i = 0; i < count; ++i) {
      BundleEntry e;
      e.name = body.Str();
      e.typeName = body.Str();
      e.file = body.Str();
      e.offset = body.U64();
      e.size = body.U64();
      bundle->entries_.push_back(std::move(e));
    }
    // Payload begins right after the table, and entry offsets count from here, not from the start
    // of the file.
    bundle->payloadStart_ = body.at();
    std::uint64_t payload = bytes.size() - bundle->payloadStart_;
    for (const BundleEntry& e : bundle->entries_) {
      // The offset is tested first so that the subtraction cannot wrap. With a payload of 100, an
      // entry at 90 of size 20 is refused, since 20 > 10. Later code slices the bytes without
      // checking again.
      if (e.offset > payload || e.size > payload - e.offset)
        throw std::runtime_error("entry " + e.name + " lies outside the file");
    }
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogError("AssetBundle: " + origin + " cannot be read: " + e.what());
    return nullptr;
  }
  // Moved only now, as both readers refer to `bytes`; from here on the data is read through
  // bytes_.
  bundle->bytes_ = std::move(bytes);
  Registry& reg = Open();
  bundle->extractFolder_ = QuarnEngine::Application::temporaryCachePath() + "/AssetBundles/" +
                           std::to_string(++reg.next);
  for (const BundleEntry& e : bundle->entries_) {
    if (e.typeName != kSceneType) continue;
    // Uses the number just given to the scratch folder: scene "Level" of the first bundle becomes
    // "AssetBundles/1/Level.scene.json", so equal scene names in two bundles stay apart.
    std::string path = "AssetBundles/" + std::to_string(reg.next) + "/" + e.name + ".scene.json";
    reg.scenes[path] = std::string(
        reinterpret_cast<const char*>(bundle->bytes_.data() + bundle->payloadStart_ + e.offset),
        e.size);
    bundle->scenePaths_[e.name] = path;
  }
  // Registered last, so a bundle that failed to parse is never found by another one's search.
  reg.open.insert(bundle.get());
  return Ref<AssetBundle>(std::shared_ptr<AssetBundle>(bundle));
}

namespace {
template <class Req, class Fn>
std::shared_ptr<Req> Later(Fn work) {
  // Only stores the work and has the request tracked; the loading itself happens in the request's
  // Tick.
  auto request = std::make_shared<Req>();
  request->work_ = std::move(work);
  QuarnEngine::AsyncOperation::Track(request);
  return request;
}
}  // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  return Later<AssetBundleCreateRequest>([path] { return LoadFromFile(path); });
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(
    std::vector<std::uint8_t> bytes, const std::string& origin) {
  // The work is held in a copyable function, so the bytes sit behind a shared pointer and are
  // moved out, not copied, when it runs. It can therefore run only once.
  auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  return Later<AssetBundleCreateRequest>(
      [shared, origin] { return LoadFromMemory(std::move(*shared), origin); });
}

void AssetBundleCreateRequest::Tick() {
  // The whole load runs within this one call. A failed load leaves null, and the request still
  // completes.
  if (work_) assetBundle_ = work_();
  work_ = nullptr;
  Complete();
}

void AssetBundleRequest::Tick() {
  if (work_) allAssets_ = work_();
  // Dropping the work releases the bundle it captured, so a finished request no longer keeps the
  // bundle alive.
  work_ = nullptr;
  Complete();
}

AssetBundle::~AssetBundle() {
  // Objects already handed out survive the bundle, as false leaves them undestroyed.
  if (!unloaded_) Unload(false);
}

bool AssetBundle::Contains(std::string_view name) const {
  // Scenes count here too, unlike in Find.
  for (const BundleEntry& e : entries_)
    if (e.name == name) return true;
  return false;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const BundleEntry& e : entries_)
    if (e.typeName != kSceneType) names.push_back(e.file);
  return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> paths;
  for (const auto& [name, path] : scenePaths_) paths.push_back(path);
  return paths;
}

bool AssetBundle::isStreamedSceneAssetBundle() const {
  return !scenePaths_.empty();
}

std::string AssetBundle::ScenePath(std::string_view sceneName) const {
  auto it = scenePaths_.find(std::string(sceneName));
  return it == scenePaths_.end() ? std::string() : it->second;
}

// Several entries may share a name; the first in table order that can give the type wins. The
// pointer leads into entries_, which does not change after loading.
const BundleEntry* AssetBundle::Find(std::string_view name, std::type_index type) const {
  for (const BundleEntry& e : entries_) {
    if (e.name != name || e.typeName == kSceneType) continue;
    // A request for plain Object takes the first entry of that name without asking any asset kind.
    if (type == std::type_index(typeid(Object))) return &e;
    if (KindGives(e.file, type)) return &e;
  }
  return nullptr;
}

std::string AssetBundle::Extract(const BundleEntry& entry) {
  std::string path = System::IO::Path::Combine(extractFolder_, entry.file);
  // One file can be made by several kinds, so a copy written earlier is used again. Writing needs
  // bytes_, which Make ensures by turning back once the bundle is unloaded.
  if (!System::IO::File::Exists(path)) {
    // A scratch copy for the asset kinds, which read files: no flush to disk is needed.
    System::IO::Directory::CreateDirectory(System::IO::Path::GetDirectoryName(path));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data() + payloadStart_ + entry.offset),
              static_cast<std::streamsize>(entry.size));
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  return path;
}

Ref<Object> AssetBundle::FindByAddress(std::string_view address, std::string_view typeName) {
  std::string_view plain = address;
  std::string_view sub;
  // "Atlas.png[icon]" splits into the file "Atlas.png" and the object name "icon"; the 2 takes off
  // both brackets. An empty address has no '[', so back() is not reached.
  if (auto open = address.find('['); open != std::string_view::npos && address.back() == ']') {
    plain = address.substr(0, open);
    sub = address.substr(open + 1, address.size() - open - 2);
  }
  auto search = [&](AssetBundle& b) -> Ref<Object> {
    for (const BundleEntry& e : b.entries_) {
      // Both spellings match: "Prefabs/Ball.prefab" and "Prefabs/Ball.prefab.json".
      if (AddressOf(e.file) != plain && e.file != plain) continue;
      std::type_index wanted = typeid(Object);
      if (!typeName.empty())
        if (auto k = QuarnEngine::AssetKinds::Find(typeName)) wanted = k->type;
      // Makes the asset in the bundle that holds it, so that bundle caches it. An unknown type
      // name leaves `wanted` at Object.
      Made& made = b.Make(e, wanted);
      for (const auto& o : made.objects) {
        if (!o) continue;
        if (sub.empty() || o->name() == sub) {
          if (typeName.empty()) return o;
          auto kind = QuarnEngine::AssetKinds::Find(typeName);
          if (!kind || !kind->produces || kind->produces(typeid(*o.Get()))) return o;
        }
      }
    }
    return nullptr;
  };
  // The bundle's own entries come first. The others follow in pointer order, so which one wins
  // when several hold the address is not fixed.
  if (auto o = search(*this)) return o;
  for (AssetBundle* other : Open().open)
    if (other != this)
      if (auto o = search(*other)) return o;
  QuarnEngine::Debug::LogError("AssetBundle: " + origin_ + " refers to \"" + std::string(address) +
                               "\", which no loaded bundle holds");
  return nullptr;
}

AssetBundle::Made& AssetBundle::Make(const BundleEntry& entry, std::type_index type) {
  std::shared_ptr<const QuarnEngine::AssetKind> kind;
  // The manifest is built below from its JSON, without an asset kind.
  if (entry.typeName != AssetBundleManifest::kTypeName) {
    QuarnEngine::Addressables::Initialize();
    kind = QuarnEngine::AssetKinds::Select(entry.file, type);
  }
  // The same file read by two kinds yields two cached results; the newline keeps the two parts of
  // the key apart.
  std::string key = entry.file + "\n" + (kind ? kind->name : std::string());
  auto found = made_.find(key);
  // Failures are cached as well, so a broken asset is logged once and not tried again.
  if (found != made_.end()) return found->second;
  // Entered before building: when assets refer to each other in a circle, the inner call finds
  // this still empty entry and the recursion ends. The reference must stay valid while nested
  // calls add entries to made_.
  Made& made = made_[key];
  if (unloaded_) {
    made.failed = true;
    return made;
  }
  try {
    if (entry.typeName == AssetBundleManifest::kTypeName) {
      auto j = nlohmann::json::parse(
          bytes_.begin() + static_cast<std::ptrdiff_t>(payloadStart_ + entry.offset),
          bytes_.begin() + static_cast<std::ptrdiff_t>(payloadStart_ + entry.offset + entry.size));
      // A manifest without "bundles", or with a list that is not text, throws and ends in the
      // catch below.
      std::map<std::string, std::vector<std::string>> bundles;
      for (auto& [name, deps] : j.at("bundles").items())
        bundles[name] = deps.get<std::vector<std::string>>();
      auto manifest = std::make_shared<AssetBundleManifest>(std::move(bundles));
      manifest->SetName(entry.name);
      made.objects.push_back(Ref<Object>(std::shared_ptr<Object>(manifest)));
      typeNames_[manifest->GetInstanceID()] = entry.typeName;
      return made;
    }
    if (!kind) throw std::runtime_error("no asset kind reads " + entry.file);
    std::string path = Extract(entry);
    auto prepared = kind->prepare(path);
    // Both the lookup and the captured `this` serve only the Build call that follows; references
    // may lead into other bundles and make assets there.
    BundleLookup lookup(
        [this](std::string_view a, std::string_view t) { return FindByAddress(a, t); });
    made.objects = prepared->Build(entry.name, lookup);
    for (const auto& o : made.objects)
      if (o) typeNames_[o->GetInstanceID()] = entry.typeName;
  } catch (const std::exception& e) {
    made.failed = true;
    // A failed asset leaves no objects behind, so callers get an empty result rather than an
    // exception.
    made.objects.clear();
    QuarnEngine::Debug::LogError("AssetBundle: " + origin_ + ": the asset " + entry.file +
                                 " cannot be made: " + e.what());
  }
  return made;
}

Ref<Object> AssetBundle::LoadAsset(std::string_view name, std::type_index type) {
  // The main asset is the first non-null object that the entry's build gave.
  auto all = LoadAssetWithSubAssets(name, type);
  return all.empty() ? nullptr : all.front();
}

std::vector<Ref<Object>> AssetBundle::LoadAssetWithSubAssets(std::string_view name,
                                                             std::type_index type) {
  if (unloaded_) return {};
  const BundleEntry* e = Find(name, type);
  if (!e) return {};
  Made& made = Make(*e, type);
  std::vector<Ref<Object>> out;
  for (const auto& o : made.objects)
    if (o) out.push_back(o);
  return out;
}

std::vector<Ref<Object>> AssetBundle::LoadAllAssets(std::type_index type) {
  std::vector<Ref<Object>> out;
  if (unloaded_) return out;
  for (const BundleEntry& e : entries_) {
    if (e.typeName == kSceneType) continue;
    if (type != std::type_index(typeid(Object))) {
      if (!KindGives(e.file, type)) continue;
    }
    Made& made = Make(e, type);
    // Gives one object per entry, its first; further sub-assets are left out, and an entry that
    // failed adds nothing.
    if (!made.objects.empty() && made.objects.front()) out.push_back(made.objects.front());
  }
  return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string name,
                                                                std::type_index type) {
  // Keeps the bundle alive until the work has run. If it is unloaded in the meantime, the request
  // completes with an empty list.
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  return Later<AssetBundleRequest>([self, name, type] {
    auto o = self->LoadAsset(name, type);
    return o ? std::vector<Ref<Object>>{o} : std::vector<Ref<Object>>{};
  });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string name,
                                                                             std::type_index type) {
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  return Later<AssetBundleRequest>(
      [self, name, type] { return self->LoadAssetWithSubAssets(name, type); });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type) {
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  return Later<AssetBundleRequest>([self, type] { return self->LoadAllAssets(type); });
}

std::string AssetBundle::TypeNameOf(const Object& object) const {
  // typeNames_ is not cleared by Unload, so objects that outlive the unloading can still be looked
  // up.
  auto it = typeNames_.find(object.GetInstanceID());
  return it == typeNames_.end() ? std::string() : it->second;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloaded_) return;
  // Set before anything is torn down, so a second call returns at once and no further asset is
  // made from the bytes about to go.
  unloaded_ = true;
  Registry& reg = Open();
  reg.open.erase(this);
  for (const auto& [name, path] : scenePaths_) reg.scenes.erase(path);
  // Must come before made_ is cleared, since the cache is the list of what to destroy. With false,
  // only the cache's own references are dropped.
  if (unloadAllLoadedObjects) {
    for (auto& [file, made] : made_)
      for (auto& o : made.objects)
        if (o) Object::DestroyImmediate(o);
  }
  made_.clear();
  bytes_.clear();
  // clear() alone would keep the buffer's capacity.
  bytes_.shrink_to_fit();
  // Removing the scratch files is best effort: this also runs from the destructor, where an
  // escaping exception would end the program.
  try {
    if (System::IO::Directory::Exists(extractFolder_))
      System::IO::Directory::Delete(extractFolder_, true);
  } catch (...) {
  }
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
  // A snapshot of plain pointers: it keeps no bundle alive, and later loads or unloads do not
  // change it.
  return std::vector<AssetBundle*>(Open().open.begin(), Open().open.end());
}

}  // namespace KilnABManager
