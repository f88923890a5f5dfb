// Extension: fluent helpers on components, scene objects and transforms: child look-ups by path
// (Q), position, scale and parent getters and setters, sibling order, enabling, child iteration.
// Setters return their receiver so calls chain. The helpers check nothing: a null receiver is
// the caller's error (it throws the engine's null-reference error).
#pragma once

#include <concepts>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace Brace::Extension {

template <typename T>
concept ComponentType = std::derived_from<T, QuarnEngine::Component>;
template <typename T>
concept EnableableType = std::derived_from<T, QuarnEngine::Behaviour>;

class Extension {
 public:
  using GameObject = QuarnEngine::GameObject;
  using Transform = QuarnEngine::Transform;
  using Vector3 = QuarnEngine::Vector3;
  template <typename T>
  using Ref = QuarnEngine::Ref<T>;

  Extension() = delete;

  // ------------------------------------------------------------------ look-ups by path
  // An empty path means the receiver itself; a path is found below the receiver's transform,
  // one child name per level. A path that names nothing gives null.
  static Ref<GameObject> Q(const Ref<QuarnEngine::Component>& receiver,
                           std::string_view path = {}) {
    return Q(receiver->gameObject(), path);
  }
  static Ref<GameObject> Q(const Ref<GameObject>& receiver, std::string_view path = {});

  template <ComponentType T, ComponentType C>
  static Ref<T> Q(const Ref<C>& receiver, std::string_view path = {}) {
    return Q<T>(receiver->gameObject(), path);
  }
  template <ComponentType T>
  static Ref<T> Q(const Ref<GameObject>& receiver, std::string_view path = {}) {
    const Ref<GameObject> found = Q(receiver, path);
    return found ? found->template GetComponent<T>() : Ref<T>();
  }

  // ------------------------------------------------------------------ getters
  template <ComponentType C>
  static Vector3 Position(const Ref<C>& c) {
    return c->transform()->position();
  }
  static Vector3 Position(const Ref<GameObject>& go) { return go->transform()->position(); }
  template <ComponentType C>
  static Vector3 LocalPosition(const Ref<C>& c) {
    return c->transform()->localPosition();
  }
  template <ComponentType C>
  static float X(const Ref<C>& c) {
    return Position(c).x;
  }
  template <ComponentType C>
  static float Y(const Ref<C>& c) {
    return Position(c).y;
  }
  template <ComponentType C>
  static float Z(const Ref<C>& c) {
    return Position(c).z;
  }
  template <ComponentType C>
  static float LocalX(const Ref<C>& c) {
    return LocalPosition(c).x;
  }
  template <ComponentType C>
  static float LocalY(const Ref<C>& c) {
    return LocalPosition(c).y;
  }
  template <ComponentType C>
  static float LocalZ(const Ref<C>& c) {
    return LocalPosition(c).z;
  }
  template <ComponentType C>
  static Vector3 Scale(const Ref<C>& c) {
    return c->transform()->localScale();
  }
  // The parent transform; null at the top of the hierarchy.
  template <ComponentType C>
  static Ref<Transform> Parent(const Ref<C>& c) {
    return c->transform()->parent();
  }
  static Ref<Transform> Parent(const Ref<GameObject>& go) { return go->transform()->parent(); }
  // A new list of the direct children, in sibling order.
  static std::vector<Ref<Transform>> AllChilds(const Ref<Transform>& transform);

