// DownloadHandlerFileRange: a download handler that appends every received chunk to a file and
// asks the server only for the bytes after the file's current end (a "Range" request), so an
// interrupted download resumes where it stopped. It also measures the bytes per second.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"
#include "engine/system/Delegate.h"
#include "engine/system/HandlerList.h"

namespace KilnABManager {

// Serves one web request. Creation opens (or creates) the file for appending and sets the
// request's "Range" header to "bytes=<file length>-". Answers with an HTTP status of 400 or
// more write nothing. An answer that does not continue the file starts it over: a 200 (the
// server ignored the range) and a 206 from byte 0 replace what was there with their body; a
// 206 from any other byte, or one without a readable "Content-Range", empties the file and
// fails the request without writing, so that the next try asks from byte 0. Main thread.
class DownloadHandlerFileRange : public QuarnEngine::DownloadHandlerScript {
 public:
  static constexpr const char* kBadBufferLength = "bufferLength必须大于0!";

  // Throws System::IO::IOException when the file cannot be opened.
  DownloadHandlerFileRange(std::string path,
                           const std::shared_ptr<QuarnEngine::WebRequest>& request);
  // Receives in pieces of up to `bufferLength` bytes; throws System::ArgumentException
  // "bufferLength必须大于0!" for 0 or less.
  DownloadHandlerFileRange(std::string path,
                           const std::shared_ptr<QuarnEngine::WebRequest>& request,
                           std::int64_t bufferLength);
  ~DownloadHandlerFileRange() override;

  const std::string& Path() const noexcept { return path_; }
  // Length of the file when the handler was made (0 after a start-over).
  std::int64_t LocalFileSize() const noexcept { return localFileSize_; }
  // LocalFileSize plus the answer's body length.
  std::int64_t FileSize() const noexcept { return totalFileSize_; }
  // The file's current length.
  std::int64_t DownloadedSize() const noexcept { return curFileSize_; }
  float DownloadProgress() { return GetProgress(); }
  // Bytes received in the last whole second of the clock.
  std::int64_t Speed() const;
  bool IsOpen() const noexcept { return fd_ >= 0; }

  // Raised when the body length is known.
  System::HandlerList<System::Action<>> StartDownloadEvent;
  // Raised after every write with the file's new length.
  System::HandlerList<System::Action<std::uint64_t>> DownloadedSizeUpdateEvent;

  // Closes the file (a failure is logged); the handler forgets it in every case.
  void Close();
  void Dispose() override { Close(); }

 protected:
  bool ReceiveData(const std::uint8_t* data, std::size_t dataLength) override;
  void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
  float GetProgress() override;

 private:
  void Open();
  // Once per answer: an answer that does not continue the file starts it over.
  void CheckAnswer();
  // Empties the file; false (the file closed) when that fails.
  bool StartOver();
  static std::int64_t NowSeconds();

  std::string path_;
  std::weak_ptr<QuarnEngine::WebRequest> quarnWebRequest;
  int fd_ = -1;
  std::int64_t localFileSize_ = 0;
  std::int64_t totalFileSize_ = 0;
  std::int64_t curFileSize_ = 0;
  bool answerChecked_ = false;
  bool answerRefused_ = false;
  std::map<std::int64_t, std::int64_t> number_of_bytes_downloaded_per_second;
  std::vector<std::int64_t> temp_list;
};

}  // namespace KilnABManager
