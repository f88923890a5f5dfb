// ScrollRect: bounds of content and view, drag and scroll input, elastic and inertial movement,
// normalised positions and scrollbars.
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransformUtility.h"

namespace QuarnEngine::UI {

using EventSystems::PointerEventData;

// Scrolls a content rectangle behind a view by changing its position. UpdateBounds measures both
// in the view's local space, and CalculateOffset reads those stored bounds to find how far a move
// would overshoot, so the bounds have to be refreshed before it is asked. Drag and wheel handlers
// move the content at once; LateUpdate then adds elastic return and inertia, samples the drag
// velocity, and informs scrollbars and listeners if something changed. Scrollbars steer the
// content in turn through SetNormalizedPositionOnAxis.
ScrollRect::ScrollRect(const ScrollRect& other)
    : UIBehaviour(other),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movementType_(other.movementType_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_),
      scrollSensitivity_(other.scrollSensitivity_),
      horizontalScrollbar_(other.horizontalScrollbar_),
      verticalScrollbar_(other.verticalScrollbar_),
      onValueChanged_(other.onValueChanged_) {
  // Drag state, bounds and listening_ are left out of the list above and start at their defaults,
  // so the copy is not hooked to the scrollbars until its own OnEnable.
  onValueChanged_.RemoveAllListeners();
}

ScrollRect::~ScrollRect() {
  // The scrollbars' listeners hold a pointer to this object and must not outlive it.
  if (listening_) ListenToScrollbars(false);
}

// Falls back to the object's own rectangle, which callers still check for null.
RectTransform* ScrollRect::viewRect() const {
  return viewport_ ? viewport_.Get() : rectTransformPtr();
}

// The listeners are rebuilt from the same object and method on each call, which is how
// RemoveListener finds the earlier ones. Removing before adding keeps a repeated call from
// subscribing twice. listening_ is set even with no scrollbar assigned, so that one assigned later
// gets hooked by its setter.
void ScrollRect::ListenToScrollbars(bool listen) {
  using Listener = Scrollbar::ScrollEvent::Listener;
  const Listener h(this, &ScrollRect::OnHorizontalScrollbar);
  const Listener v(this, &ScrollRect::OnVerticalScrollbar);
  if (horizontalScrollbar_) {
    horizontalScrollbar_->onValueChanged().RemoveListener(h);
    if (listen) horizontalScrollbar_->onValueChanged().AddListener(h);
  }
  if (verticalScrollbar_) {
    verticalScrollbar_->onValueChanged().RemoveListener(v);
    if (listen) verticalScrollbar_->onValueChanged().AddListener(v);
  }
  listening_ = listen;
}

void ScrollRect::SetHorizontalScrollbar(Ref<Scrollbar> value) {
  const bool wasListening = listening_;
  // Unhooking works on the current field, so it has to happen before the reference is replaced;
  // otherwise the old scrollbar would go on moving this content.
  if (wasListening) ListenToScrollbars(false);
  horizontalScrollbar_ = std::move(value);
  if (wasListening) ListenToScrollbars(true);
}

void ScrollRect::SetVerticalScrollbar(Ref<Scrollbar> value) {
  const bool wasListening = listening_;
  if (wasListening) ListenToScrollbars(false);
  verticalScrollbar_ = std::move(value);
  if (wasListening) ListenToScrollbars(true);
}

void ScrollRect::Awake() {
  UIBehaviour::Awake();
  EnsureRectTransform();
}

void ScrollRect::OnEnable() {
  UIBehaviour::OnEnable();
  ListenToScrollbars(true);
}

void ScrollRect::OnDisable() {
  ListenToScrollbars(false);
  dragging_ = false;
  scrolling_ = false;
  // Forces the first LateUpdate with content after re-enabling to refresh the scrollbars and raise
  // onValueChanged, even if nothing moved.
  hasPrevData_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::EnsureLayoutHasRebuilt() {
  // Pending layout settles at the canvas update; a scroll view reading bounds before it forces
  // its own part so that the content's size is current.
  if (content_ && LayoutRebuilder::HasPending())
    LayoutRebuilder::ForceRebuildLayoutImmediate(content_.Get());
}

// Takes the content's four world corners into the view's space and boxes them, so rotated or
// scaled content is measured by its axis-aligned extent. Without content or a view the result is a
// default Bounds.
Bounds ScrollRect::GetBounds() const {
  RectTransform* view = viewRect();
  if (!content_ || !view) return Bounds();
  const auto corners = content_->GetWorldCorners();
  Vector3 lo(INFINITY, INFINITY, INFINITY);
  Vector3 hi(-INFINITY, -INFINITY, -INFINITY);
  for (const Vector3& c : corners) {
    const Vector3 p = view->InverseTransformPoint(c);
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // Starts as a zero-sized box at the low corner and grows to the high one.
  Bounds b(lo, Vector3::zero());
  b.Encapsulate(hi);
  return b;
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!view) return;
  const Rect vr = view->rect();
  viewBounds_ =
      Bounds(Vector3(vr.center().x, vr.center().y, 0.0f), Vector3(vr.width(), vr.height(), 0.0f));
  contentBounds_ = GetBounds();
  if (!content_) return;
  Vector3 contentSize = contentBounds_.size();
  Vector3 contentPos = contentBounds_.center();
  const Vector2 contentPivot = content_->pivot();
  const Vector3 excess = viewBounds_.size() - contentSize;
  // Content smaller than the view is treated as filling it, anchored by its pivot.
  if (excess.x > 0.0f) {
    // The edge at the pivot stays put. With a view 100 wide, content 60 wide and pivot x 0, the
    // excess is 40, the centre moves by +20 and the size becomes 100: the left edge is unchanged
    // and the box grows to the right.
    contentPos.x -= excess.x * (contentPivot.x - 0.5f);
    contentSize.x = viewBounds_.size().x;
  }
  if (excess.y > 0.0f) {
    contentPos.y -= excess.y * (contentPivot.y - 0.5f);
    contentSize.y = viewBounds_.size().y;
  }
  contentBounds_.SetSize(contentSize);
  contentBounds_.SetCenter(contentPos);
  if (movementType_ == MovementType::Clamped) {
    // Keeps the content inside the view when it has just been made smaller.
    Vector2 delta;
    if (viewBounds_.max().x > contentBounds_.max().x) {
      // The padding above made the content at least as large as the view, so closing a gap on one
      // side cannot open one on the other. With the view at 0..100 and content at -150..50,
      // delta.x is min(150, 50) = 50, giving -50..100.
      delta.x = std::min(viewBounds_.min().x - contentBounds_.min().x,
                         viewBounds_.max().x - contentBounds_.max().x);
    } else if (viewBounds_.min().x < contentBounds_.min().x) {
      delta.x = std::max(viewBounds_.min().x - contentBounds_.min().x,
                         viewBounds_.max().x - contentBounds_.max().x);
    }
    if (viewBounds_.min().y < contentBounds_.min().y) {
      delta.y = std::max(viewBounds_.min().y - contentBounds_.min().y,
                         viewBounds_.max().y - contentBounds_.max().y);
    } else if (viewBounds_.max().y > contentBounds_.max().y) {
      delta.y = std::min(viewBounds_.min().y - contentBounds_.min().y,
                         viewBounds_.max().y - contentBounds_.max().y);
    }
    // Compares the squared length, so shifts under 0.001 units are ignored as rounding.
    if (delta.sqrMagnitude() > 1e-6f) {
      // From here contentPos holds an anchored position, no longer the centre of the bounds.
      contentPos = content_->anchoredPosition3D() + Vector3(delta.x, delta.y, 0.0f);
      if (!horizontal_) contentPos.x = content_->anchoredPosition().x;
      if (!vertical_) contentPos.y = content_->anchoredPosition().y;
      content_->SetAnchoredPosition(Vector2(contentPos.x, contentPos.y));
      // The stored bounds still describe the place before the shift, so they are measured and
      // padded again by the same pivot rule.
      contentBounds_ = GetBounds();
      Vector3 size = contentBounds_.size();
      Vector3 centre = contentBounds_.center();
      const Vector3 ex = viewBounds_.size() - size;
      if (ex.x > 0.0f) {
        centre.x -= ex.x * (contentPivot.x - 0.5f);
        size.x = viewBounds_.size().x;
      }
      if (ex.y > 0.0f) {
        centre.y -= ex.y * (contentPivot.y - 0.5f);
        size.y = viewBounds_.size().y;
      }
      contentBounds_.SetSize(size);
      contentBounds_.SetCenter(centre);
    }
  }
}

// Returns the correction to add to a move by delta so that the content still covers the view; it
// stays zero for unrestricted movement and on locked axes. With the view at 0..100, content at
// -10..190 and delta.x = 30, the left edge would land at 20, so offset.x is -20 and the net move
// is 10.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 min(contentBounds_.min().x, contentBounds_.min().y);
  Vector2 max(contentBounds_.max().x, contentBounds_.max().y);
  if (horizontal_) {
    min.x += delta.x;
    max.x += delta.x;
    const float maxOffset = viewBounds_.max().x - max.x;
    const float minOffset = viewBounds_.min().x - min.x;
    if (minOffset < -0.001f) {
      offset.x = minOffset;
    } else if (maxOffset > 0.001f) {
      offset.x = maxOffset;
    }
  }
  if (vertical_) {
    min.y += delta.y;
    max.y += delta.y;
    const float maxOffset = viewBounds_.max().y - max.y;
    const float minOffset = viewBounds_.min().y - min.y;
    if (maxOffset > 0.001f) {
      offset.y = maxOffset;
    } else if (minOffset < -0.001f) {
      offset.y = minOffset;
    }
  }
  return offset;
}

// Damps overshoot so that it approaches the view size without reaching it, keeping its sign. For a
// view of 100, an overshoot of 100 gives about 35.5 and one of 1000 about 84.6.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
         (overStretching < 0.0f ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  if (!content_) return;
  // Locked axes keep their current coordinate whatever the caller asked for.
  if (!horizontal_) position.x = content_->anchoredPosition().x;
  if (!vertical_) position.y = content_->anchoredPosition().y;
  // An unchanged position skips both the write and the new measurement.
  if (!(position == content_->anchoredPosition())) {
    content_->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

// ---- Input ----

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  // Stops content that is still gliding before a drag takes hold of it.
  velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
  UpdateBounds();
  pointerStartLocalCursor_ = Vector2::zero();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(
      viewRect(), eventData.position(), eventData.pressEventCamera(), pointerStartLocalCursor_);
  // OnDrag measures from this fixed pair of start points instead of adding up small steps, so
  // errors do not accumulate during a long drag.
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  // velocity_ is kept, which lets LateUpdate carry the movement on.
  dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button() != PointerEventData::InputButton::Left || !IsActive() ||
      !content_)
    return;
  Vector2 localCursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
          viewRect(), eventData.position(), eventData.pressEventCamera(), localCursor)) {
    return;
  }
  UpdateBounds();
  const Vector2 pointerDelta = localCursor - pointerStartLocalCursor_;
  Vector2 position = contentStartPosition_ + pointerDelta;
  // The delta is taken from the present position, not the start of the drag, because
  // contentBounds_ describes the content where it is now.
  const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    // The offset has already brought the content back to the edge; subtracting the damped
    // overshoot lets it out part of the way. Dragged 100 past the left edge of a 100-wide view,
    // offset.x is -100 and the content rests about 35.5 past the edge.
    if (offset.x != 0.0f) position.x = position.x - RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0.0f) position.y = position.y - RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!IsActive() || !content_) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  Vector2 delta = eventData.scrollDelta();
  // Wheel "down" is negative but scrolls the content up.
  delta.y *= -1.0f;
  if (vertical_ && !horizontal_) {
    // A view that scrolls on one axis takes the stronger wheel axis: (3, -1) becomes (0, 3) here.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  // Slows the elastic return in the next LateUpdate, which clears the flag at its end.
  if (eventData.IsScrolling()) scrolling_ = true;
  Vector2 position = content_->anchoredPosition();
  position += delta * scrollSensitivity_;
  // Elastic content may overshoot here; LateUpdate pulls it back.
  if (movementType_ == MovementType::Clamped)
    position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

// ---- Movement ----

void ScrollRect::LateUpdate() {
  if (!content_) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  const float deltaTime = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero());
  // A zero time step would divide by zero in the velocity sample below, so movement is skipped
  // while change reporting still runs.
  if (deltaTime > 0.0f) {
    if (!dragging_ && (!(offset == Vector2::zero()) || !(velocity_ == Vector2::zero()))) {
      Vector2 position = content_->anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        // Past an edge the elastic pull takes precedence over inertia on that axis. SmoothDamp
        // starts from the current velocity and updates it through speed, so a fast glide runs into
        // the edge without a jump.
        if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
          float speed = velocity_[axis];
          float smoothTime = elasticity_;
          if (scrolling_) smoothTime *= 3.0f;
          position[axis] = Mathf::SmoothDamp(content_->anchoredPosition()[axis],
                                             content_->anchoredPosition()[axis] + offset[axis],
                                             speed, smoothTime, Mathf::Infinity, deltaTime);
          // Speeds under one unit per second are cut to zero so that the movement comes to an end.
          if (std::fabs(speed) < 1.0f) speed = 0.0f;
          velocity_[axis] = speed;
        } else if (inertia_) {
          // The power makes slowing independent of frame rate: at a rate of 0.135, 1000 units per
          // second drop to 135 after one second, however many frames that took.
          velocity_[axis] *= std::pow(decelerationRate_, deltaTime);
          if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
          position[axis] += velocity_[axis] * deltaTime;
        } else {
          velocity_[axis] = 0.0f;
        }
      }
      if (movementType_ == MovementType::Clamped) {
        // Recomputed for the moved position, since the offset from the start of the frame knows
        // nothing of this frame's glide.
        offset = CalculateOffset(position - content_->anchoredPosition());
        position += offset;
      }
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_) {
      // Uses prevPosition_ before UpdatePrevData overwrites it further down; after that the
      // difference would be zero.
      const Vector2 newVelocity = (content_->anchoredPosition() - prevPosition_) / deltaTime;
      // Blends instead of replacing: a 0.02 s frame takes 20% of the new velocity, so one jerky
      // frame has little effect on the release, and holding still before letting go drains the
      // speed.
      velocity_ = Vector2::Lerp(velocity_, newVelocity, deltaTime * 10.0f);
    }
  }
  if (!hasPrevData_ || !(viewBounds_ == prevViewBounds_) ||
      !(contentBounds_ == prevContentBounds_) || !(content_->anchoredPosition() == prevPosition_)) {
    // Scrollbars are brought up to date before listeners hear of the change.
    UpdateScrollbars(offset);
    onValueChanged_.Invoke(normalizedPosition());
    UpdatePrevData();
  }
  scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
  prevPosition_ = content_ ? content_->anchoredPosition() : Vector2::zero();
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  hasPrevData_ = true;
}

