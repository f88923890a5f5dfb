// TransformExpansion: the recursive layer setter.
#include "framework/utilities/TransformExpansion.h"

#include "engine/core/GameObject.h"

namespace TansyFrameWork::TransformExpansion {

// Sets the layer on the object before recursing into its children, so recursion depth follows the
// hierarchy's depth; a leaf ends it.
void SetLayer(const QuarnEngine::Ref<QuarnEngine::Transform>& transform, int layer) {
  transform->gameObject()->SetLayer(layer);
  for (int i = 0; i < transform->childCount(); ++i) SetLayer(transform->GetChild(i), layer);
}

}  // namespace TansyFrameWork::TransformExpansion
