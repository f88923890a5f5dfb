// Animator: parameter storage, per-layer state time, transitions, events and the IK pass.
#include "engine/animation/Animator.h"

#include <cmath>

#include "engine/animation/AnimationFiles.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace QuarnEngine {

namespace {
// Content files can name this type (see AnimationFiles.h).
const bool kFilesRegistered = Detail::RegisterAnimationFiles();
}  // namespace

// ---------------------------------------------------------------------------------------------
// AnimatorStateInfo
// ---------------------------------------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view name) const {
  // Both the bare state name and "Layer.State" match, because Bind stores a hash of each form.
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
  return Animator::StringToHash(tag) == tagHash;
}

// ---------------------------------------------------------------------------------------------
// Construction and binding
// ---------------------------------------------------------------------------------------------

Animator::Animator() = default;

// Copies settings, not playback: the copy shares the controller but starts from default parameters
// and start states through Bind. It is not in the AnimationSystem until OnComponentEnable
// registers it.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      Detail::FrameAnimated(),
      controller_(other.controller_),
      speed_(other.speed_),
      updateMode_(other.updateMode_),
      keepStateOnDisable_(other.keepStateOnDisable_) {
  if (controller_) Bind();
}

// The registry holds a weak reference: a freed animator is skipped and dropped there.
Animator::~Animator() = default;

