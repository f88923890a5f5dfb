/*
 * Raises ad events by logging the handler name with an event suffix and then running the
 * subscribed callbacks, and defines the five process-wide handler sets.
 */
#include "sdk/ActionHandler.h"

#include "sdk/PloverSdk.h"

namespace Plover {

void ADResultHandler::Raise(const List& list, const char* suffix) {
  PloverSdk::Log(_handlerName + suffix);
  auto handlers = list.handlers;  // a handler may subscribe or unsubscribe while raised
  for (auto& [id, handler] : handlers)
    if (handler) handler();
}

// The sets are held through the subscriber interface, so code that raises events needs a cast to
// IADResultHandlerInvoker.
std::shared_ptr<IADResultHandler> PloverADListener::BannerHandler =
    std::make_shared<ADResultHandler>("BannerHandler");
std::shared_ptr<IADResultHandler> PloverADListener::VideoHandler =
    std::make_shared<ADResultHandler>("VideoHandler");
std::shared_ptr<IADResultHandler> PloverADListener::InterHandler =
    std::make_shared<ADResultHandler>("InterHandler");
std::shared_ptr<IADResultHandler> PloverADListener::BigNativeHandler =
    std::make_shared<ADResultHandler>("BigNativeHandler");
std::shared_ptr<IADResultHandler> PloverADListener::FloatIconHandler =
    std::make_shared<ADResultHandler>("FloatIconHandler");

}  // namespace Plover
