// Predicate waits: evaluation of WaitUntil / WaitWhile.
#include "engine/core/WaitInstructions.h"

#include "engine/system/Exceptions.h"

namespace QuarnEngine {

namespace {
// Tests for an empty function before the call, so a missing predicate surfaces as
// System::NullReferenceException rather than std::bad_function_call. Exceptions thrown by the
// predicate itself pass through unchanged.
bool Evaluate(const std::function<bool()>& predicate) {
  if (!predicate) {
    throw System::NullReferenceException("The wait instruction has no predicate.");
  }
  return predicate();
}
}  // namespace

bool WaitUntil::keepWaiting() const {
  return !Evaluate(predicate_);
}
bool WaitWhile::keepWaiting() const {
  return Evaluate(predicate_);
}

}  // namespace QuarnEngine
