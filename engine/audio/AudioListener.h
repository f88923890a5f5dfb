// AudioListener: the ears of the scene (its position drives 3D attenuation) and the global
// listener volume and pause.
#pragma once

#include "engine/core/Component.h"

namespace QuarnEngine {

class AudioListener : public Behaviour {
 public:
  AudioListener() = default;
  AudioListener(const AudioListener& other) = default;
  ~AudioListener() override;

  // Master volume 0..1 applied to every source.
  static float volume();
  static void SetVolume(float value);
  // While paused no source advances (and the device is paused).
  static bool pause();
  static void SetPause(bool paused);
  // The first enabled listener in enabling order, or null.
  static AudioListener* Current();
  // Number of enabled listeners.
  static int EnabledCount();

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;
};

}  // namespace QuarnEngine
