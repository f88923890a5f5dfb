// File: the asset-bundle manager's file facade. It forwards to the file system, except in web
// builds, where every file the manager writes lives in a map in memory (exact path texts as keys,
// never cleared, lost at exit).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KilnABManager {

// Other platforms raise the file system's errors (System::IO exceptions). Web builds:
// ReadAllBytes of a path not stored gives an empty array (no file), ReadAllText and ReadAllLines
// of one throw System::IO::FileNotFoundException, Delete and Copy of one do nothing. Any thread
// (the web map is locked).
struct File {
  static bool Exists(std::string_view path);
  static std::vector<std::uint8_t> ReadAllBytes(std::string_view path);
  static std::string ReadAllText(std::string_view path);
  // Split at every "\n"; empty pieces are kept and a "\r" stays with its line.
  static std::vector<std::string> ReadAllLines(std::string_view path);
  static void WriteAllBytes(std::string_view path, std::span<const std::uint8_t> bytes);
  static void WriteAllText(std::string_view path, std::string_view content);
  static void Delete(std::string_view path);
  static void Copy(std::string_view source, std::string_view target, bool overwrite);
  static void Move(std::string_view source, std::string_view target);

  // True in web builds (the engine's web player), where the map stands in for the disk.
  static bool UsesMemory();
};

// File::Exists for many names under one folder: each sub-folder is read once, on its first
// question, instead of one file system call per name. It answers for the moment it read a
// folder; Forget() makes the next questions read again (after a frame has passed, say). Web
// builds ask the facade for every name.
class FolderFiles {
 public:
  explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}
  // Whether "{folder}/{relativeName}" is a file (as File::Exists).
  bool Exists(const std::string& relativeName);
  void Forget() { read_.clear(); }

 private:
  std::string folder_;
  // The files of each sub-folder read, by its relative path; none where it could not be read.
  std::map<std::string, std::optional<std::set<std::string, std::less<>>>, std::less<>> read_;
};

}  // namespace KilnABManager
