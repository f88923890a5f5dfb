// Tests of the digests: known MD5 and SHA-256 vectors, chunked input equal to one-shot input at
// every split, and file hashing across chunk boundaries.
#include "engine/codec/Digest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/IOExceptions.h"
#include "tests/engine/storage/TempFolder.h"

namespace QuarnEngine::Codec {
namespace {

using Testing::TempFolder;

TEST(Digest, KnownVectors) {
  struct Case {
    std::string input;
    const char* md5;
    const char* sha256;
  };
  // The lengths matter. The 56-byte input leaves too little room in its 64-byte block for the 0x80
  // marker and the 8-byte length, so padding spills into a second block; the 80-digit input fills
  // one block and part of another.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0",
       "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "8215ef0796a20bcaaae116d3876c664a",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a",
       "f371bc4a311f2b009eef952dd83ca80e2b60026c8e935592d0f9c308453c813e"},
      {"\xe4\xb8\xad\xe6\x96\x87", "a7bac2239fcdcb3a067903d8077c4a07",
       "72726d8818f693066ceb69afa364218b692e62ea92b385782363780f47529c21"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Md5::HexOf(c.input), c.md5) << c.input;
    EXPECT_EQ(Sha256::HexOf(c.input), c.sha256) << c.input;
  }
}

// Gives the same bytes on each run. The xor breaks the 256-byte cycle of the product: index 0
// gives 7, and index 256 gives 7 ^ 32 = 39 instead of 7 again.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 131 + 7) ^ (i >> 3));
  return s;
}

TEST(Digest, ChunkedEqualsOneShotAtEverySplit) {
  const std::string data = Pattern(200);  // spans several 64-byte blocks
  const std::string md5 = Md5::HexOf(data);
  const std::string sha = Sha256::HexOf(data);
  Md5 m;
  Sha256 s;
  for (std::size_t a = 0; a <= data.size(); ++a) {
    // The middle chunk is empty, one byte or a whole 64-byte block; min stops it at the end of the
    // data, so a = 190 gives b = 200.
    for (std::size_t b : {a, std::min(a + 1, data.size()), std::min(a + 64, data.size())}) {
      // The three ranges meet without gap or overlap: a = 10 and b = 74 feed 10, 64 and 126 bytes.
      m.Update(data.substr(0, a)).Update(data.substr(a, b - a)).Update(data.substr(b));
      s.Update(data.substr(0, a)).Update(data.substr(a, b - a)).Update(data.substr(b));
      ASSERT_EQ(m.FinishHex(), md5) << a << "," << b;  // Finish also resets for the next round
      ASSERT_EQ(s.FinishHex(), sha) << a << "," << b;
    }
  }
}

TEST(Digest, FileInChunksEqualsBytes) {
  TempFolder dir;
  // No data, one byte short of a chunk, exactly one chunk, and three chunks with a single byte
  // left for the last read.
  for (std::size_t size :
       {std::size_t(0), std::size_t(4095), std::size_t(4096), std::size_t(3 * 4096 + 1)}) {
    const std::string data = Pattern(size);
    const std::string path = dir / ("f" + std::to_string(size));
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the hash calls open it.
    std::ofstream(path, std::ios::binary) << data;
    EXPECT_EQ(Md5::HexOfFile(path, 4096), Md5::HexOf(data)) << size;
    EXPECT_EQ(Sha256::HexOfFile(path, 4096), Sha256::HexOf(data)) << size;
  }
  // Uses the default chunk size on the empty file that the loop left behind.
  EXPECT_EQ(Md5::HexOfFile(dir / "f0"), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Digest, MissingOrUnreadableFileThrows) {
  TempFolder dir;
  EXPECT_THROW(Md5::HexOfFile(dir / "missing"), System::IO::FileNotFoundException);
  try {
    Md5::HexOfFile(dir.path());  // a folder opens but cannot be read
    FAIL();
  } catch (const System::IO::IOException& e) {
    // The message has to name the path, so that a failed read can be traced to its file.
    EXPECT_NE(std::string(e.Message()).find(dir.path()), std::string::npos) << e.Message();
  }
}

}  // namespace
}  // namespace QuarnEngine::Codec
