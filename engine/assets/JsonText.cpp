// ParseJsonText: the plain parse, and on a fault a second pass that finds where it lies.
#include "engine/assets/JsonText.h"

#include <algorithm>

namespace QuarnEngine {
namespace {

using Json = nlohmann::json;

// Builds nothing; keeps the parser's fault with the byte count it was found at and its token.
class FaultFinder : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    found = true;
    bytesRead = position;
    lastToken = token;
    id = e.id;
    what = e.what();
    return false;
  }

  bool found = false;
  std::size_t bytesRead = 0;
  std::string lastToken, what;
  int id = 0;
};

// The parser's id of a number that does not fit a double.
constexpr int kNumberOverflow = 406;

}  // namespace

std::string JsonFault::Describe() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

std::optional<Json> ParseJsonText(std::string_view text, JsonFault& fault) {
  Json value = Json::parse(text, nullptr, false);
  if (!value.is_discarded()) return value;
  FaultFinder finder;
  Json::sax_parse(text, &finder);
  fault = {};
  // A syntax error is placed at the last byte read (where the parser gave up); a number too
  // large at its first digit.
  std::size_t at = finder.bytesRead > 0 ? finder.bytesRead - 1 : 0;
  if (finder.id == kNumberOverflow) {
    fault.numberTooLarge = true;
    at = finder.bytesRead >= finder.lastToken.size() ? finder.bytesRead - finder.lastToken.size()
                                                     : 0;
    fault.what = finder.lastToken + " is too large a number";
  } else {
    // The library's text carries its own prefix and place; keep only what went wrong.
    fault.what = finder.found ? finder.what : "no JSON";
    const auto column = fault.what.find("column ");
    const auto colon = column == std::string::npos ? column : fault.what.find(": ", column);
    if (colon != std::string::npos) fault.what = fault.what.substr(colon + 2);
  }
  at = std::min(at, text.size());
  std::size_t lineStart = 0;
  fault.line = 1;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++fault.line, lineStart = i + 1;
  fault.column = at - lineStart + 1;
  return std::nullopt;
}

}  // namespace QuarnEngine
