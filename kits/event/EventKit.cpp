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

void EventImpl::Install(std::size_t slot, std::unique_ptr<Detail::HandlerListBase> list) {
  if (slot >= table_.size()) table_.resize(slot + 1);
  auto& entry = table_[slot];
  if (emitting_ > 0 && entry) retired_.push_back(std::move(entry));
  entry = std::move(list);
}

void EventImpl::Clear() {
  for (std::size_t slot = 0; slot < table_.size(); ++slot) {
    if (table_[slot]) Install(slot, nullptr);
  }
}

EventImpl& EventKit::Instance() {
  static EventImpl instance;
  return instance;
}

}  // namespace Brace::Event
