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
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/android/StandInDevice.h"
#include "engine/assets/Assets.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/RenderSystem.h"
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
using Clock = std::chrono::steady_clock;

std::optional<KeyCode> KeyNamed(const std::string& name) {
  static const std::pair<const char*, KeyCode> named[] = {{"Escape", KeyCode::Escape},
                                                          {"Space", KeyCode::Space},
                                                          {"Return", KeyCode::Return},
                                                          {"Backspace", KeyCode::Backspace},
                                                          {"Tab", KeyCode::Tab},
                                                          {"UpArrow", KeyCode::UpArrow},
                                                          {"DownArrow", KeyCode::DownArrow},
                                                          {"LeftArrow", KeyCode::LeftArrow},
                                                          {"RightArrow", KeyCode::RightArrow}};
  for (const auto& [text, code] : named) {
    if (name == text) return code;
  }
  if (name.size() == 1 &&
      ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<KeyCode>(name[0]);
  return std::nullopt;
}

// Reads the --input track into a scripted source; on a fault, `error` says what and where.
std::shared_ptr<ScriptedInputSource> ReadInputTrack(const std::string& path, int width, int height,
                                                    std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot be read";
    return nullptr;
  }
  nlohmann::json track = nlohmann::json::parse(file, nullptr, false);
  if (track.is_discarded() || !track.is_array()) {
    error = path + ": expected a JSON array of input events";
    return nullptr;
  }
  auto source = std::make_shared<ScriptedInputSource>();
  auto point = [&](const nlohmann::json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    float x = v[0].get<float>(), y = v[1].get<float>();
    if (x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f) {
      x *= static_cast<float>(width);
      y *= static_cast<float>(height);
    }
    out = Vector2(x, y);
    return true;
  };
  for (size_t i = 0; i < track.size(); ++i) {
    const auto& e = track[i];
    const std::string where = path + ": event " + std::to_string(i) + ": ";
    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
        e["frame"].get<int>() < 0) {
      error = where + "needs a \"frame\" (a whole number from 0)";
      return nullptr;
    }
    const int frame = e["frame"].get<int>();
    Vector2 a, b;
    if (e.contains("press")) {
      if (!point(e["press"], a)) return error = where + "\"press\" wants [x, y]", nullptr;
      source->Press(frame, a);
    } else if (e.contains("move")) {
      if (!point(e["move"], a)) return error = where + "\"move\" wants [x, y]", nullptr;
      source->MoveTo(frame, a);
    } else if (e.contains("drag")) {
      const auto& d = e["drag"];
      const int frames = e.value("frames", 1);
      if (!d.is_array() || d.size() != 2 || !point(d[0], a) || !point(d[1], b) || frames < 1)
        return error = where + "\"drag\" wants [[x, y], [x, y]] and \"frames\" >= 1", nullptr;
      source->Drag(frame, a, b, frames);
    } else if (e.contains("release")) {
      source->Release(frame);
    } else if (e.contains("key") || e.contains("keyDown") || e.contains("keyUp")) {
      const char* kind = e.contains("key") ? "key" : e.contains("keyDown") ? "keyDown" : "keyUp";
      const auto code = e[kind].is_string() ? KeyNamed(e[kind].get<std::string>()) : std::nullopt;
      if (!code) return error = where + "unknown key name", nullptr;
      if (e.contains("key"))
        source->Tap(frame, *code);
      else if (e.contains("keyDown"))
        source->KeyDown(frame, *code);
      else
        source->KeyUp(frame, *code);
    } else {
      error = where + "needs one of press, move, drag, release, key, keyDown, keyUp";
      return nullptr;
    }
  }
  return source;
}