  // ------------------------------------------------------------------ setters
  template <ComponentType C>
  static const Ref<C>& Position(const Ref<C>& c, const Vector3& position) {
    c->transform()->SetPosition(position);
    return c;
  }
  template <ComponentType C>
  static const Ref<C>& Position(const Ref<C>& c, float x, float y, float z) {
    return Position(c, Vector3(x, y, z));
  }
  template <ComponentType C>
  static const Ref<C>& LocalPosition(const Ref<C>& c, const Vector3& position) {
    c->transform()->SetLocalPosition(position);
    return c;
  }
  template <ComponentType C>
  static const Ref<C>& LocalPosition(const Ref<C>& c, float x, float y, float z) {
    return LocalPosition(c, Vector3(x, y, z));
  }
  // Replaces the world x, keeping world y and z.
  template <ComponentType C>
  static const Ref<C>& X(const Ref<C>& c, float x) {
    Vector3 p = Position(c);
    p.x = x;
    return Position(c, p);
  }
  template <ComponentType C>
  static const Ref<C>& LocalX(const Ref<C>& c, float x) {
    Vector3 p = LocalPosition(c);
    p.x = x;
    return LocalPosition(c, p);
  }
  template <ComponentType C>
  static const Ref<C>& LocalY(const Ref<C>& c, float y) {
    Vector3 p = LocalPosition(c);
    p.y = y;
    return LocalPosition(c, p);
  }
  // Sets the local scale (three axes; the name is the kit's own).
  template <ComponentType C>
  static const Ref<C>& Sacle(const Ref<C>& c, const Vector3& scale) {
    c->transform()->SetLocalScale(scale);
    return c;
  }
  // Sets the local scale to (s, s, s).
  template <ComponentType C>
  static const Ref<C>& Scale(const Ref<C>& c, float s) {
    return Sacle(c, Vector3(s, s, s));
  }
  // Moves the receiver under the parent's transform, keeping its world position.
  template <ComponentType C, ComponentType P>
  static const Ref<C>& Parent(const Ref<C>& c, const Ref<P>& parent) {
    c->transform()->SetParent(parent->transform(), true);
    return c;
  }
  template <ComponentType P>
  static const Ref<GameObject>& Parent(const Ref<GameObject>& go, const Ref<P>& parent) {
    go->transform()->SetParent(parent->transform(), true);
    return go;
  }
  template <ComponentType C>
  static const Ref<C>& FirstSibling(const Ref<C>& c) {
    c->transform()->SetAsFirstSibling();
    return c;
  }
  static const Ref<GameObject>& FirstSibling(const Ref<GameObject>& go) {
    go->transform()->SetAsFirstSibling();
    return go;
  }
  template <ComponentType C>
  static const Ref<C>& LastSibling(const Ref<C>& c) {
    c->transform()->SetAsLastSibling();
    return c;
  }
  static const Ref<GameObject>& LastSibling(const Ref<GameObject>& go) {
    go->transform()->SetAsLastSibling();
    return go;
  }
  template <ComponentType C>
  static const Ref<C>& SiblingIndex(const Ref<C>& c, int index) {
    c->transform()->SetSiblingIndex(index);
    return c;
  }
  static const Ref<GameObject>& SiblingIndex(const Ref<GameObject>& go, int index) {
    go->transform()->SetSiblingIndex(index);
    return go;
  }
  template <EnableableType C>
  static const Ref<C>& Enable(const Ref<C>& c, bool enabled) {
    c->SetEnabled(enabled);
    return c;
  }
  template <EnableableType C>
  static const Ref<C>& Disable(const Ref<C>& c) {
    return Enable(c, false);
  }
  // Destroys every direct child's object, last child first (at the end of the frame).
  template <ComponentType C>
  static const Ref<C>& DestroyAllChildren(const Ref<C>& c) {
    DestroyChildrenOf(*c->transform());
    return c;
  }
  // Calls back for each direct child in sibling order (index from 0); the child count is read
  // again before each step, so children added or removed meanwhile are taken into account.
  template <ComponentType C>
  static const Ref<C>& TraverseChild(const Ref<C>& c,
                                     const std::function<void(int, Ref<Transform>)>& callback) {
    const Ref<Transform> t = c->transform();
    for (int i = 0; i < t->childCount(); ++i) callback(i, t->GetChild(i));
    return c;
  }

 private:
  static void DestroyChildrenOf(const Transform& transform);
};

}  // namespace Brace::Extension
