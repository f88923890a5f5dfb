// Reading JSON that a person wrote (a file named on a command line, a configuration, a value
// typed as an argument): every fault, a syntax error or a number too large for a double alike,
// comes back as its place and what is wrong, never as an exception.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace QuarnEngine {

struct JsonFault {
  std::size_t line = 0, column = 0;  // counted from 1
  std::string what;                  // "1e400 is too large a number", "syntax error while ..."
  bool numberTooLarge = false;
  // "line L, column C: what".
  std::string Describe() const;
};

// The JSON value `text` holds, or nothing with `fault` set.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonFault& fault);

}  // namespace QuarnEngine
