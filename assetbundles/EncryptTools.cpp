// DES-CBC of bundle files and texts.
#include "assetbundles/EncryptTools.h"

#include <algorithm>

#include "engine/codec/Base64.h"
#include "engine/codec/Des.h"

namespace KilnABManager {

namespace {

// The initialisation vector's text; the packer that encrypts bundles uses the same one.
constexpr std::string_view kIvText = "KilnAB01";

// Wraps DES-CBC for bytes and, through Base64, for texts; the text overloads call the byte ones.
// Keys and the initialisation vector both pass through here to become 8 bytes: "abc" gains five
// spaces, while a longer text keeps its first 8 bytes.
std::array<std::uint8_t, 8> Block(std::string_view text) {
  std::string padded(text);
  if (padded.size() < 8) padded.append(8 - padded.size(), ' ');
  std::array<std::uint8_t, 8> out{};
  std::copy_n(padded.begin(), 8, out.begin());
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncryptTools::Encrypt(std::span<const std::uint8_t> data,
                                                               std::string_view key) {
  try {
    return QuarnEngine::Codec::Des::Encrypt(data, Block(key), Block(kIvText));
  } catch (...) {
    // Any exception from the cipher ends here, so callers see only a null result.
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> EncryptTools::Decrypt(std::span<const std::uint8_t> data,
                                                               std::string_view key) {
  try {
    // Empty input is a failure here, whereas Encrypt passes it on to the cipher.
    if (data.empty()) return std::nullopt;
    return QuarnEngine::Codec::Des::Decrypt(data, Block(key), Block(kIvText));
  } catch (...) {
    return std::nullopt;
  }
}

std::string EncryptTools::Encrypt(std::string_view data, std::string_view key) {
  auto bytes = Encrypt(std::span<const std::uint8_t>(
                           reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
                       key);
  return bytes ? QuarnEngine::Codec::Base64::Encode(*bytes) : std::string();
}

std::string EncryptTools::Decrypt(std::string_view data, std::string_view key) {
  // Decoding happens outside the byte overload's try block, so its exceptions reach the caller.
  std::vector<std::uint8_t> raw = QuarnEngine::Codec::Base64::Decode(data);
  auto bytes = Decrypt(raw, key);
  // An empty result can mean failure or an empty plaintext.
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace KilnABManager
