// IndexedRecords<Record, Owner, Back>: a scene's list of owned records, one per registered
// component, each knowing its position so that removal is a swap with the last; shared by the 3D
// and 2D physics scenes for their bodies and colliders.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

namespace QuarnEngine::Detail {

// The records of one kind of component in a scene. `Record` is default-constructible and has
//   Owner* (Record::*Back)      the component the record stands for;
//   size_t index                its position in this list, kept up to date here.
// The component holds a `Record*` slot (its record while it is in the list, else null); the scene
// passes that slot in, since only the scene may reach it. Records live until removed or cleared,
// so pointers to them stay valid across other additions and removals; the order of the list is
// not kept. Main thread only.
template <class Record, class Owner, Owner* Record::*Back>
class IndexedRecords {
 public:
  using Storage = std::vector<std::unique_ptr<Record>>;

  // Makes the record of `owner` and points `slot` at it. False, and nothing done, when `slot`
  // already holds a record.
  bool Add(Owner& owner, Record*& slot) {
    if (slot) return false;
    auto rec = std::make_unique<Record>();
    rec.get()->*Back = &owner;
    rec->index = records_.size();
    slot = rec.get();
    records_.push_back(std::move(rec));
    return true;
  }

  // Destroys the record `slot` points at (it must be one of this list) and clears `slot`. The
  // last record takes its place. A slot of another list (or none) is a broken invariant: asserted,
  // and left alone in release builds.
  void Remove(Record*& slot) {
    if (!QUARN_ASSERT(slot && slot->index < records_.size() && records_[slot->index].get() == slot))
      return;
    size_t index = slot->index;
    slot = nullptr;
    std::swap(records_[index], records_.back());
    records_[index]->index = index;
    records_.pop_back();
  }

  // Destroys every record; the components' slots are the caller's to clear first.
  void clear() { records_.clear(); }

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  typename Storage::iterator begin() { return records_.begin(); }
  typename Storage::iterator end() { return records_.end(); }
  typename Storage::const_iterator begin() const { return records_.begin(); }
  typename Storage::const_iterator end() const { return records_.end(); }

 private:
  Storage records_;
};

}  // namespace QuarnEngine::Detail
