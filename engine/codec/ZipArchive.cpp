// ZipArchive: archive writing and checked, staged unpacking over libzip.
#include "engine/codec/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace QuarnEngine::Codec {
namespace fs = std::filesystem;
namespace {

// Writes zip archives from files and unpacks them in stages. Creation queues each source file in a
// libzip archive and writes everything when the archive is closed. Extraction first walks all
// entries to check names, types and claimed sizes, then unpacks them by index into a fresh folder
// beside the target, and finally merges that folder into the target. Scope guards discard the
// archive and remove the staging folder when an exception leaves midway, so the order of check,
// unpack and merge is what keeps early failures away from the target.
constexpr std::size_t kCopyBuffer = 256 * 1024;

std::string LibError(zip_t* archive) {
  return archive ? zip_strerror(archive) : "unknown error";
}

// A failed open yields only a code and no archive to ask, so a temporary error object turns it
// into text. The text is copied before zip_error_fini frees it.
std::string OpenError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Discarding drops pending changes without writing, so an exception during creation does not
// produce a half-filled archive.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A fresh, unused folder name beside `target`.
fs::path StagingFolderFor(const fs::path& target) {
  // The process id separates processes and the counter separates calls within one: target
  // "/srv/out" in process 812 may get "/srv/.out.unzip-812-0".
  static std::atomic<unsigned> counter{0};
  fs::path parent = target.parent_path();
  std::string base = "." + target.filename().string() + ".unzip-" + std::to_string(::getpid());
  for (;;) {
    fs::path candidate = parent / (base + "-" + std::to_string(counter++));
    std::error_code ec;
    // A folder that already exists gives false without an error, so the loop tries the next
    // number; a real error ends it with an exception.
    if (fs::create_directory(candidate, ec)) return candidate;
    if (ec)
      throw ZipException("Could not create the staging folder '" + candidate.string() +
                         "': " + ec.message() + ".");
  }
}

// Removes the staging folder on success and failure alike. After a merge that renamed the whole
// folder the path is gone, and remove_all then does nothing. Errors are swallowed because a
// destructor must not throw.
struct StagingGuard {
  fs::path path;
  ~StagingGuard() {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Reads a little-endian number from the highest byte down: 50 4b 05 06 gives 0x06054b50. At most 8
// bytes fit the result, and the caller must make sure they are there.
std::uint64_t Le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Indices of central-directory entries whose stored name holds a NUL byte. libzip turns such
// bytes into spaces before anyone sees the name, so the raw directory is read here. An archive
// this reader cannot follow gives an empty list (libzip has already accepted its structure).
std::vector<std::size_t> EntriesWithNulInName(const std::string& zipPath) {
  std::vector<std::size_t> found;
  std::FILE* file = std::fopen(zipPath.c_str(), "rb");
  if (!file) return found;
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{file};
  auto readAt = [&](std::uint64_t offset, std::size_t size, std::vector<unsigned char>& out) {
    out.resize(size);
    return ::fseeko(file, off_t(offset), SEEK_SET) == 0 &&
           std::fread(out.data(), 1, size, file) == size;
  };
  if (::fseeko(file, 0, SEEK_END) != 0) return found;
  std::uint64_t fileSize = std::uint64_t(::ftello(file));
  // The end record takes at least 22 bytes and may be followed by a comment of up to 65535, so it
  // must start within this tail.
  std::size_t tail = std::size_t(std::min<std::uint64_t>(fileSize, 22 + 65535));
  std::vector<unsigned char> buf;
  if (tail < 22 || !readAt(fileSize - tail, tail, buf)) return found;
  std::size_t eocd = std::string::npos;
  // Searches backwards from the last place where a full record fits. With a tail of exactly 22
  // bytes only index 0 is tried.
  for (std::size_t i = tail - 22 + 1; i-- > 0;) {
    if (Le(&buf[i], 4) == 0x06054b50) {
      eocd = i;
      break;
    }
  }
  if (eocd == std::string::npos) return found;
  std::uint64_t count = Le(&buf[eocd + 10], 2);
  std::uint64_t size = Le(&buf[eocd + 12], 4);
  std::uint64_t offset = Le(&buf[eocd + 16], 4);
  // A field filled with ones means the real value is in the zip64 end record. Its 20-byte locator
  // sits directly before the ordinary end record and holds the file offset of the zip64 one.
  if ((count == 0xffff || size == 0xffffffff || offset == 0xffffffff) && eocd >= 20 &&
      Le(&buf[eocd - 20], 4) == 0x07064b50) {
    std::vector<unsigned char> z;
    if (!readAt(Le(&buf[eocd - 20 + 8], 8), 56, z) || Le(&z[0], 4) != 0x06064b50) return found;
    count = Le(&z[32], 8);
    size = Le(&z[40], 8);
    offset = Le(&z[48], 8);
  }
  // A directory above 2 GiB is not loaded, which bounds the allocation below.
  if (offset + size > fileSize || size > (std::uint64_t(1) << 31)) return found;
  std::vector<unsigned char> dir;
  if (!readAt(offset, std::size_t(size), dir)) return found;
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < count && at + 46 <= dir.size(); ++i) {
    if (Le(&dir[at], 4) != 0x02014b50) break;
    std::size_t nameLength = std::size_t(Le(&dir[at + 28], 2));
    std::size_t extra = std::size_t(Le(&dir[at + 30], 2));
    std::size_t comment = std::size_t(Le(&dir[at + 32], 2));
    // The length comes from the file, so it is checked before the name is scanned. The loop
    // condition then checks that the next fixed 46-byte header fits.
    if (at + 46 + nameLength > dir.size()) break;
    // The position in the directory is recorded because Extract compares it with libzip's entry
    // index.
    if (std::memchr(&dir[at + 46], 0, nameLength)) found.push_back(std::size_t(i));
    at += 46 + nameLength + extra + comment;
  }
  return found;
}

bool IsSymlinkEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // For entries made on Unix the upper 16 bits hold the file mode: attributes 0xA1FF0000 give mode
  // 0xA1FF, whose type bits 0xA000 mean a symbolic link. For other systems those bits are not read
  // as a mode.
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Copies one entry's bytes into a new file at `destination`; returns the bytes written.
std::uint64_t UnpackEntry(zip_t* archive, zip_uint64_t index, const std::string& name,
                          const fs::path& destination, std::uint64_t budget,
                          std::vector<char>& buffer) {
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    throw ZipException("Could not read zip entry '" + name + "': " + LibError(archive) + ".", name);
  }
  int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw ZipException("Could not create '" + destination.string() + "' for zip entry '" + name +
                           "': " + std::strerror(errno) + ".",
                       name);
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{fd};
  std::uint64_t written = 0;
  for (;;) {
    // The buffer must not be empty, or a result of 0 would look like the end of the entry. Reading
    // on until 0 also lets libzip compare the checksum, so damage can surface as late as the last
    // call.
    zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (n < 0) {
      throw ZipException("Zip entry '" + name + "' is damaged: " +
                             zip_error_strerror(zip_file_get_error(entry.get())) + ".",
                         name);
    }
    if (n == 0) break;
    written += std::uint64_t(n);
    // Counted on the bytes that really come out, and checked before they are written, so the file
    // on disk never grows past the budget.
    if (written > budget) {
      throw ZipSizeLimitException("Zip entry '" + name + "' unpacks to more than the allowed size.",
                                  name);
    }
    // write may accept only part of the chunk, so the rest is offered again from the new offset.
    for (zip_int64_t off = 0; off < n;) {
      ssize_t w = ::write(fd, buffer.data() + off, std::size_t(n - off));
      if (w < 0) {
        if (errno == EINTR) continue;
        throw ZipException("Could not write '" + destination.string() + "' for zip entry '" + name +
                               "': " + std::strerror(errno) + ".",
                           name);
      }
      off += w;
    }
  }
  // Closed by hand because a delayed write error may show up only here. The guard's descriptor is
  // then set to -1 on both paths, so that it is not closed twice.
  if (::close(fd) != 0) {
    closer.fd = -1;
    throw ZipException("Could not write '" + destination.string() + "' for zip entry '" + name +
                           "': " + std::strerror(errno) + ".",
                       name);
  }
  closer.fd = -1;
  return written;
}

void SetFileTime(const fs::path& path, time_t time) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = time;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);  // best effort: the bytes matter more
}

