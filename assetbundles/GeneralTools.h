// Small tools of the manager: folder copy and size (FileTools), Unix time (DateTimeTools),
// type lookup by full name (AssemblyTools), the old mapping's asset key (AssetBundleTools) and
// ApplicationTool.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/DateTime.h"
#include "engine/system/Type.h"

namespace KilnABManager {

struct FileTools {
  // Copies every file below sourceDir (subfolders kept) to destDir, replacing files; files whose
  // extension equals one of excludeSuffix are skipped (logged). progress gets the relative path
  // and i / N. False, with the error log " 复制失败 ! 源目录{0}不存在! ", when the source is
  // missing.
  static bool CopyDirectory(const std::string& sourceDir, const std::string& destDir,
                            const std::function<void(const std::string&, float)>& progress = {},
                            const std::vector<std::string>& excludeSuffix = {});
  // Bytes of every file below the folder; a missing folder throws.
  static std::int64_t GetDirectorySize(const std::string& dirPath);
};

struct DateTimeTools {
  // The value read as universal time, minus 1970-01-01, in milliseconds or seconds (truncated).
  static std::int64_t DateTimeToTimestamp(const System::DateTime& datetime, bool millisecond);
  // 1970-01-01 00:00:00 marked local, plus the stamp; no time-zone conversion.
  static System::DateTime TimestampToDateTime(std::int64_t timeStamp, bool millisecond);
};

struct AssemblyTools {
  // The type of that full name, or null (found names are cached; misses are looked for again).
  static const System::Type* GetType(const std::string& classFullName);
};

struct AssetBundleTools {
  // "{asset}_{type full name}" ("{asset}_" without a type).
  static std::string GetAssetNameWithType(std::string_view assetName, const System::Type* type);
};

struct ApplicationTool {
  static constexpr bool isPlaying = true;
};

}  // namespace KilnABManager
