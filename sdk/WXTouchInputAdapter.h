// WXTouchInputAdapter: on the WeChat mini-game channels (7, 12 and 15) it adds the platform's
// touch-input override component, looked up by its registered name, to its own object. On every
// other channel it does nothing.
#pragma once

#include "engine/core/Component.h"

namespace Plover {

class WXTouchInputAdapter : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr const char* kOverrideType = "WXTouchInputOverride,Wx";
  static bool IsWeChatChannel(int channel) {
    return channel == 7 || channel == 12 || channel == 15;
  }

  void Awake() override;
};

}  // namespace Plover
