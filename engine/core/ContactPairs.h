// ContactPairs<Pair>: the step-to-step tracking of touching collider pairs (enter, stay, exit)
// and the raising of their trigger and collision messages, shared by the 3D and 2D physics scenes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace QuarnEngine::Detail {

// What a touching pair did in a step.
enum class PairEvent { Enter, Stay, Exit };

// A MonoBehaviour message per event, indexed by PairEvent (Enter, Stay, Exit).
template <class Arg>
using PairMessages = std::array<void (MonoBehaviour::*)(Arg), 3>;

// The objects told about one side of a pair: the collider's object and, when it is another one,
// the object of the body the collider belongs to. Destroyed and inactive objects are skipped;
// `fn(MonoBehaviour&)` runs on every behaviour of a told object, disabled ones included. A
// handler may destroy the object: its memory stays until the end of the frame.
template <class ColliderT, class BodyT, class F>
void ForEachPairReceiver(const Ref<ColliderT>& collider, const Ref<BodyT>& body, F&& fn) {
  GameObject* first = collider.Get() ? collider.Get()->gameObjectPtr() : nullptr;
  GameObject* second = body.Get() ? body.Get()->gameObjectPtr() : nullptr;
  auto tell = [&](GameObject* go) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
    go->ForEachMonoBehaviour(fn, true);
  };
  tell(first);
  if (second != first) tell(second);
}

// The touching pairs of one physics scene. `Pair` is the scene's record of a pair and has:
//   Ref<C> a, b            the two colliders, `a` the one with the smaller instance id;
//   Ref<B> bodyA, bodyB    the bodies they belong to (empty for static colliders);
//   bool trigger, awake    a trigger pair; a side was simulated in this step;
//   contacts               a container of the step's contact points (emptied on exit).
// A step's pairs are gathered with Touching between BeginStep and EndStep; EndStep turns the
// difference to the last step into queued events, which Dispatch raises. Main thread only.
template <class Pair>
class ContactPairs {
 public:
  using ColliderType = typename decltype(Pair::a)::element_type;
  using Event = std::pair<Pair, PairEvent>;

  // The record of a touching pair in the step being gathered. `added`: made by this call, and the
  // caller fills in its bodies, trigger flag and the like; `swapped`: the collider given second
  // became `a`.
  struct Touch {
    Pair& pair;
    bool swapped;
    bool added;
  };

  // Starts gathering a step's pairs (drops what an unfinished gather left).
  void BeginStep() {
    next_.clear();
    nextIndex_.clear();
  }

  // Notes that `ca` and `cb` (distinct, in any order) touch in this step; may be called for every
  // contact point of a pair. `awake` adds to the pair's awake flag.
  Touch Touching(ColliderType* ca, ColliderType* cb, bool awake) {
    bool swapped = ca->GetInstanceID() > cb->GetInstanceID();
    ColliderType* first = swapped ? cb : ca;
    ColliderType* second = swapped ? ca : cb;
    auto [it, added] = nextIndex_.try_emplace(Key{first, second}, next_.size());
    if (added) {
      Pair p;
      p.a = RefOf(first);
      p.b = RefOf(second);
      next_.push_back(std::move(p));
    }
    Pair& pair = next_[it->second];
    pair.awake = pair.awake || awake;
    return Touch{pair, swapped, added};
  }

  // Ends the step: the gathered pairs that `keep(pair)` accepts become the current pairs, and the
  // events against the last step's pairs are queued (replacing any not yet dispatched): Enter for
  // a new pair or one whose trigger flag changed, Stay for a kept pair that is awake, Exit (with
  // its contacts emptied) for a last-step pair that is gone or changed its trigger flag. Trigger
  // events come before collision events, each in pair order (enter and stay, then exits).
  template <class Keep>
  void EndStep(Keep&& keep) {
    events_.clear();
    kept_.clear();
    keptIndex_.clear();
    kept_.reserve(next_.size());
    for (Pair& p : next_) {
      if (!keep(std::as_const(p))) continue;
      Key key = KeyOf(p);
      auto prev = index_.find(key);
      if (prev == index_.end() || pairs_[prev->second].trigger != p.trigger) {
        events_.emplace_back(p, PairEvent::Enter);
      } else if (p.awake) {
        events_.emplace_back(p, PairEvent::Stay);
      }
      keptIndex_.emplace(key, kept_.size());
      kept_.push_back(std::move(p));
    }
    for (const Pair& p : pairs_) {
      auto now = keptIndex_.find(KeyOf(p));
      if (now == keptIndex_.end() || kept_[now->second].trigger != p.trigger) {
        Pair exit = p;
        exit.contacts.clear();
        events_.emplace_back(std::move(exit), PairEvent::Exit);
      }
    }
    std::stable_partition(events_.begin(), events_.end(),
                          [](const Event& e) { return e.first.trigger; });
    std::swap(pairs_, kept_);
    std::swap(index_, keptIndex_);
    // The last step's pairs go now, so that they hold no collider or body past the step.
    kept_.clear();
    keptIndex_.clear();
    next_.clear();
    nextIndex_.clear();
  }
  void EndStep() {
    EndStep([](const Pair&) { return true; });
  }

  // Raises the queued events on both sides of each pair and empties the queue. A trigger pair
  // tells each side `onTrigger[event](other collider)`; a collision pair tells each side
  // `onCollision[event](makeCollision(pair, forA))`, both built before either side is told.
  // The queue is taken first, so a handler that steps the scene queues events for a later call.
  template <class Message, class MakeCollision>
  void Dispatch(const PairMessages<const Ref<ColliderType>&>& onTrigger,
                const PairMessages<const Message&>& onCollision, MakeCollision&& makeCollision) {
    std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const auto& [p, event] : events) {
      auto index = static_cast<size_t>(event);
      if (p.trigger) {
        auto tell = [message = onTrigger[index]](const Ref<ColliderType>& other) {
          return [message, &other](MonoBehaviour& mb) { (mb.*message)(other); };
        };
        ForEachPairReceiver(p.a, p.bodyA, tell(p.b));
        ForEachPairReceiver(p.b, p.bodyB, tell(p.a));
      } else {
        const Message forA = makeCollision(p, true);
        const Message forB = makeCollision(p, false);
        auto tell = [message = onCollision[index]](const Message& collision) {
          return [message, &collision](MonoBehaviour& mb) { (mb.*message)(collision); };
        };
        ForEachPairReceiver(p.a, p.bodyA, tell(forA));
        ForEachPairReceiver(p.b, p.bodyB, tell(forB));
      }
    }
  }

  // Forgets every pair and queued event (the scene is emptied).
  void Clear() {
    pairs_.clear();
    index_.clear();
    events_.clear();
    BeginStep();
  }

 private:
  // A pair's key: its colliders in (a, b) order.
  struct Key {
    const ColliderType* first;
    const ColliderType* second;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept {
      return std::hash<const void*>()(k.first) * 31u + std::hash<const void*>()(k.second);
    }
  };
  using Index = std::unordered_map<Key, size_t, KeyHash>;
  static Key KeyOf(const Pair& p) { return Key{p.a.Get(), p.b.Get()}; }

  std::vector<Pair> pairs_;  // the last ended step's pairs
  Index index_;
  std::vector<Event> events_;
  // Scratch of the gather and of EndStep, kept to spare allocations per step.
  std::vector<Pair> next_;
  Index nextIndex_;
  std::vector<Pair> kept_;
  Index keptIndex_;
};

}  // namespace QuarnEngine::Detail
