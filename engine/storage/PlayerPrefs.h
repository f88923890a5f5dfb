// PlayerPrefs: the engine's persistent key-value settings store (static facade over one
// PlayerPrefsStore file under Application::persistentDataPath()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QuarnEngine {

// Int (32-bit), float and text entries under text keys. Reads see unsaved writes; a key stored
// with another type answers the caller's default. Writes are kept in memory until Save, which
// commits all of them in one transaction (a crash mid-save leaves the previous values); the
// engine also saves at shut-down and before a test's fresh start. Save failures are logged as
// errors and the writes stay pending for the next Save.
//
// The store follows Application::persistentDataPath(): when the folder changes (a new engine, a
// test), pending writes are saved to the old folder (when it still exists) and the store reopens
// in the new one.
// Main thread (the calls are also safe from other threads, but the engine uses one).
class PlayerPrefs {
 public:
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // ---- Engine use ----
  // Saves pending writes and closes the file; the next call reopens it. Run by the engine's
  // reset hook (shut-down, a test's fresh engine); tests call it to check what survives a reopen.
  static void Close();
  // The file in use (empty before first use).
  static std::string filePath();
  // Where the store in use moved a damaged settings file it found when it opened (empty when it
  // found none); opens the store when needed.
  static std::string damagedCopy();
};

}  // namespace QuarnEngine
