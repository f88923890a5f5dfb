// AudioClip: a sound asset: name, length, sample frames, frequency, channels and (for decoded
// clips) the sample data; loaded from WAV or OGG files or made in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace QuarnEngine {

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

// A clip. WAV files are decoded at load into float samples (-1..1, channels interleaved); OGG
// Vorbis files keep their encoded bytes (decoded by the audio device when one is open) and
// read their length from the stream. Shared by handle; main thread.
class AudioClip : public Object {
 public:
  AudioClip(std::string name, int lengthSamples, int channels, int frequency);

  // A silent clip of `lengthSamples` frames (length = lengthSamples / frequency seconds); fill
  // it with SetData. Bad sizes (frames < 0, channels < 1, frequency < 1) log an error and give
  // null. `stream` is accepted for compatibility and changes nothing.
  static Ref<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                               bool stream = false);
  // A WAV (PCM 8/16/24/32-bit, float 32/64) or OGG Vorbis file; null with an error log when the
  // file is missing or not a supported sound. The clip is named after the file without folder
  // and extension.
  static Ref<AudioClip> LoadFromFile(const std::string& path);
  // The same from bytes in memory; `name` names the clip.
  static Ref<AudioClip> LoadFromMemory(std::span<const uint8_t> bytes, std::string name);

  // Seconds.
  float length() const noexcept;
  // Sample frames (per channel).
  int samples() const noexcept { return samples_; }
  int channels() const noexcept { return channels_; }
  int frequency() const noexcept { return frequency_; }
  AudioDataLoadState loadState() const noexcept { return loadState_; }
  // True when the clip holds decoded samples that GetData can read.
  bool hasSampleData() const noexcept { return !data_.empty(); }

  // Copies samples (interleaved) starting at frame `offsetSamples`, wrapping around the end of
  // the clip; false (and an error log) without decoded data or for a negative offset.
  bool GetData(std::span<float> out, int offsetSamples) const;
  // Writes samples (interleaved) starting at frame `offsetSamples`, wrapping around the end.
  bool SetData(std::span<const float> in, int offsetSamples);

  // Frees the sample data (the clip keeps its length; a file clip can load it again).
  bool UnloadAudioData();
  bool LoadAudioData();

  // ---- Audio module use ----
  // Encoded bytes of a compressed clip (OGG), empty otherwise.
  const std::vector<uint8_t>& encodedData() const noexcept { return encoded_; }
  const std::vector<float>& sampleData() const noexcept { return data_; }
  // Changes whenever the samples change (the device backend re-uploads on change).
  uint64_t dataVersion() const noexcept { return dataVersion_; }
  // Opaque per-clip data of the device backend (its uploaded buffer); dropped with the clip.
  std::shared_ptr<void>& backendData() noexcept { return backendData_; }

 protected:
  Ref<Object> CloneObject() const override;

 private:
  int samples_;
  int channels_;
  int frequency_;
  AudioDataLoadState loadState_ = AudioDataLoadState::Loaded;
  std::vector<float> data_;
  std::vector<uint8_t> encoded_;
  std::string sourcePath_;
  uint64_t dataVersion_ = 1;
  std::shared_ptr<void> backendData_;
};

}  // namespace QuarnEngine
