// LayoutRebuilder: the layout pass over a layout root (element sizes bottom-up, then controllers
// top-down, horizontal before vertical) and the queue of roots waiting for the canvas update.
#pragma once

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"

namespace QuarnEngine::UI {

class LayoutRebuilder {
 public:
  // Queues the layout root of `rect` for the next canvas update: the top-most enabled layout
  // group above `rect` in an unbroken chain of groups, or `rect` itself when it has a layout
  // controller. Nothing happens when neither applies.
  static void MarkLayoutForRebuild(RectTransform* rect);
  static void MarkLayoutForRebuild(const Ref<RectTransform>& rect) {
    MarkLayoutForRebuild(rect.Get());
  }
  // Runs the layout pass on `rect` (as a root) now.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  static void ForceRebuildLayoutImmediate(const Ref<RectTransform>& rect) {
    ForceRebuildLayoutImmediate(rect.Get());
  }

  // ---- Engine use ----
  // Rebuilds every queued root (parents first); roots queued meanwhile wait for the next call.
  static void RebuildPending();
  static bool HasPending();
  static void Reset();
};

}  // namespace QuarnEngine::UI
