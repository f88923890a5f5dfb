// File helpers in the runtime's shape (namespace System::IO): Path (text operations on paths),
// File and FileInfo (whole-file reads and writes, copy, move, delete, size, last-write time),
// Directory (create, list, delete, move). Paths use '/' separators.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/IOExceptions.h"
#include "engine/storage/StreamWriter.h"

namespace System::IO {

// Text operations on paths; nothing here touches the disk except GetFullPath, which reads the
// current folder.
struct Path {
  // Joins parts with '/'. A rooted part (starting with '/') discards everything before it;
  // empty parts are skipped. Combine("a", "b/c.txt") == "a/b/c.txt".
  static std::string Combine(std::string_view a, std::string_view b);
  template <class... Rest>
  static std::string Combine(std::string_view a, std::string_view b, std::string_view c,
                             Rest... rest) {
    return Combine(Combine(a, b), c, rest...);
  }
  // The part after the last '/' ("" when the path ends with '/').
  static std::string GetFileName(std::string_view path);
  // The file name without its last extension: "a/b.tar.gz" -> "b.tar"; ".rc" -> "".
  static std::string GetFileNameWithoutExtension(std::string_view path);
  // The last extension of the file name with its dot: "a/b.txt" -> ".txt"; "" when none.
  static std::string GetExtension(std::string_view path);
  // The folder part: "a/b/c.txt" -> "a/b", "c.txt" -> "", "/a" -> "/", "/" -> "".
  // Repeated separators are collapsed.
  static std::string GetDirectoryName(std::string_view path);
  // Replaces (or adds) the file name's extension; a missing dot is added ("txt" and ".txt" are
  // the same). An empty extension removes the extension and its dot.
  static std::string ChangeExtension(std::string_view path, std::string_view extension);
  // The absolute, normalised form (relative paths are taken from the current folder).
  // Throws ArgumentException for an empty path.
  static std::string GetFullPath(std::string_view path);
  // True for a path starting with '/'.
  static bool IsPathRooted(std::string_view path);
};

enum class SearchOption { TopDirectoryOnly = 0, AllDirectories = 1 };

// Whole-file operations. Errors: FileNotFoundException (the file is missing),
// DirectoryNotFoundException (a folder on the way is missing), UnauthorizedAccessException (the
// path is a folder, or access was denied), IOException (anything else); ArgumentException for an
// empty path.
struct File {
  using TimePoint = std::chrono::system_clock::time_point;

  // True when `path` names an existing regular file (false for folders and empty paths).
  static bool Exists(std::string_view path);
  // The file's bytes as text (a leading UTF-8 byte-order mark is dropped).
  static std::string ReadAllText(std::string_view path);
  static std::vector<std::uint8_t> ReadAllBytes(std::string_view path);
  // Replace the file with `contents`, or create it. The data goes to a temporary file beside the
  // target, is flushed to disk, and is renamed over the target: a crash at any moment leaves
  // either the old file or the new one, never a part of either. A crashed write leaves its
  // temporary file ("<name>.tmp-<process>-<n>"); the next write of the file removes it.
  static void WriteAllText(std::string_view path, std::string_view contents);
  static void WriteAllBytes(std::string_view path, std::span<const std::uint8_t> bytes);
  // Appends text at the end of the file, creating it when missing.
  static void AppendAllText(std::string_view path, std::string_view contents);
  // Copies a file. Without `overwrite` an existing target raises IOException; with it the target
  // is replaced as a whole (through a temporary file, like WriteAllText).
  static void Copy(std::string_view source, std::string_view destination, bool overwrite = false);
  // Moves (renames) a file; an existing target raises IOException unless `overwrite`. Works
  // across file systems (copy, then delete).
  static void Move(std::string_view source, std::string_view destination, bool overwrite = false);
  // Deletes a file. A missing file is not an error; a missing folder on the way is
  // (DirectoryNotFoundException).
  static void Delete(std::string_view path);
  // Time of the last write; FileNotFoundException when missing.
  static TimePoint GetLastWriteTime(std::string_view path);
};

// A file's properties, read from disk at each call.
class FileInfo {
 public:
  explicit FileInfo(std::string path);

  bool Exists() const;
  // Size in bytes; FileNotFoundException when missing.
  std::int64_t Length() const;
  std::string Name() const;
  std::string FullName() const;
  std::string DirectoryName() const;
  std::string Extension() const;
  File::TimePoint LastWriteTime() const;

 private:
  std::string path_;
};

// Folder operations. Listings are sorted by name (ordinal) so that every platform gives the same
// order; a recursive listing gives a folder's own entries first, then each sub-folder's in turn.
// Returned paths are Path::Combine(the given path, the relative name). Symbolic links to folders
// are listed but not descended into (no cycles).
struct Directory {
  static bool Exists(std::string_view path);
  // Creates the folder and every missing parent; an existing folder is fine, an existing file
  // at the path raises IOException.
  static void CreateDirectory(std::string_view path);
  // Files whose names match `searchPattern` ('*' any run of characters, '?' one character,
  // case-sensitive; "*" and "*.*" match every name). DirectoryNotFoundException when missing.
  static std::vector<std::string> GetFiles(std::string_view path,
                                           std::string_view searchPattern = "*",
                                           SearchOption option = SearchOption::TopDirectoryOnly);
  static std::vector<std::string> GetDirectories(
      std::string_view path, std::string_view searchPattern = "*",
      SearchOption option = SearchOption::TopDirectoryOnly);
  // Deletes an empty folder, or a folder with its contents when `recursive`. A non-empty folder
  // without `recursive` raises IOException and nothing is deleted.
  static void Delete(std::string_view path, bool recursive = false);
  // Moves (renames) a folder; an existing target raises IOException.
  static void Move(std::string_view source, std::string_view destination);
};

// True when `name` matches the wildcard `pattern` as Directory::GetFiles uses it.
bool MatchesSearchPattern(std::string_view name, std::string_view pattern);

}  // namespace System::IO