// The result serves as the id of parameters, states and tags. Each byte is mixed in by xor and
// then multiply, in unsigned arithmetic that wraps; "a" gives 0xE40C292C, returned as -468965076.
// A negative id is therefore normal and does not mean that something was not found.
int Animator::StringToHash(std::string_view name) {
  // FNV-1a, 32 bits.
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

// Setting the same controller again also rebinds, which resets parameters and states. An empty
// reference leaves the animator unbound, with no parameters and no layers.
void Animator::SetRuntimeAnimatorController(Ref<AnimatorController> controller) {
  controller_ = std::move(controller);
  Bind();
}

void Animator::Rebind() {
  Bind();
}

// Lets the const queries bind lazily. A count that differs shows that layers or parameters were
// added or removed since Bind, and the rebuild starts playback anew. Edits that keep both counts
// are not noticed; they need Rebind.
void Animator::EnsureBound() const {
  if (!controller_) return;
  if (!bound_ || layers_.size() != controller_->layers.size() ||
      values_.size() != controller_->parameters.size()) {
    const_cast<Animator*>(this)->Bind();
  }
}

// Rebuilds the run-time side from the controller: values_ runs parallel to its parameters, layers_
// to its layers, and a layer's keys to that layer's states. Other methods index both sides with
// one number, so the order must match. Whatever was playing or set before is lost. bound_ is false
// during the rebuild and stays so without a controller.
void Animator::Bind() {
  values_.clear();
  parameterIndex_.clear();
  layers_.clear();
  bound_ = false;
  if (!controller_) return;
  const auto& params = controller_->parameters;
  for (size_t i = 0; i < params.size(); ++i) {
    ParamValue v;
    v.type = params[i].type;
    v.f = params[i].defaultFloat;
    v.i = params[i].defaultInt;
    // A trigger starts unset even if the file gives it a default, or it could fire a transition on
    // the first update.
    v.b =
        params[i].type == AnimatorControllerParameterType::Trigger ? false : params[i].defaultBool;
    values_.push_back(v);
    parameterIndex_.emplace(params[i].nameHash(), static_cast<int>(i));
  }
  for (size_t l = 0; l < controller_->layers.size(); ++l) {
    const auto& data = controller_->layers[l];
    LayerRuntime layer;
    // The first layer starts at full weight; its defaultWeight is not used.
    layer.weight = l == 0 ? 1.0f : data.defaultWeight;
    for (const auto& state : data.states) {
      StateKey key;
      key.shortNameHash = StringToHash(state.name);
      key.fullPathHash = StringToHash(data.name + "." + state.name);
      key.tagHash = StringToHash(state.tag);
      layer.keys.push_back(key);
    }
    if (!data.states.empty()) {
      int start = 0;
      if (!data.defaultState.empty()) {
        for (size_t s = 0; s < data.states.size(); ++s) {
          if (data.states[s].name == data.defaultState) start = static_cast<int>(s);
        }
      }
      layer.current = start;
    }
    layers_.push_back(std::move(layer));
  }
  bound_ = true;
}

// insert reports whether the text is new, so a problem met every frame is logged once per
// animator. Texts are compared as a whole: another parameter name gives another warning.
void Animator::WarnOnce(const std::string& text) const {
  if (warned_.insert(text).second) Debug::LogWarning(text);
}

// ---------------------------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------------------------

int Animator::ParameterIndex(int id) const {
  EnsureBound();
  auto it = parameterIndex_.find(id);
  return it == parameterIndex_.end() ? -1 : it->second;
}

namespace {
const char* TypeName(AnimatorControllerParameterType type) {
  switch (type) {
    case AnimatorControllerParameterType::Float:
      return "Float";
    case AnimatorControllerParameterType::Int:
      return "Int";
    case AnimatorControllerParameterType::Bool:
      return "Bool";
    case AnimatorControllerParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}
}  // namespace

// Looks up a parameter and checks its type for the typed getters and setters. Null means missing
// or of another type, already reported, and callers then return a zero value or do nothing. Bool
// and Trigger are interchangeable because both use the b slot, so SetBool works on a trigger;
// Float and Int are not converted. The pointer goes stale at the next Bind.
const Animator::ParamValue* Animator::Find(int id, AnimatorControllerParameterType type,
                                           std::string_view what) const {
  const int index = ParameterIndex(id);
  if (index < 0) {
    WarnOnce("Animator on '" + name() + "': parameter '" + std::string(what) +
             "' does not exist; add it to the controller or check its name.");
    return nullptr;
  }
  const ParamValue& v = values_[static_cast<size_t>(index)];
  const bool boolLike = (type == AnimatorControllerParameterType::Bool ||
                         type == AnimatorControllerParameterType::Trigger) &&
                        (v.type == AnimatorControllerParameterType::Bool ||
                         v.type == AnimatorControllerParameterType::Trigger);
  if (v.type != type && !boolLike) {
    WarnOnce("Animator on '" + name() + "': parameter '" + std::string(what) + "' is a " +
             TypeName(v.type) + ", not a " + TypeName(type) + ".");
    return nullptr;
  }
  return &v;
}

Animator::ParamValue* Animator::Find(int id, AnimatorControllerParameterType type,
                                     std::string_view what) {
  return const_cast<ParamValue*>(static_cast<const Animator*>(this)->Find(id, type, what));
}

float Animator::GetFloat(std::string_view n) const {
  const auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Float, n);
  return v ? v->f : 0.0f;
}
float Animator::GetFloat(int id) const {
  const auto* v = Find(id, AnimatorControllerParameterType::Float, std::to_string(id));
  return v ? v->f : 0.0f;
}
void Animator::SetFloat(std::string_view n, float value) {
  if (auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Float, n)) v->f = value;
}
void Animator::SetFloat(int id, float value) {
  if (auto* v = Find(id, AnimatorControllerParameterType::Float, std::to_string(id))) v->f = value;
}
int Animator::GetInteger(std::string_view n) const {
  const auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Int, n);
  return v ? v->i : 0;
}
int Animator::GetInteger(int id) const {
  const auto* v = Find(id, AnimatorControllerParameterType::Int, std::to_string(id));
  return v ? v->i : 0;
}
void Animator::SetInteger(std::string_view n, int value) {
  if (auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Int, n)) v->i = value;
}
void Animator::SetInteger(int id, int value) {
  if (auto* v = Find(id, AnimatorControllerParameterType::Int, std::to_string(id))) v->i = value;
}
bool Animator::GetBool(std::string_view n) const {
  const auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Bool, n);
  return v ? v->b : false;
}
bool Animator::GetBool(int id) const {
  const auto* v = Find(id, AnimatorControllerParameterType::Bool, std::to_string(id));
  return v ? v->b : false;
}
void Animator::SetBool(std::string_view n, bool value) {
  if (auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Bool, n)) v->b = value;
}
void Animator::SetBool(int id, bool value) {
  if (auto* v = Find(id, AnimatorControllerParameterType::Bool, std::to_string(id))) v->b = value;
}
// The flag stays set until a transition that tests it starts, ResetTrigger clears it or the
// animator rebinds, so a trigger set before its transition can be taken is remembered.
void Animator::SetTrigger(std::string_view n) {
  if (auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Trigger, n)) v->b = true;
}
void Animator::SetTrigger(int id) {
  if (auto* v = Find(id, AnimatorControllerParameterType::Trigger, std::to_string(id))) v->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (auto* v = Find(StringToHash(n), AnimatorControllerParameterType::Trigger, n)) v->b = false;
}
void Animator::ResetTrigger(int id) {
  if (auto* v = Find(id, AnimatorControllerParameterType::Trigger, std::to_string(id)))
    v->b = false;
}

