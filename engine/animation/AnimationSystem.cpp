// The animation module's registry of animated components and its frame hook.
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace QuarnEngine {

namespace {

// Keeps the list of components to advance and walks it once per frame. Creating the registry on
// first use hooks Update into the frame loop and Clear into the engine reset. While Update runs,
// entries are not erased: removal sets the pointer to null and marks the list dirty, and the
// outermost pass erases such entries when it ends, so indexes stay valid.
struct Entry {
  std::weak_ptr<const Object> life;
  Detail::FrameAnimated* animated = nullptr;
};

struct Registry {
  std::vector<Entry> entries;
  int updating = 0;
  bool dirty = false;

  Registry() {
    Engine::AddHook(FramePhase::PreLateUpdate,
                    [] { AnimationSystem::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    Engine::AddResetHook([] { AnimationSystem::Clear(); });
  }
};

Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

void AnimationSystem::Register(const Object& owner, Detail::FrameAnimated& animated) {
  auto& r = R();
  for (const auto& e : r.entries) {
    // A second registration is ignored, otherwise the component would advance twice a frame.
    if (e.animated == &animated) return;
  }
  r.entries.push_back(Entry{owner.weak_from_this(), &animated});
}

void AnimationSystem::Unregister(const Detail::FrameAnimated& animated) {
  auto& r = R();
  for (auto& e : r.entries) {
    if (e.animated == &animated) {
      e.animated = nullptr;
      r.dirty = true;
    }
  }
  // During a pass the erase is left to Update, whose index loop would skip a component if entries
  // shifted under it.
  if (r.updating == 0 && r.dirty) {
    std::erase_if(r.entries, [](const Entry& e) { return e.animated == nullptr; });
    r.dirty = false;
  }
}

void AnimationSystem::Update(float deltaTime, float unscaledDeltaTime) {
  auto& r = R();
  ++r.updating;
  const size_t count = r.entries.size();
  for (size_t i = 0; i < count; ++i) {
    // Read by index: registrations during the pass append and do not move earlier entries'
    // meaning (the vector may reallocate, so no references are kept across the call).
    auto life = r.entries[i].life.lock();
    Detail::FrameAnimated* animated = r.entries[i].animated;
    if (!animated) continue;
    if (!life || life->IsDestroyed()) {
      r.entries[i].animated = nullptr;
      r.dirty = true;
      continue;
    }
    // The locked pointer keeps the owner alive through the call, even if the update drops the last
    // other reference. An exception ends this component's turn and not the pass.
    try {
      animated->FrameUpdate(deltaTime, unscaledDeltaTime);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogError("Animation update threw an exception that is not a std::exception.");
    }
  }
  --r.updating;
  if (r.updating == 0 && r.dirty) {
    std::erase_if(r.entries, [](const Entry& e) { return e.animated == nullptr; });
    r.dirty = false;
  }
}

size_t AnimationSystem::RegisteredCount() {
  auto& r = R();
  return static_cast<size_t>(std::count_if(r.entries.begin(), r.entries.end(),
                                           [](const Entry& e) { return e.animated != nullptr; }));
}

void AnimationSystem::Clear() {
  auto& r = R();
  // Emptying the vector here would break the running loop, which still reads up to its old count.
  if (r.updating > 0) {
    for (auto& e : r.entries) e.animated = nullptr;
    r.dirty = true;
    return;
  }
  r.entries.clear();
  r.dirty = false;
}

}  // namespace QuarnEngine