// Moves every staged file into the target. Conflicts (a file where a folder must go or the
// other way round) are found before anything moves, so a refusal leaves the target untouched.
void MergeInto(const fs::path& staging, const fs::path& target) {
  std::error_code ec;
  // With no target or an empty one, a single rename moves everything at once. If that fails, the
  // target folder is created again and the file-by-file merge below takes over.
  if (!fs::exists(target, ec) || fs::is_empty(target, ec)) {
    fs::remove(target, ec);
    fs::rename(staging, target, ec);
    if (!ec) return;
    fs::create_directories(target, ec);
  }
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
  for (auto it = fs::recursive_directory_iterator(staging);
       it != fs::recursive_directory_iterator(); ++it) {
    fs::path relative = it->path().lexically_relative(staging);
    fs::path destination = target / relative;
    bool stagedIsFolder = it->is_directory();
    // The status is that of a link itself, not of what it points to, so a link in the target
    // counts as a file: a staged folder is refused there, while a staged file replaces the link.
    auto status = fs::symlink_status(destination, ec);
    if (fs::exists(status)) {
      bool targetIsFolder = fs::is_directory(status);
      if (stagedIsFolder != targetIsFolder) {
        throw ZipException("Cannot unpack '" + relative.generic_string() + "': '" +
                               destination.string() + "' already exists as a " +
                               (targetIsFolder ? "folder" : "file") + ".",
                           relative.generic_string());
      }
    }
    if (stagedIsFolder) {
      folders.push_back(relative);
    } else {
      files.push_back(relative);
    }
  }
  // Creating the folders separately also carries over empty ones, which no file move would bring
  // along.
  for (const auto& relative : folders) fs::create_directories(target / relative, ec);
  for (const auto& relative : files) {
    fs::path destination = target / relative;
    fs::create_directories(destination.parent_path(), ec);
    // On POSIX a rename replaces an existing file of that name in one step.
    fs::rename(staging / relative, destination, ec);
    if (ec) {
      throw ZipException("Could not move '" + relative.generic_string() + "' into '" +
                             target.string() + "': " + ec.message() + ".",
                         relative.generic_string());
    }
  }
}

}  // namespace

