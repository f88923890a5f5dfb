// LayoutGroup: child collection, alignment offsets, child placement and change detection.
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/detail/FastCast.h"

#include <bit>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine::UI {

// Gathers the children to place, turns padding and alignment into offsets, writes child rectangles
// and decides when a new pass is needed. LayoutRebuilder drives it: CalculateLayoutInputHorizontal
// fills rectChildren_, and that list serves until the next horizontal calculation or until
// OnDisable clears it. Setting changes and hierarchy events go through SetDirty, while
// RecordLayoutState and ChildrenChangedSinceLayout compare hashes to notice altered children or a
// resized group. A copy takes over only padding and alignment beyond the base; its child list,
// sizes, hash and registration start fresh.
LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : UIBehaviour(other), padding_(other.padding_), childAlignment_(other.childAlignment_) {}

LayoutGroup::~LayoutGroup() {
  // Covers destruction without an OnDisable after the last OnEnable; otherwise the global list
  // would keep a dangling pointer.
  if (registered_) UIInternal::LayoutGroups().Remove(this);
}

void LayoutGroup::SetPadding(const RectOffset& value) {
  SetProperty(padding_, value);
}
void LayoutGroup::SetChildAlignment(TextAnchor value) {
  SetProperty(childAlignment_, value);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // Cleared before the null check, so a group without a RectTransform ends up with an empty list,
  // not with pointers from an earlier pass.
  rectChildren_.clear();
  RectTransform* rt = rectTransformPtr();
  if (!rt) return;
  for (const auto& child : rt->childObjects()) {
    if (!child->activeInHierarchy()) continue;
    auto* rect = UIDetail::FastCast<RectTransform>(child->transformPtr());
    if (!rect) continue;
    bool hasIgnorer = false;
    bool include = false;
    for (const auto& c : child->components()) {
      auto* ignorer = UIDetail::FastCast<ILayoutIgnorer>(c.get());
      if (!ignorer || c->IsDestroyed()) continue;
      hasIgnorer = true;
      // One ignorer that answers false is enough to include the child, so it is left out only when
      // all its undestroyed ignorers answer true.
      if (!ignorer->ignoreLayout()) {
        include = true;
        break;
      }
    }
    if (!hasIgnorer || include) rectChildren_.push_back(rect);
  }
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float requiredSpace =
      requiredSpaceWithoutPadding +
      static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  const Rect r = rectTransformPtr() ? rectTransformPtr()->rect() : Rect();
  const float available = axis == 0 ? r.width() : r.height();
  // Negative when the content does not fit. With width 200, left 10, horizontal() 20 and content
  // 100, the surplus is 80 and alignment 0.5 starts at 10 + 40 = 50. Content of 220 gives -40 and
  // a start of -10, so it overflows on both sides.
  const float surplus = available - requiredSpace;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) +
         surplus * GetAlignmentOnAxis(axis);
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  return axis == 0 ? HorizontalFraction(childAlignment_) : VerticalFractionFromTop(childAlignment_);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) {
  totalMinSize_[axis] = totalMin;
  totalPreferredSize_[axis] = totalPreferred;
  totalFlexibleSize_[axis] = totalFlexible;
}

namespace {
// Writes only what changes: every write re-applies the child's layout and its children's.
void AnchorTopLeft(RectTransform* rect) {
  const Vector2 topLeft(0.0f, 1.0f);
  if (rect->anchorMin().x != topLeft.x || rect->anchorMin().y != topLeft.y)
    rect->SetAnchorMin(topLeft);
  if (rect->anchorMax().x != topLeft.x || rect->anchorMax().y != topLeft.y)
    rect->SetAnchorMax(topLeft);
}
void SetAnchored(RectTransform* rect, int axis, float value) {
  Vector2 anchored = rect->anchoredPosition();
  if (anchored[axis] == value) return;
  anchored[axis] = value;
  rect->SetAnchoredPosition(anchored);
}
}  // namespace

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos,
                                             float scaleFactor) const {
  if (!rect) return;
  AnchorTopLeft(rect);
  const float size = rect->sizeDelta()[axis];
  // Turns the distance from an edge into the pivot's position. Y grows upwards, so distances from
  // the top are negated. With pos 10, size 40, pivot 0.25 and scale 1, axis 0 gives 10 + 10 = 20
  // and axis 1 gives -10 - 30 = -40.
  SetAnchored(rect, axis,
              axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                        : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                             float scaleFactor) const {
  if (!rect) return;
  AnchorTopLeft(rect);
  // sizeDelta can stand for the size because both anchors now share one point. The stored size is
  // unscaled; scaleFactor enters only the pivot offset below.
  Vector2 sizeDelta = rect->sizeDelta();
  if (sizeDelta[axis] != size) {
    sizeDelta[axis] = size;
    rect->SetSizeDelta(sizeDelta);
  }
  SetAnchored(rect, axis,
              axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                        : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor);
}

void LayoutGroup::SetDirty() {
  if (!IsActive()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransformPtr());
}

void LayoutGroup::Awake() {
  UIBehaviour::Awake();
  EnsureRectTransform();
}

void LayoutGroup::OnEnable() {
  UIBehaviour::OnEnable();
  UIInternal::LayoutGroups().Add(this);
  registered_ = true;
  SetDirty();
}

void LayoutGroup::OnDisable() {
  UIInternal::LayoutGroups().Remove(this);
  registered_ = false;
  rectChildren_.clear();
  // Called directly because SetDirty returns early for an inactive group, and a parent group may
  // still have to lay out again.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransformPtr());
}

void LayoutGroup::OnTransformChildrenChanged() {
  SetDirty();
}

void LayoutGroup::OnTransformParentChanged() {
  SetDirty();
}

namespace {
// The result depends on the order of the calls, so re-ordered siblings change the hash even when
// the set of children is the same.
inline void Mix(uint64_t& h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}
inline void MixFloat(uint64_t& h, float f) {
  Mix(h, std::bit_cast<uint32_t>(f));
}
}  // namespace

uint64_t LayoutGroup::ComputeState() const {
  uint64_t h = 1469598103934665603ull;
  RectTransform* rt = rectTransformPtr();
  if (!rt) return h;
  const Rect r = rt->rect();
  MixFloat(h, r.width());
  MixFloat(h, r.height());
  // Child positions are not mixed in, so moving children, as the group itself does, does not count
  // as a change.
  for (const auto& child : rt->childObjects()) {
    Mix(h, reinterpret_cast<uintptr_t>(child.get()));
    Mix(h, child->activeInHierarchy() ? 1u : 2u);
    if (auto* rect = UIDetail::FastCast<RectTransform>(child->transformPtr())) {
      MixFloat(h, rect->sizeDelta().x);
      MixFloat(h, rect->sizeDelta().y);
      MixFloat(h, rect->localScale().x);
      MixFloat(h, rect->localScale().y);
      MixFloat(h, rect->pivot().x);
      MixFloat(h, rect->pivot().y);
    }
  }
  return h;
}

bool LayoutGroup::ChildrenChangedSinceLayout() const {
  // layoutState_ starts at 0 and the hash at a non-zero seed, so even a group without a
  // RectTransform reports a change until RecordLayoutState has run.
  return ComputeState() != layoutState_;
}

void LayoutGroup::RecordLayoutState() {
  layoutState_ = ComputeState();
}

}  // namespace QuarnEngine::UI
