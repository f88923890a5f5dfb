// ScrollRect: a scroll view: content moved inside a viewport by dragging and the scroll wheel,
// with elastic or clamped edges, inertia, scrollbars and a normalised position.
#pragma once

#include "engine/core/QuarnEvent.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventInterfaces.h"

namespace QuarnEngine::UI {

// Movement runs in LateUpdate on unscaled time: after a drag the content keeps its velocity
// (inertia, slowing by decelerationRate per second) and an elastic edge pulls it back
// (smooth-damped over `elasticity` seconds). normalizedPosition is 0 at the left/bottom end of
// the content and 1 at the right/top end. onValueChanged reports the normalised position after
// a frame in which the content or the bounds moved. A copy keeps the data listeners only.
class ScrollRect : public EventSystems::UIBehaviour,
                   public EventSystems::IInitializePotentialDragHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  using ScrollRectEvent = QuarnEvent<Vector2>;

  ScrollRect() = default;
  ScrollRect(const ScrollRect& other);
  ~ScrollRect() override;

  const Ref<RectTransform>& content() const noexcept { return content_; }
  void SetContent(Ref<RectTransform> value) { content_ = std::move(value); }
  // The visible area (default: this object's rectangle).
  const Ref<RectTransform>& viewport() const noexcept { return viewport_; }
  void SetViewport(Ref<RectTransform> value) { viewport_ = std::move(value); }
  bool horizontal() const noexcept { return horizontal_; }
  void SetHorizontal(bool value) noexcept { horizontal_ = value; }
  bool vertical() const noexcept { return vertical_; }
  void SetVertical(bool value) noexcept { vertical_ = value; }
  MovementType movementType() const noexcept { return movementType_; }
  void SetMovementType(MovementType value) noexcept { movementType_ = value; }
  float elasticity() const noexcept { return elasticity_; }
  void SetElasticity(float value) noexcept { elasticity_ = value; }
  bool inertia() const noexcept { return inertia_; }
  void SetInertia(bool value) noexcept { inertia_ = value; }
  float decelerationRate() const noexcept { return decelerationRate_; }
  void SetDecelerationRate(float value) noexcept { decelerationRate_ = value; }
  float scrollSensitivity() const noexcept { return scrollSensitivity_; }
  void SetScrollSensitivity(float value) noexcept { scrollSensitivity_ = value; }
  const Ref<Scrollbar>& horizontalScrollbar() const noexcept { return horizontalScrollbar_; }
  void SetHorizontalScrollbar(Ref<Scrollbar> value);
  const Ref<Scrollbar>& verticalScrollbar() const noexcept { return verticalScrollbar_; }
  void SetVerticalScrollbar(Ref<Scrollbar> value);

  // Content units per second.
  const Vector2& velocity() const noexcept { return velocity_; }
  void SetVelocity(const Vector2& value) noexcept { velocity_ = value; }
  void StopMovement() { velocity_ = Vector2::zero(); }

  Vector2 normalizedPosition();
  void SetNormalizedPosition(const Vector2& value);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }

  ScrollRectEvent& onValueChanged() noexcept { return onValueChanged_; }

  void OnInitializePotentialDrag(EventSystems::PointerEventData& eventData) override;
  void OnBeginDrag(EventSystems::PointerEventData& eventData) override;
  void OnDrag(EventSystems::PointerEventData& eventData) override;
  void OnEndDrag(EventSystems::PointerEventData& eventData) override;
  void OnScroll(EventSystems::PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  void RemapReferences(const CloneMap& map) override;

 private:
  RectTransform* viewRect() const;
  void UpdateBounds();
  Bounds GetBounds() const;
  Vector2 CalculateOffset(const Vector2& delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPositionOnAxis(float value, int axis);
  void UpdateScrollbars(const Vector2& offset);
  void UpdatePrevData();
  void EnsureLayoutHasRebuilt();
  void OnHorizontalScrollbar(float value) { SetNormalizedPositionOnAxis(value, 0); }
  void OnVerticalScrollbar(float value) { SetNormalizedPositionOnAxis(value, 1); }
  void ListenToScrollbars(bool listen);
  static float RubberDelta(float overStretching, float viewSize);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1.0f;
  Ref<Scrollbar> horizontalScrollbar_;
  Ref<Scrollbar> verticalScrollbar_;
  ScrollRectEvent onValueChanged_;

  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Bounds contentBounds_;
  Bounds viewBounds_;
  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 prevPosition_;
  Bounds prevContentBounds_;
  Bounds prevViewBounds_;
  bool hasPrevData_ = false;
  bool listening_ = false;
};

}  // namespace QuarnEngine::UI
