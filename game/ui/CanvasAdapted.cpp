/*
 * Fits interface objects to the screen's shape and flips sprites on an image. Two of the classes
 * divide a design ratio by the same height-over-width screen aspect, one to set a canvas scaler's
 * match value and the other to scale its own object. The third steps through a frame list on a
 * timer.
 */
#include "game/ui/CanvasAdapted.h"

#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/system/Exceptions.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"

namespace Game {
namespace {

float ScreenAspect() {
  return static_cast<float>(QuarnEngine::Screen::height()) /
         static_cast<float>(QuarnEngine::Screen::width());
}

}  // namespace

void CanvasAdapted::Awake() {
  canvasScaler = GetComponent<QuarnEngine::UI::CanvasScaler>();
  if (!canvasScaler) QuarnEngine::Debug::LogError(MissingScalerMessage);
}

void CanvasAdapted::Update() {
  if (isUpdate) UpdateAdapted();
}

void CanvasAdapted::UpdateAdapted() {
  UpdateMatchValue((heightScale / widthScale) / ScreenAspect());
}

void CanvasAdapted::UpdateMatchValue(float value) {
  // Needs the scaler that Awake looked up.
  canvasScaler->SetMatchWidthOrHeight(value);
}

void AspectAdapted::OnEnable() {
  if (autoInversal) {
    // Overwrites the configured mode; a square screen counts as Height.
    aspectMode = QuarnEngine::Screen::width() <= QuarnEngine::Screen::height() ? AspectMode::Height
                                                                               : AspectMode::Width;
  }
  if (onEnabled) Adapted(aspectMode);
}

void AspectAdapted::Adapted(AspectMode mode) {
  float factor = 0;
  switch (mode) {
    case AspectMode::Height:
      factor = widthScale / heightScale;
      break;
    case AspectMode::Width:
      factor = heightScale / widthScale;
      break;
    default:
      throw System::ArgumentOutOfRangeException("aspectMode");
  }
  // In Width mode with the defaults, 1920x1080 gives 0.5625 / 0.5625 = 1 and 2400x1080 gives
  // 0.5625 / 0.45 = 1.25.
  factor /= ScreenAspect();
  auto t = transform();
  auto scale = t->localScale();
  scale.x = factor;
  if (onScale) scale.y = factor;
  t->SetLocalScale(scale);
}

void FrameAnim::Awake() {
  image = GetComponent<QuarnEngine::UI::Image>();
}

void FrameAnim::Update() {
  timer += QuarnEngine::Time::deltaTime();
  if (timer < 1.0f / fps) return;
  // Restarting from zero limits a long frame to one step.
  timer = 0;
  if (frameIndex < static_cast<int>(frames.size())) {
    if (image) image->SetSprite(frames[static_cast<size_t>(frameIndex)]);
    ++frameIndex;
  } else {
    // The wrap takes a step of its own, so four sprites at 10 fps loop in about half a second.
    frameIndex = 0;
  }
}

}  // namespace Game
