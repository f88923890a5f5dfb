// AudioSource: play state and position, one-shots, settings, the device voices, and the
// fields prefab and scene files may set.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace QuarnEngine {

// Keeps the play state of a source in frame time and mirrors it to optional device voices. Play,
// PlayDelayed and PlayOneShot set that state and register the source with AudioSystem, whose
// Update then calls Advance until it returns false. Positions come from Advance and never from the
// device, so voice ids may be 0 throughout. Setters clamp their input, and EffectiveGain turns the
// settings into the loudness sent to the voices. A copy takes the clip and settings but no play
// state, voice ids or one-shots, so two sources never share a voice. The end of the code registers
// the fields that files may set.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_),
      volume_(other.volume_),
      mute_(other.mute_),
      pitch_(other.pitch_),
      priority_(other.priority_),
      panStereo_(other.panStereo_),
      spatialBlend_(other.spatialBlend_),
      minDistance_(other.minDistance_),
      maxDistance_(other.maxDistance_),
      rolloffMode_(other.rolloffMode_),
      dopplerLevel_(other.dopplerLevel_),
      spread_(other.spread_),
      reverbZoneMix_(other.reverbZoneMix_) {}

AudioSource::~AudioSource() {
  // Destroyed without OnComponentDestroy (engine reset): the system dropped us already.
}

void AudioSource::SetClip(Ref<AudioClip> clip) {
  // Setting the same clip again leaves a running play untouched.
  if (clip.Get() == clip_.Get()) return;
  if (playing_) {
    playing_ = false;
    paused_ = false;
    if (mainVoice) AudioSystem::StopVoice(mainVoice);
    mainVoice = 0;
  }
  position_ = 0.0;
  clip_ = std::move(clip);
  // One-shots hold their own clips and outlast the change, so the source stays tracked while there
  // are some; otherwise nothing would advance or end them.
  if (oneShots_.empty()) AudioSystem::Untrack(*this);
}

bool AudioSource::CanPlay() const {
  if (isActiveAndEnabled()) return true;
  Debug::LogWarning("Can not play a disabled audio source");
  return false;
}

// Common path of Play and PlayDelayed. A refused call returns before touching anything; an
// accepted one replaces the current play of the clip, while running one-shots go on.
void AudioSource::StartMain(double delay) {
  if (!CanPlay()) return;
  if (mainVoice) AudioSystem::StopVoice(mainVoice);
  mainVoice = 0;
  if (!clip_) {
    playing_ = false;
    return;
  }
  playing_ = true;
  paused_ = false;
  // Negative and NaN delays both fail the comparison and become 0, an immediate start.
  delay_ = delay > 0.0 ? delay : 0.0;
  position_ = pitch_ < 0.0f ? clip_->length() : 0.0;
  // A delayed start gets no voice here; Advance starts it once the delay has run out.
  if (delay_ <= 0.0)
    mainVoice = AudioSystem::StartVoice(*clip_, position_, loop_, EffectiveGain(), panStereo_);
  Track();
}

void AudioSource::Play() {
  StartMain(0.0);
}

void AudioSource::PlayDelayed(float delay) {
  StartMain(delay);
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& clip, float volumeScale) {
  if (!clip || !CanPlay()) return;
  OneShot shot;
  shot.clip = clip;
  // There is no upper limit here: a scale of 2 at volume 0.25 gives 0.5, and the device mix caps
  // the final gain at 1. With 0 as the first argument, std::max also turns NaN into 0.
  shot.volumeScale = std::max(0.0f, volumeScale);
  shot.voice = AudioSystem::StartVoice(*shot.clip, 0.0, false, EffectiveGain() * shot.volumeScale,
                                       panStereo_);
  oneShots_.push_back(std::move(shot));
  paused_ = false;
  Track();
}

