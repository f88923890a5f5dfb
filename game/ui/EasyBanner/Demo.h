// Demo: a scene component that drives a sprite carousel from controls: page buttons, a jump
// field, fields for the page interval, spacing and tween time, a dropdown for the item count
// (1, 3, 5, …), one for the axis, and an auto-play switch; the mouse wheel pages while the demo
// is the selected object.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/ui/EasyBanner/BannerManager.h"

namespace EasyBanner {

class Demo : public QuarnEngine::MonoBehaviour {
 public:
  QuarnEngine::Ref<BannerView> _view;
  QuarnEngine::Ref<BannerItem> _item;
  std::shared_ptr<BannerManager<QuarnEngine::Ref<QuarnEngine::Sprite>>> _mgr;
  bool _isSelect = false;
  QuarnEngine::Ref<QuarnEngine::UI::Button> LeftBtn, RightBtn;
  QuarnEngine::Ref<QuarnEngine::UI::Dropdown> ShowCountDropdown, DirectionDropdown;
  QuarnEngine::Ref<QuarnEngine::UI::InputField> JumpPageInputField, LoopStepInputField,
      ItemOffsetField, LerpDurationField;
  QuarnEngine::Ref<QuarnEngine::UI::Toggle> _autoPlayTg;
  int _itemCount = 1;
  std::vector<QuarnEngine::Ref<QuarnEngine::Sprite>> Sprites;

  Demo() = default;
  Demo(const Demo& other);

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace EasyBanner
