// The asset types bundles hold, by C++ type and by the full type name the mapping files use,
// and the matching of a mapped type name against an asked type.
#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/system/Type.h"

namespace KilnABManager {

struct KnownAssetType {
  std::type_index type;
  std::string fullName;
  std::vector<std::string> endings;      // content file endings, lower case
  std::vector<std::string> alsoFiledAs;  // further type names the packer files them under
};

// GameObject (prefabs), Material, Texture2D (also filed as Sprite), Sprite sheets, Mesh, Font,
// AudioClip, TextAsset; data assets go by their "$type", scenes by the scene record's type.
const std::vector<KnownAssetType>& KnownAssetTypes();
// "KilnABManager.SceneObject".
const std::string& SceneObjectTypeName();
// The full name of a C++ asset type (a data asset type: its registered "$type" name).
std::string AssetTypeFullName(std::type_index type);
// The full type name an object is looked up by when it is released: its data-asset name or its
// known type's full name ("" for other objects).
std::string RuntimeTypeName(const QuarnEngine::Object& object);

// A type a mapping file names, resolved.
struct MappedType {
  std::string name;
  const System::Type* type = nullptr;  // a registered type of that full name
  bool known = false;                  // one of KnownAssetTypes
  bool dataAsset = false;              // a registered data-asset name
  bool scene = false;                  // the scene record
  // False when the name stands for no type the program knows.
  bool Resolves() const { return type || known || dataAsset || scene; }
};
MappedType ResolveMappedType(const std::string& name);

// What is asked for: a full name and, when known, the C++ type.
struct AskedType {
  std::string fullName;
  const std::type_info* cpp = nullptr;
  static AskedType Of(const System::Type& type);
};
// Exactly the asked type.
bool IsExactly(const MappedType& stored, const AskedType& asked);
// A type derived from (and different from) the asked one.
bool DerivesFrom(const MappedType& stored, const AskedType& asked);

}  // namespace KilnABManager
