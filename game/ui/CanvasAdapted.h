// Layout helpers of the user-interface root: CanvasAdapted (the canvas scaler's match value from
// the screen's aspect), AspectAdapted (an object's scale from the screen's aspect) and FrameAnim
// (a sprite flip-book on an image).
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/YMonoBehaviour.h"

namespace QuarnEngine {
class Sprite;
namespace UI {
class CanvasScaler;
class Image;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

// Replaces the framework's creation hook (no auto-wiring): it only takes the canvas scaler of its
// own object. Values come from the scene.
class CanvasAdapted : public TansyFrameWork::YMonoBehaviour {
 public:
  static constexpr const char* MissingScalerMessage = "canvasScaler == null";

  QuarnEngine::Ref<QuarnEngine::UI::CanvasScaler> canvasScaler;
  bool isUpdate = false;
  float heightScale = 0;
  float widthScale = 0;

  void Awake() override;
  void Update() override;
  // Match width-or-height = (heightScale / widthScale) / (screen height / screen width).
  void UpdateAdapted();
  void UpdateMatchValue(float value);
};

class AspectAdapted : public TansyFrameWork::YMonoBehaviour {
 public:
  enum class AspectMode : int { Width = 0, Height = 1 };

  AspectMode aspectMode = AspectMode::Width;
  bool onEnabled = true;
  bool onScale = false;
  float widthScale = 16;
  float heightScale = 9;
  bool autoInversal = false;

  void OnEnable() override;
  void Adapted() { Adapted(aspectMode); }
  // Sets the local x scale (and y with onScale) to the aspect factor; an unknown mode throws
  // System::ArgumentOutOfRangeException naming "aspectMode".
  void Adapted(AspectMode mode);
};

class FrameAnim : public QuarnEngine::MonoBehaviour {
 public:
  std::vector<QuarnEngine::Ref<QuarnEngine::Sprite>> frames;
  float fps = 10;
  QuarnEngine::Ref<QuarnEngine::UI::Image> image;
  int frameIndex = 0;
  float timer = 0;

  void Awake() override;
  void Update() override;
};

}  // namespace Game
