// Base64: table-driven encoder and a strict decoder.
#include "engine/codec/Base64.h"

#include <array>

#include "engine/system/Exceptions.h"

namespace QuarnEngine::Codec {
namespace {

// Converts bytes to Base64 text and back. The encoder packs three bytes into a 24-bit number and
// writes it as four 6-bit symbols. The decoder reverses this through a 256-entry table built from
// the same alphabet at compile time, so the two directions always agree. Decoding is one pass that
// carries the current group, its symbol count and the padding seen so far; bad input ends in an
// exception.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both marks are negative so that they cannot collide with the symbol values 0 to 63.
constexpr std::int8_t kSkip = -2;
constexpr std::int8_t kBad = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = kBad;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = std::int8_t(i);
  for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = kSkip;
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

[[noreturn]] void Invalid() {
  throw System::FormatException(
      "The input is not a valid Base-64 string as it contains a non-base 64 character, more "
      "than two padding characters, or an illegal character among the padding characters.");
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  // One left-over byte 0x4D gives symbols 19 and 16, so "TQ=="; two bytes 0x4D 0x61 give "TWE=".
  if (rest > 0) {
    std::uint32_t v = bytes[i] << 16;
    if (rest == 2) v |= bytes[i + 1] << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64::Encode(std::string_view bytes) {
  return Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> Base64::Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int count = 0;    // symbols in the current group of four
  int padding = 0;  // '=' seen; only more '=' and whitespace may follow
  for (char ch : text) {
    if (ch == '=') {
      // One symbol carries only 6 bits, less than a byte, so padding may start at the third place
      // at the earliest.
      if (count < 2) Invalid();
      ++padding;
      ++count;
      group <<= 6;
      if (padding > 2) Invalid();
    } else {
      // A plain char may be signed, so without the cast a byte above 127 could index before the
      // table.
      std::int8_t v = kDecode[static_cast<unsigned char>(ch)];
      if (v == kSkip) continue;
      if (v == kBad || padding > 0) Invalid();
      group = (group << 6) | std::uint32_t(v);
      ++count;
    }
    if (count == 4) {
      out.push_back(std::uint8_t(group >> 16));
      // Each '=' was shifted in as six zero bits and drops one byte: "TWE=" makes the group
      // 0x4D6100 and yields 0x4D 0x61.
      if (padding < 2) out.push_back(std::uint8_t(group >> 8));
      if (padding < 1) out.push_back(std::uint8_t(group));
      group = 0;
      count = 0;
      if (padding > 0) padding = 3;  // closed: nothing but whitespace after this
    }
  }
  // Text that stops inside a group, such as "TWF", is refused; empty text passes and gives no
  // bytes.
  if (count != 0) Invalid();
  return out;
}

}  // namespace QuarnEngine::Codec
