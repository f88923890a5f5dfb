// Small helpers the screens share: widget look-up by child path with a logged miss, the click
// sound, and the number formats of the screens' texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/ui/IBaseView.h"

namespace Game::ScreenKit {

// The component T on the descendant of `root` at the slash path (hidden objects included; an
// empty path is `root` itself). A path that leads nowhere logs an error naming the screen and
// gives null, so one missing widget does not stop the screen's set-up.
template <class T>
QuarnEngine::Ref<T> Q(const QuarnEngine::Ref<QuarnEngine::Transform>& root, std::string_view path) {
  QuarnEngine::Ref<QuarnEngine::Transform> at = path.empty() ? root : root->Find(path);
  QuarnEngine::Ref<T> found;
  if (at) {
    if constexpr (std::is_same_v<T, QuarnEngine::GameObject>) {
      found = at->gameObject();
    } else if constexpr (std::is_same_v<T, QuarnEngine::Transform>) {
      found = at;
    } else {
      found = at->gameObject()->template GetComponent<T>();
    }
  }
  if (!found) {
    QuarnEngine::Debug::LogError(root->gameObject()->name() + ": no widget at '" +
                                 std::string(path) + "'");
  }
  return found;
}

// "N0" with a single space between groups of three digits: 1500 → "1 500", -1234567 → "-1 234 567".
std::string N0(int64_t value);
// "{0:00}": at least two digits.
std::string TwoDigits(int64_t value);

}  // namespace Game::ScreenKit
