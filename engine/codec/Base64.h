// Base64: the standard alphabet with '=' padding (RFC 4648), encoding bytes to text and back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QuarnEngine::Codec {

struct Base64 {
  static std::string Encode(std::span<const std::uint8_t> bytes);
  static std::string Encode(std::string_view bytes);
  // Whitespace (space, tab, CR, LF) is skipped. Anything else outside the alphabet, a length
  // that is not a multiple of four, or padding anywhere but at the end throws
  // System::FormatException.
  static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace QuarnEngine::Codec
