// Path, File, FileInfo and Directory over POSIX calls and std::filesystem.
#include "engine/storage/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "engine/storage/IOErrors.h"
#include "engine/system/Exceptions.h"

namespace fs = std::filesystem;

namespace System::IO {

using Detail::Quoted;
using Detail::RequirePath;
using Detail::ThrowForError;

// ---------------------------------------------------------------------------------------------
// Path
// ---------------------------------------------------------------------------------------------

std::string Path::Combine(std::string_view a, std::string_view b) {
  if (b.empty()) return std::string(a);
  if (a.empty() || IsPathRooted(b)) return std::string(b);
  std::string result(a);
  if (result.back() != '/') result += '/';
  result += b;
  return result;
}

bool Path::IsPathRooted(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

std::string Path::GetFileName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

// Position of the extension's dot inside `path`, or npos. A dot that ends the name is no
// extension.
size_t ExtensionDot(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < start || dot + 1 == path.size())
    return std::string_view::npos;
  return dot;
}

}  // namespace

std::string Path::GetFileNameWithoutExtension(std::string_view path) {
  std::string name = GetFileName(path);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string Path::GetExtension(std::string_view path) {
  size_t dot = ExtensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string Path::GetDirectoryName(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  std::string_view dir = path.substr(0, slash);
  while (!dir.empty() && dir.back() == '/') dir.remove_suffix(1);
  if (dir.empty()) {
    // "/a" has the root as its folder; the root itself has none.
    return slash + 1 < path.size() ? std::string("/") : std::string();
  }
  std::string result;
  result.reserve(dir.size());
  for (char c : dir) {
    if (c == '/' && !result.empty() && result.back() == '/') continue;
    result += c;
  }
  return result;
}

std::string Path::ChangeExtension(std::string_view path, std::string_view extension) {
  if (path.empty()) return {};
  size_t dot = ExtensionDot(path);
  std::string result(dot == std::string_view::npos ? path : path.substr(0, dot));
  // A name ending in a bare dot ("a.") loses the dot too.
  size_t slash = result.rfind('/');
  if (!result.empty() && result.back() == '.' &&
      (slash == std::string::npos || slash + 1 < result.size()))
    result.pop_back();
  if (extension.empty()) return result;
  if (extension.front() != '.') result += '.';
  result += extension;
  return result;
}

std::string Path::GetFullPath(std::string_view path) {
  RequirePath(path);
  std::error_code ec;
  fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) ThrowForError(ec.value(), path);
  return absolute.lexically_normal().string();
}

// ---------------------------------------------------------------------------------------------
// File
// ---------------------------------------------------------------------------------------------

namespace {

// Writes all of `data` to `fd`, retrying after interruptions; returns false with errno set.
bool WriteFully(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// An existing folder at a file path is refused the way the runtime refuses it.
void RefuseFolder(std::string_view path) {
  std::error_code ec;
  if (fs::is_directory(fs::path(path), ec))
    throw System::UnauthorizedAccessException("Access to the path " + Quoted(path) + " is denied.");
}

// Temporary siblings are named "<target>.tmp-<process id>-<counter>". A writer that dies before
// its rename leaves one behind; every write of a target removes the ones whose writer is gone:
// another process that no longer runs, or this process id before a restart (a name this process
// is not writing now). Listing the folder costs far less than the write's flush to disk.
struct Temporaries {
  std::mutex mutex;
  std::unordered_set<std::string> writing;  // file names of this process's temporaries in use
};

Temporaries& Temps() {
  static auto* temps = new Temporaries;  // kept to the end: writes may run during exit
  return *temps;
}

// The process id in a temporary sibling's name ("<digits>-<digits>" after the prefix), or -1.
long TemporaryWriter(std::string_view suffix) {
  const size_t dash = suffix.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == suffix.size()) return -1;
  const auto digits = [](std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(suffix.substr(0, dash)) || !digits(suffix.substr(dash + 1)) || dash > 9) return -1;
  return std::stol(std::string(suffix.substr(0, dash)));
}

bool WriterIsGone(long pid, const Temporaries& temps, const std::string& name) {
  if (pid == static_cast<long>(::getpid())) return !temps.writing.count(name);
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the stale temporary siblings of `target`.
void SweepTemporaries(const std::string& target, const Temporaries& temps) {
  const fs::path path(target);
  const std::string prefix = path.filename().string() + ".tmp-";
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const long pid = TemporaryWriter(std::string_view(name).substr(prefix.size()));
    if (pid >= 0 && WriterIsGone(pid, temps, name)) ::unlink((folder / name).c_str());
  }
}

// A fresh temporary sibling of `path`, registered as being written; stale ones are swept first.
std::string TemporarySibling(std::string_view path) {
  static std::atomic<unsigned> counter{0};
  std::string target(path);
  std::string tmp =
      target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  Temporaries& temps = Temps();
  std::lock_guard lock(temps.mutex);
  SweepTemporaries(target, temps);
  temps.writing.insert(fs::path(tmp).filename().string());  // unique: the counter never repeats
  return tmp;
}

void ReleaseTemporary(const std::string& tmp) {
  Temporaries& temps = Temps();
  std::lock_guard lock(temps.mutex);
  temps.writing.erase(fs::path(tmp).filename().string());
}

// Replaces `path` with `data` through a temporary file in the same folder and a rename, so the
// target is never seen half written. The temporary file takes the old file's permissions.
void WriteAtomically(std::string_view path, const void* data, size_t size) {
  RequirePath(path);
  RefuseFolder(path);
  std::string target(path);
  std::string tmp = TemporarySibling(path);
  mode_t mode = 0666;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    const int error = errno;
    ReleaseTemporary(tmp);
    ThrowForError(error, path);
  }
  if (old.st_mode != 0) ::fchmod(fd, mode);  // the umask must not narrow an existing file's mode
  bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(tmp.c_str());
  ReleaseTemporary(tmp);
  if (!ok) ThrowForError(error, path);
}

std::vector<std::uint8_t> ReadWhole(std::string_view path) {
  RequirePath(path);
  RefuseFolder(path);
  std::string name(path);
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowForError(errno, path);
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      ThrowForError(error, path);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

// True when both paths name the same existing file.
bool SameFile(std::string_view a, std::string_view b) {
  std::error_code ec;
  return fs::equivalent(fs::path(a), fs::path(b), ec);
}

}  // namespace

bool File::Exists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}

