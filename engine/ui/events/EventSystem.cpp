// EventSystem: the current system, selection, ray cast sorting and module processing.
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/detail/FastCast.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/events/BaseInputModule.h"
#include "engine/ui/events/ExecuteEvents.h"
#include "engine/ui/raycast/BaseRaycaster.h"

namespace QuarnEngine::EventSystems {

// The event data made here is kept for the system's whole life, so selecting without an event of
// one's own allocates nothing per call.
EventSystem::EventSystem() : dummyData_(std::make_unique<BaseEventData>(this)) {}

// A copy takes over the settings and the first selected object, but starts with no current
// selection, no modules and the guard down. It needs its own event data because that object points
// back at the system it was made for.
EventSystem::EventSystem(const EventSystem& other)
    : UIBehaviour(other),
      sendNavigationEvents_(other.sendNavigationEvents_),
      pixelDragThreshold_(other.pixelDragThreshold_),
      firstSelected_(other.firstSelected_),
      dummyData_(std::make_unique<BaseEventData>(this)) {}

// The registry holds raw pointers and current() dereferences them, so the entry must go before the
// object does, whether or not OnDisable ran.
EventSystem::~EventSystem() {
  UIInternal::EventSystems().Remove(this);
}

// Nothing stores the current system: it is the first entry in the registry that is not destroyed,
// so the order of the registry is the state. Empty when none is enabled.
Ref<EventSystem> EventSystem::current() {
  for (EventSystem* e : UIInternal::EventSystems().items()) {
    if (!e->IsDestroyed()) return RefOf(e);
  }
  return Ref<EventSystem>();
}

// Only a registered system can become current; a null or disabled one is ignored and the order
// stays as it was.
void EventSystem::SetCurrent(const Ref<EventSystem>& value) {
  if (value && UIInternal::EventSystems().Contains(value.Get()))
    UIInternal::EventSystems().MoveToFront(value.Get());
}

// A stored reference that tests false is swapped for an empty one, so callers may compare Get()
// directly.
Ref<GameObject> EventSystem::currentSelectedGameObject() const {
  return currentSelected_ ? currentSelected_ : Ref<GameObject>();
}

// The guard covers both handler calls. OnDeselect runs while the old object is still the stored
// selection, and OnSelect runs once the new one is stored, so each handler sees a matching state.
void EventSystem::SetSelectedGameObject(const Ref<GameObject>& selected, BaseEventData& pointer) {
  if (selectionGuard_) {
    Debug::LogError(
        "Attempting to select " + (selected ? selected->name() : std::string("null")) +
        " while already selecting an object; select from a later handler call instead.");
    return;
  }
  selectionGuard_ = true;
  const Ref<GameObject> old = currentSelectedGameObject();
  const Ref<GameObject> next = selected ? selected : Ref<GameObject>();
  // Also covers null to null. The guard has to come down on this path too, or each later selection
  // would be refused.
  if (old.Get() == next.Get()) {
    selectionGuard_ = false;
    return;
  }
  // Execute logs a std::exception thrown by a handler and returns normally, so the new selection
  // is still stored and the guard still cleared.
  ExecuteEvents::Execute(old, pointer, &IDeselectHandler::OnDeselect);
  currentSelected_ = next;
  ExecuteEvents::Execute(next, pointer, &ISelectHandler::OnSelect);
  selectionGuard_ = false;
}

void EventSystem::SetSelectedGameObject(const Ref<GameObject>& selected) {
  dummyData_->Reset();
  SetSelectedGameObject(selected, *dummyData_);
}

namespace {
// Orders hits top-most first; each key decides only when the ones before it tie. For example, two
// hits of one module in the same layer with sorting orders 0 and 5 put the 5 first, whatever their
// depth or distance.
bool RaycastBefore(const RaycastResult& lhs, const RaycastResult& rhs) {
  if (lhs.module.Get() != rhs.module.Get() && lhs.module.Get() && rhs.module.Get()) {
    Camera* cl = lhs.module->eventCamera();
    Camera* cr = rhs.module->eventCamera();
    // Camera depth counts only when both modules have a camera; otherwise the module priorities
    // decide.
    if (cl && cr && cl->depth() != cr->depth()) return cl->depth() > cr->depth();
    if (lhs.module->sortOrderPriority() != rhs.module->sortOrderPriority()) {
      return lhs.module->sortOrderPriority() > rhs.module->sortOrderPriority();
    }
    if (lhs.module->renderOrderPriority() != rhs.module->renderOrderPriority()) {
      return lhs.module->renderOrderPriority() > rhs.module->renderOrderPriority();
    }
  }
  if (lhs.sortingLayer != rhs.sortingLayer) return lhs.sortingLayer > rhs.sortingLayer;
  if (lhs.sortingOrder != rhs.sortingOrder) return lhs.sortingOrder > rhs.sortingOrder;
  // Depth is compared only between hits under the same root ray caster; others fall through to
  // distance.
  if (lhs.depth != rhs.depth && lhs.module.Get() && rhs.module.Get() &&
      lhs.module->rootRaycaster() == rhs.module->rootRaycaster()) {
    return lhs.depth > rhs.depth;
  }
  if (lhs.distance != rhs.distance) return lhs.distance < rhs.distance;
  return lhs.index < rhs.index;
}
}  // namespace

void EventSystem::RaycastAll(PointerEventData& eventData,
                             std::vector<RaycastResult>& raycastResults) {
  raycastResults.clear();
  // Iterates over a snapshot because a cast may add or remove ray casters.
  for (BaseRaycaster* caster : UIInternal::Raycasters().snapshot()) {
    // Contains comes first: a caster that left the registry during an earlier cast may be gone,
    // and its pointer must not be followed.
    if (!UIInternal::Raycasters().Contains(caster) || caster->IsDestroyed() || !caster->IsActive())
      continue;
    caster->Raycast(eventData, raycastResults);
  }
  std::stable_sort(raycastResults.begin(), raycastResults.end(), RaycastBefore);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  return currentModule_ && currentModule_->IsPointerOverGameObject(pointerId);
}

// Rebuilds the list in component order, which is also the order of preference in Update. Inactive
// modules are listed too.
void EventSystem::UpdateModules() {
  modules_.clear();
  GameObject* go = gameObjectPtr();
  if (!go) return;
  for (const auto& c : go->components()) {
    if (auto* m = UIDetail::FastCast<BaseInputModule>(c.get()); m && !m->IsDestroyed())
      modules_.push_back(m);
  }
  // A current module that is no longer listed may already be freed, so it is dropped without a
  // DeactivateModule call.
  if (currentModule_ &&
      std::find(modules_.begin(), modules_.end(), currentModule_) == modules_.end()) {
    currentModule_ = nullptr;
  }
}

// The old module shuts down before the new one starts, and currentModule_ changes last, so
// currentInputModule() still returns the old one during both calls.
void EventSystem::ChangeEventModule(BaseInputModule* module) {
  if (currentModule_ == module) return;
  if (currentModule_) currentModule_->DeactivateModule();
  if (module) module->ActivateModule();
  currentModule_ = module;
}

void EventSystem::OnEnable() {
  UIBehaviour::OnEnable();
  UIInternal::EventSystems().Add(this);
  UpdateModules();
}

void EventSystem::OnDisable() {
  // Deactivated while this system is still registered, so handlers called by the shutdown can
  // still find it through current().
  if (currentModule_) {
    currentModule_->DeactivateModule();
    currentModule_ = nullptr;
  }
  UIInternal::EventSystems().Remove(this);
}

// Refreshes the modules, lets the active ones update, picks one and has it process input in the
// same frame.
void EventSystem::Update() {
  if (current().Get() != this) return;
  UpdateModules();
  for (BaseInputModule* m : modules_) {
    if (m->IsActive()) m->UpdateModule();
  }
  BaseInputModule* wanted = nullptr;
  for (BaseInputModule* m : modules_) {
    if (m->IsModuleSupported() && m->ShouldActivateModule()) {
      wanted = m;
      break;
    }
  }
  if (!wanted) {
    if (currentModule_) ChangeEventModule(nullptr);
    return;
  }
  // The current module keeps its place as long as it wants to be active, even if one listed
  // earlier now wants it too.
  if (wanted != currentModule_ && (!currentModule_ || !currentModule_->ShouldActivateModule()))
    ChangeEventModule(wanted);
  if (currentModule_) currentModule_->Process();
}

// ---- BaseEventData (needs the event system) ----

BaseInputModule* BaseEventData::currentInputModule() const {
  return eventSystem_ ? eventSystem_->currentInputModule() : nullptr;
}

Ref<GameObject> BaseEventData::selectedObject() const {
  return eventSystem_ ? eventSystem_->currentSelectedGameObject() : Ref<GameObject>();
}

// Passes this event on as the data, so the select and deselect handlers receive the very event
// that caused the change.
void BaseEventData::SetSelectedObject(const Ref<GameObject>& value) {
  if (eventSystem_) eventSystem_->SetSelectedGameObject(value, *this);
}

// Setting the same object again leaves lastPress_ alone. Pressing A and releasing sets A, then
// null, which leaves A in lastPress_ for the next press to compare against.
void PointerEventData::SetPointerPress(Ref<GameObject> value) {
  if (pointerPress_.Get() == value.Get()) return;
  lastPress_ = pointerPress_;
  pointerPress_ = std::move(value);
}

Camera* PointerEventData::enterEventCamera() const {
  return currentRaycast_.module.Get() ? currentRaycast_.module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
  return pressRaycast_.module.Get() ? pressRaycast_.module->eventCamera() : nullptr;
}

bool RaycastResult::isValid() const {
  return module.Get() != nullptr && static_cast<bool>(gameObject);
}

}  // namespace QuarnEngine::EventSystems
