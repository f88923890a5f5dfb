// PlayerPrefsStore: the settings store behind PlayerPrefs, one SQLite file in a given folder with
// writes buffered in memory and committed in one transaction per Save.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace QuarnEngine {

// Every entry is a key with one typed value: a 32-bit int, a float or a text. Reads answer the
// caller's default for a missing key and for a key stored with another type. Writes (Set*,
// DeleteKey, DeleteAll) change memory at once and reach the file only at Save, all of them in one
// transaction: a crash before or during a Save leaves the file with the values of the previous
// Save, complete. Keys and values are bound as SQL parameters, so any text is stored literally.
//
// The file is opened at construction (folder created when missing). A file that is damaged (not a
// database, or cut short or overwritten so that it cannot be read) is moved aside, with its
// journal files, as "PlayerPrefs.damaged-<local date-time>.sqlite" in the same folder, never
// deleted; a new file is started and the error log says where the damaged copy is. When the file
// cannot be opened otherwise (no folder given, no permission) the store still answers from
// memory, logs the reason once, and Save raises System::IO::IOException after retrying the open;
// the file on disk is never replaced or deleted. Thread-safe (one internal lock); the engine uses
// it from the main thread.
class PlayerPrefsStore {
 public:
  static constexpr const char* kFileName = "PlayerPrefs.sqlite";

  explicit PlayerPrefsStore(std::string folder);
  // Closes the file without saving: unsaved writes are dropped (PlayerPrefs saves first).
  ~PlayerPrefsStore();
  PlayerPrefsStore(const PlayerPrefsStore&) = delete;
  PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

  const std::string& folder() const;
  // folder + "/PlayerPrefs.sqlite" (empty when no folder was given).
  const std::string& filePath() const;
  // Whether the file is open and readable.
  bool isOpen() const;
  // Where a damaged file found at construction was moved (empty when none was).
  const std::string& damagedCopy() const;

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Commits every write since the last Save in one transaction; nothing to commit: no-op. On
  // failure the transaction is rolled back, the writes stay pending (a later Save retries) and
  // System::IO::IOException is raised.
  void Save();
  bool HasUnsavedChanges() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace QuarnEngine
