// BaseInputModule: base of the event system's input modules, with the shared steps: enter and
// exit along the hierarchy, the first ray cast hit and move directions.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventData.h"

namespace QuarnEngine::EventSystems {

class EventSystem;

class BaseInputModule : public UIBehaviour {
 public:
  ~BaseInputModule() override;

  // One frame of input: called by the event system in its Update while this module is active.
  virtual void Process() = 0;
  virtual bool IsModuleSupported() const { return true; }
  virtual bool ShouldActivateModule() const { return IsActive(); }
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  // Every frame, for every module, before Process.
  virtual void UpdateModule() {}
  virtual bool IsPointerOverGameObject(int pointerId) const {
    (void)pointerId;
    return false;
  }

  // The event system on this module's object.
  EventSystem* eventSystem() const;

  // The first valid result (null object when none).
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
  static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
  // The closest object that is `a` or an ancestor of it and also `b` or an ancestor of `b`.
  static Ref<GameObject> FindCommonRoot(const Ref<GameObject>& a, const Ref<GameObject>& b);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseInputModule();
  BaseInputModule(const BaseInputModule& other);

  // Sends exit to the objects the pointer left and enter to the ones it entered, up to their
  // common ancestor, and keeps pointerEnter / hovered.
  void HandlePointerExitAndEnter(PointerEventData& currentPointerData,
                                 const Ref<GameObject>& newEnterTarget);
  BaseEventData& GetBaseEventData();
  AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);

 private:
  std::unique_ptr<BaseEventData> baseEventData_;
  std::unique_ptr<AxisEventData> axisEventData_;
};

}  // namespace QuarnEngine::EventSystems