void ScrollRect::UpdateScrollbars(const Vector2& offset) {
  if (horizontalScrollbar_) {
    const float cs = contentBounds_.size().x;
    // The handle shows the visible share of the content and shrinks when overstretched: a view of
    // 100 over content of 400 gives 0.25, and with an offset of 20 it gives 0.2.
    horizontalScrollbar_->SetSize(
        cs > 0.0f ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / cs) : 1.0f);
    // A notifying setter would come back through OnHorizontalScrollbar, which can move the content
    // and clear its velocity.
    horizontalScrollbar_->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (verticalScrollbar_) {
    const float cs = contentBounds_.size().y;
    verticalScrollbar_->SetSize(
        cs > 0.0f ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / cs) : 1.0f);
    verticalScrollbar_->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

// ---- Normalised position ----

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  const float cs = contentBounds_.size().x;
  const float vs = viewBounds_.size().x;
  // Content that fits has no range to divide by, so the answer is one end or the other.
  if (cs <= vs || Mathf::Approximately(cs, vs))
    return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
  // With the view at 0..100 and content at -50..250 this is 50 / 200 = 0.25. It is not clamped:
  // content pulled to start at 20 gives -0.1.
  return (viewBounds_.min().x - contentBounds_.min().x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  const float cs = contentBounds_.size().y;
  const float vs = viewBounds_.size().y;
  if (cs <= vs || Mathf::Approximately(cs, vs))
    return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
  // Equal bottom edges give 0 and equal top edges 1: view 0..100 and content -200..100 yield 200 /
  // 200.
  return (viewBounds_.min().y - contentBounds_.min().y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() {
  return Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
  SetNormalizedPositionOnAxis(value.x, 0);
  SetNormalizedPositionOnAxis(value.y, 1);
}

// The inverse of the getters: finds where the content's low edge belongs, then shifts
// localPosition by the difference from where it is. For a view at 0..100, content 300 long and
// value 0.25, the low edge goes to 0 - 0.25 * 200 = -50. The value is not clamped, and the
// horizontal and vertical switches are not consulted, so a locked axis moves too.
void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  if (!content_) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  const float hiddenLength = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  const float contentBoundsMinPosition = viewBounds_.min()[axis] - value * hiddenLength;
  const float newLocalPosition =
      content_->localPosition()[axis] + contentBoundsMinPosition - contentBounds_.min()[axis];
  Vector3 localPosition = content_->localPosition();
  // Differences up to 0.01 count as already there, leaving the velocity alone.
  if (std::fabs(localPosition[axis] - newLocalPosition) > 0.01f) {
    localPosition[axis] = newLocalPosition;
    content_->SetLocalPosition(localPosition);
    // Leftover inertia would otherwise carry the content away from the requested place.
    velocity_[axis] = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::RemapReferences(const CloneMap& map) {
  UIBehaviour::RemapReferences(map);
  // Covers the four object references the copy constructor takes over; a new reference field needs
  // a line in both places.
  map.Remap(content_);
  map.Remap(viewport_);
  map.Remap(horizontalScrollbar_);
  map.Remap(verticalScrollbar_);
}

}  // namespace QuarnEngine::UI
