// WAV decoding and OGG Vorbis header reading, with bounds checks on every read.
#include "engine/audio/AudioDecoder.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace QuarnEngine::Detail {

namespace {

// Turns the bytes of a sound file into a DecodedAudio. DecodeAudio picks the reader from the first
// four bytes; DecodeWav walks the chunks, checks the format and converts each sample to float
// through SampleAt, while DecodeOggVorbisInfo reads only the channels, rate and length. Both
// readers check sizes before touching a field, because U16, U32, U64 and SampleAt do no checks of
// their own. Failures come back through Fail, whose result keeps ok false.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) {
  return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

DecodedAudio Fail(std::string why) {
  DecodedAudio d;
  d.error = std::move(why);
  return d;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Larger sounds than this are refused rather than allocated (about 45 minutes of 48 kHz stereo).
constexpr int64_t kMaxSamples = 256ll * 1024 * 1024 / 2;

// Integer samples are divided by half their range: 8-bit WAV is unsigned, so 192 gives (192 - 128)
// / 128 = 0.5, and a 16-bit 16384 gives 0.5 as well. Float samples pass through unscaled.
// DecodeWav lets through only the widths handled here, which is why default can mean 32 bits.
float SampleAt(const uint8_t* p, uint16_t format, int bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    double d;
    std::memcpy(&d, p, 8);
    return static_cast<float>(d);
  }
  switch (bits) {
    case 8:
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    case 24: {
      int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      // Extends the sign from bit 23: 0xC00000 is 12582912, minus 16777216 is -4194304, which
      // scales to -0.5.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

DecodedAudio DecodeWav(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return Fail("not a RIFF/WAVE file");
  }
  size_t pos = 12;
  bool haveFormat = false;
  uint16_t format = 0;
  int channels = 0;
  int frequency = 0;
  int bits = 0;
  int blockAlign = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  bool truncated = false;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = U32(chunk + 4);
    const size_t bodyAt = pos + 8;
    const size_t available = bytes.size() - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return Fail("the format chunk is too short");
      const uint8_t* f = bytes.data() + bodyAt;
      format = U16(f);
      channels = U16(f + 2);
      // A rate above INT_MAX turns negative here and is refused by the range check below.
      frequency = static_cast<int>(U32(f + 4));
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kFormatExtensible) {
        if (size < 40 || available < 40) return Fail("the extensible format chunk is too short");
        format = U16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.data() + bodyAt;
      dataSize = size;
      if (dataSize > available) {
        dataSize = available;
        truncated = true;
      }
      // The walk stops at the first data chunk, so the format chunk has to come before it;
      // otherwise the result is "no format chunk".
      break;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 6.
    const size_t advance = static_cast<size_t>(size) + (size & 1u);
    if (advance > bytes.size() - bodyAt) break;
    pos = bodyAt + advance;
  }
  if (!haveFormat) return Fail("no format chunk");
  if (!data) return Fail("no data chunk");
  if (format != kFormatPcm && format != kFormatFloat)
    return Fail("unsupported sample format " + std::to_string(format));
  const bool bitsOk = format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                           : (bits == 32 || bits == 64);
  if (!bitsOk) return Fail("unsupported bits per sample " + std::to_string(bits));
  if (channels < 1 || channels > 16) return Fail("bad channel count " + std::to_string(channels));
  if (frequency < 1 || frequency > 768000)
    return Fail("bad sample rate " + std::to_string(frequency));
  const int bytesPerSample = bits / 8;
  // Also rules out a zero blockAlign, the divisor below; 16-bit stereo must give 2 * 2 = 4.
  if (blockAlign != bytesPerSample * channels)
    return Fail("block size does not match channels and bits");

  DecodedAudio d;
  d.channels = channels;
  d.frequency = frequency;
  // Whole frames only: 402 bytes of 16-bit stereo give 402 / 4 = 100 frames, and the last 2 bytes
  // are dropped.
  d.frames = static_cast<int64_t>(dataSize / static_cast<size_t>(blockAlign));
  if (d.frames * channels > kMaxSamples) return Fail("the sound is too long to load");
  if (truncated) d.warning = "the data chunk is cut short; the clip keeps the frames present";
  d.samples.resize(static_cast<size_t>(d.frames * channels));
  const uint8_t* p = data;
  for (auto& s : d.samples) {
    s = SampleAt(p, format, bits);
    p += bytesPerSample;
  }
  d.ok = true;
  return d;
}

DecodedAudio DecodeOggVorbisInfo(std::span<const uint8_t> bytes) {
  constexpr size_t kHeader = 27;
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), "OggS", 4) != 0)
    return Fail("not an Ogg stream");
  const uint8_t* page = bytes.data();
  const uint32_t serial = U32(page + 14);
  const size_t segments = page[26];
  if (bytes.size() < kHeader + segments) return Fail("the first Ogg page is cut short");
  // The segment table, one byte per segment, sits between the fixed header and the first packet;
  // the 16 bytes checked next reach to the end of the sample rate field.
  const size_t packetAt = kHeader + segments;
  if (bytes.size() < packetAt + 16) return Fail("the first Ogg page is cut short");
  const uint8_t* ident = bytes.data() + packetAt;
  if (ident[0] != 1 || std::memcmp(ident + 1, "vorbis", 6) != 0) {
    return Fail("the Ogg stream is not Vorbis (only Ogg Vorbis is supported)");
  }
  const int channels = ident[11];
  const int frequency = static_cast<int>(U32(ident + 12));
  if (channels < 1 || frequency < 1) return Fail("bad Vorbis header");

  // The last page of the stream carries the total sample count as its granule position.
  int64_t frames = -1;
  // Walks back byte by byte from the last position where a page header fits, so the page nearest
  // the end is met first. The serial must match, to pass over other streams in the file. Reaching
  // 0 ends the loop before --at could wrap.
  for (size_t at = bytes.size() >= kHeader ? bytes.size() - kHeader : 0;; --at) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) == 0 && U32(bytes.data() + at + 14) == serial) {
      const uint64_t granule = U64(bytes.data() + at + 6);
      // All bits set marks a page on which no packet ends, so the search goes on to an earlier
      // page.
      if (granule != std::numeric_limits<uint64_t>::max() &&
          granule <= static_cast<uint64_t>(INT64_MAX)) {
        frames = static_cast<int64_t>(granule);
        break;
      }
    }
    if (at == 0) break;
  }
  if (frames < 0) return Fail("no Ogg page gives the stream length");
  DecodedAudio d;
  d.ok = true;
  d.compressed = true;
  d.channels = channels;
  d.frequency = frequency;
  d.frames = frames;
  return d;
}

// The prefix only chooses the reader; a RIFF file that isn't WAVE is still refused inside
// DecodeWav.
DecodedAudio DecodeAudio(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    return DecodeOggVorbisInfo(bytes);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes);
  return Fail("unknown sound format (WAV and OGG Vorbis are supported)");
}

}  // namespace QuarnEngine::Detail
