// AudioSystem: the playing sources and their frame update, and the SDL2 mixer device backend.
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace QuarnEngine {

namespace Detail {
void ResetListenerState();
void ApplyListenerPause(bool paused);
}  // namespace Detail

namespace {

// ---- Device backend ----

// While it lives, what the process writes on standard error goes to a temporary file instead;
// Finish puts standard error back and hands over what was written. (Without a temporary file
// standard error stays as it was.)
class StderrCatch {
 public:
  StderrCatch() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
    }
  }
  ~StderrCatch() { Finish(); }
  StderrCatch(const StderrCatch&) = delete;
  StderrCatch& operator=(const StderrCatch&) = delete;

  std::string Finish() {
    std::string text;
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
      std::rewind(file_);
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  FILE* file_ = nullptr;
  int saved_ = -1;
};

// A clip uploaded to the device: a mixer chunk over our converted buffer (or one the mixer
// decoded from the clip's encoded bytes).
struct DeviceClip {
  Mix_Chunk* chunk = nullptr;
  std::vector<Uint8> buffer;  // storage of a chunk made from our samples
  uint64_t version = 0;
  ~DeviceClip() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

struct Voice {
  int channel = -1;
  Mix_Chunk* offsetChunk = nullptr;  // a view starting inside the clip, owned by the voice
  std::shared_ptr<void> clipHold;    // keeps the clip's chunk alive while the voice plays
};

struct Device {
  bool open = false;
  SDL_AudioDeviceID id = 0;  // the device the mixer opened (0: not found)
  bool mixerHeld = false;    // HoldMixer has the device's lock
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  int nextVoice = 1;
  std::unordered_map<int, Voice> voices;
  std::unordered_map<int, int> channelVoice;  // mixer channel -> voice id using it
};

struct Tracked {
  std::weak_ptr<const Object> life;
  AudioSource* source = nullptr;
};

struct State {
  Device device;
  std::vector<Tracked> playing;
  int updating = 0;
  bool hooked = false;
};

// Bytes the mixer has handed the open device (written on the device's thread).
std::atomic<long long>& MixedBytes() {
  static std::atomic<long long> bytes{0};
  return bytes;
}

// Never destroyed: sources may be freed during static destruction.
State& S() {
  static State* state = new State();
  return *state;
}

void EnsureHooks() {
  auto& s = S();
  if (s.hooked) return;
  s.hooked = true;
  Engine::AddHook(FramePhase::Input, [] { AudioSystem::Update(Time::unscaledDeltaTime()); });
  Engine::AddResetHook([] { AudioSystem::Reset(); });
}

void FreeVoice(Voice& v) {
  if (v.offsetChunk) {
    Mix_FreeChunk(v.offsetChunk);
    v.offsetChunk = nullptr;
  }
  v.clipHold.reset();
}

DeviceClip* Upload(AudioClip& clip) {
  auto& dev = S().device;
  auto* existing = static_cast<DeviceClip*>(clip.backendData().get());
  if (existing && existing->version == clip.dataVersion()) return existing;
  auto upload = std::make_shared<DeviceClip>();
  upload->version = clip.dataVersion();
  if (!clip.encodedData().empty()) {
    SDL_RWops* rw =
        SDL_RWFromConstMem(clip.encodedData().data(), static_cast<int>(clip.encodedData().size()));
    upload->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  } else if (!clip.sampleData().empty()) {
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), clip.frequency(),
                           dev.format, static_cast<Uint8>(dev.channels), dev.frequency);
    if (stream) {
      const auto& data = clip.sampleData();
      if (SDL_AudioStreamPut(stream, data.data(), static_cast<int>(data.size() * sizeof(float))) ==
              0 &&
          SDL_AudioStreamFlush(stream) == 0) {
        upload->buffer.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, upload->buffer.data(),
                                           static_cast<int>(upload->buffer.size()));
        upload->buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
      }
      SDL_FreeAudioStream(stream);
    }
    if (!upload->buffer.empty()) {
      upload->chunk =
          Mix_QuickLoad_RAW(upload->buffer.data(), static_cast<Uint32>(upload->buffer.size()));
    }
  }
  if (!upload->chunk) {
    Debug::LogWarning("Audio device: the clip '" + clip.name() +
                      "' could not be prepared for playback (" + std::string(Mix_GetError()) +
                      "); it plays silently.");
    return nullptr;
  }
  clip.backendData() = upload;
  return upload.get();
}

