// LayoutRebuilder: finding layout roots, the queue of pending roots and the layout pass.
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/detail/FastCast.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIModule.h"

namespace QuarnEngine::UI {
namespace {

// Collects the layout roots that need work and later runs a four-step pass on each.
// MarkLayoutForRebuild climbs from a changed rectangle to its root and stores it once in this
// shared queue; RebuildPending takes the queue over, orders it by depth and hands each active root
// to ForceRebuildLayoutImmediate. That pass calculates sizes and then sets rectangles, first for
// the horizontal axis and then for the vertical one. The queue is allocated once and never freed,
// so no static destructor runs on its references at exit.
std::vector<Ref<RectTransform>>& Pending() {
  static auto* pending = new std::vector<Ref<RectTransform>>;
  return *pending;
}

// Components that are not Behaviours have no enabled state, so they count as live until destroyed.
bool IsLiveBehaviour(const Component& c) {
  if (c.IsDestroyed()) return false;
  if (auto* b = UIDetail::FastCast<const Behaviour>(&c)) return b->isActiveAndEnabled();
  return true;
}

template <class Interface>
std::vector<Interface*> LiveComponents(const RectTransform* rect) {
  std::vector<Interface*> out;
  GameObject* go = rect ? rect->gameObjectPtr() : nullptr;
  if (!go) return out;
  for (const auto& c : go->components()) {
    if (auto* i = UIDetail::FastCast<Interface>(c.get()); i && IsLiveBehaviour(*c))
      out.push_back(i);
  }
  return out;
}

// A null result, as for a parent that is not a RectTransform, ends the climb in
// MarkLayoutForRebuild.
RectTransform* ParentRect(const RectTransform* rect) {
  return UIDetail::FastCast<RectTransform>(rect->parentPtr());
}

// Sizes bottom-up: children before their parent. A subtree without layout parts is skipped
// (controllers deeper down are roots of their own).
void PerformLayoutCalculation(RectTransform* rect, bool horizontal) {
  // The recursion passes cast results, which are null for children with a plain Transform; this
  // ends those branches.
  if (!rect) return;
  auto elements = LiveComponents<ILayoutElement>(rect);
  if (elements.empty() && LiveComponents<ILayoutGroup>(rect).empty()) return;
  // Children may be re-parented by handlers; walk a snapshot.
  const auto children = rect->childObjects();
  for (const auto& child : children) {
    PerformLayoutCalculation(UIDetail::FastCast<RectTransform>(child->transformPtr()), horizontal);
  }
  // Runs after the recursion because a group's own sizes are built from the values its children
  // have just calculated.
  for (ILayoutElement* e : elements) {
    if (horizontal) {
      e->CalculateLayoutInputHorizontal();
    } else {
      e->CalculateLayoutInputVertical();
    }
  }
}

// Rectangles top-down: self controllers, then the other controllers (groups), then children.
void PerformLayoutControl(RectTransform* rect, bool horizontal) {
  if (!rect) return;
  auto controllers = LiveComponents<ILayoutController>(rect);
  if (controllers.empty()) return;
  // Self controllers need a separate loop because component order is arbitrary: a group that ran
  // first would divide up a rectangle that is about to be resized.
  for (ILayoutController* c : controllers) {
    if (!UIDetail::FastCast<ILayoutSelfController>(c)) continue;
    if (horizontal) {
      c->SetLayoutHorizontal();
    } else {
      c->SetLayoutVertical();
    }
  }
  for (ILayoutController* c : controllers) {
    if (UIDetail::FastCast<ILayoutSelfController>(c)) continue;
    if (horizontal) {
      c->SetLayoutHorizontal();
    } else {
      c->SetLayoutVertical();
    }
  }
  const auto children = rect->childObjects();
  for (const auto& child : children) {
    PerformLayoutControl(UIDetail::FastCast<RectTransform>(child->transformPtr()), horizontal);
  }
}

// Counts ancestors: 0 for a top-level transform, 2 for one with a parent and a grandparent.
int ParentCount(const Transform* t) {
  int n = 0;
  for (t = t->parentPtr(); t; t = t->parentPtr()) ++n;
  return n;
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect || rect->IsDestroyed() || !rect->gameObjectPtr()) return;
  RectTransform* root = rect;
  for (RectTransform* parent = ParentRect(rect); parent; parent = ParentRect(parent)) {
    // The first parent without a live group breaks the chain. With groups on A and B in A > B > C,
    // marking C queues A; if B's group is disabled, the climb stops at once and C is considered
    // alone.
    if (LiveComponents<ILayoutGroup>(parent).empty()) break;
    root = parent;
  }
  // A root reached by climbing is known to have a live group, so only an unmoved root needs this
  // check.
  if (root == rect && LiveComponents<ILayoutController>(root).empty()) return;
  auto& pending = Pending();
  for (const auto& p : pending) {
    if (p.Get() == root) return;
  }
  UIInternal::EnsureInstalled();
  pending.push_back(RefOf(root));
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect || rect->IsDestroyed()) return;
  PerformLayoutCalculation(rect, true);
  PerformLayoutControl(rect, true);
  // Vertical sizes are calculated only after the widths are set, since a height may depend on the
  // final width, as with wrapped text.
  PerformLayoutCalculation(rect, false);
  PerformLayoutControl(rect, false);
}

void LayoutRebuilder::RebuildPending() {
  auto& pending = Pending();
  if (pending.empty()) return;
  std::vector<Ref<RectTransform>> roots;
  // Handlers may mark more roots during the pass; swapping the queue out keeps those insertions
  // from invalidating the loop over roots.
  roots.swap(pending);
  // An outer root can resize an inner one, so depth 1 runs before depth 3. The stable sort keeps
  // queue order at equal depth.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
                     return ParentCount(a.Get()) < ParentCount(b.Get());
                   });
  for (const auto& root : roots) {
    // Roots destroyed or deactivated since they were queued are dropped, not queued again.
    if (!root || !root->gameObjectPtr() || !root->gameObjectPtr()->activeInHierarchy()) continue;
    ForceRebuildLayoutImmediate(root.Get());
  }
  // Roots marked by the pass itself describe the layout it just made.
  pending.clear();
}

bool LayoutRebuilder::HasPending() {
  return !Pending().empty();
}

void LayoutRebuilder::Reset() {
  Pending().clear();
}

}  // namespace QuarnEngine::UI
