#include "game/screens/ScreenKit.h"

#include <fmt/format.h>

namespace Game::ScreenKit {

std::string N0(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value) : value);
  std::string out;
  const size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, first);
  for (size_t i = first; i < digits.size(); i += 3) {
    out.push_back(' ');
    out.append(digits, i, 3);
  }
  return value < 0 ? "-" + out : out;
}

std::string TwoDigits(int64_t value) {
  return fmt::format("{:02}", value);
}

}  // namespace Game::ScreenKit
