// IResLoader<T>: the loader seam through which kits load their configuration assets (the game's
// loaders and the kits' default bundle loaders implement it).
#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"

namespace TansyFrameWork {

// T is an engine asset type. Implementers override the untyped-by-item virtuals; callers use
// the typed forms (an asset that is not a TItem gives null).
template <typename T>
class IResLoader {
 public:
  virtual ~IResLoader() = default;

  // Loads an asset synchronously (null when there is none).
  virtual QuarnEngine::Ref<T> Load(std::string_view name) = 0;
  // Loads an asset and calls onCompleted with it (null when there is none).
  virtual void LoadAsync(std::string_view name,
                         System::Action<QuarnEngine::Ref<T>> onCompleted) = 0;
  // Releases an asset obtained from this loader.
  virtual void UnLoad(const QuarnEngine::Ref<T>& item) = 0;

  template <typename TItem>
  QuarnEngine::Ref<TItem> Load(std::string_view name) {
    return QuarnEngine::RefCast<TItem>(Load(name));
  }
  template <typename TItem>
  void LoadAsync(std::string_view name, System::Action<QuarnEngine::Ref<TItem>> onCompleted) {
    LoadAsync(name, System::Action<QuarnEngine::Ref<T>>([onCompleted](QuarnEngine::Ref<T> item) {
                if (onCompleted) onCompleted(QuarnEngine::RefCast<TItem>(item));
              }));
  }
};

}  // namespace TansyFrameWork
