// AnimatorController building helpers.
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationFiles.h"
#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"

namespace QuarnEngine {

namespace {
// Content files can name this type (see AnimationFiles.h).
const bool kFilesRegistered = Detail::RegisterAnimationFiles();
}  // namespace

// The hash is computed from the current name on each call, so it follows a later rename of the
// parameter.
int AnimatorControllerParameter::nameHash() const {
  return Animator::StringToHash(name);
}

AnimatorController::AnimatorController(std::string name) : Object(std::move(name)) {}

Ref<AnimatorController> AnimatorController::Create(std::string name) {
  return Ref<AnimatorController>(std::make_shared<AnimatorController>(std::move(name)));
}

// The vectors are copied by value, so adding or editing parameters, layers, states or transitions
// on the clone leaves this controller's own lists unchanged.
Ref<Object> AnimatorController::CloneObject() const {
  auto copy = std::make_shared<AnimatorController>(name());
  copy->parameters = parameters;
  copy->layers = layers;
  return Ref<Object>(std::move(copy));
}

// Names are not checked for duplicates: adding the same name twice appends two entries.
AnimatorControllerParameter& AnimatorController::AddParameter(
    std::string name, AnimatorControllerParameterType type) {
  AnimatorControllerParameter p;
  p.name = std::move(name);
  p.type = type;
  parameters.push_back(std::move(p));
  return parameters.back();
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string name) {
  AnimatorControllerLayer layer;
  layer.name = std::move(name);
  if (layers.empty()) layer.defaultWeight = 1.0f;
  layers.push_back(std::move(layer));
  return layers.back();
}

AnimatorState& AnimatorController::AddState(std::string name, Ref<AnimationClip> motion,
                                            int layerIndex) {
  if (layers.empty()) AddLayer("Base Layer");
  // An index out of range, negative ones included, falls back to layer 0, which exists by now.
  // With two layers, -1 and 5 both land on layer 0.
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers.size())) layerIndex = 0;
  AnimatorState state;
  state.name = std::move(name);
  state.motion = std::move(motion);
  layers[static_cast<size_t>(layerIndex)].states.push_back(std::move(state));
  return layers[static_cast<size_t>(layerIndex)].states.back();
}

// Takes the first state named `from`. A bad layer index does not fall back to layer 0 as in
// AddState but ends in the error below. `to` is stored unchecked, so the destination state can be
// added later.
AnimatorStateTransition& AnimatorController::AddTransition(const std::string& from,
                                                           const std::string& to, int layerIndex) {
  if (layerIndex >= 0 && layerIndex < static_cast<int>(layers.size())) {
    for (auto& state : layers[static_cast<size_t>(layerIndex)].states) {
      if (state.name == from) {
        AnimatorStateTransition t;
        t.destinationState = to;
        state.transitions.push_back(std::move(t));
        return state.transitions.back();
      }
    }
  }
  Debug::LogError("AnimatorController '" + name() + "': no state '" + from + "' on layer " +
                  std::to_string(layerIndex) + " to add a transition from; add the state first.");
  // Static storage keeps the returned reference valid after the call, and each thread gets its own
  // object.
  static thread_local AnimatorStateTransition scratch;
  // Clears whatever a caller wrote through the reference from an earlier failed call on this
  // thread.
  scratch = AnimatorStateTransition();
  return scratch;
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(const std::string& to,
                                                                   int layerIndex) {
  // With a layer guaranteed, this works before any state exists: on an empty controller, index 3
  // ends up on the new layer 0.
  if (layers.empty()) AddLayer("Base Layer");
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers.size())) layerIndex = 0;
  AnimatorStateTransition t;
  t.destinationState = to;
  auto& list = layers[static_cast<size_t>(layerIndex)].anyStateTransitions;
  list.push_back(std::move(t));
  return list.back();
}

// Clips come in layer order, then state order. States without a clip are skipped, and a clip used
// by two states is listed twice.
std::vector<Ref<AnimationClip>> AnimatorController::animationClips() const {
  std::vector<Ref<AnimationClip>> clips;
  for (const auto& layer : layers) {
    for (const auto& state : layer.states) {
      if (!state.motion.IsEmpty()) clips.push_back(state.motion);
    }
  }
  return clips;
}

}  // namespace QuarnEngine
