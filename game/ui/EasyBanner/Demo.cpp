/*
 * Connects a banner carousel to its on-screen controls. Awake looks up the view and item among the
 * children, and Start builds one manager over both and hands it, or the view, to a listener on
 * each control. Paging, jumping and axis changes go through the manager, while step, spacing,
 * tween time and looping are set on the view. Update then advances the manager once per frame, so
 * nothing moves unless Start has built it.
 */
#include "game/ui/EasyBanner/Demo.h"

#include <charconv>
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/events/EventSystem.h"

namespace EasyBanner {

namespace {

// Accepts a number only when it fills the whole text: "12" gives 12, while "12a" stops after two
// of three characters and is refused. Empty or non-numeric text makes the standard conversion
// throw, which also becomes false. On false, out may already have been written, so callers must
// ignore it.
template <class T>
bool Parse(const std::string& text, T& out) {
  try {
    size_t used = 0;
    if constexpr (std::is_same_v<T, float>) {
      out = std::stof(text, &used);
    } else {
      const long long v = std::stoll(text, &used);
      // Reading as long long first lets a value such as 3000000000 be refused here instead of
      // being narrowed to a wrong int.
      if (v < INT32_MIN || v > INT32_MAX) return false;
      out = static_cast<T>(v);
    }
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Copies the wiring and settings but leaves _view, _item, _mgr and _isSelect at their defaults, so
// a copy finds its own children and builds its own manager instead of driving the source's
// carousel.
Demo::Demo(const Demo& other)
    : MonoBehaviour(other),
      LeftBtn(other.LeftBtn),
      RightBtn(other.RightBtn),
      ShowCountDropdown(other.ShowCountDropdown),
      DirectionDropdown(other.DirectionDropdown),
      JumpPageInputField(other.JumpPageInputField),
      LoopStepInputField(other.LoopStepInputField),
      ItemOffsetField(other.ItemOffsetField),
      LerpDurationField(other.LerpDurationField),
      _autoPlayTg(other._autoPlayTg),
      _itemCount(other._itemCount),
      Sprites(other.Sprites) {}

void Demo::Awake() {
  _view = GetComponentInChildren<BannerView>(false);
  _item = GetComponentInChildren<BannerItem>(false);
}

void Demo::Start() {
  // Without both children no manager is made and no listener is added; Update tests _mgr for this
  // case.
  if (!_view || !_item) return;
  _mgr = std::make_shared<BannerManager<QuarnEngine::Ref<QuarnEngine::Sprite>>>(_view, _item);
  _mgr->Init(_itemCount, Sprites);
  // The listeners capture this shared pointer by value, so the manager lives as long as one of
  // them does.
  auto mgr = _mgr;
  if (LeftBtn) LeftBtn->onClick().AddListener([mgr] { mgr->OnPrePageClick(); });
  if (RightBtn) RightBtn->onClick().AddListener([mgr] { mgr->OnNextPageClick(); });
  if (JumpPageInputField)
    JumpPageInputField->onEndEdit().AddListener([mgr](const std::string& text) {
      int page = 0;
      if (Parse(text, page)) mgr->SeekToTargetItem(page);
    });
  auto view = _view;
  if (LoopStepInputField)
    LoopStepInputField->onEndEdit().AddListener([view](const std::string& text) {
      int step = 0;
      if (Parse(text, step) && view) view->SetLoopStep(static_cast<float>(step));
    });
  if (ItemOffsetField)
    ItemOffsetField->onEndEdit().AddListener([view](const std::string& text) {
      int offset = 0;
      if (Parse(text, offset) && view) view->SetItemOffset(offset);
    });
  if (LerpDurationField)
    LerpDurationField->onEndEdit().AddListener([view](const std::string& text) {
      float duration = 0;
      if (Parse(text, duration) && view) view->SetLerpDuration(duration);
    });
  if (ShowCountDropdown) {
    // Set before the listener is added, so this initial value cannot trigger a rebuild.
    ShowCountDropdown->SetValue(0);
    ShowCountDropdown->onValueChanged().AddListener([this](int v) {
      // Gives an odd count, so there is always a middle item: entry 0 gives 1, entry 2 gives 5.
      _itemCount = 2 * v + 1;
      _mgr->Init(_itemCount, Sprites);
    });
  }
  if (DirectionDropdown) {
    DirectionDropdown->SetValue(0);
    DirectionDropdown->onValueChanged().AddListener(
        [mgr](int v) { mgr->ChangeAxisType(v == 1 ? AxisType::Vertical : AxisType::Horizontal); });
  }
  if (_autoPlayTg)
    _autoPlayTg->onValueChanged().AddListener([view](bool on) {
      if (view) view->Loop = on;
    });
}

void Demo::Update() {
  if (!_mgr) return;
  if (QuarnEngine::Input::GetMouseButtonDown(0)) {
    // Selection is sampled only on the frame of a press and kept until the next one; with no event
    // system it becomes false.
    auto events = QuarnEngine::EventSystems::EventSystem::current();
    _isSelect = events && events->currentSelectedGameObject().Get() == gameObjectPtr();
  }
  if (_isSelect) {
    const float wheel = QuarnEngine::Input::GetAxis("Mouse ScrollWheel");
    if (wheel < 0) {
      _mgr->OnNextPageClick();
    } else if (wheel > 0) {
      _mgr->OnPrePageClick();
    }
  }
  // Runs every frame, selected or not, and after the wheel so that a page change is already known
  // to it.
  _mgr->LoopBanner();
}

}  // namespace EasyBanner
