// AnimatorController: the state-machine asset an Animator runs: parameters, layers of states
// with their clips, and transitions on parameter conditions.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace QuarnEngine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
  // Animator::StringToHash(name).
  int nameHash() const;
};

enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

// If / IfNot test a bool or trigger; Greater / Less a float or int against `threshold`;
// Equals / NotEqual an int.
struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

// A transition to `destinationState` (a state name of the same layer) taken when all its
// conditions hold and, with hasExitTime, once the source state's normalized time reaches
// `exitTime` (below 1: in every loop). A transition needs a condition or an exit time.
struct AnimatorStateTransition {
  std::string destinationState;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  // Seconds over which both states play before the destination becomes current; 0 switches at
  // once.
  float duration = 0.0f;
  // Normalized time the destination starts at.
  float offset = 0.0f;
  // Any-state transitions only: whether it may restart the state that is already current.
  bool canTransitionToSelf = true;
};

struct AnimatorState {
  std::string name;
  // The clip played (its length and looping drive the state's time); without one the state
  // lasts one second and does not loop.
  Ref<AnimationClip> motion;
  float speed = 1.0f;
  std::string tag;
  std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
  std::string name = "Base Layer";
  float defaultWeight = 1.0f;
  // The animator raises OnAnimatorIK(layer index) for layers with this set.
  bool iKPass = false;
  std::vector<AnimatorState> states;
  // The state entered at start; empty means the first state.
  std::string defaultState;
  // Transitions checked from whatever state is current, before the current state's own.
  std::vector<AnimatorStateTransition> anyStateTransitions;
};

// Shared by the animators that run it (they keep their own parameter values and states).
class AnimatorController : public Object {
 public:
  explicit AnimatorController(std::string name = "New Animator Controller");
  static Ref<AnimatorController> Create(std::string name = "New Animator Controller");

  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  // Building helpers; they return a reference into the vectors above (valid until the next
  // addition of the same kind).
  AnimatorControllerParameter& AddParameter(std::string name, AnimatorControllerParameterType type);
  AnimatorControllerLayer& AddLayer(std::string name);
  // Adds a state to layer `layerIndex` (a base layer is made when there is none).
  AnimatorState& AddState(std::string name, Ref<AnimationClip> motion = Ref<AnimationClip>(),
                          int layerIndex = 0);
  // Adds a transition between two states of a layer; a missing source state logs an error and
  // returns a scratch transition that is not used.
  AnimatorStateTransition& AddTransition(const std::string& from, const std::string& to,
                                         int layerIndex = 0);
  AnimatorStateTransition& AddAnyStateTransition(const std::string& to, int layerIndex = 0);

  // Clips of every state of every layer.
  std::vector<Ref<AnimationClip>> animationClips() const;

 protected:
  Ref<Object> CloneObject() const override;
};

}  // namespace QuarnEngine