// Returns the first reason found, or empty text for an acceptable name. The empty-name test must
// come first, because front() below needs a character.
std::string ZipArchive::CheckEntryName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL character";
  if (name.find('\\') != std::string_view::npos) return "the name holds a backslash";
  if (name.front() == '/') return "the name is an absolute path";
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return "the name starts with a drive letter";
  }
  // Compares whole steps between slashes, so "a/../b" and "a/.." are refused while "a..b" passes.
  // After a trailing slash, start equals the size and the last step is simply empty.
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return "the name steps to a parent folder";
    start = end + 1;
  }
  return {};
}

void ZipArchive::Create(const std::string& zipPath, std::span<const ZipEntrySource> entries,
                        int level) {
  int code = 0;
  ArchivePtr archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    throw ZipException("Could not create the zip archive '" + zipPath + "': " + OpenError(code) +
                       ".");
  }
  for (const auto& entry : entries) {
    // This always throws, so the code after each call can rely on the checked step having
    // succeeded.
    auto fail = [&](const std::string& what) {
      throw ZipException(
          "Could not add '" + entry.path + "' as zip entry '" + entry.name + "': " + what + ".",
          entry.name);
    };
    std::error_code ec;
    if (!fs::is_regular_file(entry.path, ec)) fail("no such file");
    zip_source_t* source = zip_source_file(archive.get(), entry.path.c_str(), 0, -1);
    if (!source) fail(LibError(archive.get()));
    // With the overwrite flag, a second source with the same entry name replaces the earlier one
    // instead of failing.
    zip_int64_t index = zip_file_add(archive.get(), entry.name.c_str(), source,
                                     ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // The archive takes ownership of the source only when the add succeeds, so it is freed here
      // on failure and must not be freed later.
      zip_source_free(source);
      fail(LibError(archive.get()));
    }
    auto u = zip_uint64_t(index);
    if (zip_set_file_compression(archive.get(), u, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 zip_uint32_t(level)) != 0) {
      fail(LibError(archive.get()));
    }
    // Uses the caller's time first, then the file's last-write time, and the current time if the
    // file cannot be queried.
    time_t time;
    if (entry.time) {
      time = std::chrono::system_clock::to_time_t(*entry.time);
    } else {
      struct stat st;
      time = ::stat(entry.path.c_str(), &st) == 0 ? st.st_mtime : ::time(nullptr);
    }
    if (zip_file_set_mtime(archive.get(), u, time, 0) != 0) fail(LibError(archive.get()));
  }
  // libzip reads the source files here, not when they are added, so they must stay in place until
  // this call, and read errors appear here too.
  if (zip_close(archive.get()) != 0) {
    throw ZipException("Could not write the zip archive '" + zipPath +
                       "': " + LibError(archive.get()) + ".");
  }
  // A successful close has already freed the archive, so the pointer must let go of it or the
  // deleter would free it again. After a failed close the archive still exists and the deleter
  // discards it.
  archive.release();  // closed
}

