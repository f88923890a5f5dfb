// The banner carousel: a looping strip of UI items along one axis whose centre item is drawn
// largest and on top. BannerView holds the settings and runs the page tween every frame;
// BannerManager<T> clones, lays out, pages, refills and jumps; ItemBase<T> is the item.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"

namespace EasyBanner {

enum class AxisType : uint8_t { Horizontal = 0, Vertical = 1 };
enum class MoveDirection : uint8_t { LeftToRight = 0, RightToLeft = 1, UpToDown = 2, DownToUp = 3 };
enum class LoopDirection : int32_t { Forward = 0, Reverse = 1 };

class BannerView : public QuarnEngine::MonoBehaviour {
 public:
  // Item scale and position (a fraction of the strip) by curve time; the centre slot sits at
  // curve time 0.5. Empty curves get the defaults when the view comes to life.
  QuarnEngine::AnimationCurve ScaleCurve;
  QuarnEngine::AnimationCurve PositionCurve;
  bool Loop = false;
  LoopDirection Direction = LoopDirection::Forward;
  float _loopStep = 1;
  AxisType Axis = AxisType::Horizontal;
  bool EnableLerpTween = true;
  float CurOffsetValue = 0.5f;

  float LoopStep() const { return _loopStep; }
  // Absolute value; 0 is ignored.
  void SetLoopStep(float value);
  int ItemOffset() const { return _ttemOffset; }
  // Absolute value; 0 is ignored.
  void SetItemOffset(int value);
  float LerpDuration() const { return _lerpDuration; }
  // Absolute value; a magnitude below 0.01 is ignored.
  void SetLerpDuration(float value);
  bool HighLightCenter() const { return _highLightCenter; }
  // A changed value runs the bound highlight refresh.
  void SetHighLightCenter(bool value);

  void SetTweenViewToTarget(std::function<void()> act, std::function<void()> highLighAction);

  void Awake() override;
  void Update() override;

  // The default curves (also used by Awake for empty ones).
  static QuarnEngine::AnimationCurve DefaultScaleCurve();
  static QuarnEngine::AnimationCurve DefaultPositionCurve();

 private:
  int _ttemOffset = 100;
  float _lerpDuration = 0.2f;
  bool _highLightCenter = false;
  std::function<void()> HighLighAction;
  std::function<void()> _tweenViewToTarget;
};

}  // namespace EasyBanner
