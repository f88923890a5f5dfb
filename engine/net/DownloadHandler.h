// Download handlers: where a web request puts the response body. DownloadHandlerBuffer keeps it
// in memory (bytes and text), DownloadHandlerFile writes it to a file (truncate or append), and
// DownloadHandlerScript is the base for handlers of our own that see every chunk as it arrives
// and answer whether to go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace QuarnEngine {

class WebRequest;

// A handler serves one request at a time. The request calls its operations on the main thread,
// from the frame loop's network poll: ReceiveContentLengthHeader once, before the first chunk,
// when the response says how long its body is; ReceiveData for each chunk; CompleteContent when
// the transfer ended without error (a handler that sets its error there, e.g. for bytes that are
// no image, ends the request with a data processing error). Held by std::shared_ptr; the request
// keeps its handler alive while it runs.
class DownloadHandler {
 public:
  DownloadHandler() = default;
  virtual ~DownloadHandler() = default;
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;

  // True once the request it serves has finished, whatever the outcome.
  bool isDone() const noexcept { return isDone_; }
  // The handler's own failure ("" when none), e.g. a file it could not write.
  const std::string& error() const noexcept { return error_; }
  // The bytes the handler kept (the buffer handler); empty for the others.
  std::span<const std::uint8_t> data() const { return GetData(); }
  // data() as text (UTF-8 as it arrived).
  std::string text() const { return GetText(); }
  // Releases what the handler holds (an open file). The request calls it when it is disposed.
  virtual void Dispose() {}

 protected:
  // One chunk of the body; false stops the transfer (the request ends with a data processing
  // error unless the answer was an HTTP error). The data is valid only during the call.
  virtual bool ReceiveData(const std::uint8_t* data, std::size_t dataLength) = 0;
  // The body length the response announced.
  virtual void ReceiveContentLengthHeader(std::uint64_t contentLength) {
    expectedLength_ = contentLength;
  }
  // 0 to 1: received bytes over the announced length (0 while unknown).
  virtual float GetProgress();
  virtual void CompleteContent() {}
  virtual std::span<const std::uint8_t> GetData() const { return {}; }
  virtual std::string GetText() const;
  // The request ended by Abort or by a transfer failure.
  virtual void OnAbandoned() {}

  void SetError(std::string text) { error_ = std::move(text); }
  std::uint64_t receivedLength() const noexcept { return receivedLength_; }

 private:
  friend class WebRequest;
  friend struct WebRequestTransfer;
  bool isDone_ = false;
  std::string error_;
  std::uint64_t expectedLength_ = 0;
  std::uint64_t receivedLength_ = 0;
};

// Keeps the whole body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
 protected:
  bool ReceiveData(const std::uint8_t* data, std::size_t dataLength) override;
  void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
  std::span<const std::uint8_t> GetData() const override { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes the body to a file as it arrives: the file (and its folder) is created at the first
// chunk or at the end of an empty body; without `append` an existing file is truncated then.
// A request that fails or is aborted leaves what was written unless removeFileOnAbort is set.
class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::string path, bool append = false);
  ~DownloadHandlerFile() override;

  const std::string& path() const noexcept { return path_; }
  bool removeFileOnAbort() const noexcept { return removeFileOnAbort_; }
  void SetRemoveFileOnAbort(bool value) { removeFileOnAbort_ = value; }
  void Dispose() override;

 protected:
  bool ReceiveData(const std::uint8_t* data, std::size_t dataLength) override;
  void CompleteContent() override;
  void OnAbandoned() override;

 private:
  bool Open();
  void Close();

  std::string path_;
  bool append_;
  bool removeFileOnAbort_ = false;
  int fd_ = -1;
  bool failed_ = false;
};

// Base for handlers that process the body chunk by chunk (override ReceiveData and, as needed,
// ReceiveContentLengthHeader, GetProgress and CompleteContent). The default ReceiveData drops
// the chunk and goes on.
class DownloadHandlerScript : public DownloadHandler {
 public:
  // Chunks come in the engine's default size (up to 128 KiB).
  DownloadHandlerScript() = default;
  // Chunks come in pieces of up to `preallocatedBufferLength` bytes (at most 10 MiB are used).
  // Throws System::ArgumentOutOfRangeException for 0.
  explicit DownloadHandlerScript(std::size_t preallocatedBufferLength);

  // 0: the engine's default.
  std::size_t receiveBufferLength() const noexcept { return bufferLength_; }

 protected:
  bool ReceiveData(const std::uint8_t* data, std::size_t dataLength) override;

 private:
  std::size_t bufferLength_ = 0;
};

}  // namespace QuarnEngine
