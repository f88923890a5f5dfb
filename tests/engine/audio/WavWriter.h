// Builds small WAV and Ogg files in memory for the audio tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace AudioTests {

inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// 16-bit PCM WAV of the given interleaved samples.
inline std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels,
                                      int frequency) {
  std::vector<uint8_t> b;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  PutTag(b, "RIFF");
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, static_cast<uint32_t>(frequency));
  Put32(b, static_cast<uint32_t>(frequency * channels * 2));
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

// A minimal Ogg Vorbis stream: the identification page and a last page whose granule position
// holds the total frame count (enough for the length reader; not decodable audio).
inline std::vector<uint8_t> MakeOggVorbisInfo(int channels, int frequency, uint64_t frames) {
  auto page = [](std::vector<uint8_t>& b, uint8_t type, uint64_t granule,
                 const std::vector<uint8_t>& packet) {
    PutTag(b, "OggS");
    b.push_back(0);
    b.push_back(type);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(granule >> (8 * i)));
    Put32(b, 0x1234);  // serial
    Put32(b, 0);       // sequence
    Put32(b, 0);       // checksum (not checked)
    b.push_back(1);
    b.push_back(static_cast<uint8_t>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
  };
  std::vector<uint8_t> ident = {1,   'v', 'o', 'r', 'b', 'i',
                                's', 0,   0,   0,   0,   static_cast<uint8_t>(channels)};
  Put32(ident, static_cast<uint32_t>(frequency));
  Put32(ident, 0);
  Put32(ident, 128000);
  Put32(ident, 0);
  ident.push_back(0xB8);
  ident.push_back(1);
  std::vector<uint8_t> b;
  page(b, 2, 0, ident);
  page(b, 4, frames, std::vector<uint8_t>(20, 0));
  return b;
}

}  // namespace AudioTests
