// StreamWriter over a C stdio stream.
#include "engine/storage/StreamWriter.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/storage/IOErrors.h"
#include "engine/storage/IOExceptions.h"
#include "engine/system/Exceptions.h"

namespace System::IO {

// Owns one C stdio stream from constructor to Close or destructor, and file_ being null is the
// single mark of a closed writer. Write and Flush pass through EnsureOpen first, then turn a stdio
// failure into an exception carrying path_, which survives Close for that purpose. Moving hands
// the stream over and leaves the source closed.
StreamWriter::StreamWriter(std::string_view path, bool append) : path_(path) {
  Detail::RequirePath(path);
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::path(path_), ec))
    throw System::UnauthorizedAccessException("Access to the path " + Detail::Quoted(path) +
                                              " is denied.");
  file_ = std::fopen(path_.c_str(), append ? "ab" : "wb");
  if (!file_) Detail::ThrowForError(errno, path);
}

StreamWriter::~StreamWriter() {
  if (file_) std::fclose(file_);  // errors cannot be reported from a destructor
}

StreamWriter::StreamWriter(StreamWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_)) {}

StreamWriter& StreamWriter::operator=(StreamWriter&& other) noexcept {
  if (this != &other) {
    // The stream held so far is closed before the new one replaces it, or its handle would leak; a
    // failure of that close is dropped, as the operator is noexcept.
    if (file_) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

void StreamWriter::EnsureOpen() const {
  if (!file_)
    throw System::ObjectDisposedException("StreamWriter", "Cannot write to a closed TextWriter.");
}

void StreamWriter::Write(std::string_view text) {
  EnsureOpen();
  // A short count means failure. stdio may leave errno at 0, so EIO stands in to give the
  // exception a cause.
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
    Detail::ThrowForError(errno ? errno : EIO, path_);
}

void StreamWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\n");
}

void StreamWriter::Flush() {
  EnsureOpen();
  if (std::fflush(file_) != 0) Detail::ThrowForError(errno ? errno : EIO, path_);
}

void StreamWriter::Close() {
  if (!file_) return;
  // file_ is cleared before fclose, because fclose ends the stream even when it fails: after a
  // throw the writer counts as closed and the destructor does not close it twice.
  std::FILE* file = std::exchange(file_, nullptr);
  if (std::fclose(file) != 0) Detail::ThrowForError(errno ? errno : EIO, path_);
}

}  // namespace System::IO