// The screens as they open and close (printed): the first home screen is noted (its time since
// `started`), and with a folder each opened screen is drawn a few frames later (once its opening
// animation has run) to DIR/NNN-Name.png.
class ScreenWatch {
 public:
  ScreenWatch(std::string dir, Clock::time_point started)
      : dir_(std::move(dir)), started_(started) {}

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
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++count_);
    const std::string file = dir_ + "/" + number + names + ".png";
    ScreenCapture::CaptureScreenshot(file);
    std::printf("[frame %d] picture %s\n", Time::frameCount(), file.c_str());
  }

 private:
  void Opened(const Game::IBaseView& view) {
    const std::string name = view.name();
    std::printf("[frame %d] screen %s opened\n", Time::frameCount(), name.c_str());
    if (bootToHomeMs_ < 0.0 && (name == "MenuView" || name == "MainView")) {
      bootToHomeMs_ = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
      std::printf("[frame %d] home screen shown\n", Time::frameCount());
    }
    // A screen may close while it opens (the first home screen starts the level at once).
    if (!dir_.empty() && view.IsShow())
      pending_.push_back({Time::frameCount() + kSettleFrames, name});
  }
  // A screen that closes before its picture is due gets none (the picture would show what
  // replaced it).
  void Closed(const std::string& name) {
    std::printf("[frame %d] screen %s closed\n", Time::frameCount(), name.c_str());
    std::erase_if(pending_, [&](const Pending& p) { return p.name == name; });
  }

  static constexpr int kSettleFrames = 30;
  struct Pending {
    int dueFrame;
    std::string name;
  };
  std::string dir_;
  Clock::time_point started_;
  double bootToHomeMs_ = -1.0;
  const void* watched_ = nullptr;
  std::vector<Pending> pending_;
  int count_ = 0;
};

// Makes `path` and its parents; on a fault says which folder and why.
bool MakeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec)
    std::fprintf(stderr, "ballgame: cannot make %s: %s\n", path.c_str(), ec.message().c_str());
  return !ec;
}

long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

namespace Ballgame {

void AddOptions(CLI::App& app, Options& o) {
  app.add_option("--content", o.content, "content folder (scenes, resources)");
  app.add_option("--frames", o.frames,
                 "frames to run (default: until the window closes; 300 headless)")
      ->check(CLI::Range(0, 10000000));
  app.add_flag("--headless", o.headless, "no window: step the game in frames of 1/60 s");
  app.add_option("--seed", o.seed, "seed of the game's random numbers");
  app.add_option("--input", o.inputFile,
                 "a scripted input track (JSON, see apps/ballgame/main.cpp)")
      ->check(CLI::ExistingFile);
  auto* shot =
      app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame to FILE");
  app.add_option("--screenshots", o.screenshots, "write a PNG of every screen opened into DIR")
      ->excludes(shot);
  app.add_option("--save-dir", o.saveDir,
                 "folder of the save (settings store) and logs, kept between runs "
                 "(default: $XDG_DATA_HOME/ballgame or ~/.local/share/ballgame)");
  app.add_option("--size", o.size, "window size in pixels, WxH")->check([](const std::string& s) {
    int w = 0, h = 0;
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192
               ? std::string()
               : std::string("expected WxH, e.g. 540x960");
  });
  app.add_option("--device", o.deviceFile,
                 "the stand-in device's JSON configuration (ad availability and outcomes, "
                 "delays, remote configuration, network type...)")
      ->check(CLI::ExistingFile);
  app.add_flag("--stats", o.stats,
               "print boot-to-home time, frame CPU times, peak memory and live objects");
}

int Run(Options o, const BeforeFrame& beforeFrame) {
  const auto started = Clock::now();
  int width = 540, height = 960;
  std::sscanf(o.size.c_str(), "%dx%d", &width, &height);

  std::shared_ptr<ScriptedInputSource> track;
  if (!o.inputFile.empty()) {
    std::string error;
    track = ReadInputTrack(o.inputFile, width, height, error);
    if (!track) {
      std::fprintf(stderr, "ballgame: %s\n", error.c_str());
      return 2;
    }
  }
  // A hand on the input needs a track to schedule its steps on.
  if (!track && beforeFrame) track = std::make_shared<ScriptedInputSource>();
  if (!o.screenshots.empty() && !MakeFolder(o.screenshots)) return 2;

  // The save lives on between runs: in the user's data folder unless --save-dir names one.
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
    if (!MakeFolder(o.saveDir)) return 2;
    options.persistentDataPath = std::filesystem::absolute(o.saveDir).string();
  }
  Engine::Initialize(options);
  if (o.seed) Random::InitState(*o.seed);
  Render::RegisterFileTypes();
  Game::RegisterFlowComponents();
  Game::RegisterPlayComponents();
  Game::Modes::RegisterFileTypes();
  Game::Screens::RegisterFileTypes();
  Game::Screens::UseViewManagerForGameViews();
  Assets::Initialize(o.content);

