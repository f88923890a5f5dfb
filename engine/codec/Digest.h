// Digest: incremental MD5 and SHA-256 (Md5, Sha256) over byte chunks, texts and files, with the
// result as raw bytes or as lowercase hexadecimal text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace QuarnEngine::Codec {

enum class DigestKind { Md5, Sha256 };

// Lowercase hexadecimal text of `bytes`, two digits per byte, most significant digit first.
std::string ToHex(std::span<const std::uint8_t> bytes);

// One running digest. Feed it in any number of chunks with Update; the digest of the chunks is
// the digest of their concatenation. Finish gives the result and starts a fresh digest, so one
// object can be reused. Not thread-safe; cheap to copy (a copy continues independently).
template <DigestKind Kind>
class Digest {
 public:
  static constexpr std::size_t kSize = Kind == DigestKind::Md5 ? 16 : 32;
  using Bytes = std::array<std::uint8_t, kSize>;

  Digest();

  Digest& Update(std::span<const std::uint8_t> bytes);
  Digest& Update(std::string_view bytes);
  Bytes Finish();
  std::string FinishHex() { return ToHex(Finish()); }

  static std::string HexOf(std::span<const std::uint8_t> bytes);
  // The digest of the text's bytes as they stand (UTF-8 text gives the digest of its UTF-8).
  static std::string HexOf(std::string_view text);
  // Reads the file from its start in chunks of `chunkSize` bytes (at least 4096). Throws
  // System::IO::FileNotFoundException when the file is missing and System::IO::IOException when
  // it cannot be opened or read; the message names the path and the reason.
  static std::string HexOfFile(const std::string& path, std::size_t chunkSize = 1 << 20);

 private:
  // Room for the library's context (checked in the .cpp), so its header stays out of ours.
  alignas(8) unsigned char state_[128];
};

using Md5 = Digest<DigestKind::Md5>;
using Sha256 = Digest<DigestKind::Sha256>;

extern template class Digest<DigestKind::Md5>;
extern template class Digest<DigestKind::Sha256>;

}  // namespace QuarnEngine::Codec
