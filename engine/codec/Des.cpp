// Des: nettle's block cipher and CBC helper; the PKCS#7 padding is added and checked here.
#include "engine/codec/Des.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

namespace QuarnEngine::Codec {
namespace {

// Encrypts and decrypts byte buffers with DES in CBC mode. Both directions set up the key first
// and give up with nullopt if nettle refuses it, then run the CBC helper over whole blocks.
// Encryption adds the padding before the cipher runs, and decryption checks and strips it
// afterwards.
constexpr std::size_t kBlock = DES_BLOCK_SIZE;

bool SetKey(des_ctx& ctx, const Des::Key& key) {
  // Parity is ignored: nettle only answers 0 for weak and semi-weak keys.
  return des_set_key(&ctx, key.data()) != 0;
}

// The CBC helper passes its cipher context as an untyped pointer, so this adapter and the next
// restore the type.
void EncryptBlocks(const void* ctx, std::size_t n, std::uint8_t* dst, const std::uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), n, dst, src);
}

void DecryptBlocks(const void* ctx, std::size_t n, std::uint8_t* dst, const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), n, dst, src);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Des::Encrypt(std::span<const std::uint8_t> data,
                                                      const Key& key, const Iv& iv) {
  des_ctx ctx;
  if (!SetKey(ctx, key)) return std::nullopt;
  // Five bytes get 3 bytes of value 3. Eight bytes get a whole extra block of 8s, so the last byte
  // always tells how much to strip.
  std::size_t pad = kBlock - data.size() % kBlock;  // 1..8
  std::vector<std::uint8_t> buffer(data.begin(), data.end());
  buffer.insert(buffer.end(), pad, static_cast<std::uint8_t>(pad));
  // The CBC helper overwrites the vector with the last cipher block, so it works on a copy of the
  // caller's.
  Iv chain = iv;
  cbc_encrypt(&ctx, EncryptBlocks, kBlock, chain.data(), buffer.size(), buffer.data(),
              buffer.data());
  return buffer;
}

std::optional<std::vector<std::uint8_t>> Des::Decrypt(std::span<const std::uint8_t> data,
                                                      const Key& key, const Iv& iv) {
  if (data.empty() || data.size() % kBlock != 0) return std::nullopt;
  des_ctx ctx;
  if (!SetKey(ctx, key)) return std::nullopt;
  std::vector<std::uint8_t> buffer(data.size());
  Iv chain = iv;
  cbc_decrypt(&ctx, DecryptBlocks, kBlock, chain.data(), data.size(), buffer.data(), data.data());
  // The empty check above guarantees a last byte, and the range check below keeps the loop's start
  // index from running below zero.
  std::uint8_t pad = buffer.back();
  if (pad == 0 || pad > kBlock) return std::nullopt;
  for (std::size_t i = buffer.size() - pad; i < buffer.size(); ++i) {
    if (buffer[i] != pad) return std::nullopt;
  }
  buffer.resize(buffer.size() - pad);
  return buffer;
}

}  // namespace QuarnEngine::Codec
