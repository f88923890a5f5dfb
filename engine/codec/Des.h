// Des: DES in cipher-block-chaining mode with PKCS#7 padding (8-byte blocks), for data that
// must stay readable by files and tools that use this cipher.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace QuarnEngine::Codec {

struct Des {
  using Key = std::array<std::uint8_t, 8>;
  using Iv = std::array<std::uint8_t, 8>;

  // The padded cipher text (1 to 8 padding bytes, so never empty). nullopt for a known weak or
  // semi-weak key, which the cipher refuses. Parity bits of the key are ignored.
  static std::optional<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> data,
                                                          const Key& key, const Iv& iv);
  // The plain text. nullopt when the input is empty or not a whole number of blocks, the key is
  // weak, or the padding check fails (a wrong key or damaged data nearly always fails it).
  static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> data,
                                                          const Key& key, const Iv& iv);
};

}  // namespace QuarnEngine::Codec
