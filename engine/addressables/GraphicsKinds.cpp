// Graphics asset kinds: textures and sprites (PNG/JPEG decoded on the worker), sprite sheets,
// material files, OBJ meshes and fonts; the mesh and renderer components for prefab files; the
// {"primitive": "Cube"} reference; Resources loaders for materials and meshes.
//
// Material file (".mat", JSON):
//   { "shader": "Universal Render Pipeline/Lit", "renderQueue": 2000,
//     "floats": { "_Smoothness": 0.5 }, "ints": { "_Cull": 2 },
//     "colors": { "_BaseColor": [1, 0.5, 0, 1] }, "vectors": { "_Tiling": [1, 1, 0, 0] },
//     "textures": { "_BaseMap": { "address": "Textures/Road.png" } },
//     "keywords": ["_EMISSION"] }
// Sprite sheet (".sheet", JSON): a texture and the sprites cut from it (pixels, y up):
//   { "texture": { "address": "UI/Common.png" }, "pixelsPerUnit": 100,
//     "sprites": [ { "name": "btn", "rect": [0, 0, 64, 32], "pivot": [0.5, 0.5],
//                    "border": [8, 8, 8, 8] } ] }
#include <map>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/addressables/AssetStore.h"
#include "engine/addressables/BuiltinKinds.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ObjMeshReader.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine::Detail {