// The pause covers the clip and the one-shots together. Advance returns early while it is set, so
// a pending delay is held as well.
void AudioSource::Pause() {
  if (!playing_ && oneShots_.empty()) return;
  paused_ = true;
  if (mainVoice) AudioSystem::PauseVoice(mainVoice, true);
  for (auto& s : oneShots_) {
    if (s.voice) AudioSystem::PauseVoice(s.voice, true);
  }
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (mainVoice) AudioSystem::PauseVoice(mainVoice, false);
  for (auto& s : oneShots_) {
    if (s.voice) AudioSystem::PauseVoice(s.voice, false);
  }
}

// Ends the device side and forgets the one-shots, but leaves the clip's own state to Stop.
void AudioSource::StopVoices() {
  if (mainVoice) AudioSystem::StopVoice(mainVoice);
  mainVoice = 0;
  for (auto& s : oneShots_) {
    if (s.voice) AudioSystem::StopVoice(s.voice);
  }
  oneShots_.clear();
}

// May be called while AudioSystem::Update is running: Untrack then only blanks the entry, and the
// list is compacted after the loop.
void AudioSource::Stop() {
  StopVoices();
  playing_ = false;
  paused_ = false;
  position_ = 0.0;
  delay_ = 0.0;
  AudioSystem::Untrack(*this);
}

// Also true while a PlayDelayed start is still waiting, since playing_ is set at once.
bool AudioSource::isPlaying() const noexcept {
  return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::SetTime(float seconds) {
  const double length = clip_ ? clip_->length() : 0.0;
  // NaN must be replaced first, because std::clamp would pass it through. Without a clip the
  // length is 0, so the position becomes 0.
  position_ = std::clamp<double>(std::isnan(seconds) ? 0.0 : seconds, 0.0, length);
  if (playing_ && mainVoice && clip_) {
    // The device restarts the voice at the new place.
    AudioSystem::StopVoice(mainVoice);
    mainVoice = AudioSystem::StartVoice(*clip_, position_, loop_, EffectiveGain(), panStereo_);
    // A new voice starts out running, so the source's pause has to be applied to it again.
    if (paused_ && mainVoice) AudioSystem::PauseVoice(mainVoice, true);
  }
}

int AudioSource::timeSamples() const noexcept {
  if (!clip_) return 0;
  return static_cast<int>(std::floor(position_ * clip_->frequency()));
}

void AudioSource::SetTimeSamples(int samples) {
  if (!clip_) return;
  SetTime(static_cast<float>(static_cast<double>(samples) / clip_->frequency()));
}

void AudioSource::SetVolume(float value) {
  // NaN counts as silence, since clamping alone would let it into the gain.
  volume_ = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
  SyncDevice();
}

void AudioSource::SetMute(bool value) {
  mute_ = value;
  SyncDevice();
}

void AudioSource::SetPitch(float value) {
  pitch_ = std::clamp(std::isnan(value) ? 1.0f : value, -3.0f, 3.0f);
}

void AudioSource::SetPriority(int value) {
  priority_ = std::clamp(value, 0, 256);
}

void AudioSource::SetPanStereo(float value) {
  panStereo_ = std::clamp(std::isnan(value) ? 0.0f : value, -1.0f, 1.0f);
  SyncDevice();
}

void AudioSource::SetSpatialBlend(float value) {
  spatialBlend_ = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
}

void AudioSource::SetMinDistance(float value) {
  minDistance_ = std::max(0.0f, std::isnan(value) ? 0.0f : value);
}

void AudioSource::SetMaxDistance(float value) {
  maxDistance_ = std::max(0.0f, std::isnan(value) ? 0.0f : value);
}

void AudioSource::SetDopplerLevel(float value) {
  dopplerLevel_ = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 5.0f);
}

void AudioSource::SetSpread(float value) {
  spread_ = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 360.0f);
}

void AudioSource::SetReverbZoneMix(float value) {
  reverbZoneMix_ = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.1f);
}

