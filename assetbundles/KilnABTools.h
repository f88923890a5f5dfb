// KilnABTools: where a bundle project lies (platform folder name, data and built-in folders,
// server paths), the installed version, and the checks that keep names from outside (the
// server, downloaded files) inside a project's folder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/system/Type.h"

namespace KilnABManager {

struct KilnABTools {
  // "StandaloneOSX", "StandaloneWindows", "iOS", "StandaloneLinux64", "WebGL", "WSAPlayer";
  // any other platform its engine name ("Android").
  static std::string GetCurrentPlatformName();
  // True on every platform but Android, iPhone and web builds.
  static bool StreamingAssetsWritable();
  // False on Android and in web builds.
  static bool StreamingAssetsReadable();

  // "{root}/{P}/{PF}", the data root being the persistent folder on Android, iPhone and web
  // builds and the built-in folder elsewhere; no "/" at the end.
  static std::string DataPath(std::string_view projectName);
  // "{DataPath(P)}/{fileName}".
  static std::string LocalResPath(std::string_view projectName, std::string_view fileName);
  // "{built-in root}/{P}/{PF}/{fileName}".
  static std::string BuildInDataPath(std::string_view projectName, std::string_view fileName);
  // "{built-in root}/{P}/{PF}/" (with the "/").
  static std::string BuildInDataPath(std::string_view projectName);
  // The address under which a web request reads a local file: "file://" before a path that
  // has no scheme yet (a bare path is no URL to the web request).
  static std::string FileUrl(std::string_view path);
  // The installed server-path provider's URL of a file of a project version.
  static std::string ServerPath(std::string_view url, std::string_view projectName,
                                std::string_view version, std::string_view fileName);
  // Replaces the data folder's "version.txt" with `version`.
  static void SaveVersion(std::string_view projectName, std::string_view version);
  // The `version` of the data folder's build info; "" when it is missing or unreadable.
  static std::string GetLocalVersion(std::string_view projectName);

  // ---- Digests (32 lowercase hexadecimal digits) ----
  static std::string md5(std::string_view source);
  static std::string md5file(std::span<const std::uint8_t> bytes);
  // The file's digest; a failure throws System::Exception "md5file() fail, error:" + reason.
  static std::string md5file(const std::string& file);
  // One request per path ("CaculateFileMD5:{0}") hashing the file over frames.
  static std::shared_ptr<class FileMD5Request> CaculateFileMD5(const std::string& path);

  // ---- Type tests ----
  // False for the same type; true when `target` is a base of `source` at any depth.
  static bool IsBaseByClass(const System::Type& source, const System::Type& target);
  // True when `source` implements an interface with `target`'s full name.
  static bool IsImpInterface(const System::Type& source, const System::Type& target);

  // A name that may be joined below a project folder: not empty, relative (no leading "/", no
  // drive such as "C:"), no "\", no NUL, no empty, "." or ".." segment.
  static bool IsSafeRelativeName(std::string_view name);
  // A bundle file suffix: only letters, digits, ".", "_" and "-" (may be empty).
  static bool IsSafeSuffix(std::string_view suffix);
  // "{folder}/{name}" after checking the name (IsSafeRelativeName); throws
  // System::ArgumentException naming the bad name otherwise, so that no path outside the folder
  // is ever formed.
  static std::string JoinInside(std::string_view folder, std::string_view name);
};

}  // namespace KilnABManager
