// Ref<T>: the handle through which code holds engine objects. Scene objects (game objects and
// their components) are owned by the engine; a handle to one only watches it, through a slot and
// generation checked on use. Other objects (assets: materials, textures, meshes, clips, data
// assets, prefab templates) are shared by their handles.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace QuarnEngine {

class Object;

namespace Detail {
// Throws System::NullReferenceException (defined out of line so this header stays light).
[[noreturn]] void ThrowEmptyRef();

template <class T>
concept HasDestroyedFlag = requires(const T* p) {
  { p->IsDestroyed() } -> std::convertible_to<bool>;
};

// The untyped owner of a shared object.
template <class X>
std::shared_ptr<void> EraseOwner(std::shared_ptr<X> p) noexcept {
  return std::const_pointer_cast<std::remove_cv_t<X>>(std::move(p));
}

// Slot and generation of an engine-owned object. Slot 0 (generation 0) is never handed out: it
// stands for "not watched", the id of objects that handles share.
struct HandleId {
  uint32_t slot = 0;
  uint32_t generation = 0;
};

// The generations of the engine-owned objects. An object takes a slot when it is made and gives
// it back when it is freed, which advances the slot's generation: a handle whose generation no
// longer matches refers to a freed object. Chunks are never moved or freed, so a check is two
// loads and never touches the object itself. Acquire and Release may run on any thread.
class HandleTable {
 public:
  static constexpr uint32_t kChunkBits = 12;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr uint32_t kMaxChunks = 1u << 14;  // 64 M objects alive at once

  static bool Live(HandleId id) noexcept {
    const std::atomic<uint32_t>* chunk =
        chunks_[id.slot >> kChunkBits].load(std::memory_order_relaxed);
    return chunk[id.slot & (kChunkSize - 1)].load(std::memory_order_relaxed) == id.generation;
  }
  static HandleId Acquire();
  static void Release(HandleId id) noexcept;
  // Slots held by objects not yet freed.
  static size_t InUse() noexcept;

 private:
  inline static std::atomic<uint32_t> firstChunk_[kChunkSize] = {};
  inline static std::atomic<std::atomic<uint32_t>*> chunks_[kMaxChunks] = {firstChunk_};
};
}  // namespace Detail