// Blends between the flat gain and the distance-attenuated one. With minDistance 1 and distance 4,
// the non-linear rolloff gives 1 / 4 = 0.25; at spatialBlend 0.5 the factor is 1 + (0.25 - 1) *
// 0.5 = 0.625. Without a listener or a transform the sound stays unattenuated.
float AudioSource::EffectiveGain() const {
  if (mute_) return 0.0f;
  float gain = volume_ * AudioListener::volume();
  if (spatialBlend_ > 0.0f) {
    AudioListener* listener = AudioListener::Current();
    Transform* here = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    Transform* ear =
        listener && listener->gameObjectPtr() ? listener->gameObjectPtr()->transformPtr() : nullptr;
    if (here && ear) {
      const float distance = Vector3::Distance(here->position(), ear->position());
      // The floor avoids 0 / 0 when the minimum distance and the distance are both 0.
      const float minD = std::max(minDistance_, 0.0001f);
      // Raised to at least minD because std::clamp needs ordered bounds.
      const float maxD = std::max(maxDistance_, minD);
      float attenuation = 1.0f;
      // Linear falls from 1 at minD to 0 at maxD: with 1 and 11, distance 6 gives 0.5. Equal
      // bounds would divide by zero, hence the fixed 1.
      if (rolloffMode_ == AudioRolloffMode::Linear) {
        attenuation =
            maxD > minD ? std::clamp(1.0f - (distance - minD) / (maxD - minD), 0.0f, 1.0f) : 1.0f;
      } else {
        attenuation = minD / std::clamp(distance, minD, maxD);
      }
      gain *= 1.0f + (attenuation - 1.0f) * spatialBlend_;
    }
  }
  return gain;
}

void AudioSource::SyncDevice() {
  if (!AudioSystem::IsDeviceOpen()) return;
  const float gain = EffectiveGain();
  if (mainVoice) AudioSystem::SetVoiceMix(mainVoice, gain, panStereo_);
  for (auto& s : oneShots_) {
    if (s.voice) AudioSystem::SetVoiceMix(s.voice, gain * s.volumeScale, panStereo_);
  }
}

// AudioSystem::Update drops the source on false, so a paused source with something left to play
// must return true.
bool AudioSource::Advance(double seconds) {
  if (paused_) return playing_ || !oneShots_.empty();
  if (playing_ && clip_) {
    double dt = seconds;
    if (delay_ > 0.0) {
      delay_ -= dt;
      if (delay_ > 0.0) {
        dt = 0.0;
      } else {
        // Only the part of the frame after the delay moves the clip: 0.010 s left in a 0.016 s
        // frame gives 0.006 s of play.
        dt = -delay_;
        delay_ = 0.0;
        mainVoice = AudioSystem::StartVoice(*clip_, position_, loop_, EffectiveGain(), panStereo_);
      }
    }
    const double length = clip_->length();
    position_ += dt * pitch_;
    // A tiny tolerance so that frames summing to the length end the clip despite rounding.
    constexpr double kTolerance = 1e-6;
    // An empty clip ends at once, which also keeps fmod from dividing by zero.
    if (!(length > 0.0)) {
      playing_ = false;
      position_ = 0.0;
    } else if (position_ >= length - kTolerance || position_ < 0.0) {
      if (loop_) {
        // fmod keeps the sign, so backward play needs the length added: for a 2 s clip, 2.3 wraps
        // to 0.3 and -0.3 to 1.7.
        position_ = std::fmod(position_, length);
        if (position_ < 0.0) position_ += length;
        if (position_ >= length - kTolerance) position_ = 0.0;
      } else {
        playing_ = false;
        position_ = 0.0;
        if (mainVoice) AudioSystem::StopVoice(mainVoice);
        mainVoice = 0;
      }
    }
  } else if (playing_) {
    playing_ = false;
  }
  // One-shots use the whole frame because the delay belongs to the clip alone, and the absolute
  // pitch because they run forward from 0 even when the clip plays backwards.
  for (auto& s : oneShots_) s.position += seconds * std::fabs(pitch_);
  std::erase_if(oneShots_, [](const OneShot& s) {
    if (s.clip && s.position < s.clip->length() - 1e-6) return false;
    // The record holds the only copy of the voice id, so the voice must be stopped before the
    // record is erased.
    if (s.voice) AudioSystem::StopVoice(s.voice);
    return true;
  });
  // Repeated each frame because listener volume, distance and settings such as spatialBlend change
  // without a push to the device.
  if (AudioSystem::IsDeviceOpen()) SyncDevice();
  return playing_ || !oneShots_.empty();
}

