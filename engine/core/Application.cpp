// Application state: folders, platform and version, play/focus/quit state, frame rate,
// reachability and the application events.
#include "engine/core/Application.h"

namespace QuarnEngine {
namespace {

// Keeps the process-wide application values in one static AppState, which the getters read and the
// setters overwrite without locking. Configure replaces only the settings block; the play, focus,
// quit and frame rate values change through their own setters. The three events live in statics of
// their own, so ResetState has to clear them separately. String getters return references into the
// shared state, so a reference held across a later Configure reads the new text.
struct AppState {
  Application::Settings settings;
  bool playing = false;
  bool focused = true;
  bool runInBackground = false;
  bool quitRequested = false;
  int exitCode = 0;
  int targetFrameRate = -1;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string systemLanguage = "English";
};

// The state is built on the first call, so code that runs during static initialization can already
// use it.
AppState& State() {
  static AppState state;
  return state;
}

}  // namespace

const std::string& Application::persistentDataPath() {
  return State().settings.persistentDataPath;
}
const std::string& Application::streamingAssetsPath() {
  return State().settings.streamingAssetsPath;
}
const std::string& Application::dataPath() {
  return State().settings.dataPath;
}
const std::string& Application::temporaryCachePath() {
  return State().settings.temporaryCachePath;
}
RuntimePlatform Application::platform() {
  return State().settings.platform;
}
// Platforms other than these two count as not mobile, WebGLPlayer included.
bool Application::isMobilePlatform() {
  auto p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
const std::string& Application::version() {
  return State().settings.version;
}
const std::string& Application::identifier() {
  return State().settings.identifier;
}
const std::string& Application::productName() {
  return State().settings.productName;
}
const std::string& Application::companyName() {
  return State().settings.companyName;
}
bool Application::isPlaying() {
  return State().playing;
}
bool Application::isFocused() {
  return State().focused;
}
bool Application::runInBackground() {
  return State().runInBackground;
}
void Application::SetRunInBackground(bool value) {
  State().runInBackground = value;
}
// Only records the request and returns, so the caller's code goes on running. A later call
// replaces the code: Quit(2) followed by Quit(0) leaves 0.
void Application::Quit(int exitCode) {
  State().quitRequested = true;
  State().exitCode = exitCode;
}
bool Application::quitRequested() {
  return State().quitRequested;
}
int Application::exitCode() {
  return State().exitCode;
}
int Application::targetFrameRate() {
  return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int value) {
  State().targetFrameRate = value;
}
NetworkReachability Application::internetReachability() {
  return State().reachability;
}
void Application::SetInternetReachability(NetworkReachability value) {
  State().reachability = value;
}
const std::string& Application::systemLanguage() {
  return State().systemLanguage;
}
void Application::SetSystemLanguage(std::string value) {
  State().systemLanguage = std::move(value);
}

EngineEvent<bool>& Application::focusChanged() {
  static EngineEvent<bool> event;
  return event;
}
EngineEvent<bool>& Application::pauseChanged() {
  static EngineEvent<bool> event;
  return event;
}
EngineEvent<>& Application::quitting() {
  static EngineEvent<> event;
  return event;
}

// Replaces the whole block, so a field left at its default in the argument overwrites the value
// set earlier.
void Application::Configure(const Settings& settings) {
  State().settings = settings;
}
void Application::SetPlaying(bool playing) {
  State().playing = playing;
}
// Stores the flag without raising focusChanged.
void Application::SetFocused(bool focused) {
  State().focused = focused;
}

void Application::ResetState() {
  auto settings = State().settings;  // folders stay until the next Configure
  // Brings back the defaults, such as focused true and frame rate -1, and drops a pending quit
  // request.
  State() = AppState{};
  State().settings = std::move(settings);
  focusChanged().Clear();
  pauseChanged().Clear();
  quitting().Clear();
}

}  // namespace QuarnEngine
