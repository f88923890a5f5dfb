// Ordinal string helpers and UTF-8 measures.
#include "engine/system/StringUtils.h"

#include "engine/system/CaseMapping.h"

namespace System::StringUtils {
namespace {

// Splits, joins, trims, searches, compares and measures text. Searching and ASCII case folding
// work on bytes, which is enough because the bytes of multi-byte UTF-8 sequences never equal ASCII
// ones. The measures and the wider case-insensitive comparison instead step through the text with
// one decoder, which returns how far to advance and treats a malformed byte as one step. Functions
// returning string_view point into the caller's text, which must outlive the result.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes of the UTF-8 sequence starting at text[i] (1 for a malformed byte) and its code point.
std::size_t SequenceLength(std::string_view text, std::size_t i,
                           char32_t* codePoint = nullptr) noexcept {
  auto byte = static_cast<unsigned char>(text[i]);
  // The top bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so 3. A stray continuation
  // byte such as 0x80 matches no row and gets 0.
  std::size_t length = byte < 0x80           ? 1
                       : (byte >> 5) == 0x6  ? 2
                       : (byte >> 4) == 0xE  ? 3
                       : (byte >> 3) == 0x1E ? 4
                                             : 0;
  // A sequence cut off by the end of the text also counts as one malformed byte, so the loop below
  // never reads past it.
  if (length == 0 || i + length > text.size()) {
    if (codePoint) *codePoint = byte;
    return 1;
  }
  // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0xFF >> 3 = 0x1F, leaving 3,
  // and the loop then forms (3 << 6) | 0x29 = 0xE9.
  char32_t value = length == 1 ? byte : byte & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      if (codePoint) *codePoint = byte;
      // Only the lead byte is consumed, so in C3 41 the next call still sees 0x41 as a letter.
      return 1;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (codePoint) *codePoint = value;
  return length;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty) {
  return Split(text, std::string_view(&separator, 1), removeEmpty);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               bool removeEmpty) {
  std::vector<std::string> parts;
  // An empty separator is found at every start without moving it, so the loop below would never
  // end.
  if (separator.empty()) {
    if (!(removeEmpty && text.empty())) parts.emplace_back(text);
    return parts;
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t found = text.find(separator, start);
    std::string_view part = text.substr(
        start, found == std::string_view::npos ? std::string_view::npos : found - start);
    if (!(removeEmpty && part.empty())) parts.emplace_back(part);
    if (found == std::string_view::npos) break;
    // May equal text.size(), which substr accepts: "a," split at the comma ends with one more,
    // empty part.
    start = found + separator.size();
  }
  return parts;
}

std::string Join(std::string_view separator, const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  return TrimEnd(TrimStart(text));
}

std::string_view TrimStart(std::string_view text) {
  std::size_t first = text.find_first_not_of(kWhiteSpace);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimEnd(std::string_view text) {
  std::size_t last = text.find_last_not_of(kWhiteSpace);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view characters) {
  std::size_t first = text.find_first_not_of(characters);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(characters);
  return text.substr(first, last - first + 1);
}

bool IsNullOrWhiteSpace(std::string_view text) {
  return Trim(text).empty();
}

bool StartsWith(std::string_view text, std::string_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) noexcept {
  // The size test must come first, since the subtraction would wrap around for a longer suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool Contains(std::string_view text, std::string_view part) noexcept {
  return text.find(part) != std::string_view::npos;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t found = text.find(from, start);
    if (found == std::string_view::npos) break;
    out += text.substr(start, found - start);
    out += to;
    // The search goes on in the source, not the output, so inserted text is never replaced again:
    // "aaa" with "aa" to "b" gives "ba".
    start = found + from.size();
  }
  out += text.substr(start);
  return out;
}

std::string ToLowerInvariant(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string ToUpperInvariant(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) noexcept {
  // Two positions, because code points that match after upper-casing may differ in encoded length.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = 0, y = 0;
    const std::size_t xLength = SequenceLength(a, i, &x);
    const std::size_t yLength = SequenceLength(b, j, &y);
    // A malformed byte (length 1, not ASCII) reads as its own value: keep it apart from the
    // code point of that value.
    const bool xMalformed = xLength == 1 && x >= 0x80;
    const bool yMalformed = yLength == 1 && y >= 0x80;
    // A lone E9 byte and the sequence C3 A9 both read as 0xE9; this test keeps them unequal.
    if (xMalformed != yMalformed) return false;
    if (xMalformed ? x != y : CaseMapping::ToUpperInvariant(x) != CaseMapping::ToUpperInvariant(y))
      return false;
    i += xLength;
    j += yLength;
  }
  return i == a.size() && j == b.size();
}

std::size_t Utf16Length(std::string_view utf8) noexcept {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t codePoint = 0;
    i += SequenceLength(utf8, i, &codePoint);
    // Above U+FFFF, UTF-16 needs a surrogate pair, so U+1F600 adds 2.
    units += codePoint > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::size_t CodePointCount(std::string_view utf8) noexcept {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) i += SequenceLength(utf8, i);
  return count;
}

std::string_view SubstringByCodePoints(std::string_view utf8, std::size_t start,
                                       std::size_t count) noexcept {
  std::size_t i = 0;
  for (std::size_t skipped = 0; skipped < start && i < utf8.size(); ++skipped)
    i += SequenceLength(utf8, i);
  std::size_t end = i;
  // Counting goes on from the first kept byte; the default count of npos simply runs to the end of
  // the text.
  for (std::size_t taken = 0; taken < count && end < utf8.size(); ++taken)
    end += SequenceLength(utf8, end);
  return utf8.substr(i, end - i);
}

}  // namespace System::StringUtils
