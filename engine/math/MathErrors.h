// Error helpers shared by the maths types: out-of-line throws keep the inline accessors small.
#pragma once

namespace QuarnEngine::Detail {

// Throws System::IndexOutOfRangeException with the given message.
[[noreturn]] void ThrowIndexOutOfRange(const char* message);

}  // namespace QuarnEngine::Detail
