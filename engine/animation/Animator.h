// Animator: runs an AnimatorController on a scene object: parameter values, the current state
// of each layer with its normalized time, transitions on conditions, clip events raised by
// method name, and the OnAnimatorIK pass.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace QuarnEngine {

enum class AnimatorUpdateMode {
  Normal = 0,        // scaled frame time
  UnscaledTime = 2,  // unscaled frame time (runs while the time scale is 0)
};

// What an animator reports about the state a layer plays.
struct AnimatorStateInfo {
  // Animator::StringToHash("<layer name>.<state name>") and of "<state name>".
  int fullPathHash = 0;
  int shortNameHash = 0;
  int tagHash = 0;
  // Seconds played divided by the state's length; grows past 1 (the integer part counts loops
  // of a looping state; a non-looping state has ended at 1).
  float normalizedTime = 0.0f;
  // Seconds of one pass of the state (the clip's length, 1 without a clip).
  float length = 0.0f;
  float speed = 1.0f;
  float speedMultiplier = 1.0f;
  bool loop = false;

  // True for the state's short name or its "<layer>.<state>" path.
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
};

// The animator component. A frame advances it once (in the tween and animation phase) while it
// is enabled and its object active; Update(dt) advances it by hand. Parameters and states are
// addressed by name or by Animator::StringToHash(name). Unknown parameters and states log a
// warning and change nothing. Main thread only.
class Animator : public Behaviour, public Detail::FrameAnimated {
 public:
  Animator();
  Animator(const Animator& other);
  ~Animator() override;

  // Stable 32-bit hash of a name (the ids of parameters, states, tags).
  static int StringToHash(std::string_view name);

  // ---- Controller ----
  const Ref<AnimatorController>& runtimeAnimatorController() const noexcept { return controller_; }
  // Binds the controller: parameters at their defaults, every layer in its default state.
  void SetRuntimeAnimatorController(Ref<AnimatorController> controller);
  // True once a controller is bound.
  bool isInitialized() const noexcept { return bound_; }
  // Parameters back to their defaults and layers back to their default states.
  void Rebind();

  // ---- Playback settings ----
  float speed() const noexcept { return speed_; }
  void SetSpeed(float speed) noexcept { speed_ = speed; }
  AnimatorUpdateMode updateMode() const noexcept { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) noexcept { updateMode_ = mode; }
  // Without it (the default) disabling the animator resets it when it is enabled again.
  bool keepAnimatorStateOnDisable() const noexcept { return keepStateOnDisable_; }
  void SetKeepAnimatorStateOnDisable(bool keep) noexcept { keepStateOnDisable_ = keep; }

  // ---- Parameters ----
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  // A trigger stays set until a transition uses it (or ResetTrigger).
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  int parameterCount() const;
  const std::vector<AnimatorControllerParameter>& parameters() const;
  AnimatorControllerParameter GetParameter(int index) const;

  // ---- Layers ----
  int layerCount() const;
  std::string GetLayerName(int layerIndex) const;
  // -1 when no layer has that name.
  int GetLayerIndex(std::string_view layerName) const;
  float GetLayerWeight(int layerIndex) const;
  void SetLayerWeight(int layerIndex, float weight);

  // ---- States ----
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  // The state being transitioned to (zeros when not in a transition).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
  bool IsInTransition(int layerIndex) const;
  // `stateId` is a short-name or full-path hash.
  bool HasState(int layerIndex, int stateId) const;
  // Plays a state at once (a running transition ends). layer -1: the first layer holding the
  // state. normalizedTime -infinity: from the start, unless the state is already current (then
  // it goes on).
  void Play(std::string_view stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  void Play(int stateNameHash, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());

  // Advances every layer by `deltaTime` seconds (times the animator speed): transitions, clip
  // events, then OnAnimatorIK on the object's behaviours for layers with an IK pass.
  void Update(float deltaTime);

  void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;

 protected:
  void OnComponentAwake() override;
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  struct ParamValue {
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct StateKey {
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
  };
  struct LayerRuntime {
    int current = -1;
    double time = 0.0;  // seconds played in the current state (speed applied)
    bool fresh = true;  // events at the state's start time are still due
    int next = -1;
    double nextTime = 0.0;
    bool nextFresh = true;
    double transitionElapsed = 0.0;
    double transitionDuration = 0.0;
    float weight = 1.0f;
    std::vector<StateKey> keys;
  };

  void EnsureBound() const;
  void Bind();
  int ParameterIndex(int id) const;
  ParamValue* Find(int id, AnimatorControllerParameterType type, std::string_view what);
  const ParamValue* Find(int id, AnimatorControllerParameterType type, std::string_view what) const;
  const AnimatorControllerLayer* LayerData(int layerIndex) const;
  const AnimatorState* StateData(int layerIndex, int stateIndex) const;
  int FindState(int layerIndex, int stateId) const;
  int FindStateByName(int layerIndex, const std::string& name) const;
  double StateLength(const AnimatorState& state) const;
  bool StateLoops(const AnimatorState& state) const;
  AnimatorStateInfo MakeInfo(int layerIndex, int stateIndex, double time) const;
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  bool ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& state,
                       double prevTime, double time, bool fresh) const;
  void ConsumeTriggers(const AnimatorStateTransition& t);
  void StartTransition(int layerIndex, const AnimatorStateTransition& t);
  void UpdateLayer(int layerIndex, double dt);
  void WarnOnce(const std::string& text) const;

  Ref<AnimatorController> controller_;
  bool bound_ = false;
  float speed_ = 1.0f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  bool keepStateOnDisable_ = false;
  bool resetOnEnable_ = false;
  std::vector<ParamValue> values_;
  std::unordered_map<int, int> parameterIndex_;
  std::vector<LayerRuntime> layers_;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace QuarnEngine
