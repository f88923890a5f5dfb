// The developer window: the current level, level jumps and wins, respawn-point steps, currency
// and ladder cheats, test screens and side-mode starts. It is compiled only into development
// builds (QUARN_DEBUG_WINDOW); release builds keep just the race test-track switch, which the
// race build reads and which stays off.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Rect.h"

#ifdef QUARN_DEBUG_WINDOW
#include <map>
#include <string_view>

#include "engine/imgui/GUILayout.h"
#endif

namespace Game {

class Debugger {
 public:
  static constexpr float windowWidth = 400, windowHeight = 300;

  static Debugger& Instance();

  std::string levelTip;
  std::string ballSpeed;
  QuarnEngine::Rect windowRect{20, 20, windowWidth, windowHeight};
  bool showWindow = true;
  int32_t selectBornIndex = 0;
  bool videoGetFlag = true;
  bool racesAIFollow = false;
  int32_t testRacesLevel = 5;
  bool testRacesLevelOn = false;

  // The failure text of a respawn-point step: -2 backward, -1 forward, else empty.
  static std::string GetBornTipError(int32_t code);

#ifdef QUARN_DEBUG_WINDOW
  // Draws the window in the immediate-mode GUI pass while showWindow is set.
  void Draw();
  void DrawWindowContent(int windowID);
  // The respawn-point steps of the arrow buttons and keys.
  void StepBornUp();
  void StepBornDown();
  // Where the button `label` was drawn in the last pass, in the window's GUI points (empty when
  // it was not drawn); tests click the rows through it.
  QuarnEngine::Rect ButtonRect(std::string_view label) const;

 private:
  bool Button(const std::string& label, const QuarnEngine::GUILayoutOptions& options = {});
  std::map<std::string, QuarnEngine::Rect, std::less<>> buttonRects_;
  float contentBottom_ = 0;  // the last row's lower edge, GUI points
#endif
};

}  // namespace Game
