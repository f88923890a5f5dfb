// Reading JSON a person wrote: every fault has its line and column, and a number too large for a
// double is one of them (told apart, so a caller can say so), never an exception.
#include "engine/assets/JsonText.h"

#include <gtest/gtest.h>

namespace QuarnEngine {
namespace {

TEST(JsonTextTest, ReadsWhatFitsEvenAtTheEdgeOfADouble) {
  JsonFault fault;
  const auto value = ParseJsonText(R"({"a": [1.7976931348623157e308, -4.9e-324, 1e-400]})", fault);
  ASSERT_TRUE(value) << fault.Describe();
  EXPECT_EQ((*value)["a"].size(), 3u);
}

TEST(JsonTextTest, EveryFaultHasItsPlace) {
  const struct {
    const char* text;
    size_t line, column;
    bool tooLarge;
    const char* what;
  } cases[] = {
      {"[1e400]", 1, 2, true, "1e400 is too large a number"},
      {"{\n  \"x\": [0,\n    -2e308]}", 3, 5, true, "-2e308 is too large a number"},
      {"[1, 2", 1, 6, false, "syntax error while parsing array"},
      {"", 1, 1, false, "syntax error while parsing value"},
  };
  for (const auto& c : cases) {
    JsonFault fault;
    EXPECT_FALSE(ParseJsonText(c.text, fault)) << c.text;
    EXPECT_EQ(fault.line, c.line) << c.text;
    EXPECT_EQ(fault.column, c.column) << c.text;
    EXPECT_EQ(fault.numberTooLarge, c.tooLarge) << c.text;
    EXPECT_EQ(fault.what.rfind(c.what, 0), 0u) << c.text << " -> " << fault.what;
  }
}

}  // namespace
}  // namespace QuarnEngine
