// ImgADTick: the ad-ticket badge on paid buttons: visible while the player holds an ad ticket,
// pulsing (a scale beat, then a small shake) all the time.
#pragma once

#include "engine/core/Ref.h"
#include "engine/system/Type.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "framework/core/DynamicValue.h"
#include "framework/core/YMonoBehaviour.h"

namespace Game {

class ImgADTick
    : public TansyFrameWork::YMonoBehaviour,
      public TansyFrameWork::IDynamicBuilderOf<QuarnEngine::Ref<QuarnEngine::UI::Image>> {
  SYSTEM_TYPE(ImgADTick, "Game.ImgADTick",
              .Method("Builder", &ImgADTick::Builder).Param("imgADTick"))

 public:
  QuarnEngine::Ref<QuarnEngine::UI::Image> imgADTick;
  float maxScale = 2;
  float scaleDuration = 0.3f;
  float pingDuration = 0.5f;
  float pingPang = 15;
  QuarnEngine::Tween tween;

  void Builder(QuarnEngine::Ref<QuarnEngine::UI::Image> imgADTick) override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace Game
