// The game-flow component types named by scene files.
#include "game/flow/FlowRegistration.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenePrefab.h"

namespace Game {

using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {
// The offered mini games: [{"key": "Snow", "sprite": card, "menuIcon": icon}, …].
QuarnEngine::ComponentField MiniGameInfosField() {
  // Built by hand, not from a member pointer, because each list item is an object whose three keys
  // may each be absent.
  QuarnEngine::ComponentField field;
  field.name = "miniGameInfos";
  field.set = [](QuarnEngine::Component& target, const nlohmann::json& value,
                 QuarnEngine::ReferenceResolver& refs) {
    // The cast is unchecked, so this field may only be registered for GameManager, as it is below.
    auto& infos = static_cast<GameManager&>(target)._miniGameInfos;
    const std::size_t count = QuarnEngine::FieldIO::ArraySize(value);
    // Clearing first gives every entry its default values. With resize alone, an entry whose item
    // lacks a key would keep the value from an earlier load.
    infos.clear();
    // The list gets its full size before the loop, so it does not reallocate while `info` refers
    // to an element.
    infos.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto& item = QuarnEngine::FieldIO::ArrayItem(value, i);
      auto& info = infos[i];
      if (item.contains("key")) QuarnEngine::FieldIO::Read(item["key"], info.key);
      // Sprites are references to other objects, so unlike the plain key they are read through the
      // resolver.
      if (item.contains("sprite"))
        QuarnEngine::Detail::ReadField(item["sprite"], info.sprite, refs);
      if (item.contains("menuIcon"))
        QuarnEngine::Detail::ReadField(item["menuIcon"], info.menuIcon, refs);
    }
  };
  return field;
}
}  // namespace

void RegisterFlowComponents() {
  using QuarnEngine::ComponentRegistry;
  using QuarnEngine::Field;
  // The strings are what scene files contain: a member can be renamed freely, but changing its
  // string cuts existing scenes off from it. Scene values for startObj and endObj are only initial
  // ones, since UpdatePos and the coin run overwrite them.
  ComponentRegistry::Register<GameManager>(
      "GameManager", Field("ballSpeed", &GameManager::ballSpeed),
      Field("ballRacesSpeed", &GameManager::ballRacesSpeed),
      Field("ballSnowSpeed", &GameManager::ballSnowSpeed),
      Field("ballCoinGameSpeed", &GameManager::ballCoinGameSpeed),
      Field("startObj", &GameManager::startObj), Field("endObj", &GameManager::endObj),
      Field("ballCollisionParticle", &GameManager::ballCollisionParticle),
      Field("snowSpeedUpParticle", &GameManager::snowSpeedUpParticle),
      Field("snowBall", &GameManager::snowBall),
      Field("countrySprites", &GameManager::countrySprites),
      Field("snowBounm", &GameManager::snowBounm),
      Field("snowBallArrow", &GameManager::snowBallArrow),
      Field("retryIntervalTimer", &GameManager::retryIntervalTimer),
      Field("cameraFollowOffset", &GameManager::cameraFollowOffset),
      Field("musicNormalVolumeScale", &GameManager::musicNormalVolumeScale),
      Field("musicGameVolumeScale", &GameManager::musicGameVolumeScale),
      Field("voiceVolumeScale", &GameManager::voiceVolumeScale),
      Field("uiSoundVolumeScale", &GameManager::uiSoundVolumeScale),
      Field("allVolumeScale", &GameManager::allVolumeScale),
      Field("CameraFollowRotationOffset", &GameManager::CameraFollowRotationOffset),
      MiniGameInfosField());
  // Takes no fields from the scene; its loading screen is looked up in Awake.
  ComponentRegistry::Register<GameEntry>("GameEntry");
  ComponentRegistry::Register<ScenePrefab>("ScenePrefab", Field("address", &ScenePrefab::address),
                                        Field("show", &ScenePrefab::show));
}

}  // namespace Game
