// The event bus's name-to-slot registry, list installation and the process-wide instance.
#include "kits/event/EventKit.h"

#include <mutex>
#include <unordered_map>

namespace Brace::Event {

namespace Detail {

std::size_t SlotOfName(const std::string& fullName) {
  // Looked up once per C++ event type; the lock only guards first uses from several threads.
  static std::mutex mutex;
  static std::unordered_map<std::string, std::size_t> slots;
  std::lock_guard lock(mutex);
  auto [it, added] = slots.try_emplace(fullName, slots.size());
  return it->second;
}

}  // namespace Detail

void EventImpl::Clear() {
  for (auto& slot : table_)
    if (slot) slot->Clear();
}

EventImpl& EventKit::Instance() {
  static EventImpl instance;
  return instance;
}

}  // namespace Brace::Event
