// AnimationFiles: how the animation module's assets and components appear in content files:
// clips (".anim.json") and controllers (".controller.json") through Resources, and the fields
// prefab and scene files may set on Animator, Animation, SkeletalAnimation and ParticleSystem.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace QuarnEngine::Detail {

// Registers the resource loaders and component types once (idempotent; the module's component
// sources call it at start-up).
bool RegisterAnimationFiles();

// Readers (throw System::FormatException or nlohmann errors on malformed data):
//   clip: {"name"?, "length", "loop"?, "frameRate"?, "wrapMode"?, "events"?: [{"time",
//          "functionName", "stringParameter"?, "floatParameter"?, "intParameter"?}]}
//   controller: {"parameters": [{"name", "type": "Float"|"Int"|"Bool"|"Trigger", "default"?}],
//                "layers": [{"name"?, "weight"?, "ikPass"?, "defaultState"?, "states": [{"name",
//                "clip"?: clip object | resource path, "speed"?, "tag"?, "transitions"?: [...]}],
//                "anyState"?: [...]}]}
//   transition: {"to", "conditions"?: [{"mode": "If"|"IfNot"|"Greater"|"Less"|"Equals"|
//                "NotEqual", "parameter", "threshold"?}], "hasExitTime"?, "exitTime"?,
//                "duration"?, "offset"?, "canTransitionToSelf"?}
Ref<AnimationClip> ReadAnimationClip(const nlohmann::json& data, const std::string& fallbackName);
Ref<AnimatorController> ReadAnimatorController(const nlohmann::json& data, const std::string& name);

}  // namespace QuarnEngine::Detail
