// I/O error kinds of the file helpers: IOException and its "file not found" and
// "directory not found" refinements (namespace System::IO, as the runtime places them).
#pragma once

#include <string>
#include <utility>

#include "engine/system/Exceptions.h"

namespace System::IO {

// A file or folder operation failed. Message() names the path involved.
class IOException : public System::Exception {
 public:
  IOException() : System::Exception(std::string("I/O error occurred.")) {}
  explicit IOException(std::string message) : System::Exception(std::move(message)) {}
};

// The file itself was missing (its folder exists). FileName() is the path as the caller gave it.
class FileNotFoundException : public IOException {
 public:
  FileNotFoundException() : IOException(std::string("Unable to find the specified file.")) {}
  explicit FileNotFoundException(std::string message, std::string fileName = {})
      : IOException(std::move(message)), fileName_(std::move(fileName)) {}

  const std::string& FileName() const noexcept { return fileName_; }

 private:
  std::string fileName_;
};

// A folder on the way to the path was missing.
class DirectoryNotFoundException : public IOException {
 public:
  DirectoryNotFoundException()
      : IOException(std::string("Attempted to access a path that is not on the disk.")) {}
  explicit DirectoryNotFoundException(std::string message) : IOException(std::move(message)) {}
};

}  // namespace System::IO
