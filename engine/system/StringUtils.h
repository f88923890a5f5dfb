// Ordinal string helpers in the runtime's spirit (Split, Join, Trim, StartsWith, Replace, ...)
// and UTF-8 measures (length in UTF-16 code units, code points, substring by code points).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace System::StringUtils {

// Parts between separators, in order; with removeEmpty, empty parts are dropped. An empty
// separator gives the whole text as one part.
std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty = false);
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               bool removeEmpty = false);
std::string Join(std::string_view separator, const std::vector<std::string>& parts);

// White space is the ASCII set " \t\n\v\f\r" (the texts the game handles are UTF-8; other
// Unicode spaces are kept).
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);
// Trims any of the given characters (bytes).
std::string_view Trim(std::string_view text, std::string_view characters);
bool IsNullOrWhiteSpace(std::string_view text);

bool StartsWith(std::string_view text, std::string_view prefix) noexcept;
bool EndsWith(std::string_view text, std::string_view suffix) noexcept;
bool Contains(std::string_view text, std::string_view part) noexcept;
// Every occurrence of from replaced by to, left to right; an empty `from` leaves text as it is.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);
// ASCII letters only; other bytes (UTF-8 sequences included) are kept.
std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept;
// Equal code point for code point once each is upper-cased (CaseMapping::ToUpperInvariant): the
// case of every letter is ignored, not only ASCII's, whatever the process locale. Malformed
// bytes match only the same bytes.
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept;

// Length in UTF-16 code units, the runtime's string length (a code point above U+FFFF counts
// 2). Malformed bytes count 1 each.
std::size_t Utf16Length(std::string_view utf8) noexcept;
// Number of code points (malformed bytes count 1 each).
std::size_t CodePointCount(std::string_view utf8) noexcept;
// `count` code points from code point `start` (clamped to the text; never splits a sequence).
std::string_view SubstringByCodePoints(std::string_view utf8, std::size_t start,
                                       std::size_t count = std::string_view::npos) noexcept;

}  // namespace System::StringUtils
