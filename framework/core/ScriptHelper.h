// ScriptHelper: the cached map from text to source positions ("sourceCodeTextPoint.json"), and
// its entry type SequencePoint.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace TansyFrameWork {

struct SequencePoint {
  SequencePoint() = default;
  SequencePoint(std::string filePath, int32_t startLine)
      : FilePath(std::move(filePath)), StartLine(startLine) {}

  std::string FilePath;
  int32_t StartLine = 0;
};

class ScriptHelper {
 public:
  ScriptHelper() = delete;
  static constexpr const char* FileName = "sourceCodeTextPoint.json";

  // Loaded once, on first use, through PersistHelper (empty when the file is absent or
  // unreadable). Main thread.
  static const std::map<std::string, SequencePoint>& Cache();
};

}  // namespace TansyFrameWork
