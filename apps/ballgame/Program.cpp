// The ball game's run: the scripted input track, the screens as they open (with their
// pictures), the set-up, the frame loop and the report at the end (see Program.h).
#include "apps/ballgame/Program.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/ballgame/InputTrack.h"
#include "apps/ballgame/ProgramLog.h"
#include "engine/addressables/Addressables.h"
#include "engine/android/StandInDevice.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/RenderSystem.h"
#include "engine/system/StringUtils.h"
#include "framework/core/LogKit.h"
#include "framework/extras/architecture/ArchitectureConstructor.h"
#include "game/data/Archive.h"
#include "game/flow/FlowRegistration.h"
#include "game/modes/ModesRegistration.h"
#include "game/play/PlayRegistry.h"
#include "game/screens/ScreensRegistration.h"
#include "game/ui/IBaseView.h"
#include "game/ui/UIManager.h"
#include "sdk/PloverSdk.h"

namespace {

using namespace QuarnEngine;
using Ballgame::EchoLevel;
using Ballgame::ProgramLog;
using Clock = std::chrono::steady_clock;

// The screens as they open and close (printed): the first home screen is noted (its time since
// `started`), and with a folder each opened screen is drawn a few frames later (once its opening
// animation has run) to DIR/NNN-Name.png.
class ScreenWatch {
 public:
  ScreenWatch(ProgramLog& log, std::string dir, Clock::time_point started)
      : log_(log), dir_(std::move(dir)), started_(started) {}

  // Milliseconds from the start to the first home screen; negative while not reached.
  double bootToHomeMs() const { return bootToHomeMs_; }

  // Follows the live view manager (the boot scene's, then the game scene's).
  void Watch() {
    auto manager = Game::UIManager::Instance();
    if (manager.Get() == watched_) return;
    watched_ = manager.Get();
    if (!manager) return;
    // Screens the scene opened before this frame (the loading screen opens as the scene starts).
    for (const auto& view : manager->Views())
      if (view && view->IsShow()) Opened(*view);
    manager->onViewOpen.RegisterEvent([this](const Ref<Game::IBaseView>& view) {
      if (view) Opened(*view);
    });
    manager->onViewClose.RegisterEvent([this](const Ref<Game::IBaseView>& view) {
      if (view) Closed(view->name());
    });
  }
  // Asks for the picture due this frame: one file for the screens that settle together, named
  // after all of them (DIR/NNN-First+Second.png).
  void BeforeFrame() {
    std::string names;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->dueFrame > Time::frameCount()) {
        ++it;
        continue;
      }
      names += (names.empty() ? "" : "+") + it->name;
      it = pending_.erase(it);
    }
    if (names.empty()) return;
    const std::string file = NextFile(names);
    ScreenCapture::CaptureScreenshot(file);
    log_.Say("[frame %d] picture %s", Time::frameCount(), file.c_str());
  }

 private:
  void Opened(const Game::IBaseView& view) {
    const std::string name = view.name();
    log_.Say("[frame %d] screen %s opened", Time::frameCount(), name.c_str());
    if (bootToHomeMs_ < 0.0 && (name == "MenuView" || name == "MainView")) {
      bootToHomeMs_ = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
      log_.Say("[frame %d] home screen shown", Time::frameCount());
    }
    // A screen may close while it opens (the first home screen starts the level at once).
    if (!dir_.empty() && view.IsShow())
      pending_.push_back({Time::frameCount() + kSettleFrames, name});
  }
  // A screen that closes before its picture is due (the loading screen is shown for less than
  // the settle time) is pictured from the last frame drawn, which still shows it. One that
  // closes in the frame it opened was never drawn and gets none.
  void Closed(const std::string& name) {
    log_.Say("[frame %d] screen %s closed", Time::frameCount(), name.c_str());
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const Pending& p) { return p.name == name; });
    if (it == pending_.end()) return;
    const bool drawn = it->dueFrame - kSettleFrames < Time::frameCount();
    pending_.erase(it);
    if (!drawn || !RenderSystem::isAttached()) return;
    const std::string file = NextFile(name);
    RenderSystem::ReadPixels().WritePng(file);
    log_.Say("[frame %d] picture %s", Time::frameCount(), file.c_str());
  }
  std::string NextFile(const std::string& names) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++count_);
    return dir_ + "/" + number + names + ".png";
  }

  static constexpr int kSettleFrames = 30;
  struct Pending {
    int dueFrame;
    std::string name;
  };
  ProgramLog& log_;
  std::string dir_;
  Clock::time_point started_;
  double bootToHomeMs_ = -1.0;
  const void* watched_ = nullptr;
  std::vector<Pending> pending_;
  int count_ = 0;
};

