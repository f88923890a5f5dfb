// AudioSource: plays AudioClips on a scene object (play, one-shots, pause, stop, time, loop,
// volume and the 3D settings). Its play position follows the frame loop, so isPlaying and time
// behave the same headless and with an audio device.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace QuarnEngine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// Timing: a playing source advances at the start of every frame by the frame's unscaled delta
// times its pitch (audio is not slowed by the time scale; AudioListener::SetPause holds it). A
// source started during a frame first advances in the next one, so a 1 s clip started in frame
// F reports isPlaying through frame F + 59 at 60 frames per second and stops at the start of
// frame F + 60. A non-looping clip stops at its end (time back to 0); a looping one wraps.
// With an open audio device (AudioSystem::OpenDevice) the same play is also heard. Disabling
// the source stops it. Main thread only.
class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const Ref<AudioClip>& clip() const noexcept { return clip_; }
  // Another clip stops the source.
  void SetClip(Ref<AudioClip> clip);

  // Plays the clip from its start (restarting it when it plays already). Without a clip
  // nothing plays; a disabled source (or one on an inactive object) logs "Can not play a
  // disabled audio source" and plays nothing. `delay` seconds (PlayDelayed) hold the start.
  void Play();
  void PlayDelayed(float delay);
  // Plays `clip` once on top of whatever plays, at volume × volumeScale; stopped by Stop().
  void PlayOneShot(const Ref<AudioClip>& clip, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  void Stop();
  // Playing (the clip or a one-shot) and not paused.
  bool isPlaying() const noexcept;

  // Seconds into the clip (0..length); setting it moves the play position.
  float time() const noexcept { return static_cast<float>(position_); }
  void SetTime(float seconds);
  int timeSamples() const noexcept;
  void SetTimeSamples(int samples);

  bool loop() const noexcept { return loop_; }
  void SetLoop(bool loop) noexcept { loop_ = loop; }
  bool playOnAwake() const noexcept { return playOnAwake_; }
  void SetPlayOnAwake(bool value) noexcept { playOnAwake_ = value; }
  // 0..1.
  float volume() const noexcept { return volume_; }
  void SetVolume(float value);
  bool mute() const noexcept { return mute_; }
  void SetMute(bool value);
  // -3..3; negative plays backwards.
  float pitch() const noexcept { return pitch_; }
  void SetPitch(float value);
  // 0 (highest) .. 256.
  int priority() const noexcept { return priority_; }
  void SetPriority(int value);
  // -1 (left) .. 1 (right).
  float panStereo() const noexcept { return panStereo_; }
  void SetPanStereo(float value);
  // 0 (2D) .. 1 (3D).
  float spatialBlend() const noexcept { return spatialBlend_; }
  void SetSpatialBlend(float value);
  float minDistance() const noexcept { return minDistance_; }
  void SetMinDistance(float value);
  float maxDistance() const noexcept { return maxDistance_; }
  void SetMaxDistance(float value);
  AudioRolloffMode rolloffMode() const noexcept { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode mode) noexcept { rolloffMode_ = mode; }
  // 0..5.
  float dopplerLevel() const noexcept { return dopplerLevel_; }
  void SetDopplerLevel(float value);
  // Degrees 0..360.
  float spread() const noexcept { return spread_; }
  void SetSpread(float value);
  // 0..1.1.
  float reverbZoneMix() const noexcept { return reverbZoneMix_; }
  void SetReverbZoneMix(float value);

  // ---- Audio module use ----
  // One frame of `seconds` (unscaled, before pitch). Returns false once nothing plays.
  bool Advance(double seconds);
  // Gain heard from this source (volume, mute, listener volume, 3D distance attenuation).
  float EffectiveGain() const;
  // Voice ids of the device backend (0: none).
  int mainVoice = 0;

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  struct OneShot {
    Ref<AudioClip> clip;
    double position = 0.0;
    float volumeScale = 1.0f;
    int voice = 0;
  };

  // False (with the engine's warning) for a source that is disabled or on an inactive object.
  bool CanPlay() const;
  void StartMain(double delay);
  void StopVoices();
  void Track();
  void SyncDevice();

  Ref<AudioClip> clip_;
  bool playing_ = false;  // the clip plays (or waits for its delay)
  bool paused_ = false;
  double position_ = 0.0;
  double delay_ = 0.0;
  std::vector<OneShot> oneShots_;
  bool loop_ = false;
  bool playOnAwake_ = true;
  float volume_ = 1.0f;
  bool mute_ = false;
  float pitch_ = 1.0f;
  int priority_ = 128;
  float panStereo_ = 0.0f;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  float dopplerLevel_ = 1.0f;
  float spread_ = 0.0f;
  float reverbZoneMix_ = 1.0f;
};

}  // namespace QuarnEngine
