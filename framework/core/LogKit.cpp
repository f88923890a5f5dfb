// LogKit and LogConfig.
#include "framework/core/LogKit.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <deque>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/DataAssetRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/WaitInstructions.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/MonoHelper.h"

namespace TansyFrameWork {

// ------------------------------------------------------------------------------- LogConfig
std::string LogConfig::saveDirPath() const {
  using QuarnEngine::Application;
  // Each case appends "/Logs" to its root, so a saveFolder of "/data/x" gives "/data/x/Logs".
  switch (folderType) {
    case FolderType::persistentDataPath:
      return Application::persistentDataPath() + "/Logs";
    case FolderType::dataPath:
      return Application::dataPath() + "/Logs";
    case FolderType::streamingAssetsPath:
      return Application::streamingAssetsPath() + "/Logs";
    case FolderType::temporaryCachePath:
      return Application::temporaryCachePath() + "/Logs";
    case FolderType::custom:
      return saveFolder + "/Logs";
  }
  // Reached when folderType holds a number outside the enum, which Load() can read from the asset.
  // WriteFile and Initialize take the empty path as "no place to save" and stop.
  return {};
}

QuarnEngine::Ref<LogConfig> LogConfig::Load() {
  // The static initializer registers the asset type once per process, and it must run before the
  // Resources::Load below, which needs the entry to build a LogConfig.
  static const bool registered = [] {
    QuarnEngine::DataAssetRegistry::Entry entry;
    entry.name = "TansyFrameWork.LogConfig";
    entry.type = typeid(LogConfig);
    entry.create = [] {
      return QuarnEngine::Ref<QuarnEngine::ScriptableObject>(
          QuarnEngine::ScriptableObject::CreateInstance<LogConfig>());
    };
    entry.read = [](const nlohmann::json& j, QuarnEngine::ScriptableObject& target) {
      auto& config = static_cast<LogConfig&>(target);
      // A key that is absent or null leaves the field at its default. A value of the wrong JSON
      // type makes get_to throw.
      auto read = [&j](const char* key, auto& field) {
        if (auto found = j.find(key); found != j.end() && !found->is_null()) found->get_to(field);
      };
      read("IsInitialization", config.IsInitialization);
      read("LogEnabled", config.LogEnabled);
      read("prefix", config.prefix);
      read("LogSaving", config.LogSaving);
      // The enum is read through an integer seeded with its current value, so a missing key casts
      // back to the same folder type.
      int32_t folder = static_cast<int32_t>(config.folderType);
      read("folderType", folder);
      config.folderType = static_cast<FolderType>(folder);
      read("saveFolder", config.saveFolder);
      read("fileCount", config.fileCount);
    };
    QuarnEngine::DataAssetRegistry::Add(std::move(entry));
    return true;
  }();
  (void)registered;
  return QuarnEngine::Resources::Load<LogConfig>("LogConfig");
}

// ---------------------------------------------------------------------------------- LogKit
namespace {

// One instance holds the kit's state for the process; the reset hook in EnsureSetUp returns the
// locked fields to these defaults. A handlerId of -1 means no log handler is installed.
struct KitState {
  std::mutex lock;  // guards everything below except `writing`
  bool setUp = false;
  bool configLoaded = false;
  QuarnEngine::Ref<LogConfig> config;
  std::string fileName;
  std::deque<std::string> queue;
  bool inited = false;
  int handlerId = -1;
  std::atomic<bool> writing{false};
};

KitState& State() {
  static KitState state;
  return state;
}

// The config under the lock (loaded once per engine run).
QuarnEngine::Ref<LogConfig> ConfigLocked(KitState& s) {
  // The flag is set before loading, so a missing config is not searched for again: the null stays
  // until the reset hook clears the flag.
  if (!s.configLoaded) {
    s.configLoaded = true;
    s.config = LogConfig::Load();
  }
  return s.config;
}

// The result must fit 64 bytes with its terminator, because strftime's return value is not
// checked. The formats used here give 19 characters.
std::string LocalTime(const char* format) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// With saving off nothing drains the queue, so the oldest lines are dropped beyond the limit. With
// saving on it is not trimmed, since the caller runs WriteFile next.
void EnqueueLocked(KitState& s, std::string line, bool saving) {
  s.queue.push_back(std::move(line));
  if (!saving)
    while (s.queue.size() > LogKit::MaxQueuedLines) s.queue.pop_front();
}

// Drains the queue into the run's file; one writer at a time.
void WriteFile() {
  KitState& s = State();
  if (s.writing.exchange(true)) return;  // the running writer picks the new lines up
  bool drained = false;  // false: stopped by the settings or an error (lines stay queued)
  for (;;) {
    std::deque<std::string> lines;
    std::string path;
    {
      std::lock_guard<std::mutex> hold(s.lock);
      QuarnEngine::Ref<LogConfig> config = ConfigLocked(s);
      // An empty queue is the normal way out: each pass takes one batch, and lines added meanwhile
      // are found by the next pass.
      if (s.queue.empty()) drained = true;
      if (!config || !config->LogSaving || s.queue.empty()) break;
      const std::string dir = config->saveDirPath();
      if (dir.empty()) break;
      if (!QuarnEngine::Application::isPlaying())
        s.fileName = "EditorLogTip.log";
      else if (s.fileName.empty())
        s.fileName = LocalTime("%Y_%m_%d_%H_%M_%S") + ".log";
      path = dir + "/" + s.fileName;
      // Swapping takes the whole batch under the lock, so other threads can go on queueing during
      // the disk writes below.
      lines.swap(s.queue);
      try {
        System::IO::Directory::CreateDirectory(dir);
      } catch (const std::exception& e) {
        QuarnEngine::Debug::Log(e.what());
        break;
      }
    }
    try {
      System::IO::StreamWriter writer(path, true);
      for (const std::string& line : lines) {
        writer.WriteLine(line);
        writer.Flush();
      }
      writer.Close();
    } catch (const std::exception& e) {
      QuarnEngine::Debug::Log(e.what());
      break;
    }
  }
  s.writing.store(false);
  // A line queued after the last drain but before the flag dropped is written now.
  bool more = false;
  // Suppose this writer sees an empty queue, then another thread queues a line and its WriteFile
  // returns because `writing` is still set. Only this check gets that line written. It is skipped
  // after a stop by settings or an error, where calling again would meet the same obstacle.
  if (drained) {
    std::lock_guard<std::mutex> hold(s.lock);
    more = !s.queue.empty() && s.config && s.config->LogSaving;
  }
  if (more) WriteFile();
}

void OnEngineLog(const std::string& condition, const std::string& stackTrace,
                 QuarnEngine::LogType type) {
  // This test must stay ahead of the lock: WriteFile calls Debug::Log while holding the mutex, and
  // a handler run from there would block on it. Ordinary lines are already queued by Line().
  if (type != QuarnEngine::LogType::Exception) return;
  KitState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    QuarnEngine::Ref<LogConfig> config = ConfigLocked(s);
    // Only LogSaving is checked, so exceptions reach the file even when LogEnabled is off.
    if (!config || !config->LogSaving) return;
    EnqueueLocked(s,
                  "[" + LocalTime("%Y/%m/%d %H:%M:%S") + "][Exception]" + condition + "\n" +
                      stackTrace + "\n",
                  true);
  }
  // Called after the block ends because WriteFile takes the same non-recursive mutex.
  WriteFile();
}

// The strings are taken by value so that the coroutine frame owns them; Initialize's locals are
// gone by the time the routine resumes.
QuarnEngine::Routine CleanUp(std::string dir, int32_t fileCount, std::string current) {
  co_yield QuarnEngine::WaitForSecondsRealtime(3);
  std::vector<std::string> files;
  for (const std::string& path : System::IO::Directory::GetFiles(dir)) {
    std::string name = System::IO::Path::GetFileName(path);
    // The size test keeps size() - 5 from wrapping round on names shorter than the suffix.
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".meta") == 0) continue;
    // The fixed name WriteFile uses outside play mode is no start time, so it is neither counted
    // nor deleted.
    if (name.rfind("EditorLogTip", 0) == 0) continue;
    files.push_back(name);
  }
  // The names are start times: sorted by name, the oldest come first. This run's file is
  // never removed.
  std::sort(files.begin(), files.end());
  // With 12 files and a fileCount of 10 the excess is 2, and the two oldest go. With 8 files it is
  // -2 and the loop does not run.
  const int32_t excess = static_cast<int32_t>(files.size()) - fileCount;
  int32_t removed = 0;
  for (size_t i = 0; i < files.size() && removed < excess; ++i) {
    // Yields before the first deletion and again after each hundred, which spreads a long clean-up
    // over several steps.
    if (removed % 100 == 0) co_yield nullptr;
    {
      // The name is read anew for each file, since WriteFile may choose it only after this routine
      // started. The lock is released before the deletion.
      std::lock_guard<std::mutex> hold(State().lock);
      current = State().fileName.empty() ? current : State().fileName;
    }
    if (files[i] == current) continue;
    try {
      System::IO::File::Delete(dir + "/" + files[i]);
    } catch (...) {
      co_return;
    }
    ++removed;
  }
}

}  // namespace

