// Material: a named set of shader properties (floats, integers, colours, vectors, textures) that
// renderers and UI graphics draw with, such as an image ring's "_FillAmount".
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace QuarnEngine {

// A data asset shared by everything that draws with it: a change shows on all of them (copy it
// with Create(source) for a private one). Properties exist once written (or copied); reading a
// missing one gives its default (0, black, zero vector, null texture). Main thread.
class Material : public Object {
 public:
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTex = "_MainTex";

  Material() = default;
  explicit Material(std::string shaderName);
  Material(const Material& other) = default;

  static Ref<Material> Create(std::string shaderName = "UI/Default");
  // A copy of `source` (all properties); null source gives null.
  static Ref<Material> Create(const Ref<Material>& source);

  const std::string& shaderName() const noexcept { return shaderName_; }
  void SetShaderName(std::string name) { shaderName_ = std::move(name); }
  int renderQueue() const noexcept { return renderQueue_; }
  void SetRenderQueue(int value) noexcept { renderQueue_ = value; }

  // "_Color" (white for a new material).
  Color color() const { return GetColor(kColor); }
  void SetColor(const Color& value) { SetColor(kColor, value); }
  // "_MainTex".
  Ref<Texture> mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(Ref<Texture> texture) { SetTexture(kMainTex, std::move(texture)); }

  bool HasProperty(std::string_view name) const;
  bool HasFloat(std::string_view name) const { return floats_.count(std::string(name)) != 0; }
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  Ref<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Ref<Texture> texture);
  // Copies every property of `source` over this material's (shader name included).
  void CopyPropertiesFromMaterial(const Material& source);

  // Shader keywords (variants the shader is drawn with), e.g. "_EMISSION".
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // The enabled keywords in name order; setting replaces them all.
  std::vector<std::string> shaderKeywords() const;
  void SetShaderKeywords(const std::vector<std::string>& keywords);

  // Increases on every property change (render caches follow it).
  uint32_t version() const noexcept { return version_; }

 protected:
  Ref<Object> CloneObject() const override;

 private:
  std::string shaderName_ = "UI/Default";
  int renderQueue_ = 3000;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, Color, std::less<>> colors_{{kColor, Color::white()}};
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Ref<Texture>, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
  uint32_t version_ = 1;
};

}  // namespace QuarnEngine
