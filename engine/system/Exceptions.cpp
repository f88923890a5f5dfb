// Exceptions: constructors and the default message of each error kind.
#include "engine/system/Exceptions.h"

#include <utility>

namespace System {

// Gives every error kind its constructors, which settle the text and, for some kinds, a name
// stored beside it. A constructor that receives no message supplies the fixed default of its own
// kind; one that receives a message passes it up unchanged. Either way the text ends in the single
// message_ of the root class, which both Message() and what() read. Nothing here formats or
// combines strings, so a parameter or object name never shows up in the text unless the caller
// wrote it there.
Exception::Exception() : message_("Exception of type 'System.Exception' was thrown.") {}
// Takes the string by value and moves it, so a temporary message is not copied. An empty message
// stays empty: the default text is not substituted for it.
Exception::Exception(std::string message) : message_(std::move(message)) {}
// Defined out of line, as the class's only virtual function that is not inline; under the Itanium
// C++ ABI this makes it the key function, so the vtable of Exception is emitted with this file.
Exception::~Exception() = default;

ArgumentException::ArgumentException()
    : Exception(std::string("Value does not fall within the expected range.")) {}
// A single string given to this class is the message, and ParamName() is then empty. The derived
// argument kinds read a single string the other way round.
ArgumentException::ArgumentException(std::string message, std::string paramName)
    : Exception(std::move(message)), paramName_(std::move(paramName)) {}

// The one argument passed to the base is the message here, which leaves ParamName() empty.
ArgumentNullException::ArgumentNullException() : ArgumentException("Value cannot be null.") {}
ArgumentNullException::ArgumentNullException(std::string paramName)
    : ArgumentException("Value cannot be null.", std::move(paramName)) {}
// The parameters arrive name first but the base wants the message first, so they are crossed over
// here. Both are strings, so the compiler would not notice if they were swapped.
ArgumentNullException::ArgumentNullException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException()
    : ArgumentException("Specified argument was out of the range of valid values.") {}
// ArgumentOutOfRangeException("index") yields ParamName() "index" and the default message; a
// sentence passed here would end up as the parameter name.
ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName)
    : ArgumentException("Specified argument was out of the range of valid values.",
                        std::move(paramName)) {}
// Same crossing as in ArgumentNullException: name first for the caller, message first for the
// base.
ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {}

InvalidOperationException::InvalidOperationException()
    : Exception(std::string("Operation is not valid due to the current state of the object.")) {}
InvalidOperationException::InvalidOperationException(std::string message)
    : Exception(std::move(message)) {}

// Derives from Exception directly, so a handler for ArgumentException or
// ArgumentOutOfRangeException does not catch it.
IndexOutOfRangeException::IndexOutOfRangeException()
    : Exception(std::string("Index was outside the bounds of the array.")) {}
IndexOutOfRangeException::IndexOutOfRangeException(std::string message)
    : Exception(std::move(message)) {}

NullReferenceException::NullReferenceException()
    : Exception(std::string("Object reference not set to an instance of an object.")) {}
// Func::operator() uses this form to say that the delegate was null in place of the general
// default text.
NullReferenceException::NullReferenceException(std::string message)
    : Exception(std::move(message)) {}

KeyNotFoundException::KeyNotFoundException()
    : Exception(std::string("The given key was not present in the dictionary.")) {}
KeyNotFoundException::KeyNotFoundException(std::string message) : Exception(std::move(message)) {}

NotSupportedException::NotSupportedException()
    : Exception(std::string("Specified method is not supported.")) {}
NotSupportedException::NotSupportedException(std::string message) : Exception(std::move(message)) {}

ArithmeticException::ArithmeticException()
    : Exception(std::string("Overflow or underflow in the arithmetic operation.")) {}
ArithmeticException::ArithmeticException(std::string message) : Exception(std::move(message)) {}

// Passes its own default through ArithmeticException, whose default text is therefore not used; a
// handler for ArithmeticException still catches it.
OverflowException::OverflowException()
    : ArithmeticException(std::string("Arithmetic operation resulted in an overflow.")) {}
OverflowException::OverflowException(std::string message)
    : ArithmeticException(std::move(message)) {}

FormatException::FormatException()
    : Exception(std::string("One of the identified items was in an invalid format.")) {}
FormatException::FormatException(std::string message) : Exception(std::move(message)) {}

// Not a NullReferenceException: code that handles both a null and a destroyed object has to catch
// both kinds.
MissingReferenceException::MissingReferenceException()
    : Exception(std::string("The object you want to access has been destroyed.")) {}
MissingReferenceException::MissingReferenceException(std::string message)
    : Exception(std::move(message)) {}

NotImplementedException::NotImplementedException()
    : Exception(std::string("The method or operation is not implemented.")) {}
NotImplementedException::NotImplementedException(std::string message)
    : Exception(std::move(message)) {}

InvalidCastException::InvalidCastException()
    : Exception(std::string("Specified cast is not valid.")) {}
InvalidCastException::InvalidCastException(std::string message) : Exception(std::move(message)) {}

TimeoutException::TimeoutException() : Exception(std::string("The operation has timed out.")) {}
TimeoutException::TimeoutException(std::string message) : Exception(std::move(message)) {}

OperationCanceledException::OperationCanceledException()
    : Exception(std::string("The operation was canceled.")) {}
OperationCanceledException::OperationCanceledException(std::string message)
    : Exception(std::move(message)) {}

ArrayTypeMismatchException::ArrayTypeMismatchException()
    : Exception(
          std::string("Attempted to access an element as a type incompatible with the array.")) {}
ArrayTypeMismatchException::ArrayTypeMismatchException(std::string message)
    : Exception(std::move(message)) {}

RankException::RankException()
    : Exception(std::string(
          "Attempted to operate on an array with the incorrect number of dimensions.")) {}
RankException::RankException(std::string message) : Exception(std::move(message)) {}

SerializationException::SerializationException() : Exception(std::string("Serialization error.")) {}
SerializationException::SerializationException(std::string message)
    : Exception(std::move(message)) {}

SecurityException::SecurityException() : Exception(std::string("Security error.")) {}
SecurityException::SecurityException(std::string message) : Exception(std::move(message)) {}

UnauthorizedAccessException::UnauthorizedAccessException()
    : Exception(std::string("Attempted to perform an unauthorized operation.")) {}
UnauthorizedAccessException::UnauthorizedAccessException(std::string message)
    : Exception(std::move(message)) {}

MissingMethodException::MissingMethodException()
    : Exception(std::string("Attempted to access a missing method.")) {}
MissingMethodException::MissingMethodException(std::string message)
    : Exception(std::move(message)) {}

// The single string is the object's name, not the message, unlike in the InvalidOperationException
// base. The name is kept only in ObjectName().
ObjectDisposedException::ObjectDisposedException(std::string objectName)
    : InvalidOperationException(std::string("Cannot access a disposed object.")),
      objectName_(std::move(objectName)) {}
ObjectDisposedException::ObjectDisposedException(std::string objectName, std::string message)
    : InvalidOperationException(std::move(message)), objectName_(std::move(objectName)) {}

}  // namespace System
