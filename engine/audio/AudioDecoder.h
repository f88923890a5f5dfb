// AudioDecoder: readers of the sound files the engine loads: WAV (decoded to float samples)
// and OGG Vorbis (header and length only; the device decodes the sound).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace QuarnEngine::Detail {

struct DecodedAudio {
  bool ok = false;
  std::string error;    // why it failed, for the log
  std::string warning;  // a recoverable oddity (a truncated data chunk)
  int channels = 0;
  int frequency = 0;
  int64_t frames = 0;          // sample frames per channel
  std::vector<float> samples;  // interleaved, -1..1 (WAV only)
  bool compressed = false;     // OGG: samples empty, decoded by the device
};

// Never throws; malformed input gives ok = false with a reason.
DecodedAudio DecodeWav(std::span<const uint8_t> bytes);
DecodedAudio DecodeOggVorbisInfo(std::span<const uint8_t> bytes);
// By the file's leading bytes ("RIFF"/"WAVE" or "OggS").
DecodedAudio DecodeAudio(std::span<const uint8_t> bytes);

}  // namespace QuarnEngine::Detail
