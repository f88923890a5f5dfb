// Exceptions: the runtime's error kinds as a C++ hierarchy rooted at System::Exception.
// Every kind carries its message (Message(), also what()); argument kinds carry a parameter name.
#pragma once

#include <exception>
#include <string>

namespace System {

// Root of all our error kinds. Message() is the text given at construction (or the kind's
// default text when none was given); what() returns the same text, so a catch of
// std::exception sees it too.
class Exception : public std::exception {
 public:
  Exception();
  explicit Exception(std::string message);
  ~Exception() override;

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// An argument was wrong. Message() is exactly the message given: the parameter name is kept
// apart in ParamName() and never appended to the message (callers compare messages byte for byte).
class ArgumentException : public Exception {
 public:
  ArgumentException();
  explicit ArgumentException(std::string message, std::string paramName = {});

  const std::string& ParamName() const noexcept { return paramName_; }

 private:
  std::string paramName_;
};

// A required argument was missing. As in the runtime, the one-argument form takes the
// PARAMETER NAME (throw ArgumentNullException("key")) and uses the default message
// "Value cannot be null."; the two-argument form is (paramName, message).
class ArgumentNullException : public ArgumentException {
 public:
  ArgumentNullException();
  explicit ArgumentNullException(std::string paramName);
  ArgumentNullException(std::string paramName, std::string message);
};

// An argument was outside its allowed range. Like ArgumentNullException, the one-argument form
// takes the PARAMETER NAME and uses the default message
// "Specified argument was out of the range of valid values."; the two-argument form is
// (paramName, message).
class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException();
  explicit ArgumentOutOfRangeException(std::string paramName);
  ArgumentOutOfRangeException(std::string paramName, std::string message);
};

// Raised when a call was not valid for the object's current state.
class InvalidOperationException : public Exception {
 public:
  InvalidOperationException();
  explicit InvalidOperationException(std::string message);
};

// Raised when a storage slot outside an array was read or written.
class IndexOutOfRangeException : public Exception {
 public:
  IndexOutOfRangeException();
  explicit IndexOutOfRangeException(std::string message);
};

// Raised when a missing object (or a null delegate) was used.
class NullReferenceException : public Exception {
 public:
  NullReferenceException();
  explicit NullReferenceException(std::string message);
};

// Raised when a key was not in a dictionary.
class KeyNotFoundException : public Exception {
 public:
  KeyNotFoundException();
  explicit KeyNotFoundException(std::string message);
};

// Raised when the operation is not supported by this object.
class NotSupportedException : public Exception {
 public:
  NotSupportedException();
  explicit NotSupportedException(std::string message);
};

// Raised when an arithmetic operation failed.
class ArithmeticException : public Exception {
 public:
  ArithmeticException();
  explicit ArithmeticException(std::string message);
};

// Raised when a value did not fit its type.
class OverflowException : public ArithmeticException {
 public:
  OverflowException();
  explicit OverflowException(std::string message);
};

// Raised when a text was not in the expected format.
class FormatException : public Exception {
 public:
  FormatException();
  explicit FormatException(std::string message);
};

// Raised when an engine object was used after it was destroyed.
class MissingReferenceException : public Exception {
 public:
  MissingReferenceException();
  explicit MissingReferenceException(std::string message);
};

// Raised when the operation has no implementation.
class NotImplementedException : public Exception {
 public:
  NotImplementedException();
  explicit NotImplementedException(std::string message);
};

// Raised when a value was not of the requested type.
class InvalidCastException : public Exception {
 public:
  InvalidCastException();
  explicit InvalidCastException(std::string message);
};

// Raised when an operation ran out of time.
class TimeoutException : public Exception {
 public:
  TimeoutException();
  explicit TimeoutException(std::string message);
};

// Raised when an operation was cancelled.
class OperationCanceledException : public Exception {
 public:
  OperationCanceledException();
  explicit OperationCanceledException(std::string message);
};

// Raised when an element of the wrong type was stored in an array.
class ArrayTypeMismatchException : public Exception {
 public:
  ArrayTypeMismatchException();
  explicit ArrayTypeMismatchException(std::string message);
};

// Raised when an array had the wrong number of dimensions.
class RankException : public Exception {
 public:
  RankException();
  explicit RankException(std::string message);
};

// Raised when serialized data could not be read or written.
class SerializationException : public Exception {
 public:
  SerializationException();
  explicit SerializationException(std::string message);
};

// Raised when a security check failed.
class SecurityException : public Exception {
 public:
  SecurityException();
  explicit SecurityException(std::string message);
};

// Raised when access was denied.
class UnauthorizedAccessException : public Exception {
 public:
  UnauthorizedAccessException();
  explicit UnauthorizedAccessException(std::string message);
};

// Raised when a member (for example a parameterless constructor) that a caller asked for by
// reflection does not exist.
class MissingMethodException : public Exception {
 public:
  MissingMethodException();
  explicit MissingMethodException(std::string message);
};

// The named object was used after it was disposed. Message() is the message alone;
// ObjectName() (possibly empty) names the object.
class ObjectDisposedException : public InvalidOperationException {
 public:
  explicit ObjectDisposedException(std::string objectName);
  ObjectDisposedException(std::string objectName, std::string message);

  const std::string& ObjectName() const noexcept { return objectName_; }

 private:
  std::string objectName_;
};

}  // namespace System
