// A file field of an AnimationCurve member: an array of keys, each [time, value] or
// {"time", "value", "inTangent", "outTangent"}; an empty array gives a curve without keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationCurve.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/system/Exceptions.h"

namespace Game {

QuarnEngine::AnimationCurve ReadCurve(const nlohmann::json& value);

template <class C>
QuarnEngine::ComponentField CurveField(std::string name, QuarnEngine::AnimationCurve C::*member) {
  return QuarnEngine::CustomField<C>(
      std::move(name),
      [member](C& target, const nlohmann::json& value) { target.*member = ReadCurve(value); });
}

}  // namespace Game
