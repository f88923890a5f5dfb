// AudioClip: creation, file loading and sample access.
#include "engine/audio/AudioClip.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/core/Debug.h"

namespace QuarnEngine {

// Builds clips from silence, a file or bytes in memory, and reads, writes, drops and reloads their
// samples. LoadFromFile reads the whole file and hands it to LoadFromMemory, which relies on
// DecodeAudio; a WAV ends up in data_, while an OGG leaves data_ empty and keeps its bytes in
// encoded_. LoadFromFile also records sourcePath_, without which a clip can't be unloaded.
// SetData, UnloadAudioData and a reload raise dataVersion_, so a holder of older samples can tell
// they are stale.
AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency)
    : Object(std::move(name)),
      samples_(lengthSamples > 0 ? lengthSamples : 0),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 1) {}

Ref<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                 bool stream) {
  (void)stream;
  if (lengthSamples < 0 || channels < 1 || frequency < 1) {
    Debug::LogError("AudioClip.Create '" + name + "': length " + std::to_string(lengthSamples) +
                    ", channels " + std::to_string(channels) + " and frequency " +
                    std::to_string(frequency) + " must be at least 0, 1 and 1.");
    return Ref<AudioClip>();
  }
  auto clip = std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency);
  // Both factors are widened to size_t before multiplying, since frames times channels can exceed
  // an int. A length of 0 leaves data_ empty, and GetData and SetData then refuse the clip.
  clip->data_.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return Ref<AudioClip>(std::move(clip));
}

namespace {

// Resources::Load<AudioClip>("Audio/click") reads "Resources/Audio/click.wav" or ".ogg".
const bool kResourcesLoaderRegistered = [] {
  Resources::RegisterLoader(
      typeid(AudioClip), {".wav", ".ogg"},
      [](const std::string& file, const std::string& assetName) -> Ref<Object> {
        Ref<AudioClip> clip = AudioClip::LoadFromFile(file);
        if (clip) clip->SetName(assetName);
        return clip;
      });
  return true;
}();

// An empty file counts as read, with out left empty, and is turned down later by DecodeAudio as an
// unknown format.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

Ref<AudioClip> AudioClip::LoadFromMemory(std::span<const uint8_t> bytes, std::string name) {
  Detail::DecodedAudio decoded = Detail::DecodeAudio(bytes);
  if (!decoded.ok) {
    Debug::LogError("AudioClip '" + name + "': " + decoded.error + ".");
    return Ref<AudioClip>();
  }
  // The decoder counts frames in 64 bits and an OGG page can claim a huge length, but samples_ is
  // an int, so the cast below needs this limit.
  if (decoded.frames > INT_MAX) {
    Debug::LogError("AudioClip '" + name + "': the sound is too long.");
    return Ref<AudioClip>();
  }
  if (!decoded.warning.empty())
    Debug::LogWarning("AudioClip '" + name + "': " + decoded.warning + ".");
  auto clip = std::make_shared<AudioClip>(std::move(name), static_cast<int>(decoded.frames),
                                          decoded.channels, decoded.frequency);
  clip->data_ = std::move(decoded.samples);
  if (decoded.compressed) clip->encoded_.assign(bytes.begin(), bytes.end());
  return Ref<AudioClip>(std::move(clip));
}

Ref<AudioClip> AudioClip::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Debug::LogError("AudioClip: can't read the sound file '" + path + "'; check the path.");
    return Ref<AudioClip>();
  }
  auto clip = LoadFromMemory(bytes, std::filesystem::path(path).stem().string());
  if (clip) clip->sourcePath_ = path;
  return clip;
}

// The copy gets its own sample buffer and starts with dataVersion_ 1 and no backendData_, so it
// doesn't share the source's device data.
Ref<Object> AudioClip::CloneObject() const {
  auto copy = std::make_shared<AudioClip>(name(), samples_, channels_, frequency_);
  copy->data_ = data_;
  copy->encoded_ = encoded_;
  copy->sourcePath_ = sourcePath_;
  copy->loadState_ = loadState_;
  return Ref<Object>(std::move(copy));
}

// Divides in double because a float can't hold every int frame count exactly; 66150 frames at
// 44100 give 1.5. The constructor keeps frequency_ at 1 or more, so the division never meets zero.
float AudioClip::length() const noexcept {
  return static_cast<float>(static_cast<double>(samples_) / static_cast<double>(frequency_));
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
  if (data_.empty() || offsetSamples < 0) {
    Debug::LogError(
        "AudioClip.GetData '" + name() + "': " +
        (offsetSamples < 0
             ? std::string("the offset is negative.")
             : std::string("the clip has no decoded samples (compressed or unloaded).")));
    return false;
  }
  const size_t total = data_.size();
  // The offset counts frames while data_ counts single values: in a stereo clip of 3 frames (6
  // values), offset 4 becomes 8 % 6 = 2, the start of frame 1. The empty check above keeps total
  // from being zero.
  size_t at = (static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_)) % total;
  for (auto& v : out) {
    v = data_[at];
    at = (at + 1) % total;
  }
  return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
  if (data_.empty() || offsetSamples < 0) {
    Debug::LogError("AudioClip.SetData '" + name() + "': " +
                    (offsetSamples < 0
                         ? std::string("the offset is negative.")
                         : std::string("the clip has no sample buffer (compressed or unloaded).")));
    return false;
  }
  const size_t total = data_.size();
  size_t at = (static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_)) % total;
  // Input longer than the clip wraps and overwrites its own earlier values, so the last write
  // wins.
  for (float v : in) {
    data_[at] = v;
    at = (at + 1) % total;
  }
  ++dataVersion_;
  return true;
}

bool AudioClip::UnloadAudioData() {
  if (sourcePath_.empty()) return false;  // an in-memory clip has nothing to load back from
  data_.clear();
  data_.shrink_to_fit();
  encoded_.clear();
  encoded_.shrink_to_fit();
  backendData_.reset();
  loadState_ = AudioDataLoadState::Unloaded;
  ++dataVersion_;
  return true;
}

bool AudioClip::LoadAudioData() {
  // A loaded clip isn't read again, so edits made with SetData survive this call; after Failed, a
  // new call tries the file again.
  if (loadState_ == AudioDataLoadState::Loaded) return true;
  std::vector<uint8_t> bytes;
  if (!ReadFile(sourcePath_, bytes)) {
    loadState_ = AudioDataLoadState::Failed;
    Debug::LogError("AudioClip '" + name() + "': can't read '" + sourcePath_ + "' again.");
    return false;
  }
  Detail::DecodedAudio decoded = Detail::DecodeAudio(bytes);
  if (!decoded.ok) {
    loadState_ = AudioDataLoadState::Failed;
    Debug::LogError("AudioClip '" + name() + "': " + decoded.error + ".");
    return false;
  }
  data_ = std::move(decoded.samples);
  if (decoded.compressed) encoded_ = std::move(bytes);
  loadState_ = AudioDataLoadState::Loaded;
  ++dataVersion_;
  return true;
}

}  // namespace QuarnEngine