std::string File::ReadAllText(std::string_view path) {
  std::vector<std::uint8_t> bytes = ReadWhole(path);
  size_t skip =
      (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

std::vector<std::uint8_t> File::ReadAllBytes(std::string_view path) {
  return ReadWhole(path);
}

void File::WriteAllText(std::string_view path, std::string_view contents) {
  WriteAtomically(path, contents.data(), contents.size());
}

void File::WriteAllBytes(std::string_view path, std::span<const std::uint8_t> bytes) {
  WriteAtomically(path, bytes.data(), bytes.size());
}

void File::AppendAllText(std::string_view path, std::string_view contents) {
  RequirePath(path);
  RefuseFolder(path);
  std::string name(path);
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) ThrowForError(errno, path);
  bool ok = WriteFully(fd, contents.data(), contents.size());
  int error = errno;
  ::close(fd);
  if (!ok) ThrowForError(error, path);
}

void File::Copy(std::string_view source, std::string_view destination, bool overwrite) {
  RequirePath(source, "sourceFileName");
  RequirePath(destination, "destFileName");
  if (!Exists(source)) {
    RefuseFolder(source);
    ThrowForError(ENOENT, source);
  }
  RefuseFolder(destination);
  if (Exists(destination)) {
    if (!overwrite) ThrowForError(EEXIST, destination);
    if (SameFile(source, destination))
      throw IOException("The process cannot access the file " + Quoted(destination) +
                        " because it is being used as the source of the copy.");
  }
  // Copy into a sibling, then rename: the target is replaced as a whole or not at all.
  std::vector<std::uint8_t> bytes = ReadWhole(source);
  if (!overwrite) {
    // Claim the name first so that a file appearing meanwhile is not replaced.
    std::string name(destination);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) ThrowForError(errno, destination);
    ::close(fd);
  }
  try {
    WriteAtomically(destination, bytes.data(), bytes.size());
  } catch (...) {
    if (!overwrite) ::unlink(std::string(destination).c_str());
    throw;
  }
}

void File::Move(std::string_view source, std::string_view destination, bool overwrite) {
  RequirePath(source, "sourceFileName");
  RequirePath(destination, "destFileName");
  if (!Exists(source)) {
    RefuseFolder(source);
    ThrowForError(ENOENT, source);
  }
  RefuseFolder(destination);
  if (SameFile(source, destination)) return;
  if (!overwrite && Exists(destination)) ThrowForError(EEXIST, destination);
  std::string from(source), to(destination);
  if (::rename(from.c_str(), to.c_str()) == 0) return;
  if (errno != EXDEV) ThrowForError(errno, destination);
  // Another file system: copy whole, then remove the source.
  Copy(source, destination, true);
  if (::unlink(from.c_str()) != 0) ThrowForError(errno, source);
}

void File::Delete(std::string_view path) {
  RequirePath(path);
  RefuseFolder(path);
  std::string name(path);
  if (::unlink(name.c_str()) == 0) return;
  int error = errno;
  if (error == ENOENT) {
    std::string parent = Path::GetDirectoryName(path);
    std::error_code ec;
    if (parent.empty() || fs::is_directory(parent, ec)) return;  // nothing to delete
  }
  ThrowForError(error, path);
}

File::TimePoint File::GetLastWriteTime(std::string_view path) {
  RequirePath(path);
  std::error_code ec;
  fs::file_time_type time = fs::last_write_time(fs::path(path), ec);
  if (ec) ThrowForError(ec.value(), path);
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      fs::file_time_type::clock::to_sys(time));
}

