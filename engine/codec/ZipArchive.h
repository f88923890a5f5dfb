// ZipArchive: writes zip archives from files (deflate, level 9 by default, entry times kept)
// and unpacks them safely: every entry name is checked, the entry count and unpacked size are
// capped, and entries are unpacked into a staging folder that is merged into the target only
// when every entry came out whole.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/storage/IOExceptions.h"

namespace QuarnEngine::Codec {

// A zip archive could not be written, opened or unpacked. EntryName() is the entry involved
// ("" when the fault concerns the whole archive); the message names it too.
class ZipException : public System::IO::IOException {
 public:
  ZipException(std::string message, std::string entryName = {})
      : IOException(std::move(message)), entryName_(std::move(entryName)) {}
  const std::string& EntryName() const noexcept { return entryName_; }

 private:
  std::string entryName_;
};

// An archive, or one of its entries, unpacks to more than the extraction allows.
class ZipSizeLimitException : public ZipException {
 public:
  using ZipException::ZipException;
};

struct ZipEntrySource {
  std::string name;  // the entry's name in the archive ('/' separates folders)
  std::string path;  // the file whose bytes it holds
  // The entry's time; none: the file's last-write time. Zip times have a 2-second resolution.
  std::optional<std::chrono::system_clock::time_point> time;
};

struct ZipExtractOptions {
  std::size_t maxEntries = 65535;
  std::uint64_t maxTotalBytes = std::uint64_t(8) << 30;  // unpacked bytes of all entries
  // Called after every entry (folder entries included) with (entries done, entry count), on the
  // calling thread.
  std::function<void(std::size_t done, std::size_t count)> progress;
};

struct ZipExtractResult {
  std::size_t entries = 0;  // every entry, folder entries included
  std::size_t files = 0;
  std::uint64_t bytes = 0;
};

struct ZipArchive {
  // Writes a new archive at `zipPath` holding `entries` in order. The archive is written to a
  // temporary file first and moved over `zipPath` when complete, so a failure leaves whatever
  // was there. `level` is the deflate level (0 stores). Throws ZipException.
  static void Create(const std::string& zipPath, std::span<const ZipEntrySource> entries,
                     int level = 9);

  // Unpacks every entry of the archive under `targetDirectory` (created when missing), each at
  // "<target>/<entry name>"; entry times become the files' last-write times. Refused, failing
  // the whole extraction: names that are empty, rooted ('/'), start with a drive letter ("C:"),
  // hold a backslash, a NUL or a ".." step; symbolic-link entries; more than maxEntries entries
  // or more than maxTotalBytes unpacked (ZipSizeLimitException). Entries are unpacked into a staging folder beside the
  // target; only when all came out whole are they moved into the target (replacing files of the
  // same name, leaving other files there alone). On any failure the staging folder is removed
  // and the target is as it was. Throws System::IO::FileNotFoundException for a missing
  // archive, ZipException for everything else.
  static ZipExtractResult Extract(const std::string& zipPath, const std::string& targetDirectory,
                                  const ZipExtractOptions& options = {});

  // Why an entry name is refused, or "" when it is acceptable (see Extract).
  static std::string CheckEntryName(std::string_view name);
};

}  // namespace QuarnEngine::Codec