namespace {

using json = nlohmann::json;

std::vector<std::uint8_t> ReadBytes(const std::string& file) {
  // ReadFileText throws when the file cannot be read, so an empty result means an empty file.
  std::string text = ReadFileText(file);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

Texture2D::DecodedImage Decode(const std::string& file) {
  Texture2D::DecodedImage image;
  std::string error;
  // The exception texts in these readers are predicates without a subject, since the caller puts
  // the file name in front: "Resources: 'a.png' is no readable image ...". Keep that form in new
  // messages.
  if (!Texture2D::DecodeImage(ReadBytes(file), image, &error))
    throw System::Exception("is no readable image (PNG, JPEG, TGA, BMP, HDR): " + error + ".");
  return image;
}

Ref<Texture2D> MakeTexture(Texture2D::DecodedImage image, const std::string& name) {
  // The 1x1 size is only a start; the decoded image is handed over on the next line. Decoding is
  // kept apart so that it can happen in a kind's prepare step, with the texture object made later
  // in Build.
  auto texture = Texture2D::Create(1, 1);
  texture->SetDecodedImage(std::move(image));
  texture->SetName(name);
  return texture;
}

// Reads one value of a file with the engine's field readers, naming the key on failure.
template <class T>
T ReadValue(const json& value, const std::string& where) {
  // The caught error is thrown again with the key in front, so a bad number in a material reads
  // "floats._Smoothness": followed by the reader's reason.
  T out{};
  try {
    FieldIO::Read(value, out);
  } catch (const std::exception& e) {
    throw System::Exception("\"" + where + "\": " + e.what());
  }
  return out;
}

const json& ObjectAt(const json& data, const char* key) {
  // A missing section gives this shared empty object, so callers can loop over the result without
  // a test. It is static because a reference is returned. A section that is present but null
  // counts as an error, not as missing.
  static const json empty = json::object();
  auto it = data.find(key);
  if (it == data.end()) return empty;
  if (!it->is_object()) throw System::Exception(std::string("\"") + key + "\" must be an object.");
  return *it;
}

// ---- materials ----

struct MaterialFile {
  // This shader is used when the file has no "shader" key.
  std::string shader = "Standard";
  // Empty means the file gave no queue, and BuildMaterial then leaves the one the new material
  // has; a plain int could not tell that from a given 0.
  std::optional<int> renderQueue;
  // The pairs in these lists come in key order, not file order, since nlohmann::json keeps object
  // members sorted.
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, int>> ints;
  std::vector<std::pair<std::string, Color>> colors;
  std::vector<std::pair<std::string, Vector4>> vectors;
  std::vector<std::pair<std::string, AssetReference>> textures;
  std::vector<std::string> keywords;
};

// The first bad value throws, so a material file is taken whole or not at all. Nothing is created
// here; the result is plain data that BuildMaterial applies later.
MaterialFile ParseMaterial(const json& data) {
  if (!data.is_object()) throw System::Exception("must hold a material object {\"shader\": ...}.");
  MaterialFile m;
  if (auto it = data.find("shader"); it != data.end())
    m.shader = ReadValue<std::string>(*it, "shader");
  if (auto it = data.find("renderQueue"); it != data.end())
    m.renderQueue = ReadValue<std::int32_t>(*it, "renderQueue");
  for (const auto& [k, v] : ObjectAt(data, "floats").items())
    m.floats.emplace_back(k, ReadValue<float>(v, "floats." + k));
  for (const auto& [k, v] : ObjectAt(data, "ints").items())
    m.ints.emplace_back(k, ReadValue<std::int32_t>(v, "ints." + k));
  for (const auto& [k, v] : ObjectAt(data, "colors").items())
    m.colors.emplace_back(k, ReadValue<Color>(v, "colors." + k));
  for (const auto& [k, v] : ObjectAt(data, "vectors").items())
    m.vectors.emplace_back(k, ReadValue<Vector4>(v, "vectors." + k));
  for (const auto& [k, v] : ObjectAt(data, "textures").items()) {
    // A null texture is dropped entirely: it becomes no dependency and BuildMaterial never sets
    // that slot.
    if (v.is_null()) continue;
    if (!v.is_object() || !v.contains("address") || !v["address"].is_string())
      throw System::Exception("\"textures." + k + "\" must be {\"address\": ...} or null.");
    // "type" may be left out and is then an empty text, which is passed on to the lookup as it is.
    m.textures.emplace_back(
        k, AssetReference{v["address"].get<std::string>(), v.value("type", std::string())});
  }
  if (auto it = data.find("keywords"); it != data.end()) {
    if (!it->is_array()) throw System::Exception("\"keywords\" must be an array of names.");
    for (const auto& k : *it) m.keywords.push_back(ReadValue<std::string>(k, "keywords"));
  }
  return m;
}

Ref<Material> BuildMaterial(const MaterialFile& m, const std::string& name,
                            const DependencyLookup& deps) {
  // The material is created from its shader first, and the values from the file are then laid over
  // it.
  auto material = Material::Create(m.shader);
  material->SetName(name);
  if (m.renderQueue) material->SetRenderQueue(*m.renderQueue);
  for (const auto& [k, v] : m.floats) material->SetFloat(k, v);
  for (const auto& [k, v] : m.ints) material->SetInt(k, v);
  for (const auto& [k, v] : m.colors) material->SetColor(k, v);
  for (const auto& [k, v] : m.vectors) material->SetVector(k, v);
  // The lookup uses the same address and type that PreparedMaterial listed as a dependency. Both
  // come from m.textures, so they cannot drift apart.
  for (const auto& [k, ref] : m.textures)
    material->SetTexture(k, RefCast<Texture>(deps.Find(ref.address, ref.typeName)));
  material->SetShaderKeywords(m.keywords);
  return material;
}

class PreparedMaterial final : public PreparedAsset {
 public:
  explicit PreparedMaterial(MaterialFile file) : file_(std::move(file)) {
    // The loop reads file_ because the parameter has been moved from by now. Each reference is
    // copied, since Build needs the originals again for its lookups.
    for (const auto& t : file_.textures) dependencies.push_back(t.second);
  }
  // The parsed file is only read here, so a further call would build another material, unlike the
  // image, mesh and font lambdas below that give their data away.
  std::vector<Ref<Object>> Build(const std::string& name, const DependencyLookup& deps) override {
    return {BuildMaterial(file_, name, deps)};
  }

 private:
  MaterialFile file_;
};

// ---- sprite sheets ----

struct SheetSprite {
  std::string name;
  Rect rect;
  // A sprite without "pivot" is anchored at its centre.
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border;
};

class PreparedSheet final : public PreparedAsset {
 public:
  // The whole sheet is checked while it is constructed, before any texture is loaded. A faulty
  // sprite throws with its position, for example "sprites[2].rect".
  explicit PreparedSheet(const json& data) {
    if (!data.is_object())
      throw System::Exception("must hold a sheet {\"texture\": ..., \"sprites\": [...]}.");
    auto texture = data.find("texture");
    if (texture == data.end() || !texture->is_object() || !texture->contains("address"))
      throw System::Exception("needs \"texture\": {\"address\": ...}.");
    // The type is fixed to Texture2D and a "type" in the file is not read: image files can also be
    // loaded as sprites, but the cutting in Build needs the texture itself.
    texture_ = AssetReference{ReadValue<std::string>((*texture)["address"], "texture.address"),
                              "Texture2D"};
    dependencies.push_back(texture_);
    if (auto ppu = data.find("pixelsPerUnit"); ppu != data.end())
      pixelsPerUnit_ = ReadValue<float>(*ppu, "pixelsPerUnit");
    auto sprites = data.find("sprites");
    // The list must be there, but it may be empty; the sheet then builds no assets.
    if (sprites == data.end() || !sprites->is_array())
      throw System::Exception("needs \"sprites\": [ { \"name\": ..., \"rect\": [x, y, w, h] } ].");
    for (size_t i = 0; i < sprites->size(); ++i) {
      const json& s = (*sprites)[i];
      const std::string where = "sprites[" + std::to_string(i) + "]";
      if (!s.is_object()) throw System::Exception("\"" + where + "\" must be an object.");
      SheetSprite sprite;
      // A missing key is passed on as JSON null, so the field reader judges it and any error it
      // throws names the key.
      sprite.name = ReadValue<std::string>(s.value("name", json()), where + ".name");
      const Vector4 rect = ReadValue<Vector4>(s.value("rect", json()), where + ".rect");
      // The four numbers are x, y, width and height: [0, 0, 64, 32] arrives as a Vector4 whose z
      // is 64 and w is 32.
      sprite.rect = Rect(rect.x, rect.y, rect.z, rect.w);
      if (s.contains("pivot")) sprite.pivot = ReadValue<Vector2>(s["pivot"], where + ".pivot");
      if (s.contains("border")) sprite.border = ReadValue<Vector4>(s["border"], where + ".border");
      sprites_.push_back(std::move(sprite));
    }
  }

  // The name of the sheet is not used, because each sprite carries its own name from the file. The
  // sprites come out in file order.
  std::vector<Ref<Object>> Build(const std::string&, const DependencyLookup& deps) override {
    Ref<Texture2D> texture = RefCast<Texture2D>(deps.Find(texture_.address, texture_.typeName));
    if (!texture) throw System::Exception("its texture '" + texture_.address + "' did not load.");
    std::vector<Ref<Object>> out;
    for (const auto& s : sprites_) {
      Ref<Sprite> sprite = Sprite::Create(texture, s.rect, s.pivot, pixelsPerUnit_, 0,
                                          SpriteMeshType::Tight, s.border);
      // One sprite that cannot be cut fails the whole sheet; those already made are released with
      // the local list.
      if (!sprite) throw System::Exception("the sprite '" + s.name + "' lies outside its texture.");
      sprite->SetName(s.name);
      out.push_back(sprite);
    }
    return out;
  }

 private:
  AssetReference texture_;
  float pixelsPerUnit_ = 100.0f;
  std::vector<SheetSprite> sprites_;
};

// ---- meshes ----

MeshData ReadObjFile(const std::string& file) {
  MeshData data;
  std::string error;
  // The OBJ text is parsed here, during prepare, so a broken mesh fails before anything is built.
  if (!ObjMeshReader::Read(ReadFileText(file), data, error))
    throw System::Exception("is no readable OBJ mesh: " + error + ".");
  return data;
}

Ref<Mesh> MakeMesh(MeshData data, const std::string& name) {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetData(std::move(data));
  // Normals are worked out only when the file brought none, so authored ones are kept.
  if (mesh->normals().empty()) mesh->RecalculateNormals();
  return Ref<Mesh>(std::move(mesh));
}

// ---- component fields with asset references ----

template <class C, class T>
ComponentField RefSetter(std::string name, void (C::*setter)(Ref<T>)) {
  ComponentField field;
  field.name = std::move(name);
  field.set = [setter](Component& target, const json& value, ReferenceResolver& refs) {
    // C is the class that declares the setter, which may be a base of the registered component.
    // The cast is not checked at run time, so the field must only be registered for components
    // derived from C.
    C* c = &static_cast<C&>(target);
    // The setter runs when the reference is resolved, not while the field is read. The raw pointer
    // c must therefore still be valid then, so the component has to outlive the pending
    // references. Returning false tells the resolver that the object does not fit the field, and
    // the setter is not called.
    refs.Defer(value, [c, setter](Object* object) {
      Ref<T> ref;
      if (!AssignRef(ref, object)) return false;
      (c->*setter)(std::move(ref));
      return true;
    });
  };
  return field;
}

template <class C, class T>
ComponentField RefListSetter(std::string name, void (C::*setter)(std::vector<Ref<T>>)) {
  ComponentField field;
  field.name = std::move(name);
  field.set = [setter](Component& target, const json& value, ReferenceResolver& refs) {
    C* c = &static_cast<C&>(target);
    const std::size_t count = FieldIO::ArraySize(value);
    // All callbacks of this field share one list, held alive by the shared_ptr after this function
    // returns. The setter is called at once with empty references so that the length is right from
    // the start. For three materials it runs four times: once with three empty slots, then once
    // for each reference that resolves.
    auto list = std::make_shared<std::vector<Ref<T>>>(count);
    (c->*setter)(*list);
    for (std::size_t i = 0; i < count; ++i) {
      refs.Defer(FieldIO::ArrayItem(value, i), [c, setter, list, i](Object* object) {
        // Each callback writes only its own slot, so references may resolve in any order and one
        // that fails does not shift the others.
        if (!AssignRef((*list)[i], object)) return false;
        (c->*setter)(*list);
        return true;
      });
    }
  };
  return field;
}

template <class C, class V>
ComponentField ValueSetter(std::string name, void (C::*setter)(V)) {
  return CustomField<C>(std::move(name), [setter](C& c, const json& value) {
    // V may be a const reference when it is taken from the setter's signature; stripping that
    // gives a local value the reader can fill.
    std::remove_cvref_t<V> v{};
    FieldIO::Read(value, v);
    (c.*setter)(v);
  });
}

template <class R>
void RegisterRenderer(const std::string& name, std::vector<ComponentField> extra) {
  // "materials" and "sharedMaterials" are two names for one setter. In a file that has both, each
  // would set the whole list.
  std::vector<ComponentField> fields = {
      ValueSetter("enabled", &R::SetEnabled), RefListSetter("materials", &R::SetSharedMaterials),
      RefListSetter("sharedMaterials", &R::SetSharedMaterials),
      ValueSetter("sortingOrder", &R::SetSortingOrder),
      ValueSetter("renderingLayerMask", &R::SetRenderingLayerMask),
      ValueSetter("castShadows", &R::SetCastShadows)};
  for (auto& f : extra) fields.push_back(std::move(f));
  // Registering without fields first produces an entry for type R. It is then copied, given the
  // field list put together at run time, and added again under the same name. Find can be
  // dereferenced directly because the name was registered just before.
  ComponentRegistry::Register<R>(name);
  ComponentRegistry::Entry entry = *ComponentRegistry::Find(name);
  entry.fields = std::move(fields);
  ComponentRegistry::Add(std::move(entry));
}

// Primitive meshes named in files, one shared mesh per shape until the engine resets.
Ref<Mesh> SharedPrimitive(PrimitiveType type) {
  // The map is made once and never deleted, so the pointer held by the reset hook stays valid
  // until the program ends. The initializer runs a single time, so the hook is added only once as
  // well.
  static auto* cache = [] {
    auto* map = new std::map<PrimitiveType, Ref<Mesh>>();
    Engine::AddResetHook([map] { map->clear(); });
    return map;
  }();
  // The first request for a shape inserts an empty reference, which the next line fills. After a
  // reset the map is empty and the shape is created anew.
  auto& slot = (*cache)[type];
  if (!slot) slot = Mesh::CreatePrimitive(type);
  return slot;
}

// Resolves a file's address references at once (assets read through Resources, outside the
// asynchronous loads).
class BlockingLookup final : public DependencyLookup {
 public:
  // PreparedAsset::Build takes its assets from a lookup; this one loads each when asked, so nobody
  // has to work through the dependencies list beforehand.
  Ref<Object> Find(std::string_view address, std::string_view typeName) const override {
    return AssetStore::Get().LoadNow(address, typeName);
  }
};

void RegisterResourcesLoader(
    std::type_index type, std::vector<std::string> extensions,
    std::function<std::unique_ptr<PreparedAsset>(const std::string&)> prepare) {
  Resources::RegisterLoader(type, std::move(extensions),
                            [prepare](const std::string& file, const std::string& name) {
                              try {
                                // Prepare and Build run back to back in the same call here, so the
                                // asset is complete when the loader returns.
                                auto prepared = prepare(file);
                                BlockingLookup lookup;
                                auto assets = prepared->Build(name, lookup);
                                // Only the first asset is handed back, and a file that built none
                                // gives an empty reference.
                                return assets.empty() ? Ref<Object>() : assets.front();
                              } catch (const std::exception& e) {
                                // Failures stop here: the caller of Resources gets an empty
                                // reference and the reason goes to the log.
                                Debug::LogError("Resources: '" + file + "' " + e.what());
                                return Ref<Object>();
                              }
                            });
}

}  // namespace

void RegisterGraphicsKinds() {
  const std::vector<std::string> images = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr"};

  AssetKind texture;
  texture.name = "Texture2D";
  texture.type = typeid(Texture2D);
  texture.extensions = images;
  texture.produces = AssetKinds::Producing<Texture2D, Texture>();
  texture.prepare = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
    // The capture is evaluated when the lambda is created, so the file is decoded inside prepare
    // and only the body waits for Build. The body moves the image out, hence mutable, and so may
    // run only once.
    return std::make_unique<PreparedBy>(
        [image = Decode(file)](const std::string& name, const DependencyLookup&) mutable {
          return std::vector<Ref<Object>>{MakeTexture(std::move(image), name)};
        });
  };
  AssetKinds::Register(std::move(texture));

