// ToastGUI: the one-slot message overlay. A toast shows for its duration in real (unscaled) time,
// also while the game is paused; a new toast replaces the current one at once. It is drawn over
// everything else (a screen-space canvas at sort order 30000): the background image stretched
// over RectBg and the text centred in RectLabel, white; neither takes touches.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Texture.h"

namespace QuarnEngine {
class GameObject;
class RectTransform;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace QuarnEngine

namespace Plover {

struct ToastRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class ToastGUI : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr std::array<int, 8> FontSizeOptions = {118, 102, 96, 80, 64, 48, 32, 24};
  static constexpr const char* kBackgroundResource =
      "PloverQuarnTool/PLOVER_QUARN_TOAST_BACKGROUND";
  static constexpr int kDrawDepth = 30000;

  // Created once, under a lock, on a scene object "PLOVER_TOAST_GUI" that survives scene loads.
  static QuarnEngine::Ref<ToastGUI> Instance();

  // Shows `content` for `duration` seconds; returns the new popup number.
  int ShowToast(const std::string& content, float duration);

  // Width and height of `text` on one line at `fontSize` with the label style's 2-pixel padding
  // (the engine's default font).
  static std::pair<float, float> MeasureText(const std::string& text, int fontSize);
  void InitDrawRange(const std::string& content);

  int PopUpID = 0;
  int FontSize = 24;
  ToastRect RectBg, RectLabel;
  bool IsPlaying = false;
  float PlayingTime = 0.0f;
  float Duration = 0.0f;
  std::string TxtContent;
  // The background image; when the resource is missing a dark translucent panel is drawn.
  QuarnEngine::Ref<QuarnEngine::Texture2D> TextureBg;

  void Update() override;
  void LateUpdate() override;

 private:
  void Init();
  void BuildOverlay();

  QuarnEngine::Ref<QuarnEngine::GameObject> overlay_;
  QuarnEngine::Ref<QuarnEngine::RectTransform> backgroundRect_, labelRect_;
  QuarnEngine::Ref<QuarnEngine::UI::Image> background_;
  QuarnEngine::Ref<QuarnEngine::UI::Text> label_;
};

// The static toast entry: PloverSdk::Instance()->ShowToast(...).
struct SdkToast {
  static int Toast(const std::string& text, bool blocksRaycasts = false, float duration = 1.5f);
};

}  // namespace Plover
