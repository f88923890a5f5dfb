// QUARN_ASSERT: the check of an invariant the code relies on. A broken invariant is a bug of ours,
// never bad input: debug builds and test runs stop there, a release build logs it and goes on.
#pragma once

namespace QuarnEngine::Assertions {

// True when a failed assertion aborts the process: builds without NDEBUG, processes run under
// test (environment QUARN_TEST set, as CTest does), or after
// SetAbortOnFailure(true). Otherwise a failure logs an error ("Assertion failed: ...") and the
// caller takes its safe way out.
bool AbortOnFailure() noexcept;
void SetAbortOnFailure(bool value) noexcept;

// Reports a failed assertion: writes "Assertion failed: <condition> (<file>:<line>, <function>)"
// to stderr and aborts, or logs it as an error when not aborting.
[[gnu::cold]] void Fail(const char* condition, const char* file, int line, const char* function);

inline bool Check(bool ok, const char* condition, const char* file, int line,
                  const char* function) {
  if (ok) [[likely]]
    return true;
  Fail(condition, file, line, function);
  return false;
}

}  // namespace QuarnEngine::Assertions

// Evaluates to the condition's truth, so that release code can leave safely:
//   if (!QUARN_ASSERT(index < size())) return;
#define QUARN_ASSERT(condition)                                                                  \
  ::QuarnEngine::Assertions::Check(static_cast<bool>(condition), #condition, __FILE__, __LINE__, \
                                   __func__)