void AudioSource::Track() {
  AudioSystem::Track(*this);
}

// Runs on every enable, so a source that was disabled starts its clip over.
void AudioSource::OnComponentEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnComponentDisable() {
  Stop();
}

// Stop also untracks, so AudioSystem keeps no pointer to the destroyed source.
void AudioSource::OnComponentDestroy() {
  Stop();
}

}  // namespace QuarnEngine

// ---- Prefab and scene files ----

namespace QuarnEngine {
namespace {

// Enums are read as integers and cast, so a rolloffMode of 1 in a file becomes Linear.
template <class V>
V ReadValue(const nlohmann::json& value) {
  if constexpr (std::is_enum_v<V>) {
    std::int64_t n = 0;
    FieldIO::Read(value, n);
    return static_cast<V>(n);
  } else {
    V v{};
    FieldIO::Read(value, v);
    return v;
  }
}

// V is deduced from the setter, which picks the type to read. Going through the setter keeps its
// limits for file values: a volume of 1.5 is stored as 1.
template <class V>
ComponentField SourceValue(std::string name, void (AudioSource::*set)(V)) {
  return CustomField<AudioSource>(std::move(name),
                                  [set](AudioSource& s, const nlohmann::json& value) {
                                    (s.*set)(ReadValue<std::remove_cvref_t<V>>(value));
                                  });
}

// "clip": {"resource": "Audio/ui_Click"} (or any reference form of the file readers).
ComponentField ClipField() {
  ComponentField field;
  field.name = "clip";
  field.set = [](Component& target, const nlohmann::json& value, ReferenceResolver& refs) {
    auto* source = &static_cast<AudioSource&>(target);
    // The clip is set in a callback handed to the resolver, not while the field itself is read.
    refs.Defer(value, [source](Object* object) {
      Ref<AudioClip> clip;
      // A null object clears the clip; one that AssignRef refuses returns false and leaves the
      // current clip in place.
      if (object && !Detail::AssignRef(clip, object)) return false;
      source->SetClip(clip);
      return true;
    });
  };
  return field;
}

// The lambda runs during static initialization for its side effect; the bool only gives it a place
// to run.
const bool kFilesRegistered = [] {
  ComponentRegistry::Register<AudioSource>(
      "AudioSource", ClipField(), SourceValue("playOnAwake", &AudioSource::SetPlayOnAwake),
      SourceValue("loop", &AudioSource::SetLoop), SourceValue("volume", &AudioSource::SetVolume),
      SourceValue("mute", &AudioSource::SetMute), SourceValue("pitch", &AudioSource::SetPitch),
      SourceValue("priority", &AudioSource::SetPriority),
      SourceValue("panStereo", &AudioSource::SetPanStereo),
      SourceValue("spatialBlend", &AudioSource::SetSpatialBlend),
      SourceValue("minDistance", &AudioSource::SetMinDistance),
      SourceValue("maxDistance", &AudioSource::SetMaxDistance),
      SourceValue("rolloffMode", &AudioSource::SetRolloffMode),
      SourceValue("dopplerLevel", &AudioSource::SetDopplerLevel),
      SourceValue("spread", &AudioSource::SetSpread),
      SourceValue("reverbZoneMix", &AudioSource::SetReverbZoneMix));
  // The listener has no fields to list, as its volume and pause are static.
  ComponentRegistry::Register<AudioListener>("AudioListener");
  return true;
}();

}  // namespace
}  // namespace QuarnEngine
