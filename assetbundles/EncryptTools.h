// EncryptTools: DES-CBC with PKCS7 padding over bytes and texts, the cipher of encrypted bundle
// files. The key is the key text padded with spaces to 8 characters, its first 8 UTF-8 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KilnABManager {

// Keys are never logged.
struct EncryptTools {
  // Null on failure (a weak key).
  static std::optional<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> data,
                                                          std::string_view key);
  // Null on failure (wrong key or damaged data nearly always fail the padding check).
  static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> data,
                                                          std::string_view key);
  // Base64 of the encrypted UTF-8 bytes; "" on failure.
  static std::string Encrypt(std::string_view data, std::string_view key);
  // The decrypted text of Base64 input; "" on failure. Input that is not Base64 throws
  // System::FormatException.
  static std::string Decrypt(std::string_view data, std::string_view key);
};

}  // namespace KilnABManager
