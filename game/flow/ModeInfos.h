// The records of the side modes that the game scene controller keeps: a race computer ball, a
// snow-race computer ball and an offered mini game.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Game {

struct AIInfo {
  QuarnEngine::Ref<QuarnEngine::Transform> transform;
  int32_t runtimeIndex = 0;
  int32_t aiId = 0;
  int32_t ballId = 0;
  QuarnEngine::Vector3 born;
  QuarnEngine::Ref<QuarnEngine::Transform> point;
};

struct SnowAIInfo {
  std::string name;
  int32_t ballId = 0;
  int32_t aiId = 0;
  QuarnEngine::Vector3 born;
  QuarnEngine::Color color;
};

struct MiniGameInfo {
  std::string key;  // "Snow" or "CoinGame"
  QuarnEngine::Ref<QuarnEngine::Sprite> sprite;
  QuarnEngine::Ref<QuarnEngine::Sprite> menuIcon;
};

}  // namespace Game
