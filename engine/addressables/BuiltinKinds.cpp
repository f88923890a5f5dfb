// Built-in asset kinds: templates (prefab files) with their address references, text assets and
// data assets.
#include "engine/addressables/BuiltinKinds.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/addressables/AssetStore.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/PrefabLoader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TextAsset.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine::Detail {

std::string ReadFileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw System::Exception("cannot be opened.");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw System::Exception("cannot be read.");
  return text.str();
}

// Parser errors are turned into System::Exception so that callers meet one exception type; the
// open and read errors of ReadFileText pass through unchanged.
nlohmann::json ReadJsonFile(const std::string& file) {
  try {
    return nlohmann::json::parse(ReadFileText(file));
  } catch (const nlohmann::json::exception& e) {
    throw System::Exception(std::string("is not valid JSON: ") + e.what());
  }
}

// Walks the tree depth first and appends to `out` without removing duplicates. {"icon":
// {"address": "UI/Icons.sheet[coin]"}} adds one reference with that address and leaves its
// typeName at the default. An object whose "address" is not a string counts as ordinary data and
// is searched further.
void CollectAddressReferences(const nlohmann::json& value, std::vector<AssetReference>& out) {
  if (value.is_object()) {
    if (auto address = value.find("address"); address != value.end() && address->is_string()) {
      AssetReference reference;
      reference.address = address->get<std::string>();
      if (auto type = value.find("type"); type != value.end() && type->is_string())
        reference.typeName = type->get<std::string>();
      out.push_back(std::move(reference));
      // A reference is a leaf: whatever else the object holds is not searched.
      return;
    }
    for (const auto& item : value) CollectAddressReferences(item, out);
  } else if (value.is_array()) {
    for (const auto& item : value) CollectAddressReferences(item, out);
  }
}

namespace {

// A prefab file, parsed on the worker; the object tree is made on the main thread.
class PreparedTemplate final : public PreparedAsset {
 public:
  PreparedTemplate(std::string file, nlohmann::json node)
      : file_(std::move(file)), node_(std::move(node)) {
    // Reads node_, since the parameter has been moved from by now. The inherited dependency list
    // is filled during preparation, so it is known before Build looks the assets up.
    CollectAddressReferences(node_, dependencies);
  }

  std::vector<Ref<Object>> Build(const std::string& name, const DependencyLookup& deps) override {
    // Valid JSON may still be an array or a plain value, which cannot describe an object.
    if (!node_.is_object()) throw System::Exception("is not an object node {\"name\": ...}.");
    Ref<GameObject> root = PrefabLoader::FromJson(
        node_, file_, [&deps](const nlohmann::json& reference, std::string& error) {
          // Looks up by the same address and type texts that CollectAddressReferences gathered; a
          // missing type becomes an empty string.
          Ref<Object> asset = deps.Find(reference.value("address", std::string()),
                                        reference.value("type", std::string()));
          if (!asset) error = "the asset " + reference.dump() + " is not loaded";
          return asset;
        });
    if (!root) throw System::Exception("holds no object.");
    // The asset's name replaces any name the file gave its root.
    root->SetName(name);
    return {root};
  }

 private:
  std::string file_;
  nlohmann::json node_;
};

}  // namespace

void RegisterBuiltinKinds() {
  // The static's initializer runs the registrations on the first call; later calls find it set and
  // register nothing again.
  static const bool done = [] {
    AssetKind prefab;
    prefab.name = "GameObject";
    prefab.type = typeid(GameObject);
    prefab.extensions = {".prefab"};
    prefab.prepare = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
      return std::make_unique<PreparedTemplate>(file, ReadJsonFile(file));
    };
    AssetKinds::Register(std::move(prefab));

    AssetKind text;
    text.name = "TextAsset";
    text.type = typeid(TextAsset);
    text.extensions = {".txt", ".bytes", ".json", ".csv", ".xml"};
    text.prepare = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
      // The capture is evaluated while prepare runs, so the file is read then and a read error
      // surfaces there; the inner function works from the text in memory.
      return std::make_unique<PreparedBy>([contents = ReadFileText(file)](const std::string& name,
                                                                          const DependencyLookup&) {
        return std::vector<Ref<Object>>{Ref<Object>(std::make_shared<TextAsset>(contents, name))};
      });
    };
    AssetKinds::Register(std::move(text));

    AssetKind data;
    data.name = "ScriptableObject";
    data.type = typeid(ScriptableObject);
    data.extensions = {".asset"};
    // Which data-asset type the file holds is its "$type"; the load checks the asked type.
    data.produces = [](std::type_index) { return true; };
    data.prepare = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
      return std::make_unique<PreparedBy>(
          [json = ReadJsonFile(file)](const std::string& name, const DependencyLookup&) {
            std::string error;
            // Asks for the base type, leaving the concrete one to the file. A null result carries
            // its reason in `error`, which is passed on as an exception.
            Ref<Object> asset = Resources::DataAssetFromJson(json, typeid(ScriptableObject), error);
            if (!asset) throw System::Exception(error);
            asset->SetName(name);
            return std::vector<Ref<Object>>{asset};
          });
    };
    AssetKinds::Register(std::move(data));

    // {"address": ...} in files read outside the asynchronous loads (scenes, Resources prefabs).
    ObjectTreeReader::AddReferenceKind(
        "address", [](const nlohmann::json& reference, std::string& error) -> Ref<Object> {
          const auto address = reference.find("address");
          // A value such as {"address": 5} is reported through `error` and a null reference,
          // without starting a load.
          if (address == reference.end() || !address->is_string()) {
            error = "\"address\" must be a text";
            return Ref<Object>();
          }
          Ref<Object> asset = AssetStore::Get().LoadNow(address->get<std::string>(),
                                                        reference.value("type", std::string()));
          if (!asset) error = "the asset did not load";
          return asset;
        });

    RegisterGraphicsKinds();
    return true;
  }();
  (void)done;
}

}  // namespace QuarnEngine::Detail
