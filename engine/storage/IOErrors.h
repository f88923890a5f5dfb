// Private to engine/storage: turns operating-system error codes on a path into the I/O error
// kinds (FileNotFoundException, DirectoryNotFoundException, UnauthorizedAccessException,
// IOException).
#pragma once

#include <string>
#include <string_view>

namespace System::IO::Detail {

// Throws the error kind that matches `errorCode` (an errno value) for an operation on `path`.
[[noreturn]] void ThrowForError(int errorCode, std::string_view path);
// ArgumentException("The path is empty.", paramName) for an empty path.
void RequirePath(std::string_view path, const char* paramName = "path");
std::string Quoted(std::string_view path);

}  // namespace System::IO::Detail
