// StandaloneInputModule: the input module for touches and the mouse (press, release, click,
// drag, drop, scroll, enter/exit) and for keyboard navigation of the selected object.
#pragma once

#include <map>
#include <memory>

#include "engine/ui/events/BaseInputModule.h"

namespace QuarnEngine::EventSystems {

// Reads the engine's Input each frame. While fingers are down they drive the pointers (one per
// finger id, the mouse emulation ignored); otherwise the mouse does (pointer ids -1 left, -2
// right, -3 middle). Per pointer and frame: press → pointer down (bubbling to the first handler
// up the hierarchy), potential drag; move → enter/exit, drag begin once past the drag threshold
// (cancelling the press when another object takes the drag), drag; release → pointer up, click
// when released over the object that took the click, drop, end drag; fingers also leave
// (exit) on release. Selected object: update-selected every frame, arrow keys move, Return
// submits, Escape cancels.
class StandaloneInputModule : public BaseInputModule {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  StandaloneInputModule();
  StandaloneInputModule(const StandaloneInputModule& other);
  ~StandaloneInputModule() override;

  // Move events repeat this often while an arrow key is held, after the repeat delay.
  float inputActionsPerSecond() const noexcept { return inputActionsPerSecond_; }
  void SetInputActionsPerSecond(float value) noexcept { inputActionsPerSecond_ = value; }
  float repeatDelay() const noexcept { return repeatDelay_; }
  void SetRepeatDelay(float value) noexcept { repeatDelay_ = value; }

  void Process() override;
  void ActivateModule() override;
  void DeactivateModule() override;
  bool IsPointerOverGameObject(int pointerId) const override;

  // The pointer's data of the last processed frame (null when the pointer is unknown).
  const PointerEventData* GetLastPointerEventData(int pointerId) const;

 private:
  struct ButtonFrame {
    PointerEventData* data = nullptr;
    PointerEventData::FramePressState state = PointerEventData::FramePressState::NotChanged;
    bool Pressed() const;
    bool Released() const;
  };

  bool GetPointerData(int id, PointerEventData*& data, bool create);
  void RemovePointerData(const PointerEventData* data);
  void ClearSelection();
  bool ProcessTouchEvents();
  void ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released);
  void ProcessMouseEvent();
  void ProcessMousePress(const ButtonFrame& button);
  void ProcessMove(PointerEventData& pointerEvent);
  void ProcessDrag(PointerEventData& pointerEvent);
  void DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo,
                                  BaseEventData& pointerEvent);
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject();
  bool SendSubmitEventToSelectedObject();

  std::map<int, std::unique_ptr<PointerEventData>> pointerData_;
  std::vector<RaycastResult> raycastResultCache_;
  uint64_t mouseCastState_ = 0;  // UI state of the mouse's last cast (0: none yet)
  float inputActionsPerSecond_ = 10.0f;
  float repeatDelay_ = 0.5f;
  float prevActionTime_ = 0.0f;
  Vector2 lastMoveVector_;
  int consecutiveMoveCount_ = 0;
};

}  // namespace QuarnEngine::EventSystems
