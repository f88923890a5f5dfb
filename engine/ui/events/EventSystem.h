// EventSystem: the UI event system: each frame its input module turns pointers and keys into
// handler calls on the objects the ray casters find; it keeps the selected object.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventData.h"

namespace QuarnEngine::EventSystems {

class BaseInputModule;

// One EventSystem is current (the first enabled one; SetCurrent chooses another); only the
// current one processes input, in its Update, through the first active input module on its
// object (StandaloneInputModule). Main thread.
class EventSystem : public UIBehaviour {
 public:
  EventSystem();
  EventSystem(const EventSystem& other);
  ~EventSystem() override;

  static Ref<EventSystem> current();
  static void SetCurrent(const Ref<EventSystem>& value);

  // Arrow keys, submit (Return) and cancel (Escape) go to the selected object. Default true.
  bool sendNavigationEvents() const noexcept { return sendNavigationEvents_; }
  void SetSendNavigationEvents(bool value) noexcept { sendNavigationEvents_ = value; }
  // Pixels a pressed pointer must move before a drag begins. Default 10.
  int pixelDragThreshold() const noexcept { return pixelDragThreshold_; }
  void SetPixelDragThreshold(int value) noexcept { pixelDragThreshold_ = value; }

  // The selected object (null when none or destroyed).
  Ref<GameObject> currentSelectedGameObject() const;
  const Ref<GameObject>& firstSelectedGameObject() const noexcept { return firstSelected_; }
  void SetFirstSelectedGameObject(Ref<GameObject> value) { firstSelected_ = std::move(value); }
  // Deselects the old object (OnDeselect) and selects the new one (OnSelect). Selecting while a
  // selection is running logs an error and does nothing; selecting the selected object does
  // nothing.
  void SetSelectedGameObject(const Ref<GameObject>& selected, BaseEventData& pointer);
  void SetSelectedGameObject(const Ref<GameObject>& selected);
  bool alreadySelecting() const noexcept { return selectionGuard_; }

  // Every enabled ray caster's results for the pointer, sorted top-most first.
  void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
  // True when the pointer (-1: the mouse; a finger id for touches) was over a UI object (or
  // any object a ray caster reports) in the last processed frame.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  BaseInputModule* currentInputModule() const noexcept { return currentModule_; }
  // Re-reads the input modules on this object.
  void UpdateModules();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ChangeEventModule(BaseInputModule* module);

  bool sendNavigationEvents_ = true;
  int pixelDragThreshold_ = 10;
  Ref<GameObject> firstSelected_;
  Ref<GameObject> currentSelected_;
  bool selectionGuard_ = false;
  std::vector<BaseInputModule*> modules_;
  BaseInputModule* currentModule_ = nullptr;
  std::unique_ptr<BaseEventData> dummyData_;
};

}  // namespace QuarnEngine::EventSystems
