/*
 * Creates the override component at wake-up from a registry name, so this code needs no header of
 * that type.
 */
#include "sdk/WXTouchInputAdapter.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "sdk/AppConfig.h"

namespace Plover {

void WXTouchInputAdapter::Awake() {
  if (!IsWeChatChannel(AppConfig::CHANNEL())) return;
  const QuarnEngine::ComponentRegistry::Entry* type =
      QuarnEngine::ComponentRegistry::Find(kOverrideType);
  // An unregistered name or an entry without a factory ends here, leaving the object unchanged.
  if (!type || !type->create) {
    QuarnEngine::Debug::Log("#plover sdk 创建：WXTouchInputOverride 失败");
    return;
  }
  gameObject()->AddComponentInstance(type->create(), type->clone);
  QuarnEngine::Debug::Log("#plover sdk 创建：WXTouchInputOverride 成功");
}

}  // namespace Plover
