// StreamWriter: a text writer on one file, opened for appending (or truncating), with line writes
// and explicit flushes; the destructor closes it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace System::IO {

// Not thread-safe: one owner writes. Text is written as given (UTF-8); WriteLine ends lines with
// "\n". Writes after Close raise ObjectDisposedException; write failures raise IOException.
class StreamWriter {
 public:
  // Opens `path` for appending (append = true, the file is created when missing) or replaces
  // its contents (append = false). Errors as File's (DirectoryNotFoundException for a missing
  // folder, UnauthorizedAccessException for a folder path or denied access).
  explicit StreamWriter(std::string_view path, bool append = true);
  ~StreamWriter();
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;
  StreamWriter(StreamWriter&& other) noexcept;
  StreamWriter& operator=(StreamWriter&& other) noexcept;

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // Hands buffered text to the operating system.
  void Flush();
  // Flushes and closes; closing twice is allowed.
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  void EnsureOpen() const;

  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace System::IO
