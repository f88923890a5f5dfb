// Content-file support of the animation module: clip and controller readers, their resource
// loaders and the component fields of prefab and scene files.
#include "engine/animation/AnimationFiles.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/SkeletalAnimation.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine::Detail {

namespace {

using nlohmann::json;

// Reads clips and controllers from JSON and maps prefab and scene fields onto the module's
// components. RegisterAnimationFiles installs two loaders; a load then runs through ReadJsonFile
// to ReadAnimationClip or ReadAnimatorController, which build the asset with the small helpers
// above them. Malformed data travels as an exception up to the loader, which logs it and returns
// an empty reference. Component fields take another path: plain values are applied through Setter,
// while asset references are deferred to a ReferenceResolver and assigned when it calls back.
template <class V>
V Get(const json& object, const char* key, V fallback) {
  auto it = object.find(key);
  // A missing key and an explicit null both give the fallback. A value that is not an object also
  // ends here, because find on it returns end().
  if (it == object.end() || it->is_null()) return fallback;
  V v{};
  FieldIO::Read(*it, v);
  return v;
}

std::string GetText(const json& object, const char* key, std::string fallback = {}) {
  return Get<std::string>(object, key, std::move(fallback));
}

// For keys without a sensible default. Absence throws, while a null value is returned and left to
// the reader that follows. The result refers into object and must not outlive it.
const json& Require(const json& object, const char* key, const char* what) {
  auto it = object.find(key);
  if (it == object.end())
    throw System::FormatException(std::string(what) + " needs \"" + key + "\"");
  return *it;
}

// Matches the exact spelling, case included. An unknown word throws instead of falling back to
// Float, so a typo fails the load.
AnimatorControllerParameterType ParameterType(const std::string& text) {
  if (text == "Float") return AnimatorControllerParameterType::Float;
  if (text == "Int") return AnimatorControllerParameterType::Int;
  if (text == "Bool") return AnimatorControllerParameterType::Bool;
  if (text == "Trigger") return AnimatorControllerParameterType::Trigger;
  throw System::FormatException("unknown parameter type \"" + text +
                                "\" (Float, Int, Bool or Trigger)");
}

AnimatorConditionMode ConditionMode(const std::string& text) {
  if (text == "If") return AnimatorConditionMode::If;
  if (text == "IfNot") return AnimatorConditionMode::IfNot;
  if (text == "Greater") return AnimatorConditionMode::Greater;
  if (text == "Less") return AnimatorConditionMode::Less;
  if (text == "Equals") return AnimatorConditionMode::Equals;
  if (text == "NotEqual") return AnimatorConditionMode::NotEqual;
  throw System::FormatException("unknown condition mode \"" + text +
                                "\" (If, IfNot, Greater, Less, Equals or NotEqual)");
}

// The destination is kept as a name and is not looked up here, since the states of the layer may
// not have been read yet. Animator::StartTransition resolves it when the transition fires and
// warns if no state has that name.
AnimatorStateTransition ReadTransition(const json& t) {
  AnimatorStateTransition out;
  FieldIO::Read(Require(t, "to", "a transition"), out.destinationState);
  if (auto c = t.find("conditions"); c != t.end()) {
    for (size_t i = 0; i < FieldIO::ArraySize(*c); ++i) {
      const json& item = FieldIO::ArrayItem(*c, i);
      AnimatorCondition condition;
      condition.mode = ConditionMode(GetText(item, "mode", "If"));
      FieldIO::Read(Require(item, "parameter", "a condition"), condition.parameter);
      condition.threshold = Get<float>(item, "threshold", 0.0f);
      out.conditions.push_back(std::move(condition));
    }
  }
  out.hasExitTime = Get<bool>(t, "hasExitTime", false);
  // Exit time matters when hasExitTime is true; 1.0 then means the end of the first pass through
  // the state. With no exit time and no conditions the transition stays in the list, but
  // Animator::UpdateLayer passes over it.
  out.exitTime = Get<float>(t, "exitTime", 1.0f);
  out.duration = Get<float>(t, "duration", 0.0f);
  out.offset = Get<float>(t, "offset", 0.0f);
  out.canTransitionToSelf = Get<bool>(t, "canTransitionToSelf", true);
  return out;
}

// An absent key gives an empty list. File order is preserved and matters: the animator takes the
// first transition in the list that qualifies.
std::vector<AnimatorStateTransition> ReadTransitions(const json& object, const char* key) {
  std::vector<AnimatorStateTransition> list;
  if (auto it = object.find(key); it != object.end()) {
    for (size_t i = 0; i < FieldIO::ArraySize(*it); ++i)
      list.push_back(ReadTransition(FieldIO::ArrayItem(*it, i)));
  }
  return list;
}

// Accepts a resource path, an object with a "resource" key, or a clip written in place. The
// resource test has to come before the last case, because ReadAnimationClip would accept that
// object too and build a one-second clip from defaults.
Ref<AnimationClip> ReadClipValue(const json& value, const std::string& stateName) {
  if (value.is_string()) {
    auto clip = Resources::Load<AnimationClip>(value.get<std::string>());
    if (!clip)
      throw System::FormatException("no animation clip resource \"" + value.get<std::string>() +
                                    "\"");
    return clip;
  }
  if (value.is_object() && value.contains("resource"))
    return ReadClipValue(value["resource"], stateName);
  return ReadAnimationClip(value, stateName);
}

json ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw System::FormatException("can't read the file");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return json::parse(text);
}

