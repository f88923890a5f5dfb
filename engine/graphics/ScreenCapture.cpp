// ScreenCapture: the queue of screenshot requests.
#include "engine/graphics/ScreenCapture.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace QuarnEngine {
namespace {

// Queues screenshot paths until the render module takes them with TakePending. The first request
// installs one end-of-frame hook, which logs a warning for each waiting path and empties the queue
// when no renderer has declared itself as serving; otherwise it leaves the queue alone. The state
// is allocated once and never freed, so the pointer held by the reset hook stays valid.
struct State {
  std::vector<std::string> pending;
  bool served = false;
  bool hookInstalled = false;
};

State& S() {
  static State* s = [] {
    auto* st = new State;
    Engine::AddResetHook([st] { st->pending.clear(); });
    return st;
  }();
  return *s;
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
  (void)superSize;
  State& s = S();
  s.pending.push_back(path);
  if (!s.hookInstalled) {
    s.hookInstalled = true;
    Engine::AddHook(FramePhase::EndOfFrame, [] {
      State& st = S();
      if (st.served || st.pending.empty()) return;
      for (const auto& p : st.pending) {
        Debug::LogWarning("ScreenCapture: no renderer is drawing (headless), so \"" + p +
                          "\" was not written. Run with a window or the offscreen video driver.");
      }
      st.pending.clear();
    });
  }
}

std::vector<std::string> ScreenCapture::TakePending() {
  std::vector<std::string> out;
  // Swapping with an empty vector hands over the paths and empties the queue in one step, so no
  // path is returned twice.
  out.swap(S().pending);
  return out;
}

void ScreenCapture::SetServedInternal(bool served) {
  S().served = served;
}
bool ScreenCapture::servedInternal() {
  return S().served;
}

}  // namespace QuarnEngine
