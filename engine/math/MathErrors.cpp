// Out-of-line throws for the maths types.
#include "engine/math/MathErrors.h"

#include "engine/system/Exceptions.h"

namespace QuarnEngine::Detail {

void ThrowIndexOutOfRange(const char* message) {
  throw System::IndexOutOfRangeException(message);
}

}  // namespace QuarnEngine::Detail