// Makes `path` and its parents; on a fault says which folder and why.
bool MakeFolder(ProgramLog& log, const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) log.Fail("cannot make %s: %s", path.c_str(), ec.message().c_str());
  return !ec;
}

// What a content folder must hold for the game to start.
constexpr const char* kContentFiles[] = {"Scenes/Boot.scene.json", "catalog.json"};

std::vector<std::string> MissingContent(const std::filesystem::path& root) {
  std::vector<std::string> missing;
  std::error_code ec;
  for (const char* file : kContentFiles)
    if (!std::filesystem::is_regular_file(root / file, ec)) missing.push_back(file);
  return missing;
}

// The content folder: --content's when given, else the first "content" beside the program or in
// a folder above it (a build-tree program finds the source tree's), else the working folder's.
// Empty, with the reason said, when none holds the game's content.
std::string FindContent(ProgramLog& log, const std::string& given) {
  if (!given.empty()) {
    const auto missing = MissingContent(given);
    if (missing.empty()) return given;
    log.Fail("%s is no content folder: it lacks %s (looked in %s)", given.c_str(),
             System::StringUtils::Join(", ", missing).c_str(),
             std::filesystem::absolute(given).string().c_str());
    return {};
  }
  std::vector<std::filesystem::path> places;
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto folder = program.parent_path();
    for (int up = 0; up < 4 && !folder.empty(); ++up, folder = folder.parent_path()) {
      places.push_back(folder / "content");
      if (folder == folder.root_path()) break;
    }
  }
  places.push_back(std::filesystem::absolute("content", ec));
  std::vector<std::string> looked;
  for (const auto& place : places) {
    if (MissingContent(place).empty()) return place.lexically_normal().string();
    looked.push_back(place.lexically_normal().string());
  }
  log.Fail(
      "no game content (%s) found; looked in %s; name the folder with --content DIR",
      System::StringUtils::Join(", ", {std::begin(kContentFiles), std::end(kContentFiles)}).c_str(),
      System::StringUtils::Join(", ", looked).c_str());
  return {};
}

// True when a window could open somewhere: an X or Wayland display, or a video driver the user
// chose. Without one, trying would only print the toolkit's errors.
bool DisplayPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Opens the audio device; on a fault says in one line that the game goes on silent.
bool OpenSound(ProgramLog& log) {
  std::string error;
  if (AudioSystem::OpenDevice(error)) return true;
  log.Fail("no sound: %s; the game goes on silent", error.c_str());
  return false;
}

// Headless, the frames and the mixer take turns, so each sound is heard at its frame's time
// however long the frames take: the mixer is held while a frame runs, and after the frame that
// ends at `gameSeconds` it is let go until it has mixed about as far. (Only waiting for a mixer
// that lags let it run ahead while a slow frame, a scene load say, ran.)
void KeepUpWithMixer(double gameSeconds) {
  constexpr double kLead = 0.05;
  AudioSystem::HoldMixer(false);
  while (AudioSystem::IsDeviceOpen() && AudioSystem::MixedSeconds() + kLead < gameSeconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  AudioSystem::HoldMixer(true);
}

// --size's check: WxH from kMinWidth x kMinHeight to kMaxSide x kMaxSide. The screens are laid out
// for 1080x1920 and scaled by the smaller of the two ratios; below a sixth of that their texts
// are no longer legible.
constexpr int kMinWidth = 180, kMinHeight = 320, kMaxSide = 8192;

// "from 180x320 to 8192x8192".
std::string SizeRange() {
  return "from " + std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) + " to " +
         std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
}

std::string CheckSize(const std::string& text) {
  int w = 0, h = 0;
  char after = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &after) != 2)
    return "expected WxH, e.g. 540x960";
  if (w < kMinWidth || h < kMinHeight || w > kMaxSide || h > kMaxSide)
    return text + " is no size the game can show: it must be " + SizeRange() + " pixels";
  return {};
}

long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