ZipExtractResult ZipArchive::Extract(const std::string& zipPath, const std::string& targetDirectory,
                                     const ZipExtractOptions& options) {
  std::error_code ec;
  if (!fs::is_regular_file(zipPath, ec)) {
    throw System::IO::FileNotFoundException("Could not find the zip archive '" + zipPath + "'.",
                                            zipPath);
  }
  int code = 0;
  // The consistency flag makes libzip do stricter checks on the archive's structure and refuse it
  // here if they fail.
  ArchivePtr archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive) {
    throw ZipException("Could not open the zip archive '" + zipPath + "': " + OpenError(code) +
                       ".");
  }
  zip_int64_t count64 = zip_get_num_entries(archive.get(), 0);
  if (count64 < 0) count64 = 0;
  auto count = std::size_t(count64);
  if (count > options.maxEntries) {
    throw ZipException("The zip archive '" + zipPath + "' holds " + std::to_string(count) +
                       " entries, more than the allowed " + std::to_string(options.maxEntries) +
                       ".");
  }

  // Every name and size is checked before the first byte is written.
  std::vector<std::size_t> nulNames = EntriesWithNulInName(zipPath);
  struct Entry {
    std::string name;
    bool folder;
    std::uint64_t size;
    time_t time;
  };
  // Position i here is libzip's index i; the unpacking loop relies on that to pair each checked
  // name with its bytes.
  std::vector<Entry> list;
  list.reserve(count);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      throw ZipException("Could not read entry " + std::to_string(i) + " of the zip archive '" +
                         zipPath + "': " + LibError(archive.get()) + ".");
    }
    std::string name = st.name;
    std::string reason = CheckEntryName(name);
    // st.name is a C string and cannot show a NUL, so the name check alone would miss one; the
    // list from the raw directory fills that gap.
    if (reason.empty() && std::find(nulNames.begin(), nulNames.end(), i) != nulNames.end()) {
      reason = "the name holds a NUL character";
    }
    if (reason.empty() && IsSymlinkEntry(archive.get(), i)) reason = "it is a symbolic link";
    if (!reason.empty()) {
      throw ZipException("Refused zip entry '" + name + "': " + reason + ".", name);
    }
    // An entry without a known size counts as 0, which also makes its budget 0, so it fails as
    // soon as it yields a byte.
    std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    total += size;
    if (total > options.maxTotalBytes) {
      throw ZipSizeLimitException("The zip archive '" + zipPath +
                                      "' unpacks to more than the allowed " +
                                      std::to_string(options.maxTotalBytes) + " bytes (at entry '" +
                                      name + "').",
                                  name);
    }
    // The name check has refused empty names, so back() is valid. A trailing slash is the zip mark
    // for a folder.
    bool folder = name.back() == '/';
    list.push_back({std::move(name), folder, size, (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0});
  }

  fs::path target = fs::absolute(fs::path(targetDirectory)).lexically_normal();
  // A path such as "/srv/out/" has no filename part, and the staging name is built from it; the
  // parent path is "/srv/out".
  if (target.has_filename() == false) target = target.parent_path();
  fs::create_directories(target.parent_path(), ec);
  // Staging beside the target normally keeps both on one file system, which the renames in
  // MergeInto need.
  StagingGuard staging{StagingFolderFor(target)};

  ZipExtractResult result;
  std::vector<char> buffer(kCopyBuffer);
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& entry = list[i];
    fs::path destination = staging.path / fs::path(entry.name).relative_path();
    if (entry.folder) {
      fs::create_directories(destination, ec);
    } else {
      fs::create_directories(destination.parent_path(), ec);
      // Never more than the entry claims, nor more than the whole archive may unpack to.
      std::uint64_t budget = std::min(entry.size, options.maxTotalBytes - result.bytes);
      result.bytes += UnpackEntry(archive.get(), i, entry.name, destination, budget, buffer);
      // Zero stands for an entry without a time, whose file keeps the time of unpacking.
      if (entry.time != 0) SetFileTime(destination, entry.time);
      ++result.files;
    }
    if (ec) {
      throw ZipException(
          "Could not create a folder for zip entry '" + entry.name + "': " + ec.message() + ".",
          entry.name);
    }
    ++result.entries;
    // Runs before the merge, so an exception from the callback stops the extraction with nothing
    // moved into the target, and a report of the last entry does not yet mean the files are there.
    if (options.progress) options.progress(result.entries, count);
  }
  MergeInto(staging.path, target);
  return result;
}

}  // namespace QuarnEngine::Codec
