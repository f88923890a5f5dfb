// RectTransform: anchor/pivot layout inside the parent's rectangle, offsets, corners.
#include "engine/core/RectTransform.h"

#include "engine/core/GameObject.h"

namespace QuarnEngine {
namespace {

// Returns a reference so that the per-axis setters can write one component in place. Axis 0 is x
// and any other value is y, which matches the numeric values of Axis.
float& At(Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

}  // namespace

RectTransform::RectTransform() = default;

Rect RectTransform::parentRect() const {
  // The cast also yields null for a null parent pointer, so a root falls through to the zero rect
  // and its size is sizeDelta_ alone.
  if (auto* p = dynamic_cast<const RectTransform*>(parentPtr())) return p->rect();
  return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

Rect RectTransform::rect() const {
  if (cache_.rectEpoch == rectEpoch_) return cache_.rect;
  const Rect pr = parentRect();
  // With a parent width of 800, x anchors 0 and 1 and sizeDelta_.x of -20, the width is 780; a
  // pivot of 0.5 then puts the left edge at -390.
  const Vector2 size = (anchorMax_ - anchorMin_) * pr.size() + sizeDelta_;
  cache_.rect = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  cache_.rectEpoch = rectEpoch_;
  return cache_.rect;
}

namespace {
// The point of the parent's rect that anchoredPosition is measured from.
Vector2 AnchorReference(const Rect& pr, const Vector2& anchorMin, const Vector2& anchorMax,
                        const Vector2& pivot) {
  // The pivot picks the point between the anchors: x anchors 0.25 and 0.75 with pivot 0 give 0.25,
  // which in a parent rect starting at -400 and 800 wide is x = -200.
  const Vector2 a(anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                  anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
  return Vector2(pr.x() + pr.width() * a.x, pr.y() + pr.height() * a.y);
}
}  // namespace

void RectTransform::ApplyLayout() {
  // The counter is shared by all RectTransforms, so advancing it also makes this object's cached
  // rect stale before the children read it through parentRect().
  ++rectEpoch_;  // every change of a rectangle input ends here
  const Vector2 ref = AnchorReference(parentRect(), anchorMin_, anchorMax_, pivot_);
  const Vector3 current = localPosition();
  SetLocalPositionInternal(
      Vector3(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, current.z));
  ChildrenFollowRect();
}

void RectTransform::ChildrenFollowRect() {
  for (const auto& child : childObjects()) {
    // Recurses through ApplyLayout(). The walk stops at a child that is no RectTransform, since
    // anything below that child sees a zero parent rect whatever happens here.
    if (auto* rt = dynamic_cast<RectTransform*>(child->transformPtr())) rt->ApplyLayout();
  }
}

void RectTransform::AnchoredFromLocal() {
  const Vector2 ref = AnchorReference(parentRect(), anchorMin_, anchorMax_, pivot_);
  const Vector3 lp = localPosition();
  // Inverse of the sum in ApplyLayout(): the position stays and the offset from the anchor
  // reference is derived again.
  anchoredPosition_ = Vector2(lp.x - ref.x, lp.y - ref.y);
}

void RectTransform::OnLocalPositionWritten() {
  AnchoredFromLocal();
}
void RectTransform::OnParentChangedInternal() {
  ++rectEpoch_;
  // Reads the new parent's rect, so the local position is kept and anchoredPosition_ takes up the
  // difference.
  AnchoredFromLocal();
  // A new parent may give this rectangle another size: the children keep their anchoring.
  ChildrenFollowRect();
}

void RectTransform::SetAnchorMin(const Vector2& value) {
  anchorMin_ = value;
  ApplyLayout();
}
void RectTransform::SetAnchorMax(const Vector2& value) {
  anchorMax_ = value;
  ApplyLayout();
}
void RectTransform::SetPivot(const Vector2& value) {
  pivot_ = value;
  ApplyLayout();
}
void RectTransform::SetAnchoredPosition(const Vector2& value) {
  anchoredPosition_ = value;
  ApplyLayout();
}
Vector3 RectTransform::anchoredPosition3D() const {
  return Vector3(anchoredPosition_.x, anchoredPosition_.y, localPosition().z);
}
void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
  anchoredPosition_ = Vector2(value.x, value.y);
  const Vector3 lp = localPosition();
  // z must be stored before ApplyLayout(), which reads it back from localPosition() and keeps it;
  // the old x and y written here are replaced there.
  SetLocalPositionInternal(Vector3(lp.x, lp.y, value.z));
  ApplyLayout();
}
void RectTransform::SetSizeDelta(const Vector2& value) {
  sizeDelta_ = value;
  ApplyLayout();
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition_ - sizeDelta_ * pivot_;
}
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition_ + sizeDelta_ * (Vector2(1.0f, 1.0f) - pivot_);
}
void RectTransform::SetOffsetMin(const Vector2& value) {
  // Taken before the fields change, because offsetMin() reads both of them.
  const Vector2 offset = value - offsetMin();
  sizeDelta_ = sizeDelta_ - offset;
  // Moves the pivot just enough to hold the upper-right corner still. With size delta 100, pivot
  // 0.5 and position 0, raising offsetMin from -50 to -30 gives size delta 80 and position 10, so
  // offsetMax stays 50.
  anchoredPosition_ = anchoredPosition_ + offset * (Vector2(1.0f, 1.0f) - pivot_);
  ApplyLayout();
}
void RectTransform::SetOffsetMax(const Vector2& value) {
  const Vector2 offset = value - offsetMax();
  sizeDelta_ = sizeDelta_ + offset;
  // The mirror case: shifting by the pivot's share of the growth leaves offsetMin unchanged.
  anchoredPosition_ = anchoredPosition_ + offset * pivot_;
  ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Rect pr = parentRect();
  const float parentSize = i == 0 ? pr.width() : pr.height();
  // Removes the part of the size that the anchors already supply: for size 300, parent size 800
  // and anchors 0.25 and 0.75 the delta is 300 - 400 = -100.
  At(sizeDelta_, i) = size - parentSize * (At(anchorMax_, i) - At(anchorMin_, i));
  ApplyLayout();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  At(anchorMin_, i) = anchor;
  At(anchorMax_, i) = anchor;
  At(sizeDelta_, i) = size;
  const float p = At(pivot_, i);
  // Anchored position locates the pivot, not the edge. For Right with inset 10, size 100 and pivot
  // 0.5 it is -10 - 50 = -60, which puts the right edge 10 inside the parent's.
  At(anchoredPosition_, i) = end ? -inset - size * (1.0f - p) : inset + size * p;
  ApplyLayout();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
          Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  for (auto& c : corners) c = TransformPoint(c);
  return corners;
}

void RectTransform::RefreshWorldBounds() const {
  const Rect r = rect();
  const Matrix4x4& m = localToWorldMatrix();
  // All four corners are transformed because under rotation any of them can be an extreme of the
  // box.
  const Vector3 corners[4] = {m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0.0f)),
                              m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0.0f)),
                              m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0.0f)),
                              m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0.0f))};
  // Starting from a real corner rather than zero keeps the world origin out of the box.
  cache_.boundsMin = cache_.boundsMax = corners[0];
  for (const Vector3& c : corners) {
    cache_.boundsMin = Vector3::Min(cache_.boundsMin, c);
    cache_.boundsMax = Vector3::Max(cache_.boundsMax, c);
  }
  // GetWorldBounds() compares both stamps, so a change of either the layout counter or the
  // placement version leads back here.
  cache_.boundsEpoch = rectEpoch_;
  cache_.boundsVersion = changeVersion();
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
  auto c = GetLocalCorners();
  for (int i = 0; i < 4; ++i) corners[i] = c[static_cast<size_t>(i)];
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  auto c = GetWorldCorners();
  for (int i = 0; i < 4; ++i) corners[i] = c[static_cast<size_t>(i)];
}

}  // namespace QuarnEngine
