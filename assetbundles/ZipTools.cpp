// Zip packing and unpacking over the engine's checked zip archive.
#include "assetbundles/ZipTools.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/codec/ZipArchive.h"
#include "engine/core/Debug.h"
#include "engine/storage/FileSystem.h"

namespace KilnABManager {

namespace IO = System::IO;
using QuarnEngine::Codec::ZipArchive;

// Packs the files of one folder into an archive and unpacks archives under a size limit, reporting
// most failures as a log line and false. Both unpacking methods take their options from
// LimitedOptions, so they apply the same limit to the same archive. UnZipFile works on the calling
// thread, while UnZipFileAsync checks the archive and creates the folder there and leaves the
// extraction to a pool thread.
bool ZipTools::CreateZipFile(const std::string& dirPath, const std::string& zipFilePath) {
  if (!IO::Directory::Exists(dirPath)) {
    QuarnEngine::Debug::LogError(fmt::format("Cannot find directory '{0}'", dirPath));
    return false;
  }
  try {
    // Deleting comes before listing: an old archive lying inside dirPath would otherwise be listed
    // as one of the files to pack.
    if (IO::File::Exists(zipFilePath)) IO::File::Delete(zipFilePath);
    std::vector<std::string> files = IO::Directory::GetFiles(dirPath);
    if (files.empty()) {
      QuarnEngine::Debug::LogError("file path is empty!");
      return false;
    }
    std::vector<QuarnEngine::Codec::ZipEntrySource> entries;
    // Entries carry the time of packing, not the file's own, so packing the same files twice can
    // give different bytes and another checksum.
    for (const std::string& f : files)
      entries.push_back({IO::Path::GetFileName(f), f, std::chrono::system_clock::now()});
    ZipArchive::Create(zipFilePath, entries, 9);
    return true;
  } catch (const std::exception& e) {
    QuarnEngine::Debug::LogError(fmt::format("Exception during processing {0}", e.what()));
    return false;
  }
}

std::uint64_t ZipTools::UnpackLimit(const std::string& zipFilePath) {
  std::error_code ec;
  const std::uint64_t length = std::filesystem::file_size(zipFilePath, ec);
  const std::uint64_t engineCap = QuarnEngine::Codec::ZipExtractOptions{}.maxTotalBytes;
  // Dividing the cap instead of multiplying the length keeps the product below from overflowing.
  // An unreadable length also falls back to the engine's cap.
  if (ec || length > engineCap / kMaxUnpackRatio) return engineCap;
  // Below the cap, a 1 MiB archive may unpack to 100 MiB; one of 100 KiB would get under 10 MiB
  // and is raised to the 16 MiB minimum.
  return std::max(kMinUnpackLimit, length * kMaxUnpackRatio);
}

namespace {

QuarnEngine::Codec::ZipExtractOptions LimitedOptions(const std::string& zipFilePath) {
  QuarnEngine::Codec::ZipExtractOptions options;
  options.maxTotalBytes = ZipTools::UnpackLimit(zipFilePath);
  return options;
}

void LogOverLimit(const std::string& zipFilePath, const std::exception& e) {
  QuarnEngine::Debug::LogError(fmt::format(
      "Refused to unpack '{0}': {1} An archive may unpack to {2} times its length (at least "
      "{3} bytes); an archive past that is no project the server built.",
      zipFilePath, e.what(), ZipTools::kMaxUnpackRatio, ZipTools::kMinUnpackLimit));
}

}  // namespace

bool ZipTools::UnZipFile(const std::string& zipFilePath, const std::string& targetDirectory) {
  if (!IO::File::Exists(zipFilePath)) {
    QuarnEngine::Debug::LogError(fmt::format("Cannot find file '{0}'", zipFilePath));
    return false;
  }
  try {
    IO::Directory::CreateDirectory(targetDirectory);
    ZipArchive::Extract(zipFilePath, targetDirectory, LimitedOptions(zipFilePath));
    return true;
  } catch (const QuarnEngine::Codec::ZipSizeLimitException& e) {
    LogOverLimit(zipFilePath, e);
    return false;
  } catch (...) {
    return false;
  }
}

System::Threading::Tasks::Task<bool> ZipTools::UnZipFileAsync(const std::string& zipFilePath,
                                                              const std::string& targetDirectory,
                                                              std::function<void(float)> progress) {
  using System::Threading::Tasks::Task;
  if (!IO::File::Exists(zipFilePath)) {
    QuarnEngine::Debug::LogError(fmt::format("Cannot find file '{0}'", zipFilePath));
    // A finished task lets the caller wait in the same way as for a started one.
    return Task<bool>::FromResult(false);
  }
  IO::Directory::CreateDirectory(targetDirectory);
  // Paths and callback are captured by value because the caller's references may be gone when the
  // worker runs.
  return Task<bool>::Run([zipFilePath, targetDirectory, progress = std::move(progress)] {
    try {
      QuarnEngine::Codec::ZipExtractOptions options = LimitedOptions(zipFilePath);
      if (progress)
        options.progress = [&](std::size_t done, std::size_t count) {
          // An archive without entries counts as complete, which avoids dividing by zero; 3 of 4
          // entries gives 0.75.
          progress(count == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(count));
        };
      ZipArchive::Extract(zipFilePath, targetDirectory, options);
      return true;
    } catch (const QuarnEngine::Codec::ZipSizeLimitException& e) {
      LogOverLimit(zipFilePath, e);
      return false;
    } catch (const std::exception& e) {
      QuarnEngine::Debug::Log(e.what());
      return false;
    }
  });
}

}  // namespace KilnABManager
