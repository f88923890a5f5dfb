// The file digest request.
#include "assetbundles/update/FileDigest.h"

#include "assetbundles/RequestTools.h"
#include "engine/codec/Digest.h"

namespace KilnABManager {

// Wraps a blocking MD5 calculation as a request. The whole file is hashed before the routine's
// yield, and completion follows after it, carrying any exception's text as the error and leaving
// the digest unset.
std::shared_ptr<FileDigest> FileDigest::Calculate(const std::string& path) {
  auto request = std::make_shared<FileDigest>();
  RunRequest(request, Run(request, path));
  return request;
}

QuarnEngine::Routine FileDigest::Run(std::shared_ptr<FileDigest> self, std::string path) {
  std::string error;
  try {
    self->md5 = QuarnEngine::Codec::Md5::HexOfFile(path);
  } catch (const std::exception& e) {
    error = std::string("md5file() fail, error:") + e.what();
  }
  co_yield nullptr;
  self->Completed(error);
}

}  // namespace KilnABManager
