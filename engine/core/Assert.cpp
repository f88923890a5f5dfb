// The assertion tier: abort in debug builds and test runs, an error log in release builds.
#include "engine/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"

namespace QuarnEngine::Assertions {
namespace {

// Decides what a failed assertion does and carries it out. DefaultAbort supplies the starting
// value of one atomic flag, SetAbortOnFailure can replace it, and Fail reads it on each failure to
// choose between aborting and logging.
bool DefaultAbort() {
#ifndef NDEBUG
  return true;
#else
  const char* test = std::getenv("QUARN_TEST");
  // An empty variable counts as unset, while "0" still turns aborting on.
  return test && *test;
#endif
}

std::atomic<bool>& AbortFlag() {
  static std::atomic<bool> flag{DefaultAbort()};
  return flag;
}

}  // namespace

bool AbortOnFailure() noexcept {
  return AbortFlag().load(std::memory_order_relaxed);
}

void SetAbortOnFailure(bool value) noexcept {
  AbortFlag().store(value, std::memory_order_relaxed);
}

void Fail(const char* condition, const char* file, int line, const char* function) {
  const std::string text = std::string("Assertion failed: ") + condition + " (" + file + ":" +
                           std::to_string(line) + ", " + function + ")";
  if (AbortOnFailure()) {
    std::fprintf(stderr, "%s\n", text.c_str());
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
  }
  Debug::LogError(text);
}

}  // namespace QuarnEngine::Assertions
