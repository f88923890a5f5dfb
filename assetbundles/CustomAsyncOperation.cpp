// The completion step shared by every request.
#include "assetbundles/CustomAsyncOperation.h"

#include "engine/core/Debug.h"

namespace KilnABManager {

void AsyncRequest::CompleteWith(const std::string& error, bool notify) {
  _error = error;
  progress_ = 1;
  if (_isCompleted) return;
  _isCompleted = true;
  // Keep the request alive while its own bookkeeping and handlers run (a handler may drop the
  // last outside reference).
  auto hold = weak_from_this().lock();
  // Bookkeeping first, so that a failing handler can leave nothing half done.
  try {
    OnCompleted();
  } catch (...) {
    Detail::LogHandlerFailure(std::current_exception());
  }
  if (notify && hold) NotifyHandlers();
}

void AsyncRequest::Abort() {
  CompleteWith(ABORT_ERROR, true);
  OnAbort();
}

namespace Detail {
void LogHandlerFailure(std::exception_ptr failure) {
  QuarnEngine::Debug::LogException(failure);
}
}  // namespace Detail

}  // namespace KilnABManager