// ---------------------------------------------------------------------------------------------
// FileInfo
// ---------------------------------------------------------------------------------------------

FileInfo::FileInfo(std::string path) : path_(std::move(path)) {
  RequirePath(path_, "fileName");
}

bool FileInfo::Exists() const {
  return File::Exists(path_);
}

std::int64_t FileInfo::Length() const {
  std::error_code ec;
  if (!File::Exists(path_)) ThrowForError(ENOENT, path_);
  auto size = fs::file_size(fs::path(path_), ec);
  if (ec) ThrowForError(ec.value(), path_);
  return static_cast<std::int64_t>(size);
}

std::string FileInfo::Name() const {
  return Path::GetFileName(path_);
}
std::string FileInfo::FullName() const {
  return Path::GetFullPath(path_);
}
std::string FileInfo::DirectoryName() const {
  return Path::GetDirectoryName(FullName());
}
std::string FileInfo::Extension() const {
  return Path::GetExtension(path_);
}
File::TimePoint FileInfo::LastWriteTime() const {
  return File::GetLastWriteTime(path_);
}

// ---------------------------------------------------------------------------------------------
// Directory
// ---------------------------------------------------------------------------------------------

bool MatchesSearchPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*" || pattern == "*.*") return true;
  // Greedy match with back-tracking to the last '*'.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

void RequireFolder(std::string_view path) {
  RequirePath(path);
  std::error_code ec;
  if (!fs::is_directory(fs::path(path), ec))
    throw DirectoryNotFoundException("Could not find a part of the path " + Quoted(path) + ".");
}

// Lists `folder` (its own entries first, each group sorted by name), collecting files or folders
// whose names match, and descends into real sub-folders when `recursive`.
void List(const std::string& folder, std::string_view pattern, bool recursive, bool wantFiles,
          std::vector<std::string>& out) {
  std::vector<std::string> files, folders, descend;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec), end;
  if (ec) ThrowForError(ec.value(), folder);
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    std::error_code typeError;
    bool isFolder = it->is_directory(typeError);
    if (isFolder) {
      folders.push_back(name);
      if (recursive && !it->is_symlink(typeError)) descend.push_back(name);
    } else if (it->is_regular_file(typeError)) {
      files.push_back(name);
    }
  }
  if (ec) ThrowForError(ec.value(), folder);
  std::vector<std::string>& mine = wantFiles ? files : folders;
  std::sort(mine.begin(), mine.end());
  for (const std::string& name : mine)
    if (MatchesSearchPattern(name, pattern)) out.push_back(Path::Combine(folder, name));
  std::sort(descend.begin(), descend.end());
  for (const std::string& name : descend)
    List(Path::Combine(folder, name), pattern, true, wantFiles, out);
}

}  // namespace

bool Directory::Exists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_directory(fs::path(path), ec);
}

void Directory::CreateDirectory(std::string_view path) {
  RequirePath(path);
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  if (!ec && Exists(path)) return;
  if (fs::exists(fs::path(path))) {
    throw IOException("Cannot create " + Quoted(path) +
                      " because a file with the same name already exists.");
  }
  ThrowForError(ec ? ec.value() : ENOTDIR, path);
}

std::vector<std::string> Directory::GetFiles(std::string_view path, std::string_view searchPattern,
                                             SearchOption option) {
  RequireFolder(path);
  std::vector<std::string> out;
  List(std::string(path), searchPattern, option == SearchOption::AllDirectories, true, out);
  return out;
}

std::vector<std::string> Directory::GetDirectories(std::string_view path,
                                                   std::string_view searchPattern,
                                                   SearchOption option) {
  RequireFolder(path);
  std::vector<std::string> out;
  List(std::string(path), searchPattern, option == SearchOption::AllDirectories, false, out);
  return out;
}

void Directory::Delete(std::string_view path, bool recursive) {
  RequireFolder(path);
  std::error_code ec;
  fs::path folder(path);
  if (fs::is_symlink(folder, ec)) {
    // A link is removed as a link; its target's contents are never touched.
    fs::remove(folder, ec);
  } else if (recursive) {
    fs::remove_all(folder, ec);
  } else {
    if (!fs::is_empty(folder, ec) && !ec)
      throw IOException("Directory not empty : " + Quoted(path));
    fs::remove(folder, ec);
  }
  if (ec) ThrowForError(ec.value(), path);
}

void Directory::Move(std::string_view source, std::string_view destination) {
  RequireFolder(source);
  RequirePath(destination, "destDirName");
  std::error_code ec;
  if (fs::exists(fs::path(destination), ec))
    throw IOException("Cannot create " + Quoted(destination) +
                      " because a file or directory with the same name already exists.");
  std::string from(source), to(destination);
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowForError(errno, destination);
}

}  // namespace System::IO
