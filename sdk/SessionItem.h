// SessionItem: pairs a request with the callback that waits for its answer, under a 64-bit
// session number given out in order (the first is 1, never reused within a process).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Plover {

class SessionItem {
 public:
  using Execute = std::function<void(const std::string&)>;

  // Takes the next session number; registers the session only when `cb` is given.
  SessionItem(std::string method, std::any sendData, Execute cb);

  std::int64_t GetSession() const { return SessionId; }
  const std::any& SendData() const { return _sendData; }
  const Execute& OnExecute() const { return _onExecute; }
  // Forgets the data and the callback.
  void Dispose();

  // Runs the session's callback with `json` (if set) and removes the session; an unknown number
  // is ignored.
  static void Invoke(std::int64_t session, const std::string& json);
  // Forgets the session's data and callback and removes it.
  static void KillSession(std::int64_t session);
  static std::map<std::int64_t, std::shared_ptr<SessionItem>>& SessionsMap();

  std::int64_t SessionId = 0;
  std::string MethodName;

 private:
  std::any _sendData;
  Execute _onExecute;
};

}  // namespace Plover