void ApplyMix(int channel, float gain, float pan) {
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  const float p = std::clamp(pan, -1.0f, 1.0f);
  const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
  const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
  Mix_SetPanning(channel, left, right);
}

// The mixer keeps the id of the device it opened to itself. It is the one open device (the
// engine opens no other), and an id that names no open device reads as stopped.
SDL_AudioDeviceID MixerDeviceId() {
  for (SDL_AudioDeviceID id = 1; id <= 64; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

}  // namespace

namespace Detail {
void ApplyListenerPause(bool paused) {
  if (!S().device.open) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}
}  // namespace Detail

bool AudioSystem::OpenDevice(int frequency, int channels) {
  std::string error;
  if (OpenDevice(error, frequency, channels)) return true;
  Debug::LogWarning("Audio: " + error + "; sounds stay silent.");
  return false;
}

bool AudioSystem::OpenDevice(std::string& error, int frequency, int channels) {
  auto& dev = S().device;
  if (dev.open) return true;
  // The sound libraries under SDL (ALSA on a machine without a sound card, say) print their own
  // errors on standard error while SDL tries them; those lines go to the log instead, and the
  // caller gets SDL's one reason.
  StderrCatch driversSaid;
  bool opened = false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio subsystem (") + SDL_GetError() + ")";
  } else if (Mix_OpenAudio(frequency > 0 ? frequency : 48000, AUDIO_S16SYS,
                           channels > 0 ? channels : 2, 1024) != 0) {
    error = std::string("the audio device could not be opened (") + Mix_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    opened = true;
  }
  const std::string said = driversSaid.Finish();
  if (!said.empty()) Debug::Log("Audio: the sound drivers said:\n" + said);
  if (!opened) return false;
  Mix_AllocateChannels(64);
  int freq = 0;
  Uint16 format = 0;
  int chans = 0;
  Mix_QuerySpec(&freq, &format, &chans);
  dev.frequency = freq;
  dev.format = format;
  dev.channels = chans;
  dev.open = true;
  dev.id = MixerDeviceId();
  MixedBytes().store(0);
  // Counts what the mixer hands the device (on the device's thread, after each buffer).
  Mix_SetPostMix([](void*, Uint8*, int length) { MixedBytes().fetch_add(length); }, nullptr);
  return true;
}

double AudioSystem::MixedSeconds() {
  const auto& dev = S().device;
  if (!dev.open || dev.frequency <= 0 || dev.channels <= 0) return 0.0;
  const double bytesPerSecond =
      static_cast<double>(dev.frequency) * dev.channels * (SDL_AUDIO_BITSIZE(dev.format) / 8);
  return static_cast<double>(MixedBytes().load()) / bytesPerSecond;
}

void AudioSystem::HoldMixer(bool held) {
  auto& dev = S().device;
  if (!dev.open || dev.mixerHeld == held) return;
  dev.mixerHeld = held;
  if (dev.id == 0) return;
  if (held)
    SDL_LockAudioDevice(dev.id);
  else
    SDL_UnlockAudioDevice(dev.id);
}

void AudioSystem::CloseDevice() {
  auto& s = S();
  if (!s.device.open) return;
  HoldMixer(false);  // closing waits for the mixer's thread, which must not wait on us
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [id, v] : s.device.voices) FreeVoice(v);
  s.device.voices.clear();
  s.device.channelVoice.clear();
  for (auto& t : s.playing) {
    if (t.source && !t.life.expired()) t.source->mainVoice = 0;
  }
  s.device.open = false;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::IsDeviceOpen() {
  return S().device.open;
}

