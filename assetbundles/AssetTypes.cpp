// The asset types of bundles and their names.
#include "assetbundles/AssetTypes.h"

#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

namespace KilnABManager {

using namespace QuarnEngine;

// Ties three views of an asset type together: its C++ type, its full name and the name a mapping
// file uses. The table is built on the first call and then shared by the name lookups and the
// matching below. A mapped name first goes through ResolveMappedType, whose flags IsExactly and
// DerivesFrom then read to compare it with an asked type.
const std::vector<KnownAssetType>& KnownAssetTypes() {
  static const std::vector<KnownAssetType> types = [] {
    const std::vector<std::string> images = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr"};
    std::string sprite = System::TypeOf<Sprite>().FullName();
    return std::vector<KnownAssetType>{
        {typeid(GameObject),
         System::TypeOf<GameObject>().FullName(),
         {".prefab.json", ".prefab"},
         {}},
        {typeid(Material), System::TypeOf<Material>().FullName(), {".mat.json", ".mat"}, {}},
        {typeid(Texture2D), System::TypeOf<Texture2D>().FullName(), images, {sprite}},
        {typeid(Sprite), sprite, {".sheet.json", ".sheet"}, {}},
        {typeid(Mesh), System::TypeOf<Mesh>().FullName(), {".obj"}, {}},
        {typeid(Font), System::TypeOf<Font>().FullName(), {".ttf", ".otf"}, {}},
        {typeid(AudioClip), System::TypeOf<AudioClip>().FullName(), {".wav", ".ogg"}, {}},
        {typeid(TextAsset),
         System::TypeOf<TextAsset>().FullName(),
         {".txt", ".bytes", ".json", ".csv", ".xml"},
         {}},
    };
  }();
  return types;
}

const std::string& SceneObjectTypeName() {
  static const std::string name = "KilnABManager.SceneObject";
  return name;
}

std::string AssetTypeFullName(std::type_index type) {
  // The registry goes first, so a registered data asset type yields its registered name and not
  // the ScriptableObject fallback below.
  if (auto* entry = DataAssetRegistry::Find(type)) return entry->name;
  for (const KnownAssetType& k : KnownAssetTypes())
    if (k.type == type) return k.fullName;
  if (type == std::type_index(typeid(ScriptableObject)))
    return System::TypeOf<ScriptableObject>().FullName();
  if (type == std::type_index(typeid(Object))) return System::TypeOf<Object>().FullName();
  return "";
}

std::string RuntimeTypeName(const Object& object) {
  // Types are compared for equality, so an object of a class merely derived from a table entry
  // gets "" unless its own class is registered.
  return AssetTypeFullName(typeid(object));
}

MappedType ResolveMappedType(const std::string& name) {
  MappedType m;
  m.name = name;
  // Returns before the lookups, so a scene record has a null type and resolves through the scene
  // flag alone.
  if (name == SceneObjectTypeName()) {
    m.scene = true;
    return m;
  }
  // These three lookups are independent and several may succeed; when none does, Resolves() is
  // false.
  m.type = System::Type::GetType(name);
  for (const KnownAssetType& k : KnownAssetTypes())
    if (k.fullName == name) m.known = true;
  if (DataAssetRegistry::Find(name)) m.dataAsset = true;
  return m;
}

AskedType AskedType::Of(const System::Type& type) {
  return AskedType{type.FullName(), type.CppType()};
}

namespace {
const KnownAssetType* KnownByName(const std::string& name) {
  for (const KnownAssetType& k : KnownAssetTypes())
    if (k.fullName == name) return &k;
  return nullptr;
}
}  // namespace

bool IsExactly(const MappedType& stored, const AskedType& asked) {
  // Equal names suffice, even if the stored name resolved to nothing or the asked type has no C++
  // type.
  if (stored.name == asked.fullName) return true;
  if (!asked.cpp) return false;
  std::type_index want(*asked.cpp);
  if (stored.dataAsset) {
    auto* entry = DataAssetRegistry::Find(stored.name);
    return entry && entry->type == want;
  }
  // Only the main name counts here, not alsoFiledAs: a stored Texture2D is not exactly a Sprite.
  if (auto* k = KnownByName(stored.name)) return k->type == want;
  return false;
}

bool DerivesFrom(const MappedType& stored, const AskedType& asked) {
  // Keeps the two tests disjoint: no pair is both exact and derived.
  if (IsExactly(stored, asked)) return false;
  if (stored.type) {
    if (const System::Type* a = System::Type::GetType(asked.fullName))
      if (stored.type->IsSubclassOf(*a)) return true;
  }
  if (!asked.cpp) return false;
  std::type_index want(*asked.cpp);
  // Any stored type but a scene counts as derived from Object, even an unresolved name.
  if (want == std::type_index(typeid(Object))) return !stored.scene;
  if (stored.dataAsset) return want == std::type_index(typeid(ScriptableObject));
  return false;
}

}  // namespace KilnABManager
