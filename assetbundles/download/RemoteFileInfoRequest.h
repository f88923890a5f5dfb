// RemoteFileInfoRequest: a HEAD probe of one address: whether the file exists, its length, type
// and last-modified text. One probe per address runs at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "assetbundles/CustomAsyncOperation.h"
#include "engine/core/Routine.h"

namespace KilnABManager {

enum class RemoteFileExistType { Exist = 0, UnExist = 1, Unknown = 2 };

class RemoteFileInfoRequest : public CustomAsyncOperation<RemoteFileInfoRequest> {
 public:
  static constexpr int kTries = 3;
  static constexpr int kTimeOut = 5;         // seconds per try
  static constexpr float kRetryWait = 0.1f;  // seconds after every failed try

  // The running probe of the address, or a new one (its first try is sent at once).
  static std::shared_ptr<RemoteFileInfoRequest> RequestInfo(const std::string& file_url);

  explicit RemoteFileInfoRequest(std::string url) : Url(std::move(url)) {}

  RemoteFileExistType ExistType = RemoteFileExistType::Unknown;
  // "Content-Length" of the answer; 0 when missing or not a number.
  std::int64_t Length = 0;
  std::string Url;
  std::string Type;
  std::string LastModified;
  // Every response header; empty after a failed probe.
  std::map<std::string, std::string> AllInfo;

 private:
  static QuarnEngine::Routine Run(std::shared_ptr<RemoteFileInfoRequest> self);
};

}  // namespace KilnABManager
