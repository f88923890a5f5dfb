// The resuming file handler: append, start over on an ignored range, per-second speed.
#include "assetbundles/download/DownloadHandlerFileRange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/storage/IOExceptions.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager {

namespace {

// Writes one web answer to the end of a file, so that an interrupted download continues from the
// bytes already on disk. Construction opens the file and measures it, because the "Range" header
// is built from that length. The content-length callback and the data callback both go through
// CheckAnswer, which decides once whether the body continues the file, replaces it or is refused.
// Three sizes are shared: the length at the start, the expected total and the current length;
// StartOver has to change them together. Each written chunk also feeds a table of bytes per clock
// second, from which Speed reads.
std::size_t CheckedBuffer(std::int64_t bufferLength) {
  if (bufferLength <= 0)
    throw System::ArgumentException(DownloadHandlerFileRange::kBadBufferLength);
  return static_cast<std::size_t>(bufferLength);
}

// The first byte of a "Content-Range: bytes <first>-<last>/<length>" value; -1 when the value
// is of another form or unreadable.
std::int64_t RangeStart(std::string_view value) {
  constexpr std::string_view kUnit = "bytes ";
  if (value.substr(0, kUnit.size()) != kUnit) return -1;
  value.remove_prefix(kUnit.size());
  std::int64_t first = -1;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), first);
  // The end of the text is tested before `*end` is read, since a value such as "bytes 500" leaves
  // nothing to look at.
  if (ec != std::errc() || end == value.data() + value.size() || *end != '-') return -1;
  return first;
}

}  // namespace

DownloadHandlerFileRange::DownloadHandlerFileRange(
    std::string path, const std::shared_ptr<QuarnEngine::WebRequest>& request)
    : path_(std::move(path)), quarnWebRequest(request) {
  // Open comes first because it sets localFileSize_: a file of 500 bytes asks for "bytes=500-", a
  // new one for "bytes=0-".
  Open();
  if (request) request->SetRequestHeader("Range", "bytes=" + std::to_string(localFileSize_) + "-");
}

// CheckedBuffer runs while the base class is being built, so a bad length throws before the file
// is opened or created.
DownloadHandlerFileRange::DownloadHandlerFileRange(
    std::string path, const std::shared_ptr<QuarnEngine::WebRequest>& request,
    std::int64_t bufferLength)
    : QuarnEngine::DownloadHandlerScript(CheckedBuffer(bufferLength)),
      path_(std::move(path)),
      quarnWebRequest(request) {
  Open();
  if (request) request->SetRequestHeader("Range", "bytes=" + std::to_string(localFileSize_) + "-");
}

DownloadHandlerFileRange::~DownloadHandlerFileRange() {
  Close();
}