int Animator::parameterCount() const {
  return controller_ ? static_cast<int>(controller_->parameters.size()) : 0;
}

// These are the controller's definitions with their defaults, not the current values. The static
// empty list gives the returned reference something to refer to when there is no controller.
const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  static const std::vector<AnimatorControllerParameter> none;
  return controller_ ? controller_->parameters : none;
}

AnimatorControllerParameter Animator::GetParameter(int index) const {
  const auto& all = parameters();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Debug::LogError("Animator on '" + name() + "': parameter index " + std::to_string(index) +
                    " is out of range.");
    return {};
  }
  return all[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Layers and states
// ---------------------------------------------------------------------------------------------

int Animator::layerCount() const {
  EnsureBound();
  return static_cast<int>(layers_.size());
}

const AnimatorControllerLayer* Animator::LayerData(int layerIndex) const {
  EnsureBound();
  if (!controller_ || layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size()))
    return nullptr;
  return &controller_->layers[static_cast<size_t>(layerIndex)];
}

const AnimatorState* Animator::StateData(int layerIndex, int stateIndex) const {
  const auto* layer = LayerData(layerIndex);
  if (!layer || stateIndex < 0 || stateIndex >= static_cast<int>(layer->states.size()))
    return nullptr;
  return &layer->states[static_cast<size_t>(stateIndex)];
}

std::string Animator::GetLayerName(int layerIndex) const {
  const auto* layer = LayerData(layerIndex);
  return layer ? layer->name : std::string();
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  EnsureBound();
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->layers.size(); ++i) {
    if (controller_->layers[i].name == layerName) return static_cast<int>(i);
  }
  return -1;
}

float Animator::GetLayerWeight(int layerIndex) const {
  EnsureBound();
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return 0.0f;
  return layers_[static_cast<size_t>(layerIndex)].weight;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
  EnsureBound();
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) {
    WarnOnce("Animator on '" + name() + "': layer index " + std::to_string(layerIndex) +
             " is out of range.");
    return;
  }
  layers_[static_cast<size_t>(layerIndex)].weight = weight;
}

// A state without a clip counts as one second, so it can still reach an exit time and its
// normalized time equals its seconds.
double Animator::StateLength(const AnimatorState& state) const {
  if (state.motion.IsEmpty()) return 1.0;
  return state.motion->length();
}

bool Animator::StateLoops(const AnimatorState& state) const {
  return !state.motion.IsEmpty() && state.motion->isLooping();
}

// Unknown indexes give a default info. Time is not wrapped: 3 seconds into a looping 2-second clip
// gives normalizedTime 1.5, one and a half loops. A zero length gives 1.0 instead of a division by
// zero. speed is the state's own and leaves out the animator's.
AnimatorStateInfo Animator::MakeInfo(int layerIndex, int stateIndex, double time) const {
  AnimatorStateInfo info;
  const AnimatorState* state = StateData(layerIndex, stateIndex);
  if (!state) return info;
  const auto& key = layers_[static_cast<size_t>(layerIndex)].keys[static_cast<size_t>(stateIndex)];
  info.fullPathHash = key.fullPathHash;
  info.shortNameHash = key.shortNameHash;
  info.tagHash = key.tagHash;
  const double length = StateLength(*state);
  info.length = static_cast<float>(length);
  info.normalizedTime = length > 0.0 ? static_cast<float>(time / length) : 1.0f;
  info.speed = state->speed;
  info.speedMultiplier = 1.0f;
  info.loop = StateLoops(*state);
  return info;
}