// ---- Component fields ----

template <class V>
V ReadValue(const json& value) {
  // Enum fields are stored in files as numbers. FieldIO reads a 64-bit integer, which is then
  // cast, so the numeric values of these enums are part of the file format and must not be
  // renumbered.
  if constexpr (std::is_enum_v<V>) {
    std::int64_t n = 0;
    FieldIO::Read(value, n);
    return static_cast<V>(n);
  } else {
    V v{};
    FieldIO::Read(value, v);
    return v;
  }
}

template <class C, class F>
ComponentField Setter(std::string name, F apply) {
  return CustomField<C>(std::move(name),
                        [apply](C& target, const json& value) { apply(target, value); });
}

// Builds a field whose value names an asset of type A. The work is split in two: set hands the
// value to the resolver, and the inner lambda stores the asset when the resolver calls it.
template <class C, class A, class F>
ComponentField Reference(std::string name, F apply) {
  ComponentField field;
  field.name = std::move(name);
  field.set = [apply](Component& target, const json& value, ReferenceResolver& refs) {
    // The cast is unchecked and relies on the field being registered under component type C. The
    // raw pointer is held until the deferred call, so the component has to live that long.
    C* component = &static_cast<C&>(target);
    refs.Defer(value, [component, apply](Object* object) {
      Ref<A> asset;
      // A null object passes and applies an empty reference, which clears the field. An object
      // that AssignRef refuses returns false and leaves the component as it was.
      if (object && !AssignRef(asset, object)) return false;
      apply(*component, asset);
      return true;
    });
  };
  return field;
}

