// PlayerPrefs facade: one process-wide store, reopened when the persistent data folder changes,
// saved and closed by the engine's reset hook.
#include "engine/storage/PlayerPrefs.h"

#include <memory>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/IOExceptions.h"
#include "engine/storage/PlayerPrefsStore.h"

namespace QuarnEngine {

namespace {

struct Facade {
  std::recursive_mutex mutex;
  std::unique_ptr<PlayerPrefsStore> store;
  bool hookAdded = false;
};

Facade& State() {
  static Facade facade;
  return facade;
}

// Commits the store's pending writes, logging (not raising) a failure.
void SaveLogged(PlayerPrefsStore& store) {
  try {
    store.Save();
  } catch (const System::IO::IOException& e) {
    Debug::LogError(e.Message());
  }
}

// Saves before the store is dropped. A folder the engine has already removed (a run's temporary
// folder) has nothing to keep.
void SaveBeforeClosing(PlayerPrefsStore& store) {
  if (System::IO::Directory::Exists(store.folder())) SaveLogged(store);
}

// The store for the current persistent folder, opened on first use. Caller holds the lock.
PlayerPrefsStore& Current() {
  Facade& f = State();
  if (!f.hookAdded) {
    f.hookAdded = true;
    Engine::AddResetHook([] { PlayerPrefs::Close(); });
  }
  const std::string& folder = Application::persistentDataPath();
  if (!f.store || f.store->folder() != folder) {
    if (f.store) SaveBeforeClosing(*f.store);
    f.store.reset();
    f.store = std::make_unique<PlayerPrefsStore>(folder);
  }
  return *f.store;
}

}  // namespace

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  std::lock_guard lock(State().mutex);
  return Current().GetInt(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  std::lock_guard lock(State().mutex);
  return Current().GetFloat(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  std::lock_guard lock(State().mutex);
  return Current().GetString(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
  std::lock_guard lock(State().mutex);
  Current().SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  std::lock_guard lock(State().mutex);
  Current().SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(State().mutex);
  Current().SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  std::lock_guard lock(State().mutex);
  return Current().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  std::lock_guard lock(State().mutex);
  Current().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(State().mutex);
  Current().DeleteAll();
}

void PlayerPrefs::Save() {
  std::lock_guard lock(State().mutex);
  SaveLogged(Current());
}

void PlayerPrefs::Close() {
  Facade& f = State();
  std::lock_guard lock(f.mutex);
  if (!f.store) return;
  SaveBeforeClosing(*f.store);
  f.store.reset();
}

std::string PlayerPrefs::filePath() {
  Facade& f = State();
  std::lock_guard lock(f.mutex);
  return f.store ? f.store->filePath() : std::string();
}

std::string PlayerPrefs::damagedCopy() {
  std::lock_guard lock(State().mutex);
  return Current().damagedCopy();
}

}  // namespace QuarnEngine
