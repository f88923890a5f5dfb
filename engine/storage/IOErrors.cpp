// Mapping of operating-system error codes to the I/O error kinds.
#include "engine/storage/IOErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/storage/FileSystem.h"
#include "engine/storage/IOExceptions.h"
#include "engine/system/Exceptions.h"

namespace System::IO::Detail {

std::string Quoted(std::string_view path) {
  std::string text = "'";
  text += path;
  text += "'";
  return text;
}

// Only a zero-length path is rejected; one made of spaces passes.
void RequirePath(std::string_view path, const char* paramName) {
  if (path.empty()) throw System::ArgumentException("The path is empty.", paramName);
}

// Every branch throws, the default included, which the [[noreturn]] declaration depends on; even
// code 0 ends in an IOException.
void ThrowForError(int errorCode, std::string_view path) {
  switch (errorCode) {
    case ENOENT: {
      // The runtime tells a missing file apart from a missing folder on the way.
      std::string parent = Path::GetDirectoryName(path);
      // The error_code overload keeps a failed check from raising filesystem_error; it yields
      // false, so the folder is reported missing. An empty parent, as for "c.txt", means the
      // current folder and skips the check.
      std::error_code ec;
      if (parent.empty() || std::filesystem::is_directory(parent, ec))
        throw FileNotFoundException("Could not find file " + Quoted(path) + ".", std::string(path));
      throw DirectoryNotFoundException("Could not find a part of the path " + Quoted(path) + ".");
    }
    // A component used as a folder is something else, as in "a.txt/b" where a.txt is a regular
    // file.
    case ENOTDIR:
      throw DirectoryNotFoundException("Could not find a part of the path " + Quoted(path) + ".");
    case EACCES:
    case EPERM:
    // A folder where a file was expected counts as denied access.
    case EISDIR:
    case EROFS:
      throw System::UnauthorizedAccessException("Access to the path " + Quoted(path) +
                                                " is denied.");
    case EEXIST:
      throw IOException("The file " + Quoted(path) + " already exists.");
    default:
      throw IOException(std::string(std::strerror(errorCode)) + " : " + Quoted(path));
  }
}

}  // namespace System::IO::Detail