namespace Ballgame {

void AddOptions(CLI::App& app, Options& o) {
  app.add_option("--content", o.content,
                 "content folder (scenes, resources); by default the content beside the program "
                 "or above it, else ./content");
  app.add_option("--frames", o.frames,
                 "frames to run (default: until the window closes; 300 headless)")
      ->check(CLI::Range(0, 10000000));
  app.add_flag("--headless", o.headless, "no window: step the game in frames of 1/60 s");
  app.add_option("--seed", o.seed, "seed of the game's random numbers");
  app.add_option("--input", o.inputFile,
                 "a scripted input track (JSON, see apps/ballgame/main.cpp)")
      ->check(CLI::ExistingFile);
  app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame to FILE");
  app.add_option("--screenshots", o.screenshots, "write a PNG of every screen opened into DIR");
  app.add_option("--save-dir", o.saveDir,
                 "folder of the save (settings store) and logs, kept between runs "
                 "(default: $XDG_DATA_HOME/ballgame or ~/.local/share/ballgame)");
  app.add_option("--size", o.size, "window size in pixels, WxH, " + SizeRange())
      ->check(CheckSize);
  app.add_option("--device", o.deviceFile,
                 "the stand-in device's JSON configuration (ad availability and outcomes, "
                 "delays, remote configuration, network type...)")
      ->check(CLI::ExistingFile);
  app.add_flag("--stats", o.stats,
               "print boot-to-home time, frame CPU times, peak memory and live objects");
  auto* level =
      app.add_option("--log-level", o.logLevel,
                     "what of the engine log the console shows besides the program's lines "
                     "(all of it is in ballgame.log in the save folder): error, warning, info")
          ->check(CLI::IsMember({"error", "warning", "info"}));
  app.add_flag_callback(
         "--verbose", [&o] { o.logLevel = "info"; }, "the same as --log-level info")
      ->excludes(level);
  auto* mute = app.add_flag("--mute", o.mute, "no sound (a window run plays sound otherwise)");
  app.add_flag("--audio", o.audio,
               "headless: play sound too, in time with the frames (SDL_AUDIODRIVER picks the "
               "driver, e.g. disk)")
      ->excludes(mute);
}

int Run(Options o, const BeforeFrame& beforeFrame) {
  const auto started = Clock::now();
  int width = 540, height = 960;
  std::sscanf(o.size.c_str(), "%dx%d", &width, &height);
  ProgramLog log(o.logLevel == "error"  ? EchoLevel::Error
                 : o.logLevel == "info" ? EchoLevel::Info
                                        : EchoLevel::Warning);

  std::shared_ptr<ScriptedInputSource> track;
  if (!o.inputFile.empty()) {
    std::string error;
    track = ReadInputTrack(o.inputFile, width, height, error);
    if (!track) {
      log.Fail("%s", error.c_str());
      return 2;
    }
  }
  // A hand on the input needs a track to schedule its steps on.
  if (!track && beforeFrame) track = std::make_shared<ScriptedInputSource>();
  if (!o.screenshots.empty() && !MakeFolder(log, o.screenshots)) return 2;

  // The save lives on between runs: in the user's data folder unless --save-dir names one. The
  // run's log is kept beside it.
  if (o.saveDir.empty()) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data)
      o.saveDir = std::string(data) + "/ballgame";
    else if (home && *home)
      o.saveDir = std::string(home) + "/.local/share/ballgame";
  }
  EngineOptions options;
  options.initialSceneName = "Start";
  if (!o.saveDir.empty()) {
    if (!MakeFolder(log, o.saveDir)) return 2;
    options.persistentDataPath = std::filesystem::absolute(o.saveDir).string();
    std::string error;
    if (!log.OpenFile(options.persistentDataPath, error)) log.Fail("%s", error.c_str());
  }
  const std::string content = FindContent(log, o.content);
  if (content.empty()) return 2;

  Engine::Initialize(options);
  if (o.seed) Random::InitState(*o.seed);
  Render::RegisterFileTypes();
  Game::RegisterFlowComponents();
  Game::RegisterPlayComponents();
  Game::Modes::RegisterFileTypes();
  Game::Screens::RegisterFileTypes();
  Game::Screens::UseViewManagerForGameViews();
  Assets::Initialize(content);

  // The phone's Java side: the stand-in device, configured from --device when given (else from
  // standin_device.json in the save folder when there is one). Then the SDK facade, which binds
  // the store adapter of the build's channel.
  if (!o.deviceFile.empty()) {
    auto device = Android::StandInDevice::Install();
    std::string error;
    if (!device->LoadConfigFile(o.deviceFile, &error)) {
      log.Fail("%s: %s", o.deviceFile.c_str(), error.c_str());
      Engine::Shutdown();
      return 1;
    }
  }
  Plover::PloverSdk::Instance();

  // A window; headless, an offscreen one when pictures are asked for. Without a display the run
  // goes on headless (a display that was named but did not answer says why first).
  const bool pictures = !o.screenshot.empty() || !o.screenshots.empty();
  std::unique_ptr<Window> window;
  WindowOptions wo;
  wo.width = width;
  wo.height = height;
  std::string error;
  if (!o.headless) {
    const bool display = DisplayPresent();
    if (display) window = Window::Open(wo, &error);
    if (!window) {
      if (display) log.Fail("%s", error.c_str());
      log.Say("%s: running headless%s", display ? "no window" : "no display",
              pictures ? ", drawing offscreen for the pictures" : "");
      o.headless = true;
    }
  }
  if (!window && pictures) {
    wo.offscreen = true;
    window = Window::Open(wo, &error);
    if (!window) {
      log.Fail("%s", error.c_str());
      Engine::Shutdown();
      return 1;
    }
  }
  if (window) {
    if (!RenderSystem::Attach(*window)) {
      log.Fail("the renderer could not start (see the log above)");
      Engine::Shutdown();
      return 1;
    }
    log.Say("drawing with the %s video driver at %dx%d", window->videoDriver().c_str(),
            window->pixelWidth(), window->pixelHeight());
  } else {
    Screen::SetResolution(width, height, false);
  }
  // Sound in a window unless muted, headless only when asked; without a device the game goes
  // on silent.
  const bool heard = !o.mute && (o.headless ? o.audio : true) && OpenSound(log);
  // The scripted track replaces the window's input (the track then is the only finger).
  if (track) Input::SetSource(track);

  // The framework's start-up steps, which come before the first scene: the architecture
  // registry's scan and the log kit's clean-up of old log files.
  TansyFrameWork::ArchitectureConstructor::InitArchitecture();
  TansyFrameWork::LogKit::Initialize();
  log.Say("loading scene Boot from %s", content.c_str());
  SceneManager::LoadScene("Boot");

  ScreenWatch screens(log, o.screenshots, started);
  const bool paced = window && !window->offscreen();
  if (o.frames < 0 && !paced) o.frames = 300;

  // Unpaced, every file is read by the workers and a frame waits for the reads asked for so far,
  // so a scripted run sees each load land on the same frame every time.
  if (!paced) Addressables::SetFrameReadBudget(0.0);
  FramePacer pacer;
  if (heard && !paced) AudioSystem::HoldMixer(true);
  std::vector<double> frameMs;
  for (int i = 0; o.frames < 0 || i < o.frames; ++i) {
    if (Application::quitRequested()) break;
    if (paced && !window->PumpEvents()) break;
    screens.Watch();
    screens.BeforeFrame();
    if (i == o.frames - 1 && !o.screenshot.empty()) ScreenCapture::CaptureScreenshot(o.screenshot);
    if (!paced) Addressables::WaitForPendingReads();
    if (beforeFrame) beforeFrame(*track);
    const auto before = Clock::now();
    Engine::Step(paced ? pacer.WaitNextFrame() : 1.0f / 60.0f);
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    if (heard && !paced) KeepUpWithMixer((i + 1) / 60.0);
    if (paced) window->SwapBuffers();
  }
  if (!o.screenshot.empty() && std::filesystem::exists(o.screenshot)) {
    log.Say("screenshot written to %s", o.screenshot.c_str());
  }
  log.Say("after %d frames (%.2f s of game time): scene %s", Time::frameCount(), Time::time(),
          SceneManager::GetActiveScene().name().c_str());
  {
    const auto& save = Game::Archive::Default();
    log.Say("save: level %d, coins %d", save.currentLevelIndex, save.coin());
  }

  if (o.stats) {
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
      return sorted.empty()
                 ? 0.0
                 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
    };
    double sum = 0.0;
    for (double ms : frameMs) sum += ms;
    const double bootToHomeMs = screens.bootToHomeMs();
    log.Say("stats: boot to home %s", bootToHomeMs < 0
                                          ? "(home not reached)"
                                          : (std::to_string(bootToHomeMs) + " ms").c_str());
    log.Say("stats: %zu frames, CPU ms per frame mean %.3f, median %.3f, p95 %.3f, max %.3f",
            frameMs.size(), frameMs.empty() ? 0.0 : sum / frameMs.size(), at(0.5), at(0.95),
            sorted.empty() ? 0.0 : sorted.back());
    log.Say("stats: peak memory %ld KiB, live objects %zu", PeakMemoryKb(),
            Object::LiveSceneObjectCount());
  }

  RenderSystem::Detach();
  window.reset();
  Engine::Shutdown();
  AudioSystem::CloseDevice();
  return 0;
}

}  // namespace Ballgame
