// IEventArgs: the marker every argument type of the event manager implements.
#pragma once

#include <type_traits>

namespace TansyFrameWork::Events {

// Empty marker. EventManager and EventSystemExtension accept only argument types derived from it.
class IEventArgs {
 public:
  virtual ~IEventArgs() = default;
};

template <typename T>
concept EventArgs = std::is_base_of_v<IEventArgs, T>;

}  // namespace TansyFrameWork::Events
