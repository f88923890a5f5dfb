// The game-flow component types named by scene files.
#include "game/flow/FlowRegistration.h"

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

void RegisterFlowComponents() {
  using QuarnEngine::ComponentRegistry;
  using QuarnEngine::Field;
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
      Field("CameraFollowRotationOffset", &GameManager::CameraFollowRotationOffset));
  ComponentRegistry::Register<GameEntry>("GameEntry");
  ComponentRegistry::Register<ScenePrefab>("ScenePrefab", Field("address", &ScenePrefab::address));
}

}  // namespace Game
