// MaterialPropertyBlock: value storage by name.
#include "engine/graphics/MaterialPropertyBlock.h"

namespace QuarnEngine {

namespace {
// Stores override values by name in a separate map for each type, with Put inserting or
// overwriting and Get returning a caller-supplied default for an absent name. Since the maps are
// independent, a float and a colour may share a name without replacing each other.
template <class Map, class T>
void Put(Map& map, std::string_view name, T value) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::string(name), std::move(value));
  else
    it->second = std::move(value);
}
template <class Map, class T>
T Get(const Map& map, std::string_view name, T fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

// Empties all four maps, after which every getter returns its default.
void MaterialPropertyBlock::Clear() {
  floats_.clear();
  colors_.clear();
  vectors_.clear();
  textures_.clear();
}

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
  Put(floats_, name, value);
}
void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) {
  Put(colors_, name, value);
}
void MaterialPropertyBlock::SetVector(std::string_view name, const Vector4& value) {
  Put(vectors_, name, value);
}
void MaterialPropertyBlock::SetTexture(std::string_view name, Ref<Texture> value) {
  Put(textures_, name, std::move(value));
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
  // An absent name and a stored 0 look the same to the caller. The other getters likewise return a
  // clear colour, zero vector or null texture.
  return Get(floats_, name, 0.0f);
}
Color MaterialPropertyBlock::GetColor(std::string_view name) const {
  return Get(colors_, name, Color::clear());
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
  return Get(vectors_, name, Vector4::zero());
}
Ref<Texture> MaterialPropertyBlock::GetTexture(std::string_view name) const {
  return Get(textures_, name, Ref<Texture>());
}

}  // namespace QuarnEngine
