// TransformExpansion: sets the layer of an object and of all its descendants.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace TansyFrameWork::TransformExpansion {

// The transform's object first, then each direct child in order, depth first. Main thread.
void SetLayer(const QuarnEngine::Ref<QuarnEngine::Transform>& transform, int layer);

}  // namespace TansyFrameWork::TransformExpansion
