// Tests of Base64: the standard vectors both ways, whitespace, and malformed input.
#include "engine/codec/Base64.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/system/Exceptions.h"

namespace QuarnEngine::Codec {
namespace {

// Builds the string from the iterator range, so a NUL byte inside the decoded data is kept and
// compared like the rest.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, StandardVectors) {
  using namespace std::string_literals;
  // The last row needs the s suffix: its third byte is NUL, and a plain literal would end after ff
  // fe.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\x00\x3f"s, "//4APw=="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64::Encode(plain), encoded);
    EXPECT_EQ(AsText(Base64::Decode(encoded)), plain);
  }
  EXPECT_EQ(AsText(Base64::Decode(" Zm9v\r\nYmFy\t")), "foobar");
}

TEST(Base64, MalformedInputThrows) {
  // Covers missing padding, padding in the middle, data after the padding and a character outside
  // the alphabet.
  for (const char* bad : {"Zg", "Zg=", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!", "Zm=v", "Zg==="}) {
    EXPECT_THROW(Base64::Decode(bad), System::FormatException) << bad;
  }
}

}  // namespace
}  // namespace QuarnEngine::Codec
