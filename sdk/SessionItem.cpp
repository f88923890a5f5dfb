#include "sdk/SessionItem.h"

namespace Plover {

namespace {
std::int64_t& LastSessionId() {
  static std::int64_t id = 0;
  return id;
}
}  // namespace

std::map<std::int64_t, std::shared_ptr<SessionItem>>& SessionItem::SessionsMap() {
  static std::map<std::int64_t, std::shared_ptr<SessionItem>> sessions;
  return sessions;
}

SessionItem::SessionItem(std::string method, std::any sendData, Execute cb)
    : SessionId(++LastSessionId()),
      MethodName(std::move(method)),
      _sendData(std::move(sendData)),
      _onExecute(std::move(cb)) {
  // The map keeps its own copy of the request; the caller's object stays independent.
  if (_onExecute) SessionsMap()[SessionId] = std::make_shared<SessionItem>(*this);
}

void SessionItem::Dispose() {
  _sendData.reset();
  _onExecute = nullptr;
}

void SessionItem::Invoke(std::int64_t session, const std::string& json) {
  auto it = SessionsMap().find(session);
  if (it == SessionsMap().end()) return;
  // Keep the session alive while its callback runs (it may open or kill sessions).
  std::shared_ptr<SessionItem> item = it->second;
  if (item->_onExecute) item->_onExecute(json);
  KillSession(session);
}

void SessionItem::KillSession(std::int64_t session) {
  auto it = SessionsMap().find(session);
  if (it == SessionsMap().end()) return;
  it->second->Dispose();
  SessionsMap().erase(it);
}

}  // namespace Plover