int AudioSystem::StartVoice(AudioClip& clip, double position, bool loop, float gain, float pan) {
  auto& dev = S().device;
  if (!dev.open) return 0;
  DeviceClip* upload = Upload(clip);
  if (!upload) return 0;
  Voice voice;
  voice.clipHold = clip.backendData();
  Mix_Chunk* chunk = upload->chunk;
  if (position > 0.0 && chunk->alen > 0) {
    // Start inside the clip: a chunk over the rest of the buffer (frame aligned).
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(dev.format) / 8) * dev.channels;
    const double frames = std::floor(position * dev.frequency);
    const Uint32 offset = static_cast<Uint32>(std::min<double>(frames * frameBytes, chunk->alen));
    if (offset >= chunk->alen) return 0;
    voice.offsetChunk = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
    if (voice.offsetChunk) chunk = voice.offsetChunk;
  }
  // A looping voice that started inside the clip loops the rest only; the source's position
  // keeps the true time.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    FreeVoice(voice);
    return 0;
  }
  ApplyMix(channel, gain, pan);
  if (auto old = dev.channelVoice.find(channel); old != dev.channelVoice.end()) {
    if (auto v = dev.voices.find(old->second); v != dev.voices.end()) {
      FreeVoice(v->second);
      dev.voices.erase(v);
    }
  }
  voice.channel = channel;
  const int id = dev.nextVoice++;
  if (dev.nextVoice <= 0) dev.nextVoice = 1;
  dev.channelVoice[channel] = id;
  dev.voices.emplace(id, std::move(voice));
  if (AudioListener::pause()) Mix_Pause(channel);
  return id;
}

void AudioSystem::StopVoice(int voiceId) {
  auto& dev = S().device;
  auto it = dev.voices.find(voiceId);
  if (it == dev.voices.end()) return;
  const int channel = it->second.channel;
  if (dev.open && channel >= 0) Mix_HaltChannel(channel);
  dev.channelVoice.erase(channel);
  FreeVoice(it->second);
  dev.voices.erase(it);
}

void AudioSystem::PauseVoice(int voiceId, bool paused) {
  auto& dev = S().device;
  auto it = dev.voices.find(voiceId);
  if (it == dev.voices.end() || !dev.open) return;
  if (paused) {
    Mix_Pause(it->second.channel);
  } else {
    Mix_Resume(it->second.channel);
  }
}

void AudioSystem::SetVoiceMix(int voiceId, float gain, float pan) {
  auto& dev = S().device;
  auto it = dev.voices.find(voiceId);
  if (it == dev.voices.end() || !dev.open) return;
  ApplyMix(it->second.channel, gain, pan);
}

bool AudioSystem::IsVoicePlaying(int voiceId) {
  auto& dev = S().device;
  auto it = dev.voices.find(voiceId);
  if (it == dev.voices.end() || !dev.open) return false;
  return Mix_Playing(it->second.channel) != 0;
}

// ---- Playing sources ----

void AudioSystem::Track(AudioSource& source) {
  EnsureHooks();
  auto& s = S();
  for (const auto& t : s.playing) {
    if (t.source == &source) return;
  }
  s.playing.push_back(Tracked{source.weak_from_this(), &source});
}

void AudioSystem::Untrack(const AudioSource& source) {
  auto& s = S();
  for (auto& t : s.playing) {
    if (t.source == &source) t.source = nullptr;
  }
  if (s.updating == 0)
    std::erase_if(s.playing, [](const Tracked& t) { return t.source == nullptr; });
}

void AudioSystem::Update(double unscaledDeltaTime) {
  auto& s = S();
  if (AudioListener::pause()) return;
  ++s.updating;
  const size_t count = s.playing.size();
  for (size_t i = 0; i < count; ++i) {
    AudioSource* source = s.playing[i].source;
    if (!source) continue;
    auto life = s.playing[i].life.lock();
    if (!life || life->IsDestroyed()) {
      s.playing[i].source = nullptr;
      continue;
    }
    if (!source->Advance(unscaledDeltaTime)) s.playing[i].source = nullptr;
  }
  --s.updating;
  std::erase_if(s.playing, [](const Tracked& t) { return t.source == nullptr; });
}

size_t AudioSystem::PlayingSourceCount() {
  auto& s = S();
  return static_cast<size_t>(std::count_if(s.playing.begin(), s.playing.end(),
                                           [](const Tracked& t) { return t.source != nullptr; }));
}

void AudioSystem::Reset() {
  auto& s = S();
  for (auto& t : s.playing) {
    if (t.source && !t.life.expired()) t.source->mainVoice = 0;
  }
  s.playing.clear();
  if (s.device.open) {
    Mix_HaltChannel(-1);
    for (auto& [id, v] : s.device.voices) FreeVoice(v);
    s.device.voices.clear();
    s.device.channelVoice.clear();
  }
  Detail::ResetListenerState();
}

}  // namespace QuarnEngine