// Runs the set-up once per engine run and is called first by the logging and settings methods. The
// reset hook clears setUp, so the next call after a reset loads the config and installs the
// handler again.
void LogKit::EnsureSetUp() {
  KitState& s = State();
  static const bool resetHook = [] {
    QuarnEngine::Engine::AddResetHook([] {
      KitState& state = State();
      std::lock_guard<std::mutex> hold(state.lock);
      if (state.handlerId >= 0) QuarnEngine::Debug::RemoveLogHandler(state.handlerId);
      state.setUp = false;
      state.configLoaded = false;
      state.config = nullptr;
      state.fileName.clear();
      state.queue.clear();
      state.inited = false;
      state.handlerId = -1;
    });
    return true;
  }();
  (void)resetHook;
  bool first = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.setUp) {
      // Set before anything else, so the nested EnsureSetUp call made by Initialize finds the work
      // done and the recursion ends.
      s.setUp = first = true;
      // Loaded here, on the first (main-thread) use, so the log hook never loads assets.
      ConfigLocked(s);
      try {
        s.handlerId = QuarnEngine::Debug::AddLogHandler(&OnEngineLog);
      } catch (...) {
      }
    }
  }
  // Initialize locks the same mutex, so it has to wait until the block above has released it.
  if (first) {
    try {
      Initialize();
    } catch (...) {
    }
  }
}

