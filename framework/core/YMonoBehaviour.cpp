// YMonoBehaviour: the creation step (auto-wiring, then onAwake).
#include "framework/core/YMonoBehaviour.h"

#include "framework/core/DynamicValue.h"

namespace TansyFrameWork {

void YMonoBehaviour::Awake() {
  DynamicValue::Inject(*this);
  onAwake.Invoke(transform());
}

}  // namespace TansyFrameWork