// During a transition this is still the state being left; GetNextAnimatorStateInfo reports the one
// being entered.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  EnsureBound();
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return {};
  const auto& layer = layers_[static_cast<size_t>(layerIndex)];
  return MakeInfo(layerIndex, layer.current, layer.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
  EnsureBound();
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return {};
  const auto& layer = layers_[static_cast<size_t>(layerIndex)];
  if (layer.next < 0) return {};
  return MakeInfo(layerIndex, layer.next, layer.nextTime);
}

bool Animator::IsInTransition(int layerIndex) const {
  EnsureBound();
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return false;
  return layers_[static_cast<size_t>(layerIndex)].next >= 0;
}

int Animator::FindState(int layerIndex, int stateId) const {
  if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return -1;
  const auto& keys = layers_[static_cast<size_t>(layerIndex)].keys;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].shortNameHash == stateId || keys[i].fullPathHash == stateId)
      return static_cast<int>(i);
  }
  return -1;
}

// Compares text rather than hashes and takes the bare state name, so a transition's "to" cannot
// use the "Layer.State" form.
int Animator::FindStateByName(int layerIndex, const std::string& stateName) const {
  const auto* layer = LayerData(layerIndex);
  if (!layer) return -1;
  for (size_t i = 0; i < layer->states.size(); ++i) {
    if (layer->states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

bool Animator::HasState(int layerIndex, int stateId) const {
  EnsureBound();
  return FindState(layerIndex, stateId) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

// Switches at once, without a blend, and cancels a transition in progress. A negative layer
// searches the layers in order and takes the first with a match. normalizedTime is a fraction of
// the state's length: 0.5 in a 2-second clip starts at 1 second.
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  EnsureBound();
  int layerIndex = layer;
  int stateIndex = -1;
  if (layer < 0) {
    for (int l = 0; l < static_cast<int>(layers_.size()) && stateIndex < 0; ++l) {
      stateIndex = FindState(l, stateNameHash);
      layerIndex = l;
    }
  } else {
    stateIndex = FindState(layer, stateNameHash);
  }
  if (stateIndex < 0) {
    WarnOnce("Animator on '" + name() + "': state " + std::to_string(stateNameHash) +
             " could not be found on layer " + std::to_string(layer) +
             "; check the state name (hash of the state or of \"Layer.State\").");
    return;
  }
  auto& runtime = layers_[static_cast<size_t>(layerIndex)];
  const AnimatorState* state = StateData(layerIndex, stateIndex);
  runtime.next = -1;
  runtime.transitionElapsed = 0.0;
  // Negative infinity stands for no given time. If the state is already current it goes on from
  // where it is; otherwise it starts at 0. A finite value restarts it, current or not.
  if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
    if (runtime.current == stateIndex) return;
    runtime.time = 0.0;
  } else {
    runtime.time = static_cast<double>(normalizedTime) * StateLength(*state);
  }
  runtime.current = stateIndex;
  // Marks the coming update as the first in this state, so an exit time that lies exactly on the
  // start still counts.
  runtime.fresh = true;
}

// ---------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  // Conditions are joined by "and", so the first failure decides and an empty list holds. A
  // missing parameter fails its transition, after one warning.
  for (const auto& c : t.conditions) {
    const int index = ParameterIndex(StringToHash(c.parameter));
    if (index < 0) {
      WarnOnce("Animator on '" + name() + "': a transition tests the missing parameter '" +
               c.parameter + "'.");
      return false;
    }
    const ParamValue& v = values_[static_cast<size_t>(index)];
    // Greater and Less compare this number, taken from the int slot for an Int and the float slot
    // otherwise. Both are strict: a value equal to the threshold fails.
    const double number = v.type == AnimatorControllerParameterType::Int ? static_cast<double>(v.i)
                                                                         : static_cast<double>(v.f);
    switch (c.mode) {
      case AnimatorConditionMode::If:
        if (!v.b) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (v.b) return false;
        break;
      case AnimatorConditionMode::Greater:
        if (!(number > c.threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(number < c.threshold)) return false;
        break;
      case AnimatorConditionMode::Equals:
        // Equality works on integers, with the threshold's fraction cut off: 2.9 is tested as 2.
        if (v.i != static_cast<int>(c.threshold)) return false;
        break;
      case AnimatorConditionMode::NotEqual:
        if (v.i == static_cast<int>(c.threshold)) return false;
        break;
    }
  }
  return true;
}

// Times are compared in units of the state's length. A looping state with an exit time below 1
// fires in the update that crosses it, once per loop. Otherwise the total time counts and the test
// stays true while time runs on, so conditions may be met later; exit time 2.5 in a looping state
// means two and a half loops.
bool Animator::ExitTimeReached(const AnimatorStateTransition& t, const AnimatorState& state,
                               double prevTime, double time, bool fresh) const {
  const double length = StateLength(state);
  const double prevN = length > 0.0 ? prevTime / length : 1.0;
  const double n = length > 0.0 ? time / length : 1.0;
  const double exit = t.exitTime;
  if (StateLoops(state) && exit < 1.0) {
    // Once per loop, when the time passes loop + exitTime.
    const double before = fresh ? prevN - 1e-9 : prevN;
    // With exit 0.75, going from 0.7 to 0.8 takes floor from -1 to 0, so it fires; 0.8 to 0.9
    // stays at 0 and does not; 1.7 to 1.8 goes from 0 to 1 and fires again. The tiny shift in the
    // first update lets an exit time of 0 fire, as floor(-1e-9) is -1.
    return std::floor(before - exit) < std::floor(n - exit);
  }
  return n >= exit;
}

// Runs when a transition really starts, so a trigger tested by one that did not qualify stays set.
// Layers share the parameters and update in index order, so a later layer no longer sees a trigger
// used up here.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
  for (const auto& c : t.conditions) {
    const int index = ParameterIndex(StringToHash(c.parameter));
    if (index >= 0 &&
        values_[static_cast<size_t>(index)].type == AnimatorControllerParameterType::Trigger) {
      values_[static_cast<size_t>(index)].b = false;
    }
  }
}

void Animator::StartTransition(int layerIndex, const AnimatorStateTransition& t) {
  auto& runtime = layers_[static_cast<size_t>(layerIndex)];
  const int destination = FindStateByName(layerIndex, t.destinationState);
  if (destination < 0) {
    WarnOnce("Animator on '" + name() + "': transition to the missing state '" +
             t.destinationState + "'; fix the controller.");
    return;
  }
  ConsumeTriggers(t);
  const AnimatorState* state = StateData(layerIndex, destination);
  // offset is a fraction of the destination's length: 0.25 in a 2-second clip starts at 0.5
  // seconds.
  const double start = static_cast<double>(t.offset) * StateLength(*state);
  if (t.duration > 0.0f) {
    runtime.next = destination;
    runtime.nextTime = start;
    runtime.nextFresh = true;
    runtime.transitionElapsed = 0.0;
    runtime.transitionDuration = t.duration;
  } else {
    runtime.current = destination;
    runtime.time = start;
    runtime.fresh = true;
    runtime.next = -1;
  }
}

// Advances the running times first, raising clip events on the way, and looks for a new transition
// last. A layer without a valid current state does nothing. dt already includes the animator's
// speed and may be negative.
void Animator::UpdateLayer(int layerIndex, double dt) {
  auto& runtime = layers_[static_cast<size_t>(layerIndex)];
  const AnimatorState* state = StateData(layerIndex, runtime.current);
  if (!state) return;

  if (runtime.next >= 0) {
    if (const AnimatorState* next = StateData(layerIndex, runtime.next)) {
      const double from = runtime.nextTime;
      runtime.nextTime += dt * next->speed;
      // Events are left out when time runs backwards.
      if (!next->motion.IsEmpty() && runtime.nextTime >= from) {
        next->motion->RaiseEventsBetween(*this, from, runtime.nextTime, StateLoops(*next),
                                         runtime.nextFresh);
      }
      runtime.nextFresh = false;
    }
    // The absolute value lets a transition finish when the animator runs backwards. State speeds
    // do not count: at duration 0.25 and dt 0.1 it completes in the third update, at 0.3.
    runtime.transitionElapsed += std::fabs(dt);
  }

  const double prevTime = runtime.time;
  const bool fresh = runtime.fresh;
  runtime.time += dt * state->speed;
  runtime.fresh = false;
  if (!state->motion.IsEmpty() && runtime.time >= prevTime) {
    state->motion->RaiseEventsBetween(*this, prevTime, runtime.time, StateLoops(*state), fresh);
  }
  if (!bound_ || IsDestroyed()) return;  // an event handler may have unbound or destroyed us

  if (runtime.next >= 0) {
    if (runtime.transitionElapsed >= runtime.transitionDuration) {
      runtime.current = runtime.next;
      runtime.time = runtime.nextTime;
      runtime.fresh = false;
      runtime.next = -1;
    }
    // While a transition runs, and in the update that ends it, no other is looked for, so one
    // transition does not interrupt another; Play can.
    return;
  }

  const auto* layer = LayerData(layerIndex);
  if (!layer) return;
  // Without an exit time or a condition a transition would fire at once in every update, so it is
  // ignored.
  auto usable = [](const AnimatorStateTransition& t) {
    return t.hasExitTime || !t.conditions.empty();
  };
  // Any-state transitions go before the state's own, and the first one that qualifies ends the
  // search. Their exit time is measured on the current state.
  for (const auto& t : layer->anyStateTransitions) {
    if (!usable(t)) continue;
    // Without this test a condition that stays true, such as one on a Bool, could restart the
    // current state again and again.
    if (!t.canTransitionToSelf &&
        FindStateByName(layerIndex, t.destinationState) == runtime.current)
      continue;
    if (t.hasExitTime && !ExitTimeReached(t, *state, prevTime, runtime.time, fresh)) continue;
    if (!ConditionsHold(t)) continue;
    StartTransition(layerIndex, t);
    return;
  }
  for (const auto& t : state->transitions) {
    if (!usable(t)) continue;
    if (t.hasExitTime && !ExitTimeReached(t, *state, prevTime, runtime.time, fresh)) continue;
    if (!ConditionsHold(t)) continue;
    StartTransition(layerIndex, t);
    return;
  }
}

// Finishes the layers before the IK calls, so OnAnimatorIK sees this frame's states. There is no
// check here that the component is enabled, so a direct call advances a disabled animator;
// FrameUpdate does check.
void Animator::Update(float deltaTime) {
  EnsureBound();
  if (!bound_) return;
  // Keep the controller alive through event handlers that replace it.
  const Ref<AnimatorController> controller = controller_;
  const double dt = static_cast<double>(deltaTime) * speed_;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    if (controller_ != controller || !bound_ || IsDestroyed()) return;
    UpdateLayer(l, dt);
  }
  GameObject* go = gameObjectPtr();
  if (!go || controller_ != controller) return;
  for (int l = 0; l < static_cast<int>(controller->layers.size()); ++l) {
    if (!controller->layers[static_cast<size_t>(l)].iKPass) continue;
    go->ForEachMonoBehaviour([l](MonoBehaviour& behaviour) { behaviour.OnAnimatorIK(l); });
  }
}

void Animator::FrameUpdate(float deltaTime, float unscaledDeltaTime) {
  if (!isActiveAndEnabled()) return;
  Update(updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------

void Animator::OnComponentAwake() {
  EnsureBound();
}

void Animator::OnComponentEnable() {
  // The reset asked for in OnComponentDisable is done here, so state can still be read while
  // disabled.
  if (resetOnEnable_) {
    resetOnEnable_ = false;
    Bind();
  }
  AnimationSystem::Register(*this, *this);
}

void Animator::OnComponentDisable() {
  AnimationSystem::Unregister(*this);
  if (!keepStateOnDisable_) resetOnEnable_ = true;
}

void Animator::OnComponentDestroy() {
  AnimationSystem::Unregister(*this);
}

}  // namespace QuarnEngine
