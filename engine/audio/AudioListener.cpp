// AudioListener: the enabled listeners and the global volume and pause.
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace QuarnEngine {

namespace Detail {
// Shared with AudioSystem (device pause).
void ApplyListenerPause(bool paused);
}  // namespace Detail

namespace {

struct ListenerState {
  std::vector<AudioListener*> enabled;
  float volume = 1.0f;
  bool paused = false;
};

// Never destroyed: listeners may be freed during static destruction.
ListenerState& State() {
  static ListenerState* state = new ListenerState();
  return *state;
}

}  // namespace

AudioListener::~AudioListener() {
  std::erase(State().enabled, this);
}

float AudioListener::volume() {
  return State().volume;
}

void AudioListener::SetVolume(float value) {
  State().volume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioListener::pause() {
  return State().paused;
}

void AudioListener::SetPause(bool paused) {
  if (State().paused == paused) return;
  State().paused = paused;
  Detail::ApplyListenerPause(paused);
}

AudioListener* AudioListener::Current() {
  auto& list = State().enabled;
  return list.empty() ? nullptr : list.front();
}

int AudioListener::EnabledCount() {
  return static_cast<int>(State().enabled.size());
}

void AudioListener::OnComponentEnable() {
  auto& list = State().enabled;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void AudioListener::OnComponentDisable() {
  std::erase(State().enabled, this);
}

void AudioListener::OnComponentDestroy() {
  std::erase(State().enabled, this);
}

namespace Detail {
// Engine reset: global listener settings back to their defaults.
void ResetListenerState() {
  State().volume = 1.0f;
  State().paused = false;
}
}  // namespace Detail

}  // namespace QuarnEngine
