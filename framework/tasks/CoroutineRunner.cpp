// CoroutineRunner: the owner trace of a failing routine stack.
#include "framework/tasks/CoroutineRunner.h"

namespace TansyFrameWork::Detail {

// Turns a failing routine stack, outermost routine first, into one line of owner types. The
// runner's Drive calls both functions in turn and wraps the raised exception only when the trace
// is not empty.
std::vector<const System::Type*> GenerateObjectTrace(
    const std::vector<QuarnEngine::Routine>& stack) {
  std::vector<const System::Type*> trace;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    const auto* owner = dynamic_cast<const IRoutineOwner*>(it->Enumerator().get());
    if (owner == nullptr) continue;
    const System::Type* type = owner->OwnerType();
    if (type == nullptr) continue;
    // Levels without an owner do not separate equal neighbours: a stack of A, none, A, B gives A
    // -> B.
    if (!trace.empty() && trace.back() == type) continue;
    trace.push_back(type);
  }
  return std::vector<const System::Type*>(trace.rbegin(), trace.rend());
}

std::string GenerateObjectTraceMessage(const std::vector<const System::Type*>& types) {
  std::string text = "Quarn Coroutine Object Trace: ";
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i > 0) text += " -> ";
    text += types[i]->FullName();
  }
  text += "\n";
  return text;
}

}  // namespace TansyFrameWork::Detail
