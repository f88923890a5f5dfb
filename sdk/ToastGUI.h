// ToastGUI: the one-slot message overlay. A toast shows for its duration in real (unscaled) time,
// also while the game is paused; a new toast replaces the current one at once.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Plover {

struct ToastRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class ToastGUI : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr std::array<int, 8> FontSizeOptions = {118, 102, 96, 80, 64, 48, 32, 24};
  static constexpr const char* kBackgroundResource =
      "PloverQuarnTool/PLOVER_QUARN_TOAST_BACKGROUND";

  // Created once, under a lock, on a scene object "PLOVER_TOAST_GUI" that survives scene loads.
  static QuarnEngine::Ref<ToastGUI> Instance();

  // Shows `content` for `duration` seconds; returns the new popup number.
  int ShowToast(const std::string& content, float duration);

  // Width and height of `text` on one line at `fontSize` (the label style's measure).
  static std::pair<float, float> MeasureText(const std::string& text, int fontSize);
  void InitDrawRange(const std::string& content);

  int PopUpID = 0;
  int FontSize = 24;
  ToastRect RectBg, RectLabel;
  bool IsPlaying = false;
  float PlayingTime = 0.0f;
  float Duration = 0.0f;
  std::string TxtContent;

  void Update() override;
};

// The static toast entry: PloverSdk::Instance()->ShowToast(...).
struct SdkToast {
  static int Toast(const std::string& text, bool blocksRaycasts = false, float duration = 1.5f);
};

}  // namespace Plover
