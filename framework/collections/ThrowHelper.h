// ThrowHelper: the collections' argument-error thrower. The text of every error it raises is the
// identifier of an ExceptionArgument or ExceptionResource value ("index",
// "Argument_InvalidOffLen").
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include <optional>
#include <type_traits>

#include "engine/system/Exceptions.h"

namespace TansyFrameWork {

namespace Detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename U>
struct IsOptional<std::optional<U>> : std::true_type {};
}  // namespace Detail

// Whether an element type can hold the empty value (the runtime's null): raw and smart pointers,
// optionals, delegates and handles that compare with nullptr. Text is a value here: it has no
// empty state apart from "".
template <typename T>
inline constexpr bool CanHoldEmpty = [] {
  if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T> || Detail::IsOptional<T>::value)
    return true;
  else if constexpr (std::is_convertible_v<const char*, T>)
    return false;
  else
    return std::is_constructible_v<T, std::nullptr_t> && requires(const T& t) {
      { t == nullptr } -> std::convertible_to<bool>;
    };
}();

// Names of the arguments the collections complain about; the values are fixed (0 to 23).
enum class ExceptionArgument : int32_t {
  obj,
  dictionary,
  dictionaryCreationThreshold,
  array,
  info,
  key,
  collection,
  list,
  match,
  converter,
  queue,
  stack,
  capacity,
  index,
  startIndex,
  value,
  count,
  arrayIndex,
  name,
  mode,
  item,
  options,
  view,
  sourceBytesToCopy,
};

// Names of the problems the collections report; the values are fixed (0 to 45).
enum class ExceptionResource : int32_t {
  Argument_ImplementIComparable,
  Argument_InvalidType,
  Argument_InvalidArgumentForComparison,
  Argument_InvalidRegistryKeyPermissionCheck,
  ArgumentOutOfRange_NeedNonNegNum,
  Arg_ArrayPlusOffTooSmall,
  Arg_NonZeroLowerBound,
  Arg_RankMultiDimNotSupported,
  Arg_RegKeyDelHive,
  Arg_RegKeyStrLenBug,
  Arg_RegSetStrArrNull,
  Arg_RegSetMismatchedKind,
  Arg_RegSubKeyAbsent,
  Arg_RegSubKeyValueAbsent,
  Argument_AddingDuplicate,
  Serialization_InvalidOnDeser,
  Serialization_MissingKeys,
  Serialization_NullKey,
  Argument_InvalidArrayType,
  NotSupported_KeyCollectionSet,
  NotSupported_ValueCollectionSet,
  ArgumentOutOfRange_SmallCapacity,
  ArgumentOutOfRange_Index,
  Argument_InvalidOffLen,
  Argument_ItemNotExist,
  ArgumentOutOfRange_Count,
  ArgumentOutOfRange_InvalidThreshold,
  ArgumentOutOfRange_ListInsert,
  NotSupported_ReadOnlyCollection,
  InvalidOperation_CannotRemoveFromStackOrQueue,
  InvalidOperation_EmptyQueue,
  InvalidOperation_EnumOpCantHappen,
  InvalidOperation_EnumFailedVersion,
  InvalidOperation_EmptyStack,
  ArgumentOutOfRange_BiggerThanCollection,
  InvalidOperation_EnumNotStarted,
  InvalidOperation_EnumEnded,
  NotSupported_SortedListNestedWrite,
  InvalidOperation_NoValue,
  InvalidOperation_RegRemoveSubKey,
  Security_RegistryPermission,
  UnauthorizedAccess_RegistryNoWrite,
  ObjectDisposed_RegKeyClosed,
  NotSupported_InComparableType,
  Argument_InvalidRegistryOptionsCheck,
  Argument_InvalidRegistryViewCheck,
};

// Static throwers: each raises one error and never returns. Stateless; any thread.
// The argument-out-of-range and null-argument kinds carry the runtime's default message and the
// argument's identifier as parameter name; the other kinds carry the resource's identifier as
// message (and no parameter name).
struct ThrowHelper {
  // The identifier of the value ("match"); the empty text for a value outside the enumeration.
  static std::string GetArgumentName(ExceptionArgument argument);
  // The identifier of the value ("ArgumentOutOfRange_Index"); empty outside the enumeration.
  static std::string GetResourceName(ExceptionResource resource);

  // Argument-out-of-range error for the parameter "index".
  [[noreturn]] static void ThrowArgumentOutOfRangeException();
  [[noreturn]] static void ThrowArgumentOutOfRangeException(ExceptionArgument argument);
  // The resource is not part of the error (the default message is kept).
  [[noreturn]] static void ThrowArgumentOutOfRangeException(ExceptionArgument argument,
                                                            ExceptionResource resource);
  [[noreturn]] static void ThrowArgumentNullException(ExceptionArgument argument);
  // Argument error whose message is the resource's identifier and whose parameter name is empty.
  [[noreturn]] static void ThrowArgumentException(ExceptionResource resource);
  // As above; the argument is not used.
  [[noreturn]] static void ThrowArgumentException(ExceptionResource resource,
                                                  ExceptionArgument argument);
  // Argument error "Arg_WrongType"; key, value and type are not part of the error.
  template <typename TKey, typename TType>
  [[noreturn]] static void ThrowWrongKeyTypeArgumentException(const TKey&, const TType&) {
    ThrowWrongTypeArgument();
  }
  template <typename TValue, typename TType>
  [[noreturn]] static void ThrowWrongValueTypeArgumentException(const TValue&, const TType&) {
    ThrowWrongTypeArgument();
  }
  [[noreturn]] static void ThrowKeyNotFoundException();
  [[noreturn]] static void ThrowInvalidOperationException(ExceptionResource resource);
  [[noreturn]] static void ThrowSerializationException(ExceptionResource resource);
  [[noreturn]] static void ThrowSecurityException(ExceptionResource resource);
  [[noreturn]] static void ThrowNotSupportedException(ExceptionResource resource);
  [[noreturn]] static void ThrowUnauthorizedAccessException(ExceptionResource resource);
  [[noreturn]] static void ThrowObjectDisposedException(const std::string& objectName,
                                                        ExceptionResource resource);

  // For element types that cannot hold the empty value (value types such as tuples), an empty
  // untyped value (a std::any without value) is a null-argument error named `argName`;
  // element types that can hold it (CanHoldEmpty) never raise.
  template <typename T>
  static void IfNullAndNullsAreIllegalThenThrow(const std::any& value, ExceptionArgument argName) {
    if constexpr (!CanHoldEmpty<T>) {
      if (!value.has_value()) ThrowArgumentNullException(argName);
    }
  }

 private:
  [[noreturn]] static void ThrowWrongTypeArgument();
};

}  // namespace TansyFrameWork
