// ISingletonKit: what every singleton of the singleton kit offers (creation and release hooks),
// and the typed marker ISingletonKitOf<T>.
#pragma once

namespace TansyFrameWork {

// OnInit runs once after the kit created the instance through Instance; OnDestroy releases it
// (for component and data-asset singletons the engine also calls it at destruction).
class ISingletonKit {
 public:
  virtual ~ISingletonKit() = default;
  virtual void OnInit() = 0;
  virtual void OnDestroy() = 0;
};

// Marks a singleton of type T; no members of its own.
template <typename T>
class ISingletonKitOf : public ISingletonKit {};

}  // namespace TansyFrameWork