  AssetKind sprite;
  sprite.name = "Sprite";
  sprite.type = typeid(Sprite);
  sprite.extensions = images;
  // Sprites claim the same extensions as textures. Turning the default off here leaves Texture2D
  // as the kind for an image when no type settles it.
  sprite.isDefault = false;
  sprite.prepare = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
    return std::make_unique<PreparedBy>(
        [image = Decode(file)](const std::string& name, const DependencyLookup&) mutable {
          // The texture is made only for this sprite and shares its name; loading the same file as
          // Texture2D builds a separate one.
          Ref<Sprite> s = Sprite::FromTexture(MakeTexture(std::move(image), name));
          if (s) s->SetName(name);
          return std::vector<Ref<Object>>{s};
        });
  };
  AssetKinds::Register(std::move(sprite));

  AssetKind sheet;
  sheet.name = "SpriteSheet";
  // The type is Sprite because that is what Build returns; the sheet itself never becomes an
  // object.
  sheet.type = typeid(Sprite);
  sheet.extensions = {".sheet"};
  sheet.prepare = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
    return std::make_unique<PreparedSheet>(ReadJsonFile(file));
  };
  AssetKinds::Register(std::move(sheet));

  // This is kept in a variable because the kind and the Resources loader further down both use it,
  // so a material gets the same checks either way.
  auto prepareMaterial = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
    return std::make_unique<PreparedMaterial>(ParseMaterial(ReadJsonFile(file)));
  };
  AssetKind material;
  material.name = "Material";
  material.type = typeid(Material);
  material.extensions = {".mat"};
  material.prepare = prepareMaterial;
  AssetKinds::Register(std::move(material));

  auto prepareMesh = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
    return std::make_unique<PreparedBy>(
        [data = ReadObjFile(file)](const std::string& name, const DependencyLookup&) mutable {
          return std::vector<Ref<Object>>{MakeMesh(std::move(data), name)};
        });
  };
  AssetKind mesh;
  mesh.name = "Mesh";
  mesh.type = typeid(Mesh);
  mesh.extensions = {".obj"};
  mesh.prepare = prepareMesh;
  AssetKinds::Register(std::move(mesh));

  AssetKind font;
  font.name = "Font";
  font.type = typeid(Font);
  font.extensions = {".ttf", ".otf"};
  font.prepare = [](const std::string& file) -> std::unique_ptr<PreparedAsset> {
    // Only the bytes are read during prepare. The font is parsed in Build, so a damaged font fails
    // there, later than a damaged image or mesh would.
    return std::make_unique<PreparedBy>(
        [bytes = ReadBytes(file)](const std::string& name, const DependencyLookup&) mutable {
          Ref<Font> f = Font::LoadFromMemory(std::move(bytes), name);
          if (!f) throw System::Exception("is no TrueType or OpenType font.");
          return std::vector<Ref<Object>>{f};
        });
  };
  AssetKinds::Register(std::move(font));

  // Resources: "<path>.mat.json" / "<path>.mat" and "<path>.obj".
  RegisterResourcesLoader(typeid(Material), {".mat.json", ".mat"}, prepareMaterial);
  // Meshes list no dependencies, so the blocking lookup goes unused for them; for materials it
  // fetches the textures.
  RegisterResourcesLoader(typeid(Mesh), {".obj"}, prepareMesh);

  // Components of prefab and scene files.
  ComponentRegistry::Register<MeshFilter>("MeshFilter",
                                          RefSetter("mesh", &MeshFilter::SetSharedMesh),
                                          RefSetter("sharedMesh", &MeshFilter::SetSharedMesh));
  RegisterRenderer<MeshRenderer>("MeshRenderer", {});
  // These fields are added to the common ones from RegisterRenderer. "mesh" and "sharedMesh" again
  // share one setter, and "bones" fills in slot by slot as its references resolve.
  RegisterRenderer<SkinnedMeshRenderer>(
      "SkinnedMeshRenderer",
      {RefSetter("mesh", &SkinnedMeshRenderer::SetSharedMesh),
       RefSetter("sharedMesh", &SkinnedMeshRenderer::SetSharedMesh),
       RefListSetter("bones", &SkinnedMeshRenderer::SetBones),
       RefSetter("rootBone", &SkinnedMeshRenderer::SetRootBone),
       ValueSetter("updateWhenOffscreen", &SkinnedMeshRenderer::SetUpdateWhenOffscreen)});

  ObjectTreeReader::AddReferenceKind(
      "primitive", [](const json& reference, std::string& error) -> Ref<Object> {
        PrimitiveType type{};
        // The reference must hold the key "primitive", since indexing a const JSON object with an
        // absent key is undefined.
        const json& name = reference["primitive"];
        // The text test comes first because get<std::string>() throws on any other JSON value. The
        // dump in the message shows such a value as written, with quotes when it is text.
        if (!name.is_string() || !Mesh::PrimitiveFromName(name.get<std::string>(), type)) {
          error = "no primitive mesh " + name.dump() +
                  " (Cube, Sphere, Capsule, Cylinder, Plane or Quad)";
          return Ref<Object>();
        }
        // Two references to "Cube" get the very same mesh, so a change made to it through one
        // object shows on the others.
        return SharedPrimitive(type);
      });
}

}  // namespace QuarnEngine::Detail
