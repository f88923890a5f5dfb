// Project layer settings: the 32 layer names, the tag list, and the 3D and 2D layer collision
// matrices (data only; the physics modules read them).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QuarnEngine {

// Layer names 0..31. Built-in: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4,
// "UI" 5; every other layer is a user layer, unnamed ("") until set. Main thread only.
class Layers {
 public:
  static constexpr int kCount = 32;

  // The layer's name; "" for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);
  // The lowest layer with this name; -1 when none (the empty name never matches).
  static int NameToLayer(std::string_view name);
  // Names a user layer ("" clears it). Throws System::ArgumentOutOfRangeException outside
  // 0..31 and System::ArgumentException for a built-in layer.
  static void SetLayerName(int layer, std::string name);
  static bool IsBuiltIn(int layer);

  // Built-in names, built-in tags only, and both collision matrices all colliding. Runs as an
  // engine reset hook (Engine::Initialize, Reset, Shutdown) once any setting was changed, so
  // set layer names, tags and matrices after Engine::Initialize.
  static void ResetToDefaults();
};

// The tag list: "Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player",
// "GameController" and any added tags. Main thread only.
class Tags {
 public:
  static const std::vector<std::string>& All();
  static bool Exists(std::string_view tag);
  // Adds a tag; an existing tag is ignored. Throws System::ArgumentException for "".
  static void AddTag(std::string tag);
  // Removes an added tag; built-in tags stay. Returns whether a tag was removed.
  static bool RemoveTag(std::string_view tag);
  static bool IsBuiltIn(std::string_view tag);
};

// Which layer pairs collide. The relation is symmetric; every pair collides by default.
// Layer numbers outside 0..31 throw System::ArgumentOutOfRangeException.
class LayerCollisionMatrix {
 public:
  static LayerCollisionMatrix& Get3D();
  static LayerCollisionMatrix& Get2D();

  LayerCollisionMatrix();

  void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  // Bit i set when `layer` collides with layer i.
  std::uint32_t GetCollisionMask(int layer) const;
  void Reset();

 private:
  std::array<std::uint32_t, Layers::kCount> collides_;
};

}  // namespace QuarnEngine
