// Material: property storage by name.
#include "engine/graphics/Material.h"

#include <memory>

namespace QuarnEngine {

// Stores shader properties in one map per value type, plus a set of keywords. Setters write
// through Store and raise the version so that caches can notice the change; getters go through
// Lookup or a direct find and return a default for an absent name. The same name can exist in
// several maps at once.
Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)) {
  SetName(shaderName_);
}

Ref<Material> Material::Create(std::string shaderName) {
  return Ref<Material>(std::make_shared<Material>(std::move(shaderName)));
}

Ref<Material> Material::Create(const Ref<Material>& source) {
  if (!source) return Ref<Material>();
  // The copy constructor carries over everything, including keywords and the version number.
  return Ref<Material>(std::make_shared<Material>(*source));
}

namespace {
template <class Map, class T>
T Lookup(const Map& map, std::string_view name, const T& fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
template <class Map, class T>
void Store(Map& map, std::string_view name, T value) {
  // Searches by string_view first, so a key string is built only when the name is new.
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(std::string(name), std::move(value));
  } else {
    it->second = std::move(value);
  }
}
}  // namespace

bool Material::HasProperty(std::string_view name) const {
  return floats_.count(name) || ints_.count(name) || colors_.count(name) || vectors_.count(name) ||
         textures_.count(name);
}

// A stored float wins; otherwise an integer of the same name is converted. After SetInt 3 and
// SetFloat 2.5 on one name, this returns 2.5 while GetInt still returns 3.
float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  if (it != floats_.end()) return it->second;
  auto i = ints_.find(name);
  return i == ints_.end() ? 0.0f : static_cast<float>(i->second);
}
void Material::SetFloat(std::string_view name, float value) {
  Store(floats_, name, value);
  ++version_;
}
int Material::GetInt(std::string_view name) const {
  auto it = ints_.find(name);
  if (it != ints_.end()) return it->second;
  auto f = floats_.find(name);
  // The conversion truncates toward zero: 2.9 reads as 2 and -2.9 as -2.
  return f == floats_.end() ? 0 : static_cast<int>(f->second);
}
void Material::SetInt(std::string_view name, int value) {
  Store(ints_, name, value);
  ++version_;
}
Color Material::GetColor(std::string_view name) const {
  return Lookup(colors_, name, Color::clear());
}
void Material::SetColor(std::string_view name, const Color& value) {
  Store(colors_, name, value);
  ++version_;
}
Vector4 Material::GetVector(std::string_view name) const {
  return Lookup(vectors_, name, Vector4::zero());
}
void Material::SetVector(std::string_view name, const Vector4& value) {
  Store(vectors_, name, value);
  ++version_;
}
Ref<Texture> Material::GetTexture(std::string_view name) const {
  return Lookup(textures_, name, Ref<Texture>());
}
void Material::SetTexture(std::string_view name, Ref<Texture> texture) {
  Store(textures_, name, std::move(texture));
  ++version_;
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
  // Copying from itself changes nothing, so the version stays as it is.
  if (&source == this) return;
  shaderName_ = source.shaderName_;
  renderQueue_ = source.renderQueue_;
  floats_ = source.floats_;
  ints_ = source.ints_;
  colors_ = source.colors_;
  vectors_ = source.vectors_;
  textures_ = source.textures_;
  keywords_ = source.keywords_;
  // The version counts this material's own changes, so it is raised and not taken from the source.
  ++version_;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Enabling a keyword that is already on leaves the version unchanged, which spares caches a
  // needless refresh.
  if (keywords_.emplace(keyword).second) ++version_;
}
void Material::DisableKeyword(std::string_view keyword) {
  auto it = keywords_.find(keyword);
  if (it == keywords_.end()) return;
  keywords_.erase(it);
  ++version_;
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keywords_.find(keyword) != keywords_.end();
}
std::vector<std::string> Material::shaderKeywords() const {
  return {keywords_.begin(), keywords_.end()};
}
void Material::SetShaderKeywords(const std::vector<std::string>& keywords) {
  // The set removes duplicates and sorts the names. The version rises even when the result equals
  // the old set.
  keywords_ = {keywords.begin(), keywords.end()};
  ++version_;
}

Ref<Object> Material::CloneObject() const {
  return Ref<Object>(std::make_shared<Material>(*this));
}

}  // namespace QuarnEngine
