// Paths of bundle projects, the installed version, and name checks.
#include "assetbundles/KilnABTools.h"

#include <fmt/format.h>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/File.h"
#include "assetbundles/KilnABConst.h"
#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/ProjectBuildInfo.h"
#include "engine/core/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager {

using QuarnEngine::Application;
using QuarnEngine::RuntimePlatform;

// Forms the local and server paths of a bundle project, stores and reads its version, checks
// names, hashes data and compares types. The platform drives the layout: its folder name ends
// DataPath and is part of both BuildInDataPath forms, and StreamingAssetsWritable picks the root
// of DataPath. Where that root is the streaming assets folder, the data folder and the built-in
// folder are the same directory, so a write to one changes the other.
std::string KilnABTools::GetCurrentPlatformName() {
  switch (Application::platform()) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer:
      return "StandaloneOSX";
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::WindowsEditor:
      return "StandaloneWindows";
    case RuntimePlatform::IPhonePlayer:
      return "iOS";
    case RuntimePlatform::LinuxPlayer:
    case RuntimePlatform::LinuxEditor:
      return "StandaloneLinux64";
    case RuntimePlatform::WebGLPlayer:
      return "WebGL";
    case RuntimePlatform::Android:
      return "Android";
  }
  // Reached for a platform value that has no case above; the text then becomes a folder name in
  // the paths.
  return "Unknown";
}

bool KilnABTools::StreamingAssetsWritable() {
  auto p = Application::platform();
  return p != RuntimePlatform::Android && p != RuntimePlatform::IPhonePlayer &&
         p != RuntimePlatform::WebGLPlayer;
}

bool KilnABTools::StreamingAssetsReadable() {
  auto p = Application::platform();
  // iPhone is the one platform that passes this test but fails StreamingAssetsWritable: its
  // built-in files can be read in place, while its data goes to the persistent folder.
  return p != RuntimePlatform::Android && p != RuntimePlatform::WebGLPlayer;
}

std::string KilnABTools::DataPath(std::string_view projectName) {
  const std::string& root = StreamingAssetsWritable() ? Application::streamingAssetsPath()
                                                      : Application::persistentDataPath();
  // On Linux a project "Game" gives "{streaming assets}/Game/StandaloneLinux64".
  return fmt::format("{0}/{1}/{2}", root, projectName, GetCurrentPlatformName());
}

std::string KilnABTools::LocalResPath(std::string_view projectName, std::string_view fileName) {
  return fmt::format("{0}/{1}", DataPath(projectName), fileName);
}

std::string KilnABTools::BuildInDataPath(std::string_view projectName, std::string_view fileName) {
  return fmt::format("{0}/{1}/{2}/{3}", Application::streamingAssetsPath(), projectName,
                     GetCurrentPlatformName(), fileName);
}

std::string KilnABTools::BuildInDataPath(std::string_view projectName) {
  return fmt::format("{0}/{1}/{2}/", Application::streamingAssetsPath(), projectName,
                     GetCurrentPlatformName());
}

std::string KilnABTools::ServerPath(std::string_view url, std::string_view projectName,
                                    std::string_view version, std::string_view fileName) {
  return AssetBundleManager::ServerFilePath()->ServerPath(url, projectName, version, fileName);
}

void KilnABTools::SaveVersion(std::string_view projectName, std::string_view version) {
  // The rename replaces an older file as a whole.
  std::string path = LocalResPath(projectName, KilnABConst::project_version);
  // "version.txt" lies directly in the data folder, so creating that folder is enough before the
  // write.
  System::IO::Directory::CreateDirectory(DataPath(projectName));
  LocalAssetBundleInfoManager::Instance().WriteDataFile(path, std::string(version));
}

// The version comes from "project_build_info.json", not from the "version.txt" that SaveVersion
// writes. Errors while reading or parsing end in the same "" as a missing file, so callers need no
// exception handling.
std::string KilnABTools::GetLocalVersion(std::string_view projectName) {
  try {
    std::string path = LocalResPath(projectName, KilnABConst::project_build_info);
    if (!File::Exists(path)) return "";
    return ProjectBuildInfo::Parse(File::ReadAllText(path)).version;
  } catch (...) {
    return "";
  }
}

