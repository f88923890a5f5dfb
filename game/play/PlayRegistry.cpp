// The play components' type names and file fields.
#include "game/play/PlayRegistry.h"

#include <utility>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "game/play/BallController.h"
#include "game/play/CoinGameBallController.h"
#include "game/play/CurveField.h"
#include "game/play/LevelProps.h"
#include "game/play/MovingGround.h"
#include "game/play/Pickups.h"
#include "game/play/SnowAIBallController.h"
#include "game/play/SnowBallController.h"
#include "game/play/Traps.h"

namespace Game {

using QuarnEngine::ComponentField;
using QuarnEngine::ComponentRegistry;
using QuarnEngine::Field;

namespace {

// Registers T under `name` with a field list built at run time (the registry's own form takes a
// fixed pack).
template <class T>
void RegisterWith(const char* name, std::vector<ComponentField> fields) {
  // Register has to run first, because Find's result on the next line is dereferenced without a
  // check.
  ComponentRegistry::Register<T>(name);
  // This is a copy of the registered entry, so whatever Register<T> stored beside the field list
  // is kept; just the fields are replaced before Add hands the entry back to the registry.
  ComponentRegistry::Entry entry = *ComponentRegistry::Find(name);
  entry.fields = std::move(fields);
  ComponentRegistry::Add(std::move(entry));
}

// Pairs each name used in files with a member of BaseBallController. The three ball controllers
// registered below all derive from that class, so one list serves them all. Snow-specific members
// such as snowProgress or level are not in it, so files cannot set them through these entries.
// Each call builds a fresh vector, which RegisterWith moves into its own entry. When a member is
// renamed, its quoted name must stay as it is, or existing files no longer match.
std::vector<ComponentField> BallFields() {
  using B = BaseBallController;
  return {
      Field("cameraRotaSpeed", &B::cameraRotaSpeed),
      Field("cameraRotaSpeedAir", &B::cameraRotaSpeedAir),
      Field("maxAngular", &B::maxAngular),
      Field("maxLinearVelocity", &B::maxLinearVelocity),
      Field("initial_torque", &B::initial_torque),
      Field("isGround", &B::isGround),
      Field("GroundTime", &B::GroundTime),
      Field("hitVelocity", &B::hitVelocity),
      Field("rotSpeed", &B::rotSpeed),
      Field("horizontalSensitivity", &B::horizontalSensitivity),
      Field("speedBrakeK", &B::speedBrakeK),
      Field("speedBrakeAirMultiplier", &B::speedBrakeAirMultiplier),
      Field("baseFov", &B::baseFov),
      Field("maxFov", &B::maxFov),
      Field("fovPerSpeed", &B::fovPerSpeed),
      Field("fovLerpSpeed", &B::fovLerpSpeed),
      Field("fovSpeedThreshold", &B::fovSpeedThreshold),
      Field("fovDecelerateTime", &B::fovDecelerateTime),
      Field("pitchSensitivity", &B::pitchSensitivity),
      Field("pitchSensitivityAir", &B::pitchSensitivityAir),
      Field("maxPitchAngle", &B::maxPitchAngle),
      Field("maxPitchAngleAir", &B::maxPitchAngleAir),
      Field("pitchLerpSpeed", &B::pitchLerpSpeed),
      Field("cameraVerticalOffset", &B::cameraVerticalOffset),
      Field("verticalVelocityThreshold", &B::verticalVelocityThreshold),
      Field("deathIntervalTime", &B::deathIntervalTime),
      Field("cameraYawOffset", &B::cameraYawOffset),
      Field("cameraPitchOffset", &B::cameraPitchOffset),
      Field("cameraRotationSmoothSpeed", &B::cameraRotationSmoothSpeed),
      Field("iceControlMultiplier", &B::iceControlMultiplier),
      Field("iceDragMultiplier", &B::iceDragMultiplier),
      Field("iceLinearDrag", &B::iceLinearDrag),
      Field("iceAngularDrag", &B::iceAngularDrag),
      Field("iceTorqueMultiplier", &B::iceTorqueMultiplier),
      Field("iceTorqueForceBlend", &B::iceTorqueForceBlend),
      Field("iceHighSpeedRotMultiplier", &B::iceHighSpeedRotMultiplier),
      Field("iceRotDecelerateSpeed", &B::iceRotDecelerateSpeed),
      Field("followBall", &B::followBall),
      Field("followBall_Son", &B::followBall_Son),
      Field("multiFollow_Son", &B::multiFollow_Son),
      Field("multiFollow_Root", &B::multiFollow_Root),
      Field("multiFollow_Body", &B::multiFollow_Body),
      Field("multiFollow_Head", &B::multiFollow_Head),
      Field("cameraFollowPos", &B::cameraFollowPos),
      Field("followBallAnim", &B::followBallAnim),
      Field("virtualCamera", &B::virtualCamera),
      Field("isFreemovingperspective", &B::isFreemovingperspective),
      Field("isDown", &B::isDown),
      Field("shortOpMaxScreenDistance", &B::shortOpMaxScreenDistance),
  };
}

// The game scene controller adds the player ball's controller and the checkpoint pickups through
// these hooks.
void InstallFlowHooks() {
  using QuarnEngine::GameObject;
  using QuarnEngine::Ref;
  // Each hook accessor returns a reference to a slot, and the assignment fills it. The pointer
  // handed back is a plain one: the ball object holds the component, so the caller must not delete
  // it.
  PlayerBallHooks::AddBallController() = [](GameObject& ball) -> IBallController* {
    return ball.AddComponent<BallController>().Get();
  };
  SnowBallHooks::AddPlayerController() = [](GameObject& ball) -> IBallController* {
    return ball.AddComponent<SnowBallController>().Get();
  };
  SnowBallHooks::AddAIController() = [](GameObject& ball) -> IBallController* {
    return ball.AddComponent<SnowAIBallController>().Get();
  };
  SnowBallHooks::BallOf() = [](const Ref<BaseBallController>& ball) {
    return Ref<QuarnEngine::Component>(ball);
  };
  SnowBallHooks::AIBallOf() = [](const Ref<SnowAIBallController>& ball) {
    return Ref<QuarnEngine::Component>(ball);
  };
  // A null skin leaves the prop's own skin field untouched; the pickup still gets its component.
  // The ticket hook below follows the same rule.
  PickupHooks::AddLifeBall() = [](GameObject& pickup, const Ref<GameObject>& skin) {
    auto prop = pickup.AddComponent<Prop_LifeBall>();
    if (skin) prop->skin = skin->transform();
  };
  PickupHooks::AddRacesTicket() = [](GameObject& pickup, const Ref<GameObject>& skin) {
    auto prop = pickup.AddComponent<Prop_RacesTicket>();
    if (skin) prop->skin = skin->transform();
  };
  PickupHooks::FirstActiveProp() = [](QuarnEngine::Transform& checkpoint) {
    return Ref<QuarnEngine::Component>(checkpoint.gameObject()->GetComponentInChildren<BaseProp>());
  };
}

}  // namespace

// Turns a JSON array into a curve, one key per item in file order, with no sorting here. Both
// spellings may be mixed: [[0, 1], {"time": 2, "value": 5}] gives the keys (0, 1) and (2, 5). An
// empty array gives a curve built from no keys. Wrong shapes throw FormatException, while a text
// where a number belongs makes the JSON library throw its own type error.
QuarnEngine::AnimationCurve ReadCurve(const nlohmann::json& value) {
  if (!value.is_array()) throw System::FormatException("A curve is an array of keys.");
  std::vector<QuarnEngine::Keyframe> keys;
  for (const auto& item : value) {
    QuarnEngine::Keyframe key;
    // Numbers past the second are ignored and the tangents keep Keyframe's defaults. A one-element
    // array such as [3] fails this test, is not an object either, and so ends in the throw.
    if (item.is_array() && item.size() >= 2) {
      key.time = item[0].get<float>();
      key.value = item[1].get<float>();
    } else if (item.is_object()) {
      // Missing members count as 0, so {"time": 2} is the key (2, 0) with zero tangents.
      key.time = item.value("time", 0.0f);
      key.value = item.value("value", 0.0f);
      key.inTangent = item.value("inTangent", 0.0f);
      key.outTangent = item.value("outTangent", 0.0f);
    } else {
      throw System::FormatException("A curve key is [time, value] or {\"time\", \"value\"}.");
    }
    keys.push_back(key);
  }
  return QuarnEngine::AnimationCurve(std::move(keys));
}

bool RegisterPlayComponents() {
  // The initialiser of a function-local static runs once, even when several threads arrive
  // together. If a registration throws, the static stays uninitialised and the next call starts
  // again from the first ball controller.
  static const bool done = [] {
    RegisterWith<BallController>("BallController", BallFields());
    RegisterWith<SnowBallController>("SnowBallController", BallFields());
    RegisterWith<SnowAIBallController>("SnowAIBallController", BallFields());
    InstallFlowHooks();
    RegisterPickupComponents();
    RegisterTrapComponents();
    RegisterGroundComponents();
    RegisterPropComponents();
    RegisterCoinGameComponents();
    return true;
  }();
  return done;
}

}  // namespace Game
