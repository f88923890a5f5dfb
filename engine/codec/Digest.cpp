// Digest: MD5 and SHA-256 over nettle; files are read with plain read() calls in large chunks.
#include "engine/codec/Digest.h"

#include <fcntl.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/storage/IOExceptions.h"

namespace QuarnEngine::Codec {
namespace {

// Computes MD5 and SHA-256 through one template. Each specialization of this trait maps a kind to
// nettle's context type and functions, and the class keeps that context as raw bytes in its own
// state buffer. Construction initialises the context, updates feed it, and finishing reads the
// result and leaves it ready for new input. The one-shot helpers for bytes, text and files run
// that same sequence on a temporary digest.
template <DigestKind Kind>
struct Impl;

template <>
struct Impl<DigestKind::Md5> {
  using Context = md5_ctx;
  static void Init(Context* c) { md5_init(c); }
  static void Update(Context* c, std::size_t n, const std::uint8_t* d) { md5_update(c, n, d); }
  static void Digest(Context* c, std::uint8_t* out) { md5_digest(c, MD5_DIGEST_SIZE, out); }
};

template <>
struct Impl<DigestKind::Sha256> {
  using Context = sha256_ctx;
  static void Init(Context* c) { sha256_init(c); }
  static void Update(Context* c, std::size_t n, const std::uint8_t* d) { sha256_update(c, n, d); }
  static void Digest(Context* c, std::uint8_t* out) { sha256_digest(c, SHA256_DIGEST_SIZE, out); }
};

// The error number comes in by value, so later calls that change errno cannot alter the reported
// reason. Only ENOENT becomes the file-not-found type.
[[noreturn]] void ThrowFileError(int error, const std::string& path, const char* what) {
  std::string message =
      "Could not " + std::string(what) + " '" + path + "': " + std::strerror(error) + ".";
  if (error == ENOENT) throw System::IO::FileNotFoundException(message, path);
  throw System::IO::IOException(message);
}

}  // namespace

// The high nibble comes first: 0xA5 becomes "a5". Empty input gives empty text.
std::string ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(bytes.size() * 2, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return text;
}

template <DigestKind Kind>
Digest<Kind>::Digest() {
  using Context = typename Impl<Kind>::Context;
  // The header fixes the buffer at 128 bytes aligned to 8, so a nettle context that outgrew it
  // stops the build here instead of overrunning memory.
  static_assert(sizeof(Context) <= sizeof(state_) && alignof(Context) <= 8);
  static_assert(sizeof(Bytes) == (Kind == DigestKind::Md5 ? MD5_DIGEST_SIZE : SHA256_DIGEST_SIZE));
  Impl<Kind>::Init(reinterpret_cast<Context*>(state_));
}

template <DigestKind Kind>
Digest<Kind>& Digest<Kind>::Update(std::span<const std::uint8_t> bytes) {
  // An empty span may hold a null pointer, so it is not passed on; skipping it leaves the digest
  // unchanged.
  if (!bytes.empty()) {
    Impl<Kind>::Update(reinterpret_cast<typename Impl<Kind>::Context*>(state_), bytes.size(),
                       bytes.data());
  }
  return *this;
}

template <DigestKind Kind>
Digest<Kind>& Digest<Kind>::Update(std::string_view bytes) {
  return Update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

template <DigestKind Kind>
typename Digest<Kind>::Bytes Digest<Kind>::Finish() {
  Bytes out{};
  // nettle's digest call also resets the context for the next use.
  Impl<Kind>::Digest(reinterpret_cast<typename Impl<Kind>::Context*>(state_), out.data());
  return out;
}

template <DigestKind Kind>
std::string Digest<Kind>::HexOf(std::span<const std::uint8_t> bytes) {
  return Digest().Update(bytes).FinishHex();
}

template <DigestKind Kind>
std::string Digest<Kind>::HexOf(std::string_view text) {
  return Digest().Update(text).FinishHex();
}

template <DigestKind Kind>
std::string Digest<Kind>::HexOfFile(const std::string& path, std::size_t chunkSize) {
  // The floor also rules out a zero-sized buffer, for which read would return 0 and look like the
  // end of the file.
  if (chunkSize < 4096) chunkSize = 4096;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError(errno, path, "open");
  // Closes the descriptor on every way out, including the throw after a failed read.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
  Digest digest;
  for (;;) {
    // A short read is fine, since only the n bytes received are hashed. A call interrupted by a
    // signal is repeated, and 0 marks the end.
    ssize_t n = ::read(fd, buffer.get(), chunkSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, path, "read");
    }
    if (n == 0) break;
    digest.Update(std::span<const std::uint8_t>(buffer.get(), static_cast<std::size_t>(n)));
  }
  return digest.FinishHex();
}

// The member templates are defined only in this source file, so these instantiations supply the
// code that the header's extern declarations promise to other users.
template class Digest<DigestKind::Md5>;
template class Digest<DigestKind::Sha256>;

}  // namespace QuarnEngine::Codec
