// Out-of-line part of Ref<T>: the error for using an empty handle and the table of generations.
#include "engine/core/Ref.h"

#include <mutex>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine::Detail {
namespace {

struct SlotPool {
  std::mutex mutex;
  std::vector<uint32_t> free;  // released slots, reused last-in first-out
  uint32_t next = 1;           // slot 0 is the id of shared objects
};

// Never destroyed: objects may be freed by static destructors at exit.
SlotPool& Pool() {
  static SlotPool* pool = new SlotPool;
  return *pool;
}

}  // namespace

void ThrowEmptyRef() {
  throw System::NullReferenceException("Object reference not set to an instance of an object");
}

HandleId HandleTable::Acquire() {
  SlotPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  uint32_t slot;
  if (!pool.free.empty()) {
    slot = pool.free.back();
    pool.free.pop_back();
  } else {
    slot = pool.next;
    const uint32_t chunkIndex = slot >> kChunkBits;
    if (chunkIndex >= kMaxChunks) throw std::bad_alloc();
    if (!chunks_[chunkIndex].load(std::memory_order_relaxed)) {
      auto* chunk = new std::atomic<uint32_t>[kChunkSize]();  // lives for the process
      chunks_[chunkIndex].store(chunk, std::memory_order_release);
    }
    ++pool.next;
  }
  const auto* chunk = chunks_[slot >> kChunkBits].load(std::memory_order_relaxed);
  return HandleId{slot, chunk[slot & (kChunkSize - 1)].load(std::memory_order_relaxed)};
}

void HandleTable::Release(HandleId id) noexcept {
  if (!QUARN_ASSERT(id.slot != 0 && Live(id))) return;
  auto* chunk = chunks_[id.slot >> kChunkBits].load(std::memory_order_relaxed);
  chunk[id.slot & (kChunkSize - 1)].store(id.generation + 1, std::memory_order_relaxed);
  SlotPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  pool.free.push_back(id.slot);
}

size_t HandleTable::InUse() noexcept {
  SlotPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.next - 1 - pool.free.size();
}

}  // namespace QuarnEngine::Detail
