// BaseInputModule: enter/exit along the hierarchy, first hit, move direction, common root.
#include "engine/ui/events/BaseInputModule.h"
#include "engine/ui/detail/FastCast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/ExecuteEvents.h"

namespace QuarnEngine::EventSystems {

BaseInputModule::BaseInputModule() = default;
// The cached event data is not copied: both pointers start null in the copy, which builds its own
// data on first request.
BaseInputModule::BaseInputModule(const BaseInputModule& other) : UIBehaviour(other) {}
BaseInputModule::~BaseInputModule() = default;

// Searches the object's components on every call, so the answer follows components being added or
// destroyed. Null when there is no object or no live event system on it.
EventSystem* BaseInputModule::eventSystem() const {
  GameObject* go = gameObjectPtr();
  if (!go) return nullptr;
  for (const auto& c : go->components()) {
    if (auto* e = UIDetail::FastCast<EventSystem>(c.get()); e && !e->IsDestroyed()) return e;
  }
  return nullptr;
}

void BaseInputModule::OnEnable() {
  UIBehaviour::OnEnable();
  if (EventSystem* e = eventSystem()) e->UpdateModules();
}

void BaseInputModule::OnDisable() {
  if (EventSystem* e = eventSystem()) e->UpdateModules();
}

// The order of the candidates decides. Only the object is checked, not the ray caster.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
  for (const auto& c : candidates) {
    if (c.gameObject) return c;
  }
  return RaycastResult();
}

// Compares squared lengths, which saves a square root. With dead zone 0.6 the limit is 0.36: (0.3,
// 0.4) gives 0.25, so None; (0.5, 0.5) gives 0.5 and, as a tie goes to the vertical axis, Up.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
  if (Vector2(x, y).sqrMagnitude() < deadZone * deadZone) return MoveDirection::None;
  if (std::fabs(x) > std::fabs(y)) return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
  return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

namespace {
// Empty at the top of the hierarchy, which ends the loops that climb with it.
Ref<GameObject> ParentOf(const Ref<GameObject>& go) {
  Transform* p = go && go->transformPtr() ? go->transformPtr()->parentPtr() : nullptr;
  return p ? RefOf(p->gameObjectPtr()) : Ref<GameObject>();
}
}  // namespace

Ref<GameObject> BaseInputModule::FindCommonRoot(const Ref<GameObject>& a,
                                                const Ref<GameObject>& b) {
  if (!a || !b) return Ref<GameObject>();
  // Climbs from `a` outwards, so the first match is the closest. Objects in separate hierarchies
  // give an empty result.
  for (Ref<GameObject> x = a; x; x = ParentOf(x)) {
    for (Ref<GameObject> y = b; y; y = ParentOf(y)) {
      if (x.Get() == y.Get()) return x;
    }
  }
  return Ref<GameObject>();
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data,
                                                const Ref<GameObject>& newEnterTarget) {
  if (!newEnterTarget || !data.pointerEnter()) {
    // Iterates over a copy, because handlers receive `data` and could change its list during the
    // loop.
    const auto hovered = data.hovered;
    for (const auto& h : hovered)
      ExecuteEvents::Execute(h, data, &IPointerExitHandler::OnPointerExit);
    data.hovered.clear();
    if (!newEnterTarget) {
      data.SetPointerEnter(Ref<GameObject>());
      return;
    }
  }
  if (data.pointerEnter().Get() == newEnterTarget.Get() && newEnterTarget) return;

  // Moving from C to D under A/B/C and A/D gives root A: C then B get exit, D gets enter, and A
  // gets neither. With no common root, both walks run to the top.
  const Ref<GameObject> commonRoot = FindCommonRoot(data.pointerEnter(), newEnterTarget);
  if (data.pointerEnter()) {
    for (Ref<GameObject> t = data.pointerEnter(); t; t = ParentOf(t)) {
      if (commonRoot && commonRoot.Get() == t.Get()) break;
      ExecuteEvents::Execute(t, data, &IPointerExitHandler::OnPointerExit);
      auto& hovered = data.hovered;
      hovered.erase(std::remove_if(hovered.begin(), hovered.end(),
                                   [&](const Ref<GameObject>& h) { return h.Get() == t.Get(); }),
                    hovered.end());
    }
  }
  // Set between the two walks: exit handlers still see the old target, enter handlers the new one.
  data.SetPointerEnter(newEnterTarget);
  for (Ref<GameObject> t = newEnterTarget; t && t.Get() != commonRoot.Get(); t = ParentOf(t)) {
    ExecuteEvents::Execute(t, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.push_back(t);
  }
}

BaseEventData& BaseInputModule::GetBaseEventData() {
  // The data's event system is fixed at construction, so a different one needs a new object.
  if (!baseEventData_ || baseEventData_->eventSystem() != eventSystem()) {
    baseEventData_ = std::make_unique<BaseEventData>(eventSystem());
  }
  baseEventData_->Reset();
  return *baseEventData_;
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
  if (!axisEventData_ || axisEventData_->eventSystem() != eventSystem()) {
    axisEventData_ = std::make_unique<AxisEventData>(eventSystem());
  }
  // Reset clears only the used mark, so the vector and direction are overwritten on each call.
  axisEventData_->Reset();
  axisEventData_->moveVector = Vector2(x, y);
  axisEventData_->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
  return *axisEventData_;
}

}  // namespace QuarnEngine::EventSystems