// The strings are the names used in content files, so renaming one breaks existing prefabs and
// scenes.
void RegisterComponents() {
  ComponentRegistry::Register<Animator>(
      "Animator",
      Reference<Animator, AnimatorController>(
          "controller",
          [](Animator& a, const Ref<AnimatorController>& c) { a.SetRuntimeAnimatorController(c); }),
      Setter<Animator>("speed",
                       [](Animator& a, const json& v) { a.SetSpeed(ReadValue<float>(v)); }),
      Setter<Animator>(
          "updateMode",
          [](Animator& a, const json& v) { a.SetUpdateMode(ReadValue<AnimatorUpdateMode>(v)); }),
      Setter<Animator>("keepAnimatorStateOnDisable", [](Animator& a, const json& v) {
        a.SetKeepAnimatorStateOnDisable(ReadValue<bool>(v));
      }));

  ComponentField clips;
  clips.name = "clips";
  clips.set = [](Component& target, const json& value, ReferenceResolver& refs) {
    auto* animation = &static_cast<Animation&>(target);
    for (size_t i = 0; i < FieldIO::ArraySize(value); ++i) {
      refs.Defer(FieldIO::ArrayItem(value, i), [animation](Object* object) {
        Ref<AnimationClip> clip;
        // Null is refused here, unlike in Reference: an empty entry has no clip name to be added
        // under.
        if (!object || !AssignRef(clip, object)) return false;
        animation->AddClip(clip, clip->name());
        return true;
      });
    }
  };
  ComponentRegistry::Register<Animation>(
      "Animation",
      Reference<Animation, AnimationClip>(
          "clip", [](Animation& a, const Ref<AnimationClip>& c) { a.SetClip(c); }),
      std::move(clips),
      Setter<Animation>(
          "playAutomatically",
          [](Animation& a, const json& v) { a.SetPlayAutomatically(ReadValue<bool>(v)); }),
      Setter<Animation>(
          "wrapMode", [](Animation& a, const json& v) { a.SetWrapMode(ReadValue<WrapMode>(v)); }));

  ComponentRegistry::Register<SkeletalAnimation>(
      "SkeletalAnimation",
      Setter<SkeletalAnimation>("animations",
                                [](SkeletalAnimation& s, const json& v) {
                                  if (!v.is_object()) {
                                    throw System::FormatException(
                                        "\"animations\" is an object of name: seconds");
                                  }
                                  for (const auto& [name, seconds] : v.items()) {
                                    s.SetAnimationDuration(name, ReadValue<float>(seconds));
                                  }
                                }),
      Setter<SkeletalAnimation>("startingAnimation",
                                [](SkeletalAnimation& s, const json& v) {
                                  s.SetStartingAnimation(ReadValue<std::string>(v), true);
                                }),
      Setter<SkeletalAnimation>("timeScale", [](SkeletalAnimation& s, const json& v) {
        s.SetTimeScale(ReadValue<float>(v));
      }));

  using PS = ParticleSystem;
  ComponentRegistry::Register<PS>(
      "ParticleSystem",
      Setter<PS>("duration", [](PS& p, const json& v) { p.main().duration = ReadValue<float>(v); }),
      Setter<PS>("loop", [](PS& p, const json& v) { p.main().loop = ReadValue<bool>(v); }),
      Setter<PS>("startDelay",
                 [](PS& p, const json& v) { p.main().startDelay = ReadValue<float>(v); }),
      Setter<PS>("startLifetime",
                 [](PS& p, const json& v) { p.main().startLifetime = ReadValue<float>(v); }),
      Setter<PS>("startSpeed",
                 [](PS& p, const json& v) { p.main().startSpeed = ReadValue<float>(v); }),
      Setter<PS>("startSize",
                 [](PS& p, const json& v) { p.main().startSize = ReadValue<float>(v); }),
      Setter<PS>("startColor",
                 [](PS& p, const json& v) { p.main().startColor = ReadValue<Color>(v); }),
      Setter<PS>("maxParticles",
                 [](PS& p, const json& v) { p.main().maxParticles = ReadValue<std::int32_t>(v); }),
      Setter<PS>("simulationSpeed",
                 [](PS& p, const json& v) { p.main().simulationSpeed = ReadValue<float>(v); }),
      Setter<PS>("playOnAwake",
                 [](PS& p, const json& v) { p.main().playOnAwake = ReadValue<bool>(v); }),
      Setter<PS>("useUnscaledTime",
                 [](PS& p, const json& v) { p.main().useUnscaledTime = ReadValue<bool>(v); }),
      Setter<PS>("emissionEnabled",
                 [](PS& p, const json& v) { p.emission().enabled = ReadValue<bool>(v); }),
      Setter<PS>("rateOverTime",
                 [](PS& p, const json& v) { p.emission().rateOverTime = ReadValue<float>(v); }),
      Setter<PS>("bursts", [](PS& p, const json& v) {
        // The file's list replaces the existing bursts; without the clear, setting the field on a
        // component that already has some would append.
        p.emission().bursts.clear();
        for (size_t i = 0; i < FieldIO::ArraySize(v); ++i) {
          const json& b = FieldIO::ArrayItem(v, i);
          ParticleSystem::Burst burst;
          burst.time = Get<float>(b, "time", 0.0f);
          // Missing keys take these defaults: {"time": 1, "cycleCount": 3} gives count 30,
          // cycleCount 3 and repeatInterval 0.01.
          burst.count = Get<std::int32_t>(b, "count", 30);
          burst.cycleCount = Get<std::int32_t>(b, "cycleCount", 1);
          burst.repeatInterval = Get<float>(b, "repeatInterval", 0.01f);
          p.emission().bursts.push_back(burst);
        }
      }));
}

// kind is captured as a bare pointer and read when a load fails, so pass a string literal or other
// text that outlives the loader.
template <class T, class Read>
void RegisterLoader(const char* extension, const char* kind, Read read) {
  Resources::RegisterLoader(
      typeid(T), {extension},
      [kind, read](const std::string& file, const std::string& assetName) -> Ref<Object> {
        try {
          return read(ReadJsonFile(file), assetName);
        } catch (const std::exception& e) {
          Debug::LogError(std::string(kind) + " '" + file + "' could not be read: " + e.what());
          return Ref<Object>();
        }
      });
}

}  // namespace

