// The file facade: the disk, or the web build's map in memory.
#include "assetbundles/File.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "engine/core/Application.h"
#include "engine/storage/FileSystem.h"

namespace KilnABManager {

namespace {

// Answers file calls from System::IO, or in web builds from one process-wide map of path text to
// bytes. Each function that touches the map holds its mutex until it returns and hands out copies,
// so no caller keeps a reference into the map. WriteAllText goes through WriteAllBytes,
// ReadAllLines through ReadAllText, and Move through Copy and Delete. FolderFiles adds a cache of
// directory listings for the disk side and goes back to File::Exists when a folder could not be
// listed.
struct Memory {
  std::mutex lock;
  // The transparent comparator lets find take a string_view without building a std::string for
  // each lookup.
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
};

Memory& Files() {
  // A function-local static is initialised once even when several threads make the first call
  // together.
  static Memory* memory = new Memory();  // process lifetime, as the web build keeps it
  return *memory;
}

// N line breaks give N + 1 pieces: "a\nb\n" gives "a", "b" and "", and an empty text gives one
// empty piece.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool File::UsesMemory() {
  return QuarnEngine::Application::platform() == QuarnEngine::RuntimePlatform::WebGLPlayer;
}

bool File::Exists(std::string_view path) {
  if (!UsesMemory()) return System::IO::File::Exists(path);
  Memory& m = Files();
  std::lock_guard hold(m.lock);
  return m.files.find(path) != m.files.end();
}

std::vector<std::uint8_t> File::ReadAllBytes(std::string_view path) {
  if (!UsesMemory()) return System::IO::File::ReadAllBytes(path);
  Memory& m = Files();
  std::lock_guard hold(m.lock);
  auto it = m.files.find(path);
  // A missing path and a stored empty file give the same result here, so a caller that must tell
  // them apart asks Exists first.
  return it == m.files.end() ? std::vector<std::uint8_t>{} : it->second;
}

std::string File::ReadAllText(std::string_view path) {
  if (!UsesMemory()) return System::IO::File::ReadAllText(path);
  Memory& m = Files();
  std::lock_guard hold(m.lock);
  auto it = m.files.find(path);
  if (it == m.files.end())
    throw System::IO::FileNotFoundException("Could not find file '" + std::string(path) + "'.");
  return std::string(it->second.begin(), it->second.end());
}

std::vector<std::string> File::ReadAllLines(std::string_view path) {
  std::string text = ReadAllText(path);
  // The pieces are returned raw: "a\r\n" gives "a\r" and "".
  if (UsesMemory()) return SplitLines(text);
  // The disk form: lines end at "\n" or "\r\n"; no empty piece after a final line break.
  std::vector<std::string> lines = SplitLines(text);
  // At most one piece is dropped, so "a\n\n" still gives "a" and "", while an empty file gives no
  // lines at all.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return lines;
}

void File::WriteAllBytes(std::string_view path, std::span<const std::uint8_t> bytes) {
  if (!UsesMemory()) return System::IO::File::WriteAllBytes(path, bytes);
  Memory& m = Files();
  std::lock_guard hold(m.lock);
  m.files.insert_or_assign(std::string(path),
                           std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void File::WriteAllText(std::string_view path, std::string_view content) {
  WriteAllBytes(path, std::span<const std::uint8_t>(
                          reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

void File::Delete(std::string_view path) {
  if (!UsesMemory()) return System::IO::File::Delete(path);
  Memory& m = Files();
  std::lock_guard hold(m.lock);
  // Erasing goes through the iterator because the key is a string_view, which find accepts through
  // the transparent comparator.
  if (auto it = m.files.find(path); it != m.files.end()) m.files.erase(it);
}

void File::Copy(std::string_view source, std::string_view target, bool overwrite) {
  if (!UsesMemory()) return System::IO::File::Copy(source, target, overwrite);
  Memory& m = Files();
  std::lock_guard hold(m.lock);
  auto it = m.files.find(source);
  if (it == m.files.end()) return;
  // The bytes are copied out before the insert, so naming the same path as source and target
  // leaves its content unchanged.
  std::vector<std::uint8_t> bytes = it->second;
  m.files.insert_or_assign(std::string(target), std::move(bytes));
}

void File::Move(std::string_view source, std::string_view target) {
  if (!UsesMemory()) return System::IO::File::Move(source, target);
  // Copy and Delete each take the map's lock, which is not recursive, so Move must not hold it
  // around these calls.
  Copy(source, target, true);
  Delete(source);
}

bool FolderFiles::Exists(const std::string& relativeName) {
  if (File::UsesMemory()) return File::Exists(folder_ + "/" + relativeName);
  // "a/b/c.txt" is looked up as "c.txt" in the listing of "a/b"; a name without a slash belongs to
  // the folder itself, under the empty key.
  const std::size_t slash = relativeName.rfind('/');
  const std::string sub = slash == std::string::npos ? std::string() : relativeName.substr(0, slash);
  auto it = read_.find(sub);
  if (it == read_.end()) {
    std::optional<std::set<std::string, std::less<>>> names(std::in_place);
    std::error_code ec;
    const std::filesystem::path where = sub.empty() ? folder_ : folder_ + "/" + sub;
    // The error_code forms keep the iteration from throwing on file system errors; a failed open
    // or increment sets ec, which ends the loop and is judged below.
    for (std::filesystem::directory_iterator entries(where, ec), end; !ec && entries != end;
         entries.increment(ec)) {
      // A separate error code means that an entry whose type cannot be read is left out without
      // ending the whole listing.
      std::error_code kind;
      if (entries->is_regular_file(kind)) names->insert(entries->path().filename().string());
    }
    // A folder that cannot be read (other than a missing one) is asked name by name.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
      names.reset();
    // The result is stored even when it is an empty set or no listing, so a missing folder is not
    // read again until Forget.
    it = read_.emplace(sub, std::move(names)).first;
  }
  if (!it->second) return File::Exists(folder_ + "/" + relativeName);
  const std::string_view name =
      slash == std::string::npos ? std::string_view(relativeName)
                                 : std::string_view(relativeName).substr(slash + 1);
  return it->second->count(name) > 0;
}

}  // namespace KilnABManager