void DownloadHandlerFileRange::Open() {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  fd_ = ::open(path_.c_str(), kFlags, 0644);
  if (fd_ < 0 && errno == ENOENT) {  // the folder is made only when it is missing
    std::error_code ec;
    auto folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    fd_ = ::open(path_.c_str(), kFlags, 0644);
  }
  // errno here belongs to the last open. A folder that could not be made shows up as that second
  // open failing, which is why `ec` is not read.
  if (fd_ < 0)
    throw System::IO::IOException("Could not open '" + path_ +
                                  "' for appending: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) == 0) localFileSize_ = static_cast<std::int64_t>(st.st_size);
  curFileSize_ = localFileSize_;
}

void DownloadHandlerFileRange::Close() {
  if (fd_ < 0) return;
  if (::close(fd_) != 0)
    QuarnEngine::Debug::LogError("Closing '" + path_ + "' failed: " + std::strerror(errno));
  // Forgetting the descriptor even after a failed close keeps a later Close, from Dispose or the
  // destructor, from closing a number that may by then belong to another file.
  fd_ = -1;
}

bool DownloadHandlerFileRange::StartOver() {
  // The descriptor needs no seek afterwards: with O_APPEND the next write lands at the new end,
  // byte 0.
  if (::ftruncate(fd_, 0) != 0) {
    QuarnEngine::Debug::LogError("Could not start '" + path_ + "' over: " + std::strerror(errno));
    Close();
    return false;
  }
  // Must run before localFileSize_ is zeroed. With 500 bytes on disk and a full answer of 1000,
  // the total was set to 1500 and becomes 1000 here.
  totalFileSize_ -= localFileSize_;
  localFileSize_ = 0;
  curFileSize_ = 0;
  return true;
}

void DownloadHandlerFileRange::CheckAnswer() {
  if (answerChecked_) return;
  // Set before the checks, so whichever callback comes first decides and later chunks are not
  // judged again.
  answerChecked_ = true;
  auto request = quarnWebRequest.lock();
  if (!request || fd_ < 0) return;
  const std::int64_t status = request->responseCode();
  if (status == 200) {
    // The server ignored the range and sends the whole file: appending would corrupt it.
    if (localFileSize_ > 0) StartOver();
    return;
  }
  // Other statuses leave the file as it is; an error answer must not empty a partial download.
  if (status != 206) return;
  const std::int64_t from = RangeStart(request->GetResponseHeader("Content-Range"));
  if (from == localFileSize_) return;
  if (from == 0) {  // the file from its start: it replaces what was there
    StartOver();
    return;
  }
  // Bytes from elsewhere would leave a hole or an overlap in the file.
  answerRefused_ = true;
  // The text is built before StartOver, which would turn the requested offset in it into 0.
  SetError("the server answered the range " + std::to_string(localFileSize_) + "- with \"" +
           request->GetResponseHeader("Content-Range") +
           "\"; the file starts over at the next try");
  StartOver();
}

void DownloadHandlerFileRange::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  // The engine reports the parsed "Content-Length" header; a malformed header is never reported.
  QuarnEngine::DownloadHandlerScript::ReceiveContentLengthHeader(contentLength);
  // Has to precede CheckAnswer, because StartOver subtracts the old length from this sum. The
  // handlers run last and so see the corrected total.
  totalFileSize_ = static_cast<std::int64_t>(contentLength) + localFileSize_;
  CheckAnswer();
  for (const auto& handler : StartDownloadEvent.Take()) handler();
}

bool DownloadHandlerFileRange::ReceiveData(const std::uint8_t* data, std::size_t dataLength) {
  if (!data || dataLength == 0) return false;
  auto request = quarnWebRequest.lock();
  // Tested before CheckAnswer and before the write, so an error body never reaches the file.
  if (request && request->responseCode() >= 400) return false;  // an error page is no file
  CheckAnswer();
  if (fd_ < 0 || answerRefused_) return false;
  std::size_t written = 0;
  // write may take only part of the chunk: of 16384 bytes it may accept 10000, and the next turn
  // offers the other 6384. An interrupted call is repeated from the same place.
  while (written < dataLength) {
    ssize_t n = ::write(fd_, data + written, dataLength - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError("Writing '" + path_ + "' failed: " + std::strerror(errno));
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  curFileSize_ += static_cast<std::int64_t>(dataLength);
  for (const auto& handler : DownloadedSizeUpdateEvent.Take())
    handler(static_cast<std::uint64_t>(curFileSize_));

  const std::int64_t now = NowSeconds();
  number_of_bytes_downloaded_per_second[now] += static_cast<std::int64_t>(dataLength);
  // Old seconds are collected first and erased afterwards, since erasing inside the loop would
  // invalidate its iterator. At second 100 the entries up to 97 go and 98 to 100 stay.
  temp_list.clear();
  for (const auto& [second, bytes] : number_of_bytes_downloaded_per_second)
    if (second <= now - 3) temp_list.push_back(second);
  for (std::int64_t second : temp_list) number_of_bytes_downloaded_per_second.erase(second);
  return true;
}

float DownloadHandlerFileRange::GetProgress() {
  if (totalFileSize_ == 0) return 0;
  return static_cast<float>(static_cast<double>(curFileSize_) /
                            static_cast<double>(totalFileSize_));
}

std::int64_t DownloadHandlerFileRange::Speed() const {
  const std::int64_t now = NowSeconds();
  // The previous second is preferred because the current one is still filling. The current one
  // serves when the previous has no entry, as in the first second of a download; with neither the
  // speed is 0.
  if (auto it = number_of_bytes_downloaded_per_second.find(now - 1);
      it != number_of_bytes_downloaded_per_second.end())
    return it->second;
  if (auto it = number_of_bytes_downloaded_per_second.find(now);
      it != number_of_bytes_downloaded_per_second.end())
    return it->second;
  return 0;
}

std::int64_t DownloadHandlerFileRange::NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace KilnABManager
