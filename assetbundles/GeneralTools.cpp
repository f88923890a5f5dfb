// Folder copy and size, Unix time, type lookup, the old mapping's asset key.
#include "assetbundles/GeneralTools.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "assetbundles/File.h"
#include "engine/core/Debug.h"
#include "engine/storage/FileSystem.h"

namespace KilnABManager {

namespace IO = System::IO;

// Copies and measures folder trees, converts between DateTime and Unix stamps, finds types by full
// name and builds asset keys. The groups do not call each other, and the type cache in GetType,
// guarded by its own mutex, is the one piece of state kept between calls. CopyDirectory lists all
// files first, so the total for progress is known before the first copy.
bool FileTools::CopyDirectory(const std::string& sourceDir, const std::string& destDir,
                              const std::function<void(const std::string&, float)>& progress,
                              const std::vector<std::string>& excludeSuffix) {
  IO::Directory::CreateDirectory(destDir);
  if (!IO::Directory::Exists(sourceDir)) {
    QuarnEngine::Debug::LogError(fmt::format(" 复制失败 ! 源目录{0}不存在! ", sourceDir));
    return false;
  }
  std::vector<std::string> files =
      IO::Directory::GetFiles(sourceDir, "*.*", IO::SearchOption::AllDirectories);
  std::string dest = destDir;
  // The target format adds its own slash, so one at the end of destDir is taken off.
  if (!dest.empty() && dest.back() == '/') dest.pop_back();
  for (size_t i = 0; i < files.size(); ++i) {
    std::string file = files[i];
    std::string ext = IO::Path::GetExtension(file);
    bool skipped = false;
    for (const std::string& ex : excludeSuffix) {
      if (ext == ex) {
        QuarnEngine::Debug::Log(fmt::format("跳过文件:{0} 后缀:{1} 过滤后缀:{2}", file, ext, ex));
        skipped = true;
        break;
      }
    }
    // A skipped file reports no progress but still counts in the total, so the reported fraction
    // can jump.
    if (skipped) continue;
    std::replace(file.begin(), file.end(), '\\', '/');
    // The prefix is cut by length, which relies on the listed paths starting with sourceDir as
    // written: "a/src/x/y.txt" under "a/src" leaves "/x/y.txt", then "x/y.txt". The min keeps
    // substr from throwing on a shorter path.
    std::string relative = file.substr(std::min(file.size(), sourceDir.size()));
    if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    std::string target = fmt::format("{0}/{1}", dest, relative);
    if (progress) progress(relative, static_cast<float>(i + 1) / static_cast<float>(files.size()));
    // The listing holds files and no folders, so each file's parent is created here before the
    // copy.
    IO::Directory::CreateDirectory(IO::Path::GetDirectoryName(target));
    File::Copy(files[i], target, true);
  }
  return true;
}

std::int64_t FileTools::GetDirectorySize(const std::string& dirPath) {
  std::int64_t total = 0;
  for (const std::string& f :
       IO::Directory::GetFiles(dirPath, "*", IO::SearchOption::AllDirectories))
    total += IO::FileInfo(f).Length();
  return total;
}

std::int64_t DateTimeTools::DateTimeToTimestamp(const System::DateTime& datetime,
                                                bool millisecond) {
  // A tick is 100 ns, so 10000 make a millisecond and 10000000 a second. The division truncates
  // toward zero: 15000 ticks give 1 ms, and -15000 give -1 ms.
  std::int64_t ticks = datetime.Ticks() - System::DateTime::UnixEpoch().Ticks();
  return millisecond ? ticks / 10000 : ticks / 10000000;
}

System::DateTime DateTimeTools::TimestampToDateTime(std::int64_t timeStamp, bool millisecond) {
  System::DateTime start(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Local);
  return millisecond ? start.AddMilliseconds(static_cast<double>(timeStamp))
                     : start.AddSeconds(static_cast<double>(timeStamp));
}

const System::Type* AssemblyTools::GetType(const std::string& classFullName) {
  if (classFullName.empty()) return nullptr;
  static std::mutex lock;
  static std::map<std::string, const System::Type*> typeCaches;
  // The lock is held through the lookup as well, so two threads asking for the same new name do
  // not both search for it.
  std::lock_guard hold(lock);
  if (auto it = typeCaches.find(classFullName); it != typeCaches.end()) return it->second;
  const System::Type* t = System::Type::GetType(classFullName);
  if (t) typeCaches.emplace(classFullName, t);
  return t;
}

std::string AssetBundleTools::GetAssetNameWithType(std::string_view assetName,
                                                   const System::Type* type) {
  // "hero" with the type "A.B" gives "hero_A.B"; without a type it gives "hero_", so the separator
  // is there in both cases.
  return fmt::format("{0}_{1}", assetName, type ? type->FullName() : std::string());
}

}  // namespace KilnABManager