// Starts the clean-up of old log files at most once per engine run, and only in play mode.
// `inited` is set after the other checks pass, so a call that returned early, say because the
// folder did not exist yet, can be repeated.
void LogKit::Initialize() {
  EnsureSetUp();
  KitState& s = State();
  std::string dir, current;
  int32_t count = 0;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.inited || !QuarnEngine::Application::isPlaying()) return;
    QuarnEngine::Ref<LogConfig> config = ConfigLocked(s);
    if (!config) return;
    dir = config->saveDirPath();
    if (dir.empty() || !System::IO::Directory::Exists(dir)) return;
    count = config->fileCount;
    current = s.fileName;
    s.inited = true;
  }
  MonoHelper::Start(CleanUp(dir, count, current));
}

// Reports false when there is no config, as does LogSaving().
bool LogKit::LogEnabled() {
  EnsureSetUp();
  std::lock_guard<std::mutex> hold(State().lock);
  auto config = ConfigLocked(State());
  return config && config->LogEnabled;
}
// Changes the loaded config object in memory; without a config the call has no effect.
void LogKit::SetLogEnabled(bool value) {
  EnsureSetUp();
  std::lock_guard<std::mutex> hold(State().lock);
  if (auto config = ConfigLocked(State())) config->LogEnabled = value;
}
bool LogKit::LogSaving() {
  EnsureSetUp();
  std::lock_guard<std::mutex> hold(State().lock);
  auto config = ConfigLocked(State());
  return config && config->LogSaving;
}
// Turning saving on writes nothing by itself: lines still queued go out with the next WriteFile.
void LogKit::SetLogSaving(bool value) {
  EnsureSetUp();
  std::lock_guard<std::mutex> hold(State().lock);
  if (auto config = ConfigLocked(State())) config->LogSaving = value;
}

// Queues the line for the file, shows it through the engine log, then starts a write. With logging
// off or no config it does none of these.
void LogKit::Line(QuarnEngine::LogType type, std::string_view message,
                  const std::vector<std::string>& args) {
  EnsureSetUp();
  KitState& s = State();
  std::string line;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    QuarnEngine::Ref<LogConfig> config = ConfigLocked(s);
    if (!config || !config->LogEnabled) return;
    const char* kind = type == QuarnEngine::LogType::Log       ? "Info"
                       : type == QuarnEngine::LogType::Warning ? "Warning"
                                                               : "Error";
    // A prefix "P" and a warning "low" give "P Warning:low".
    line = config->prefix + " " + kind + ":" + std::string(message);
    EnqueueLocked(s, line, config->LogSaving);
  }
  std::string shown = args.empty() ? line : QuarnEngine::Debug::FormatArgs(line, args);
  // Shown after the lock is released, because the engine log may call back into OnEngineLog, which
  // can take it.
  QuarnEngine::Debug::LogMessage(type, shown);
  WriteFile();
}

void LogKit::Exception(const std::exception& ex) {
  // As the first use of the kit this must set it up too: its engine-log hook is what copies the
  // exception into the log file.
  EnsureSetUp();
  // The text reaches the file through OnEngineLog rather than Line(), so it gets neither the
  // config's prefix nor the LogEnabled check.
  QuarnEngine::Debug::LogException(System::Exception(
      fmt::format("{0}\n------------> \nReal StackTrace(捕捉时机堆栈坐标) --> \n{1}\n\n"
                  "------------------\n Default StackTrace(Quarn 默认捕捉) ",
                  ex.what(), "")));
}

// Does not call EnsureSetUp, so asking for the count neither loads the config nor installs the
// handler.
size_t LogKit::QueuedCount() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().queue.size();
}
// Empty until WriteFile has its first batch to save, and again after an engine reset.
std::string LogKit::FileName() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().fileName;
}

}  // namespace TansyFrameWork