std::string KilnABTools::FileUrl(std::string_view path) {
  if (path.find("://") != std::string_view::npos) return std::string(path);
  return "file://" + std::string(path);
}

bool KilnABTools::IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  // The first character is not looked at, so "1:x" is refused just like "C:x".
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive ("C:")
  // Windows treats a backslash as a separator, but the segment loop below splits at "/" alone, so
  // "a\..\b" would pass as one segment. A NUL would cut the path short in C-style file calls.
  for (char c : name)
    if (c == '\\' || c == '\0') return false;
  size_t start = 0;
  // The "<=" gives a trailing slash its empty last segment: for "a/" the second pass starts at 2,
  // equal to the size, and the name is refused. For "a/b" the start moves to 4, past the size of
  // 3, and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view segment = name.substr(start, end - start);
    // Whole segments are compared, so "a/../b" is refused while "a..b" is allowed.
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

bool KilnABTools::IsSafeSuffix(std::string_view suffix) {
  // The explicit ASCII ranges do not depend on the locale, and leaving out "/" keeps a suffix from
  // adding a path segment.
  for (char c : suffix) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string KilnABTools::JoinInside(std::string_view folder, std::string_view name) {
  // The check covers the name alone; the folder is taken as given, so it must come from the
  // caller's own path building.
  if (!IsSafeRelativeName(name))
    throw System::ArgumentException(
        fmt::format("the name \"{0}\" would leave the folder {1}; names must be relative, "
                    "without \"..\", \"\\\" or a drive",
                    name, folder));
  return fmt::format("{0}/{1}", folder, name);
}

}  // namespace KilnABManager

// ---- Digests and type tests ----
#include "assetbundles/FileMD5Request.h"
#include "engine/codec/Digest.h"

namespace KilnABManager {

std::string KilnABTools::md5(std::string_view source) {
  return QuarnEngine::Codec::Md5::HexOf(source);
}

std::string KilnABTools::md5file(std::span<const std::uint8_t> bytes) {
  return QuarnEngine::Codec::Md5::HexOf(bytes);
}

std::string KilnABTools::md5file(const std::string& file) {
  try {
    if (File::UsesMemory()) {
      // In web builds ReadAllBytes gives an empty array for a missing path, which would hash to
      // the valid digest of empty input, so existence is tested first.
      if (!File::Exists(file)) throw System::IO::FileNotFoundException("no file " + file);
      return md5file(File::ReadAllBytes(file));
    }
    return QuarnEngine::Codec::Md5::HexOfFile(file);
  } catch (const std::exception& e) {
    // Standard exceptions from either branch leave as one type with one prefix; the web branch of
    // FileMD5Request passes this text on unchanged.
    throw System::Exception(std::string("md5file() fail, error:") + e.what());
  }
}

std::shared_ptr<FileMD5Request> KilnABTools::CaculateFileMD5(const std::string& path) {
  // The key holds the path text as given, so two spellings of the same file count as two requests.
  // The lambda copies the path and does not depend on the caller's string.
  return AssetBundleManager::ExecuteOnlyOnceAtATime<FileMD5Request>(
      fmt::format("CaculateFileMD5:{0}", path), [path] { return FileMD5Request::Start(path); });
}

bool KilnABTools::IsBaseByClass(const System::Type& source, const System::Type& target) {
  if (&source == &target) return false;
  // The walk starts at the base, not at the source itself, and compares addresses, so it relies on
  // each type having a single Type object.
  for (const System::Type* t = source.BaseType(); t; t = t->BaseType())
    if (t == &target) return true;
  return false;
}

bool KilnABTools::IsImpInterface(const System::Type& source, const System::Type& target) {
  // Here full names are compared and not addresses as in IsBaseByClass, so two Type objects with
  // the same full name count as the same interface.
  for (const System::Type* i : source.GetInterfaces())
    if (i->FullName() == target.FullName()) return true;
  return false;
}

}  // namespace KilnABManager
