// FileDigest: the MD5 digest text of a file as a request (one frame; the update check and the
// update's verification wait on it).
#pragma once

#include <memory>
#include <string>

#include "assetbundles/CustomAsyncOperation.h"
#include "engine/core/Routine.h"

namespace KilnABManager {

class FileDigest : public CustomAsyncOperation<FileDigest> {
 public:
  static std::shared_ptr<FileDigest> Calculate(const std::string& path);

  std::string md5;

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<FileDigest> self, std::string path);
};

}  // namespace KilnABManager
