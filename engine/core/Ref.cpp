// Out-of-line part of Ref<T>: the error for using an empty handle.
#include "engine/core/Ref.h"

#include "engine/system/Exceptions.h"

namespace QuarnEngine::Detail {

void ThrowEmptyRef() {
  throw System::NullReferenceException("Object reference not set to an instance of an object");
}

}  // namespace QuarnEngine::Detail
