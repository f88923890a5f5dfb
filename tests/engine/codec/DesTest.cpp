// Tests of DES-CBC with PKCS#7 padding: a published vector, round trips of every length around
// the block size, wrong keys, damaged data and weak keys.
#include "engine/codec/Des.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/codec/Digest.h"

namespace QuarnEngine::Codec {
namespace {

Des::Key Bytes8(const char* text) {
  Des::Key k{};
  for (int i = 0; i < 8; ++i) k[i] = std::uint8_t(text[i]);
  return k;
}

std::vector<std::uint8_t> Of(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST(Des, KnownVectors) {
  // The classic CBC example (key 0123456789abcdef, IV 1234567890abcdef), plus a full padding
  // block; and short inputs with text keys.
  const Des::Key key{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  const Des::Iv iv{0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef};
  auto out = Des::Encrypt(Of("Now is the time for all "), key, iv);
  ASSERT_TRUE(out);
  EXPECT_EQ(ToHex(*out), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f662c16a27e4fcf277");
  EXPECT_EQ(ToHex(*Des::Encrypt({}, Bytes8("12345678"), Bytes8("87654321"))), "cdacc683dab0afbc");
  EXPECT_EQ(ToHex(*Des::Encrypt(Of("hello, world"), Bytes8("12345678"), Bytes8("87654321"))),
            "a650d15af90321f323681dca3e13aeca");
}

TEST(Des, RoundTripsAndRefusals) {
  const auto key = Bytes8("secret!!");
  const auto other = Bytes8("secret!?");
  const auto iv = Bytes8("vector:)");
  int wrongKeyRejected = 0;
  for (std::size_t n = 0; n <= 17; ++n) {
    std::vector<std::uint8_t> plain(n);
    for (std::size_t i = 0; i < n; ++i) plain[i] = std::uint8_t(i * 37 + 1);
    auto cipher = Des::Encrypt(plain, key, iv);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), (n / 8 + 1) * 8);
    EXPECT_EQ(Des::Decrypt(*cipher, key, iv), plain) << n;
    auto wrong = Des::Decrypt(*cipher, other, iv);
    if (!wrong)
      ++wrongKeyRejected;
    else
      EXPECT_NE(*wrong, plain);
    auto damaged = *cipher;
    damaged.back() ^= 0x5a;
    auto d = Des::Decrypt(damaged, key, iv);
    EXPECT_TRUE(!d || *d != plain);
    EXPECT_FALSE(Des::Decrypt(std::span(*cipher).first(cipher->size() - 1), key, iv));
  }
  EXPECT_GT(wrongKeyRejected, 10);
  EXPECT_FALSE(Des::Decrypt({}, key, iv));
  const Des::Key weak{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
  EXPECT_FALSE(Des::Encrypt(Of("x"), weak, iv));
}

}  // namespace
}  // namespace QuarnEngine::Codec
