/*
 * Formats numbers for the screens, leaving digit grouping to GameManager and two-digit padding to
 * fmt.
 */
#include "game/screens/ScreenKit.h"

#include <fmt/format.h>

#include "game/flow/GameManager.h"

namespace Game::ScreenKit {

std::string N0(int64_t value) {
  return GameManager::FormatThousands(value);
}

std::string TwoDigits(int64_t value) {
  return fmt::format("{:02}", value);
}

}  // namespace Game::ScreenKit
