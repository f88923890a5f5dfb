// AudioSystem: drives the playing AudioSources from the frame loop and owns the optional audio
// device (SDL2 mixer channels). Without a device (headless, tests) it is a null backend: play
// positions still follow the frames.
#pragma once

#include <cstddef>
#include <string>

namespace QuarnEngine {

class AudioClip;
class AudioSource;

// Main thread only. The frame hook (first phase of each frame) advances every playing source by
// the frame's unscaled delta.
class AudioSystem {
 public:
  // Opens the default audio device through SDL2's mixer (SDL's driver choice; SDL_AUDIODRIVER
  // picks one, e.g. "dummy"). False with a warning when no device can be opened: the engine
  // stays on the null backend.
  static bool OpenDevice(int frequency = 48000, int channels = 2);
  // The same, for a caller that reports the fault itself: false with `error` set to why, and
  // no warning logged. Either way what the sound drivers print while SDL tries them is kept in
  // the log (as info), not left on standard error.
  static bool OpenDevice(std::string& error, int frequency = 48000, int channels = 2);
  static void CloseDevice();
  static bool IsDeviceOpen();
  // Seconds of sound the open device has mixed since it opened (0 without one). The mixer runs
  // on the device's own clock: a run that steps its frames faster than that can wait on this to
  // keep what is heard in time with the game.
  static double MixedSeconds();
  // Holds the device's mixer: while held it mixes nothing (its thread waits, and a driver that
  // writes to a file writes nothing), so a run whose frames may take longer than they last can
  // let the mixer go on only as far as the frames have come. Nothing without an open device;
  // released again before the device closes.
  static void HoldMixer(bool held);

  // ---- Audio module use ----
  static void Track(AudioSource& source);
  static void Untrack(const AudioSource& source);
  static void Update(double unscaledDeltaTime);
  static size_t PlayingSourceCount();
  // Stops and forgets every source (engine reset); the device stays open.
  static void Reset();

  // Device voices (0 when no device or the device refused): a clip from `position` seconds.
  static int StartVoice(AudioClip& clip, double position, bool loop, float gain, float pan);
  static void StopVoice(int voice);
  static void PauseVoice(int voice, bool paused);
  static void SetVoiceMix(int voice, float gain, float pan);
  static bool IsVoicePlaying(int voice);
};

}  // namespace QuarnEngine
