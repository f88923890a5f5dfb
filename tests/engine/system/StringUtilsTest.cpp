// String helpers: split/join edge cases, trimming, replacing, and UTF-8 measures.
#include "engine/system/StringUtils.h"

#include <gtest/gtest.h>

using namespace System::StringUtils;

TEST(StringUtils, SplitJoinTrimReplace) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("a,b,,c", ','), (V{"a", "b", "", "c"}));
  // The flag drops empty parts in the middle and at the end alike.
  EXPECT_EQ(Split("a,b,,c,", ',', true), (V{"a", "b", "c"}));
  // Empty input still yields one empty part; only the flag makes the list empty.
  EXPECT_EQ(Split("", ','), (V{""}));
  EXPECT_EQ(Split("", ',', true), (V{}));
  EXPECT_EQ(Split("a--b--", "--"), (V{"a", "b", ""}));
  EXPECT_EQ(Join("/", {"a", "b", "c"}), "a/b/c");
  EXPECT_EQ(Join("/", {}), "");
  EXPECT_EQ(Trim("  x y \t\n"), "x y");
  EXPECT_EQ(Trim("   "), "");
  // The second argument is a set of characters to strip from both ends, not a prefix or suffix.
  EXPECT_EQ(Trim("[[x]]", "[]"), "x");
  EXPECT_TRUE(IsNullOrWhiteSpace(" \t"));
  EXPECT_FALSE(IsNullOrWhiteSpace(" a"));
  EXPECT_TRUE(StartsWith("LevelNormal_001", "LevelNormal_"));
  EXPECT_FALSE(StartsWith("Lev", "Level"));
  EXPECT_TRUE(EndsWith("a.prefab", ".prefab"));
  EXPECT_EQ(Replace("a.b.c", ".", "::"), "a::b::c");
  // Matches are taken left to right without overlap: the first two letters become b and the third
  // stays.
  EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
  // An empty search text matches nothing, so the input returns unchanged.
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
  EXPECT_EQ(ToUpperInvariant("abc 球"), "ABC 球");
  EXPECT_TRUE(EqualsIgnoreCase("Ball", "bALL"));
}

TEST(StringUtils, OrdinalIgnoreCaseCoversEveryAlphabetsLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Ball", "bALL", true},
      {"ÀÉÎÕÜ Ÿ Ø", "àéîõü ÿ ø", true},
      {"ĀĞŁŒŽ ǄǅǆȘ Ẁ", "āğłœž ǆǆǆș ẁ", true},
      {"ΆΈΉΊΌΎΏ ΣΣ", "άέήίόύώ σς", true},
      {"ἈᾈΩ", "ἀᾀω", true},
      {"ЁЖЩЯ ЄЇ Ґ Ӂ Ԁ", "ёжщя єї ґ ӂ ԁ", true},
      {"ԱՐՄԵՆԻԱ", "արմենիա", true},
      {"ＡＢＣ", "ａｂｃ", true},
      {"e", "é", false},
      {"I", "ı", false},  // the dotless i is not an i
      {"S", "ſ", false},
      {"SS", "ß", false},  // one letter for one letter
      {"Ball", "Balls", false},
      {"\xC3", "Ã", false},  // a malformed byte is not the code point of its value
      {"a\xFF!", "A\xFF!", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EqualsOrdinalIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// The measures differ outside the BMP, where one code point takes two UTF-16 units: 1 + 1 + 2 + 1
// = 5 units for 4 code points.
TEST(StringUtils, Utf8Measures) {
  const std::string text = "a球\xF0\x9F\x8E\xB1z";  // a, U+7403, U+1F3B1 (outside the BMP), z
  EXPECT_EQ(CodePointCount(text), 4u);
  EXPECT_EQ(Utf16Length(text), 5u);
  // Start and length count code points, so a multi-byte character is never cut.
  EXPECT_EQ(SubstringByCodePoints(text, 1, 2), "球\xF0\x9F\x8E\xB1");
  EXPECT_EQ(SubstringByCodePoints(text, 3), "z");
  // A start past the end gives an empty string instead of throwing.
  EXPECT_EQ(SubstringByCodePoints(text, 9), "");
  const std::string broken = "a\xE7\x90";  // truncated sequence: each byte counts once
  EXPECT_EQ(CodePointCount(broken), 3u);
  EXPECT_EQ(Utf16Length(broken), 3u);
}
