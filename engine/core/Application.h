// Application: folders (persistent data, streaming assets, data, temporary cache), platform,
// version, play state, quit request, target frame rate, reachability and the application
// focus/pause/quit events raised by the frame loop.
#pragma once

#include <string>

#include "engine/core/EngineEvent.h"

namespace QuarnEngine {

enum class RuntimePlatform {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// Values are set by Engine::Initialize from EngineOptions (tests: folders under a per-test
// temporary directory). Main thread, except the path getters, which are safe to read from any
// thread while no Initialize runs.
class Application {
 public:
  static const std::string& persistentDataPath();
  static const std::string& streamingAssetsPath();
  static const std::string& dataPath();
  static const std::string& temporaryCachePath();
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  static const std::string& version();
  static const std::string& identifier();
  static const std::string& productName();
  static const std::string& companyName();
  // True between Engine::Initialize and Engine::Shutdown.
  static bool isPlaying();
  static bool isEditor() { return false; }
  static bool isFocused();
  static bool runInBackground();
  static void SetRunInBackground(bool value);
  // Asks the program to end: the program's loop sees quitRequested() and calls Engine::Shutdown,
  // which sends OnApplicationQuit.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();
  // -1: platform default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int value);
  static NetworkReachability internetReachability();
  // Tests and the device layer set the reachability.
  static void SetInternetReachability(NetworkReachability value);
  static const std::string& systemLanguage();
  static void SetSystemLanguage(std::string value);

  // Raised by the frame loop with Engine::SetFocus / SetPause / Shutdown, after the
  // MonoBehaviour messages.
  static EngineEvent<bool>& focusChanged();
  static EngineEvent<bool>& pauseChanged();
  static EngineEvent<>& quitting();

  // ---- Engine use ----
  struct Settings {
    std::string persistentDataPath;
    std::string streamingAssetsPath;
    std::string dataPath;
    std::string temporaryCachePath;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string version = "1.0.0";
    std::string identifier = "com.quarn.ballgame";
    std::string productName = "BallGame";
    std::string companyName = "Quarn";
  };
  static void Configure(const Settings& settings);
  static void SetPlaying(bool playing);
  static void SetFocused(bool focused);
  static void ResetState();
};

}  // namespace QuarnEngine
