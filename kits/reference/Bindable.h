// Bindable: a component keeping a list of named references to engine objects (BindInfo),
// grouped by a group name and filled in when the scene is authored.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Brace::Reference {

// One named reference. Its text form is its name; its hash is the referenced object's (0 when
// the reference is absent or its object destroyed).
struct BindInfo {
  QuarnEngine::Ref<QuarnEngine::Object> obj;
  std::string name;
  std::string group;
  std::string meta;  // the author's notes; no code reads it

  BindInfo() = default;
  BindInfo(std::string name, QuarnEngine::Ref<QuarnEngine::Object> obj)
      : obj(std::move(obj)), name(std::move(name)) {}

  const std::string& ToString() const noexcept { return name; }
  int32_t GetHashCode() const noexcept;

  // Records are equal when they refer to the same engine object, or both to none (a destroyed
  // object counts as none).
  friend bool operator==(const BindInfo& a, const BindInfo& b) noexcept {
    const bool aLive = static_cast<bool>(a.obj), bLive = static_cast<bool>(b.obj);
    if (!aLive || !bLive) return aLive == bLive;
    return a.obj == b.obj;
  }
  // Two loose values: both absent are equal; two integers by number; two texts ignoring letter
  // case (ordinal); any other pair is unequal.
  static bool Equals(const std::any& x, const std::any& y);
  // A loose value's own hash, 0 for an absent value.
  static int32_t GetHashCode(const std::any& value);
};

class Bindable : public QuarnEngine::MonoBehaviour {
 public:
  std::vector<BindInfo> bindInfos;

  // An empty hook for derived components.
  virtual void InitBindings() {}

  std::vector<BindInfo>& BindInfos() noexcept { return bindInfos; }

  // Every object of the group (exact, case-sensitive name) that is a T, in list order; absent,
  // destroyed and other-typed entries are skipped.
  template <typename T>
  std::vector<QuarnEngine::Ref<T>> GetGroup(const std::string& groupName) const {
    std::vector<QuarnEngine::Ref<T>> found;
    for (const auto& info : bindInfos) {
      if (info.group != groupName || !info.obj) continue;
      if (auto typed = QuarnEngine::RefCast<T>(info.obj)) found.push_back(typed);
    }
    return found;
  }

  // Drops every entry whose object is absent or destroyed.
  void RemoveNullReferences();
};

}  // namespace Brace::Reference
