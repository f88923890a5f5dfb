// CoroutineToken and CoroutineTokenSource: the pause and cancel switch of tasks, handed out by a
// pooled source bound to a scene object (destroying the object cancels the source).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/system/Delegate.h"
#include "framework/core/IGlobalSign.h"
#include "framework/events/EasyEvent.h"
#include "framework/tasks/YieldTask.h"

namespace TansyFrameWork {

class OnGameObjectTrigger;

enum class TokenStates : int32_t { Running = 0, Paused = 1, Cancel = 2 };

// A token starts in Cancel. Setting its state to the one it has does nothing; entering Cancel
// runs every registered action once (they stay registered), then stateChanged is told the state
// read after the actions ran; Paused and Running only store and tell. The action set holds an
// action at most once (delegate equality); an action may register or remove actions while the
// set is walked: the walk runs over the set as it was when it began, skipping actions removed
// meanwhile. An action that throws ends the walk (stateChanged is not told; the state stays
// Cancel) and the exception reaches whoever set the state.
// Pooled globally (default pool, limit 200). Main thread only.
class CoroutineToken : public Pools::IGlobalSign,
                       public std::enable_shared_from_this<CoroutineToken> {
 public:
  CoroutineToken();
  ~CoroutineToken() override;

  bool IsRunning() const noexcept { return states_ == TokenStates::Running; }
  TokenStates States() const noexcept { return states_; }
  void SetStates(TokenStates value);
  void Register(System::Action<> action);
  void Remove(const System::Action<>& action);
  // Empties the set and puts the state to Cancel without running or telling anything.
  void Dispose();
  // Runs every action of the set once.
  void Invoke();
  int32_t ActionCount() const noexcept { return static_cast<int32_t>(actions_.size()); }

  // Told the new state after every change. Shared-owned, so its tokens own it.
  EasyEvent<TokenStates>& stateChanged() noexcept { return *stateChanged_; }

  bool IsMarkIdle() const override { return isMarkIdle_; }
  void SetIsMarkIdle(bool value) override { isMarkIdle_ = value; }
  void Init() override {}
  void Release() override { Dispose(); }

 private:
  std::shared_ptr<EasyEvent<TokenStates>> stateChanged_;
  TokenStates states_ = TokenStates::Cancel;
  std::vector<System::Action<>> actions_;
  bool isMarkIdle_ = false;
};

// A source hands out one token. Create(component) takes a source from its global pool (limit
// 1000) with a fresh running token and binds it to the component's scene object: the object's
// destruction cancels the source. Running/Pause/Cancel drive the token; CancelAfter requests one
// delayed cancel (withdrawn when Running restarts the token).
class CoroutineTokenSource : public Pools::IGlobalSign,
                             public std::enable_shared_from_this<CoroutineTokenSource> {
 public:
  static std::shared_ptr<CoroutineTokenSource> Create(const QuarnEngine::Component& component);
  template <class C>
  static std::shared_ptr<CoroutineTokenSource> Create(const QuarnEngine::Ref<C>& component) {
    return Create(static_cast<const QuarnEngine::Component&>(*component));
  }

  ~CoroutineTokenSource() override;

  const std::shared_ptr<CoroutineToken>& Token() const noexcept { return mToken_; }
  // Token to Running unless it is already; then clears IsCanceled and the delayed cancel (a
  // pending CancelAfter is withdrawn).
  void Running();
  // Token to Paused unless it is in Cancel.
  void Pause();
  // Sets IsCanceled, token to Cancel.
  void Cancel();
  // Once per request: sets IsCanceled at once and cancels the source after `seconds` of scaled
  // game time, unless Running was called in between. A second request while one is pending does
  // nothing.
  void CancelAfter(float seconds);
  bool IsCoroutineCompleted() const;
  bool IsCanceled() const noexcept { return isCanceled_; }
  bool IsDelayCanceled() const noexcept { return isDelayCanceled_; }

  bool IsMarkIdle() const override { return isMarkIdle_; }
  void SetIsMarkIdle(bool value) override { isMarkIdle_ = value; }
  void Init() override;
  void Release() override;

  // The static per-frame actions, stepped once a frame on the frame hub after Init().
  static void Register(System::Action<> action);
  static void Remove(const System::Action<>& action);
  // The start-up hook run after the first scene has loaded: subscribes the per-frame pass over
  // the static actions on the frame hub (once per engine run).
  static void InstallFrameHook();

  // The pool's generator of sources (sources exist only through the pool).
  class CoroutineTokenGenerator;

 private:
  CoroutineTokenSource();
  friend class CoroutineTokenGenerator;
  static void EnsurePool();
  static YieldTask<> DelayedCancel(std::weak_ptr<CoroutineTokenSource> source, float seconds,
                                   uint64_t generation);

  std::shared_ptr<CoroutineToken> mToken_;
  bool isMarkIdle_ = false;
  OnGameObjectTrigger* trigger_ = nullptr;  // not owned: the trigger outlives the binding
  bool isCanceled_ = false;
  bool isDelayCanceled_ = false;
  uint64_t delayGeneration_ = 0;  // a pending CancelAfter acts only while this is unchanged
  uint64_t useGeneration_ = 0;    // bumped on every return to the pool
};

}  // namespace TansyFrameWork
