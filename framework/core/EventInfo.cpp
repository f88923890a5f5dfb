// EventInfo: release of tokens through the pools (the template look-ups live in the header).
#include "framework/core/EventInfo.h"

namespace TansyFrameWork::Events {

namespace {

// Releasing a token and clearing the registry both empty handler lists in place, so pool entries
// keep their keys and later look-ups return the same event objects. RemoveEvent picks one pool by
// the token's RegisterType, and this helper scans it linearly up to the first pointer match.
template <typename Pool>
void EmptyPoolEntryOf(const Pool& pool, const IUnRegister* token) {
  for (const auto& entry : pool.Entries()) {
    // Identity: the stored event viewed as a token is the very token object.
    if (static_cast<const IUnRegister*>(entry.second.get()) != token) continue;
    // Only string keys have empty(), so this must be a compile-time test for the other pools to
    // build. A match under an empty name stops here.
    if constexpr (std::is_same_v<std::decay_t<decltype(entry.first)>, std::string>) {
      if (entry.first.empty()) return;
    }
    if (entry.second) entry.second->UnRegisterAllEvent();
    return;
  }
}

}  // namespace

void EventInfo::Clear() {
  auto empty = [](const auto& pool) {
    for (const auto& entry : pool.Entries()) {
      if (entry.second) entry.second->UnRegisterAllEvent();
    }
  };
  empty(eventPools);
  empty(stringEventPools);
  empty(enumEventPools);
  empty(asyncEventPools);
}

void EventInfo::RemoveEvent(const std::shared_ptr<IUnRegister>& unRegister) {
  RemoveEvent(unRegister.get());
}

void EventInfo::RemoveEvent(IUnRegister* unRegister) {
  if (unRegister == nullptr) return;
  const IUnRegister* token = unRegister;
  switch (unRegister->RegisterType()) {
    case EventRegisterType::Type:
      EmptyPoolEntryOf(eventPools, token);
      break;
    case EventRegisterType::String:
      EmptyPoolEntryOf(stringEventPools, token);
      break;
    case EventRegisterType::Enum:
      EmptyPoolEntryOf(enumEventPools, token);
      break;
    case EventRegisterType::AsyncType:
      EmptyPoolEntryOf(asyncEventPools, token);
      break;
  }
  // Runs with or without a match, so an event outside the pools, or one under an empty name, is
  // emptied too.
  unRegister->UnRegisterAllEvent();
}

}  // namespace TansyFrameWork::Events
