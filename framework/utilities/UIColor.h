// UIColor: a component that sets the colour of the UI graphic on its object by colour name
// (operations without or with one argument, so that data can bind them to control events).
#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/system/Type.h"
#include "engine/ui/Graphic.h"
#include "framework/core/YMonoBehaviour.h"

namespace TansyFrameWork {

// Main thread.
class UIColor : public YMonoBehaviour {
  SYSTEM_TYPE(UIColor, "TansyFrameWork.UIColor")

 public:
  static constexpr const char* NoGraphicMessage = "使用该组件必须存在于具备派生自Graphic的组件";

  // The graphic kept once found; asks the own object again while there is none.
  QuarnEngine::Ref<QuarnEngine::UI::Graphic> graphic();

  // By exact lower-case name ("red", "green", "blue", "white", "black", "cyan", "yellow",
  // "gray", "grey"; alpha 1); another name changes nothing. Without a graphic throws
  // System::InvalidOperationException with NoGraphicMessage.
  void SetGraphicColor(std::string_view color);
  void Red() { SetGraphicColor("red"); }
  void Green() { SetGraphicColor("green"); }
  void Blue() { SetGraphicColor("blue"); }
  void White() { SetGraphicColor("white"); }
  void Black() { SetGraphicColor("black"); }
  void Cyan() { SetGraphicColor("cyan"); }
  void Yellow() { SetGraphicColor("yellow"); }
  void Gray() { SetGraphicColor("gray"); }
  void Grey() { SetGraphicColor("grey"); }
  // The colour unchanged; without a graphic throws System::NullReferenceException.
  void Set(const QuarnEngine::Color& color);

 private:
  QuarnEngine::Ref<QuarnEngine::UI::Graphic> _graphic;
};

}  // namespace TansyFrameWork
