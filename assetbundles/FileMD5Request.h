// FileMD5Request: hashes a file without stalling the frame: files below 50 MiB in one step,
// larger ones in chunks (1 MiB or 1/200 of the file), 15 chunks per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "assetbundles/CustomAsyncOperation.h"

namespace KilnABManager {

class FileMD5Request : public CustomAsyncOperation<FileMD5Request> {
 public:
  static constexpr std::int64_t md5_max_file_size = 52428800;
  static constexpr std::int64_t file_stream_buffer_min = 1048576;

  // Starts the routine on the frame hub (its first step runs inside this call). Use
  // KilnABTools::CaculateFileMD5, which shares a running request per path.
  static std::shared_ptr<FileMD5Request> Start(const std::string& path);

  // The digest text, set before completion. A file that cannot be opened or read completes the
  // request with "md5file() fail, error:" and the reason.
  std::string md5;
  // The chunk size a file of `length` bytes is read with (the length read as a 32-bit signed
  // number, as the store's format expects).
  static std::int64_t ChunkSize(std::int64_t length);

 private:
  friend struct FileMD5Steps;
  void Finish(const std::string& e) { Completed(e); }
};

}  // namespace KilnABManager