// Serves clip files and clips written inside a controller; fallbackName is the asset name in the
// first case and the state name in the second. An empty object is valid and gives length 1, loop
// false and frame rate 60.
Ref<AnimationClip> ReadAnimationClip(const json& data, const std::string& fallbackName) {
  if (!data.is_object()) throw System::FormatException("an animation clip is a JSON object");
  auto clip =
      AnimationClip::Create(GetText(data, "name", fallbackName), Get<float>(data, "length", 1.0f),
                            Get<bool>(data, "loop", false));
  clip->SetFrameRate(Get<float>(data, "frameRate", 60.0f));
  clip->SetWrapMode(static_cast<WrapMode>(Get<std::int32_t>(data, "wrapMode", 0)));
  if (auto events = data.find("events"); events != data.end()) {
    // Events are gathered first and handed over in one call, so an event without functionName
    // throws before the clip receives a partial list. Without an "events" key SetEvents is not
    // called.
    std::vector<AnimationEvent> list;
    for (size_t i = 0; i < FieldIO::ArraySize(*events); ++i) {
      const json& e = FieldIO::ArrayItem(*events, i);
      AnimationEvent event;
      event.time = Get<float>(e, "time", 0.0f);
      FieldIO::Read(Require(e, "functionName", "an animation event"), event.functionName);
      event.stringParameter = GetText(e, "stringParameter");
      event.floatParameter = Get<float>(e, "floatParameter", 0.0f);
      event.intParameter = Get<std::int32_t>(e, "intParameter", 0);
      list.push_back(std::move(event));
    }
    clip->SetEvents(std::move(list));
  }
  return clip;
}

// Fills a new controller that is returned once all the data has been read, so a throw halfway
// hands out no half-built asset. "parameters" may be missing, but "layers" may not, nor "states"
// in a layer.
Ref<AnimatorController> ReadAnimatorController(const json& data, const std::string& name) {
  if (!data.is_object()) throw System::FormatException("an animator controller is a JSON object");
  auto controller = AnimatorController::Create(name);
  if (auto params = data.find("parameters"); params != data.end()) {
    for (size_t i = 0; i < FieldIO::ArraySize(*params); ++i) {
      const json& p = FieldIO::ArrayItem(*params, i);
      std::string paramName;
      FieldIO::Read(Require(p, "name", "a parameter"), paramName);
      auto& param = controller->AddParameter(paramName, ParameterType(GetText(p, "type", "Float")));
      if (auto d = p.find("default"); d != p.end()) {
        // The default goes into the slot that matches the type. One given for a Trigger is stored
        // as well, but Animator::Bind starts triggers unset whatever it says.
        switch (param.type) {
          case AnimatorControllerParameterType::Float:
            FieldIO::Read(*d, param.defaultFloat);
            break;
          case AnimatorControllerParameterType::Int:
            FieldIO::Read(*d, param.defaultInt);
            break;
          case AnimatorControllerParameterType::Bool:
          case AnimatorControllerParameterType::Trigger:
            FieldIO::Read(*d, param.defaultBool);
            break;
        }
      }
    }
  }
  const json& layers = Require(data, "layers", "an animator controller");
  for (size_t l = 0; l < FieldIO::ArraySize(layers); ++l) {
    const json& layerData = FieldIO::ArrayItem(layers, l);
    auto& layer = controller->AddLayer(GetText(layerData, "name", "Base Layer"));
    layer.defaultWeight = Get<float>(layerData, "weight", 1.0f);
    layer.iKPass = Get<bool>(layerData, "ikPass", false);
    // Stored as text and resolved by Animator::Bind. If it is missing or matches no state, the
    // layer starts in its first state.
    layer.defaultState = GetText(layerData, "defaultState");
    const json& states = Require(layerData, "states", "a layer");
    for (size_t s = 0; s < FieldIO::ArraySize(states); ++s) {
      const json& stateData = FieldIO::ArrayItem(states, s);
      AnimatorState state;
      FieldIO::Read(Require(stateData, "name", "a state"), state.name);
      // A state may have no clip, by omission or by null; the animator then treats it as one
      // second long and not looping.
      if (auto clip = stateData.find("clip"); clip != stateData.end() && !clip->is_null()) {
        state.motion = ReadClipValue(*clip, state.name);
      }
      state.speed = Get<float>(stateData, "speed", 1.0f);
      state.tag = GetText(stateData, "tag");
      state.transitions = ReadTransitions(stateData, "transitions");
      layer.states.push_back(std::move(state));
    }
    layer.anyStateTransitions = ReadTransitions(layerData, "anyState");
  }
  return controller;
}

// The initializer of the local static runs once, on the first call, and later calls return the
// stored true. This also makes the function usable from the static initializers of other source
// files, as in Animator.cpp, whatever order those run in.
bool RegisterAnimationFiles() {
  static const bool done = [] {
    RegisterLoader<AnimationClip>(".anim.json", "Animation clip",
                                  [](const json& data, const std::string& name) {
                                    return Ref<Object>(ReadAnimationClip(data, name));
                                  });
    RegisterLoader<AnimatorController>(".controller.json", "Animator controller",
                                       [](const json& data, const std::string& name) {
                                         return Ref<Object>(ReadAnimatorController(data, name));
                                       });
    RegisterComponents();
    return true;
  }();
  return done;
}

}  // namespace QuarnEngine::Detail
