// Layer names, tags and layer collision matrices.
#include "engine/core/Layers.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {

// Keeps the project's layer names, tags and two collision matrices as process-wide state, created
// on first use and changed in place. Setters validate their input, then register a reset hook
// before the first change, so an engine reset returns everything to the defaults. The matrices for
// 3D and 2D are separate objects with the same rules. Built-in tags and layers are fixed: the
// layer setter throws for them, while tag removal just returns false.
constexpr std::array<const char*, 7> kBuiltInTags = {
    "Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};

std::array<std::string, Layers::kCount> DefaultLayerNames() {
  // Layers not set here, 3 and 6 upwards, keep an empty name, which means unnamed.
  std::array<std::string, Layers::kCount> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, Layers::kCount>& LayerNames() {
  static std::array<std::string, Layers::kCount> names = DefaultLayerNames();
  return names;
}

std::vector<std::string> DefaultTags() {
  return {kBuiltInTags.begin(), kBuiltInTags.end()};
}

std::vector<std::string>& TagList() {
  static std::vector<std::string> tags = DefaultTags();
  return tags;
}

// The first change registers a reset hook, so a fresh engine (Engine::Reset, Initialize,
// Shutdown) starts again from the defaults and tests do not leak layer settings.
void EnsureResetHook() {
  // The static initialiser runs once, so repeated calls add one hook only.
  static const bool registered = [] {
    Engine::AddResetHook([] { Layers::ResetToDefaults(); });
    return true;
  }();
  (void)registered;
}

// Besides reporting bad arguments, this keeps the array indexes and the 1u << layer shifts of the
// callers in range.
void CheckLayer(int layer, const char* paramName) {
  if (layer < 0 || layer >= Layers::kCount) {
    throw System::ArgumentOutOfRangeException(
        paramName,
        std::string(paramName) + " is out of range. Layer numbers must be in the range 0 to 31.");
  }
}

}  // namespace

const std::string& Layers::LayerToName(int layer) {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return LayerNames()[static_cast<std::size_t>(layer)];
}

int Layers::NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed layer, 3 by default. If two layers
  // share a name, the lower number wins.
  if (name.empty()) return -1;
  const auto& names = LayerNames();
  for (int i = 0; i < kCount; ++i) {
    if (names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

bool Layers::IsBuiltIn(int layer) {
  return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

void Layers::SetLayerName(int layer, std::string name) {
  CheckLayer(layer, "layer");
  if (IsBuiltIn(layer)) {
    throw System::ArgumentException("Built-in layer " + std::to_string(layer) +
                                        " cannot be renamed; use a user layer (3 or 6 to 31).",
                                    "layer");
  }
  EnsureResetHook();
  LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

void Layers::ResetToDefaults() {
  LayerNames() = DefaultLayerNames();
  TagList() = DefaultTags();
  LayerCollisionMatrix::Get3D().Reset();
  LayerCollisionMatrix::Get2D().Reset();
}

const std::vector<std::string>& Tags::All() {
  return TagList();
}

bool Tags::Exists(std::string_view tag) {
  const auto& tags = TagList();
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool Tags::IsBuiltIn(std::string_view tag) {
  return std::find(kBuiltInTags.begin(), kBuiltInTags.end(), tag) != kBuiltInTags.end();
}

void Tags::AddTag(std::string tag) {
  if (tag.empty()) throw System::ArgumentException("A tag cannot be empty.", "tag");
  EnsureResetHook();
  // Adding a tag that exists changes nothing, so the list holds no duplicates.
  if (!Exists(tag)) TagList().push_back(std::move(tag));
}

bool Tags::RemoveTag(std::string_view tag) {
  // No reset hook is needed here: a tag that can be removed was put in by AddTag, which registered
  // it.
  if (IsBuiltIn(tag)) return false;
  auto& tags = TagList();
  auto it = std::find(tags.begin(), tags.end(), tag);
  if (it == tags.end()) return false;
  tags.erase(it);
  return true;
}

LayerCollisionMatrix& LayerCollisionMatrix::Get3D() {
  static LayerCollisionMatrix matrix;
  return matrix;
}

LayerCollisionMatrix& LayerCollisionMatrix::Get2D() {
  static LayerCollisionMatrix matrix;
  return matrix;
}

LayerCollisionMatrix::LayerCollisionMatrix() {
  Reset();
}

void LayerCollisionMatrix::Reset() {
  // All bits set means every pair of layers collides.
  collides_.fill(0xFFFFFFFFu);
}

void LayerCollisionMatrix::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  CheckLayer(layer1, "layer1");
  CheckLayer(layer2, "layer2");
  EnsureResetHook();
  const std::uint32_t bit1 = 1u << layer1;
  const std::uint32_t bit2 = 1u << layer2;
  if (ignore) {
    // Each pair is stored in both rows to keep the matrix symmetric. Ignoring 3 and 5 clears bit 5
    // in row 3 (0xFFFFFFDF) and bit 3 in row 5 (0xFFFFFFF7). For a layer paired with itself, both
    // lines touch the same bit.
    collides_[static_cast<std::size_t>(layer1)] &= ~bit2;
    collides_[static_cast<std::size_t>(layer2)] &= ~bit1;
  } else {
    collides_[static_cast<std::size_t>(layer1)] |= bit2;
    collides_[static_cast<std::size_t>(layer2)] |= bit1;
  }
}

bool LayerCollisionMatrix::GetIgnoreLayerCollision(int layer1, int layer2) const {
  CheckLayer(layer1, "layer1");
  CheckLayer(layer2, "layer2");
  // One row is enough, as both halves are written together.
  return (collides_[static_cast<std::size_t>(layer1)] & (1u << layer2)) == 0;
}

std::uint32_t LayerCollisionMatrix::GetCollisionMask(int layer) const {
  CheckLayer(layer, "layer");
  return collides_[static_cast<std::size_t>(layer)];
}

}  // namespace QuarnEngine
