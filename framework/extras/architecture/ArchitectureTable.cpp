// ArchitectureTable, ArchitectureTableConfig, the member injection and its converters.
#include "framework/extras/architecture/ArchitectureTable.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/TextAsset.h"
#include "framework/core/BindableProperty.h"
#include "framework/core/GlobalReflectionSystem.h"
#include "framework/core/SerializationTool.h"
#include "framework/extras/architecture/ConfigValueConverters.h"
#include "framework/utilities/BundleSeam.h"

namespace TansyFrameWork {

namespace {

// Loads a table of configuration assets and copies values from them into marked model fields. Add
// collects entries with a load function each, and constructing ArchitectureTableConfig runs Init,
// which fills every entry's obj. Entries added after that stay unloaded, and GetConfig throws for
// them until Init runs again. InjectConfig fetches the asset for each marked field and takes the
// value from JSON text or from a registered member of the asset. Both routes consult one
// process-wide converter table, seeded on first use.
bool IsAssetType(const System::Type& type) {
  return System::TypeOf<QuarnEngine::Object>().IsAssignableFrom(type);
}

struct ConverterTable {
  std::mutex lock;
  std::unordered_map<std::type_index, ConfigValueConverters::Entry> entries;
};
// A function-local static is built on first call, so converters can be added even from another
// file's static initialisers.
ConverterTable& Converters() {
  static ConverterTable table;
  return table;
}

// For int32_t this makes three entries, keyed int32_t, std::vector<int32_t> and
// BindableProperty<int32_t>; the six calls in Seed give 18.
template <class T>
void AddWithArrayAndBindable() {
  ConfigValueConverters::Add<T>();
  ConfigValueConverters::Add<std::vector<T>>();
  ConfigValueConverters::AddBindable<BindableProperty<T>, T>();
}

// The built-in converters go in once, before the first use of the table (a project's own
// converter added before that replaces a built-in one only if added after; built-ins never
// replace an entry that exists).
thread_local bool seeding = false;
void Seed() {
  static std::once_flag once;
  std::call_once(once, [] {
    seeding = true;
    AddWithArrayAndBindable<bool>();
    AddWithArrayAndBindable<int32_t>();
    AddWithArrayAndBindable<int64_t>();
    AddWithArrayAndBindable<float>();
    AddWithArrayAndBindable<double>();
    AddWithArrayAndBindable<std::string>();
    seeding = false;
  });
}

}  // namespace

void ConfigValueConverters::Put(std::type_index type, Entry entry) {
  // Seed's own Add calls come back here on the same thread; calling Seed again from them would
  // re-enter the running call_once and deadlock.
  if (!seeding) Seed();
  ConverterTable& table = Converters();
  std::lock_guard<std::mutex> hold(table.lock);
  // A project's Add<float>() has already run Seed by now, so it takes the assigning branch and
  // replaces the built-in float entry.
  if (seeding)
    table.entries.emplace(type, std::move(entry));
  else
    table.entries[type] = std::move(entry);
}

const ConfigValueConverters::Entry* ConfigValueConverters::Find(std::type_index type) {
  Seed();
  ConverterTable& table = Converters();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.entries.find(type);
  // The pointer outlives the lock because unordered_map keeps element addresses through a rehash
  // and nothing here erases entries.
  return found == table.entries.end() ? nullptr : &found->second;
}

// ------------------------------------------------------------------------- ArchitectureTable
ArchitectureTable& ArchitectureTable::Add(const std::string& pathOrName, const System::Type& type,
                                          ArchitectureTableLoadType loadType) {
  if (!IsAssetType(type)) throw System::Exception(NotObjectMessage);
  const std::type_info* cpp = type.CppType();
  // Capturing the type_info pointer by value is enough, as type_info objects last for the whole
  // program.
  AddInfo(pathOrName, type, loadType, [cpp](std::string_view path) {
    if (cpp == nullptr) return QuarnEngine::Resources::Load(path);
    return QuarnEngine::Resources::LoadObject(
        path, *cpp, QuarnEngine::DataAssetRegistry::Find(std::type_index(*cpp)) != nullptr);
  });
  return *this;
}

void ArchitectureTable::AddInfo(
    const std::string& pathOrName, const System::Type& type, ArchitectureTableLoadType loadType,
    std::function<QuarnEngine::Ref<QuarnEngine::Object>(std::string_view)> load) {
  // A duplicate path is refused before anything is built, so the first entry stays as it was.
  if (infos.count(pathOrName) != 0)
    throw System::ArgumentException("An item with the same key has already been added. Key: " +
                                    pathOrName);
  TableInfo info;
  info.loadType = loadType;
  // Only the address is kept, so the Type has to outlive the table.
  info.type = &type;
  info.resourcesLoad = std::move(load);
  infos.emplace(pathOrName, std::move(info));
}

// Goes through the entries in path order. A null result is stored without an error and shows up
// only when GetConfig asks for that path. A loader that throws leaves the later entries unloaded.
void ArchitectureTable::Init() {
  for (auto& [path, info] : infos) {
    // ResLoader is tested first, so when set it overrides each entry's loadType.
    if (ResLoader) {
      info.obj = ResLoader(path, *info.type);
    } else if (info.loadType == ArchitectureTableLoadType::KilnABManager) {
      // projectName is read at load time, so it must be set before the ArchitectureTableConfig is
      // constructed.
      info.obj = ::KilnABManager::Seam::AssetBundleManager::LoadAsset(projectName, path, *info.type);
    } else if (info.loadType == ArchitectureTableLoadType::Resources) {
      info.obj = info.resourcesLoad(path);
    }
  }
}

// ------------------------------------------------------------------- ArchitectureTableConfig
ArchitectureTableConfig::ArchitectureTableConfig(std::shared_ptr<ArchitectureTable> table)
    : architectureTable(std::move(table)) {
  if (!architectureTable) throw System::Exception(ArchitectureTable::MissingTableMessage);
  architectureTable->Init();
}

QuarnEngine::Ref<QuarnEngine::Object> ArchitectureTableConfig::GetConfig(
    const std::string& path) const {
  auto& infos = architectureTable->Table();
  auto found = infos.find(path);
  if (found == infos.end()) throw System::Exception(MissingPathMessage + path);
  // The path is listed but its load gave nothing, which is reported apart from an unlisted path.
  if (!found->second.obj)
    throw System::Exception("路径" + path + "存在，但匹配的配表丢失，请重试! value is Null");
  return found->second.obj;
}

bool ArchitectureTableConfig::CheckConfigByFile(
    const std::string& path, QuarnEngine::Ref<QuarnEngine::Object>& asset) const {
  // The asset is handed out even when the result is false, which lets InjectConfig go on with a
  // non-text asset without a second look-up.
  asset = GetConfig(path);
  return static_cast<bool>(QuarnEngine::RefCast<QuarnEngine::TextAsset>(asset));
}

std::string ArchitectureTableConfig::GetConfigByFile(const std::string& path) const {
  QuarnEngine::Ref<QuarnEngine::Object> asset;
  if (!CheckConfigByFile(path, asset)) throw System::Exception(NotTextMessage + path);
  return QuarnEngine::RefCast<QuarnEngine::TextAsset>(asset)->text();
}

// ------------------------------------------------------------------------------- injection
namespace {

[[noreturn]] void ThrowNull() {
  throw System::NullReferenceException();
}

void InjectFromText(const System::FieldInfo& field, void* model,
                    const ConfigDeSerializeFieldAttribute& attribute, const std::string& key,
                    const std::string& text) {
  nlohmann::json parsed = SerializationTool::Parse(text);
  nlohmann::json node;
  // Array mode takes the whole array and ignores key. Object mode picks one member: with {"hp": 5}
  // and key "hp", node becomes 5.
  if (attribute.jObjectType == JObjectType::Array) {
    if (!parsed.is_array())
      throw JsonReaderException("The configuration text is not a JSON array.");
    node = std::move(parsed);
  } else {
    if (!parsed.is_object())
      throw JsonReaderException("The configuration text is not a JSON object.");
    auto found = parsed.find(key);
    if (found == parsed.end()) ThrowNull();
    node = *found;
  }
  const ConfigValueConverters::Entry* converter =
      ConfigValueConverters::Find(*field.FieldType().CppType());
  if (converter == nullptr)
    throw System::NotSupportedException("No configuration converter for the member type " +
                                        field.FieldType().FullName() +
                                        "; add one with ConfigValueConverters::Add.");
  try {
    // Entries from AddBindable leave plain empty, so bindable has to be tested before plain is
    // called.
    if (converter->bindable)
      converter->bindable(field, model, node);
    else
      field.SetValue(model, converter->plain(node));
  } catch (const nlohmann::json::exception& e) {
    // A value of the wrong kind, such as {"hp": "x"} for an int32_t field, makes get<T>() throw;
    // callers then see the same exception type as for a wrong top-level shape.
    throw JsonReaderException(e.what());
  }
}

void InjectFromAsset(const System::FieldInfo& field, void* model,
                     const ConfigDeSerializeFieldAttribute& attribute, const std::string& key,
                     const QuarnEngine::Ref<QuarnEngine::Object>& asset) {
  QuarnEngine::Object* object = asset.Get();
  // GetConfig has already thrown for a null asset, so the dereference holds. typeid gives the
  // run-time class, so members are looked up there and not on the type listed in the table.
  const System::Type* assetType = GlobalReflectionSystem::TypeOfObject(typeid(*object));
  if (assetType == nullptr) ThrowNull();
  // Casting to void* yields the address of the most derived object, matching assetType even where
  // the Object base sits at an offset.
  void* self = dynamic_cast<void*>(object);
  std::any value;
  if (attribute.property) {
    const System::MethodInfo* getter = assetType->GetMethod(key);
    if (getter == nullptr || !getter->IsPublic() || !getter->GetParameters().empty()) ThrowNull();
    value = getter->Invoke(self);
  } else {
    const System::FieldInfo* source = assetType->GetField(key);
    if (source == nullptr || !source->IsPublic()) ThrowNull();
    value = source->GetValue(self);
  }
  const ConfigValueConverters::Entry* converter =
      ConfigValueConverters::Find(*field.FieldType().CppType());
  // assign wraps a plain int32_t into a BindableProperty<int32_t> member. When the types differ it
  // returns false with value untouched, so the direct SetValue below can still move it.
  if (converter != nullptr && converter->assign && converter->assign(field, model, value)) return;
  field.SetValue(model, std::move(value));
}

}  // namespace

// Unmarked members are skipped. The first error propagates, leaving the fields filled before it
// with their new values.
void InjectConfig(const System::Type& type, void* model, ArchitectureTableConfig& config) {
  for (const RuntimeMemberInfo& member : GlobalReflectionSystem::GetRuntimeMemberInfos(type)) {
    if (!member.IsField()) continue;
    const System::FieldInfo& field = *member.field;
    const auto* attribute = field.GetCustomAttribute<ConfigDeSerializeFieldAttribute>();
    if (attribute == nullptr) continue;
    const std::string key = attribute->fieldName.empty() ? field.Name() : attribute->fieldName;
    QuarnEngine::Ref<QuarnEngine::Object> asset;
    if (config.CheckConfigByFile(attribute->pathOrName, asset))
      InjectFromText(field, model, *attribute, key,
                     QuarnEngine::RefCast<QuarnEngine::TextAsset>(asset)->text());
    else
      InjectFromAsset(field, model, *attribute, key, asset);
  }
}

}  // namespace TansyFrameWork