// A handle to an engine object. `if (ref)` is false and `ref == nullptr` is true when the handle
// is empty or its object has been destroyed. A destroyed scene object stays in memory until the
// end of the frame (so calling into it acts on its dead state); once it is freed, `->` and `*`
// throw System::NullReferenceException, as they do on an empty handle: never undefined
// behaviour. Handles to scene objects do not keep them alive (objects that refer to each other
// are freed like any other); handles to other objects share them.
// Equality is identity: two handles are equal when they refer to the same object (also after it
// was freed). Main thread, like the objects.
template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // A handle to the object `ptr` holds: it watches a scene object and shares any other.
  explicit Ref(std::shared_ptr<T> ptr) noexcept : ptr_(ptr.get()) {
    if (!ptr_) return;
    if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) id_ = ptr_->handleId();
    if (id_.slot == 0) owner_ = Detail::EraseOwner(std::move(ptr));
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
  noexcept : ptr_(other.ptr_), owner_(other.owner_), id_(other.id_) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& other)
  noexcept : ptr_(other.ptr_), owner_(std::move(other.owner_)), id_(other.id_) {
    other.ptr_ = nullptr;
    other.id_ = {};
  }

  // True when the object exists and is not destroyed.
  explicit operator bool() const noexcept { return IsAlive(); }
  bool IsAlive() const noexcept {
    static_assert(sizeof(T) > 0, "Ref<T>: T must be a complete type where a handle is tested");
    if (!ptr_ || !Detail::HandleTable::Live(id_)) return false;
    if constexpr (Detail::HasDestroyedFlag<T>) {
      return !ptr_->IsDestroyed();
    } else {
      return true;
    }
  }
  // True when the handle holds no object: none was set, or its object has been freed. A
  // destroyed object still counts as held until the end of its frame.
  bool IsEmpty() const noexcept { return !ptr_ || !Detail::HandleTable::Live(id_); }

  T* operator->() const {
    if (IsEmpty()) Detail::ThrowEmptyRef();
    return ptr_;
  }
  T& operator*() const {
    if (IsEmpty()) Detail::ThrowEmptyRef();
    return *ptr_;
  }
  // The raw pointer, also for a destroyed object; nullptr when empty or freed.
  T* Get() const noexcept { return IsEmpty() ? nullptr : ptr_; }
  // A pointer that shares the object (empty when the handle is). For a scene object this keeps
  // its memory, not its life: the engine still destroys it. Engine code and scripts hold handles;
  // this is for the few places that need a std::shared_ptr.
  std::shared_ptr<T> Shared() const noexcept {
    if (IsEmpty()) return nullptr;
    if (id_.slot == 0) return std::shared_ptr<T>(owner_, ptr_);
    if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) {
      if (auto base = ptr_->weak_from_this().lock())
        return std::shared_ptr<T>(std::move(base), ptr_);
    }
    return nullptr;
  }
  void Reset() noexcept {
    ptr_ = nullptr;
    owner_.reset();
    id_ = {};
  }

  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    if (id_.slot != 0 || other.id_.slot != 0)
      return id_.slot == other.id_.slot && id_.generation == other.id_.generation;
    return static_cast<const void*>(ptr_) == static_cast<const void*>(other.ptr_);
  }
  // Destroyed objects compare equal to null.
  bool operator==(std::nullptr_t) const noexcept { return !IsAlive(); }

  // Identity for hashing: stable across the object's destruction.
  size_t IdentityHash() const noexcept {
    if (id_.slot != 0) return std::hash<uint64_t>()((uint64_t{id_.slot} << 32) | id_.generation);
    return std::hash<const void*>()(static_cast<const void*>(ptr_));
  }

 private:
  template <class U>
  friend class Ref;
  template <class U, class V>
  friend Ref<U> RefCast(const Ref<V>& ref);
  template <class V>
  friend Ref<V> RefOf(V* object);

  Ref(T* ptr, std::shared_ptr<void> owner, Detail::HandleId id) noexcept
      : ptr_(ptr), owner_(std::move(owner)), id_(id) {}

  T* ptr_ = nullptr;
  std::shared_ptr<void> owner_;  // set for shared objects only
  Detail::HandleId id_;
};

// Dynamic cast between handle types; empty when the object is not a U (or has been freed).
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
  if (ref.IsEmpty()) return Ref<U>();
  U* cast = dynamic_cast<U*>(ref.ptr_);
  if (!cast) return Ref<U>();
  return Ref<U>(cast, ref.owner_, ref.id_);
}

// A handle to `object`. A scene object needs nothing more than its id; any other object must live
// under a shared_ptr (assets are made through factories), else the handle is empty. nullptr gives
// an empty handle.
template <class T>
Ref<T> RefOf(T* object) {
  if (!object) return Ref<T>();
  if constexpr (std::is_base_of_v<Object, std::remove_cv_t<T>>) {
    const Detail::HandleId id = object->handleId();
    if (id.slot != 0) return Ref<T>(object, nullptr, id);
    auto base = object->weak_from_this().lock();
    if (!base) return Ref<T>();
    return Ref<T>(object, Detail::EraseOwner(std::move(base)), id);
  } else {
    auto shared = object->shared_from_this();
    return Ref<T>(object, Detail::EraseOwner(std::move(shared)), Detail::HandleId{});
  }
}

}  // namespace QuarnEngine

template <class T>
struct std::hash<QuarnEngine::Ref<T>> {
  size_t operator()(const QuarnEngine::Ref<T>& ref) const noexcept { return ref.IdentityHash(); }
};