  // The phone's Java side: the stand-in device, configured from --device when given (else from
  // standin_device.json in the save folder when there is one). Then the SDK facade, which binds
  // the store adapter of the build's channel.
  if (!o.deviceFile.empty()) {
    auto device = Android::StandInDevice::Install();
    if (!device->LoadConfigFile(o.deviceFile)) {
      std::fprintf(stderr, "ballgame: %s is no JSON object\n", o.deviceFile.c_str());
      Engine::Shutdown();
      return 1;
    }
  }
  Plover::PloverSdk::Instance();

  // A window, or an offscreen one when pictures are asked for headless.
  const bool pictures = !o.screenshot.empty() || !o.screenshots.empty();
  std::unique_ptr<Window> window;
  if (!o.headless || pictures) {
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.offscreen = o.headless;
    std::string error;
    window = Window::Open(wo, &error);
    if (!window && !o.headless) {
      std::fprintf(stderr, "ballgame: %s\nballgame: running headless instead\n", error.c_str());
      o.headless = true;
    } else if (!window) {
      std::fprintf(stderr, "ballgame: %s\n", error.c_str());
      Engine::Shutdown();
      return 1;
    }
  }
  if (window) {
    if (!RenderSystem::Attach(*window)) {
      std::fprintf(stderr, "ballgame: the renderer could not start (see the log above)\n");
      Engine::Shutdown();
      return 1;
    }
    std::printf("drawing with the %s video driver at %dx%d\n", window->videoDriver().c_str(),
                window->pixelWidth(), window->pixelHeight());
  } else {
    Screen::SetResolution(width, height, false);
  }
  // The scripted track replaces the window's input (the track then is the only finger).
  if (track) Input::SetSource(track);

  std::printf("loading scene Boot from %s\n", o.content.c_str());
  SceneManager::LoadScene("Boot");

  ScreenWatch screens(o.screenshots, started);
  const bool paced = window && !window->offscreen();
  if (o.frames < 0 && !paced) o.frames = 300;

  // Unpaced, every file is read by the workers and a frame waits for the reads asked for so far,
  // so a scripted run sees each load land on the same frame every time.
  if (!paced) Addressables::SetFrameReadBudget(0.0);
  FramePacer pacer;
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
    if (paced) window->SwapBuffers();
  }
  if (!o.screenshot.empty() && std::filesystem::exists(o.screenshot)) {
    std::printf("screenshot written to %s\n", o.screenshot.c_str());
  }
  std::printf("after %d frames (%.2f s of game time): scene %s\n", Time::frameCount(), Time::time(),
              SceneManager::GetActiveScene().name().c_str());
  {
    const auto& save = Game::Archive::Default();
    std::printf("save: level %d, coins %d\n", save.currentLevelIndex, save.coin());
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
    std::printf("stats: boot to home %s\n", bootToHomeMs < 0
                                                ? "(home not reached)"
                                                : (std::to_string(bootToHomeMs) + " ms").c_str());
    std::printf("stats: %zu frames, CPU ms per frame mean %.3f, median %.3f, p95 %.3f, max %.3f\n",
                frameMs.size(), frameMs.empty() ? 0.0 : sum / frameMs.size(), at(0.5), at(0.95),
                sorted.empty() ? 0.0 : sorted.back());
    std::printf("stats: peak memory %ld KiB, live objects %zu\n", PeakMemoryKb(),
                Object::LiveSceneObjectCount());
  }

  RenderSystem::Detach();
  window.reset();
  Engine::Shutdown();
  return 0;
}

}  // namespace Ballgame
