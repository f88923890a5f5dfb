// ZipTools: packs a folder's files into a zip archive and unpacks archives into a folder, at
// once or on a worker thread with progress. Entry names are checked: nothing is ever written
// outside the target folder, and a refused entry fails the whole extraction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/system/Task.h"

namespace KilnABManager {

struct ZipTools {
  // Every file directly in the folder (not in subfolders), named by its file name, level 9.
  // False with the error log "Cannot find directory '{0}'", "file path is empty!" or
  // "Exception during processing {0}". An older archive at the path is deleted first.
  static bool CreateZipFile(const std::string& dirPath, const std::string& zipFilePath);
  // What an archive may unpack to: kMaxUnpackRatio times its own length, at least
  // kMinUnpackLimit. A project's files (bundles, short texts) stay far below it; a zip bomb
  // does not.
  static constexpr std::uint64_t kMaxUnpackRatio = 100;
  static constexpr std::uint64_t kMinUnpackLimit = std::uint64_t(16) << 20;
  static std::uint64_t UnpackLimit(const std::string& zipFilePath);

  // True when every entry was unpacked below the target folder (created when missing). False:
  // "Cannot find file '{0}'" logged for a missing archive; an archive past UnpackLimit logged
  // as an error naming the limit; nothing logged otherwise, and the target is left as it was.
  static bool UnZipFile(const std::string& zipFilePath, const std::string& targetDirectory);
  // The same on a thread-pool thread; `progress` (called on that thread) gets entries done /
  // entry count after every entry. A failure there is logged as an ordinary log line, an
  // archive past UnpackLimit as an error.
  static System::Threading::Tasks::Task<bool> UnZipFileAsync(
      const std::string& zipFilePath, const std::string& targetDirectory,
      std::function<void(float)> progress = {});
};

}  // namespace KilnABManager
