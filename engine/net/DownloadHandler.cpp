// Download handlers: memory, file and the chunk-by-chunk base.
#include "engine/net/DownloadHandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/system/Exceptions.h"

namespace QuarnEngine {

// Keeps, writes out or drops the body that a web request passes on chunk by chunk. The buffer
// handler gathers the chunks in a vector, from which GetText copies a string. The file handler
// opens its file on demand through Open, writes each chunk in full and closes the file on
// completion, abandonment, disposal or destruction. Its failed_ flag is lasting: after a failed
// open or write, later chunks are refused.
float DownloadHandler::GetProgress() {
  if (expectedLength_ == 0) return 0.0f;
  double p = double(receivedLength_) / double(expectedLength_);
  // More bytes than announced still count as 1: 300 of 200 would give 1.5.
  return float(p > 1.0 ? 1.0 : p);
}

std::string DownloadHandler::GetText() const {
  auto bytes = GetData();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// ---- DownloadHandlerBuffer ----

bool DownloadHandlerBuffer::ReceiveData(const std::uint8_t* data, std::size_t dataLength) {
  bytes_.insert(bytes_.end(), data, data + dataLength);
  return true;
}

void DownloadHandlerBuffer::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  // The base records the length that GetProgress divides by.
  DownloadHandler::ReceiveContentLengthHeader(contentLength);
  // Reserve what was announced, within reason: a wrong header must not allocate gigabytes.
  if (contentLength <= (std::uint64_t(256) << 20)) bytes_.reserve(std::size_t(contentLength));
}

// ---- DownloadHandlerFile ----

DownloadHandlerFile::DownloadHandlerFile(std::string path, bool append)
    : path_(std::move(path)), append_(append) {
  if (path_.empty()) throw System::ArgumentException("The file path is empty.", "path");
}

DownloadHandlerFile::~DownloadHandlerFile() {
  Close();
}

void DownloadHandlerFile::Dispose() {
  Close();
}

bool DownloadHandlerFile::Open() {
  if (fd_ >= 0) return true;
  // Without this, opening again after a failed write would truncate what was already written.
  if (failed_) return false;
  std::error_code ec;
  auto folder = std::filesystem::path(path_).parent_path();
  // With ec the call does not throw; if the folder is still missing, open fails and reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append_ ? O_APPEND : O_TRUNC);
  fd_ = ::open(path_.c_str(), flags, 0644);
  if (fd_ < 0) {
    failed_ = true;
    SetError("Cannot open '" + path_ + "' for the download: " + std::strerror(errno));
    return false;
  }
  return true;
}

void DownloadHandlerFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool DownloadHandlerFile::ReceiveData(const std::uint8_t* data, std::size_t dataLength) {
  if (!Open()) return false;
  while (dataLength > 0) {
    ssize_t n = ::write(fd_, data, dataLength);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      // The message is built before Close, which may change errno.
      SetError("Cannot write '" + path_ + "': " + std::strerror(errno));
      Close();
      return false;
    }
    // write may take less than asked: if it takes 600 of 1000 bytes, the loop goes on with the
    // last 400.
    data += n;
    dataLength -= std::size_t(n);
  }
  return true;
}

void DownloadHandlerFile::CompleteContent() {
  Open();  // an empty body still makes the file
  Close();
}

void DownloadHandlerFile::OnAbandoned() {
  Close();
  if (removeFileOnAbort_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
}

// ---- DownloadHandlerScript ----

DownloadHandlerScript::DownloadHandlerScript(std::size_t preallocatedBufferLength)
    : bufferLength_(preallocatedBufferLength) {
  if (preallocatedBufferLength == 0) {
    throw System::ArgumentOutOfRangeException("preallocatedBufferLength",
                                              "The buffer length must be greater than 0.");
  }
}

bool DownloadHandlerScript::ReceiveData(const std::uint8_t*, std::size_t) {
  return true;
}

}  // namespace QuarnEngine
