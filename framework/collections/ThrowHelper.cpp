// ThrowHelper: the identifier tables and the throwers.
#include "framework/collections/ThrowHelper.h"

#include <array>
#include <string_view>

namespace TansyFrameWork {

namespace {

// Turns a numeric argument or resource identifier into its text and throws the matching System
// exception with it. Two constant tables hold the texts, and an enumeration's numeric value is the
// position in its table, so table and enumeration must keep the same order. Most throwers make one
// bounds-checked table lookup and then throw. The tables are never written, so calls share no
// mutable state and can come in any order.
constexpr std::array<std::string_view, 24> kArgumentNames = {
    "obj",        "dictionary", "dictionaryCreationThreshold",
    "array",      "info",       "key",
    "collection", "list",       "match",
    "converter",  "queue",      "stack",
    "capacity",   "index",      "startIndex",
    "value",      "count",      "arrayIndex",
    "name",       "mode",       "item",
    "options",    "view",       "sourceBytesToCopy",
};

// Indexed by ExceptionResource: Argument_InvalidOffLen has value 23 and its text is entry 23,
// counting from 0. An entry inserted on one side only shifts every later message without a compile
// error. With fewer texts than the declared 46, the tail would be filled with empty views.
constexpr std::array<std::string_view, 46> kResourceNames = {
    "Argument_ImplementIComparable",
    "Argument_InvalidType",
    "Argument_InvalidArgumentForComparison",
    "Argument_InvalidRegistryKeyPermissionCheck",
    "ArgumentOutOfRange_NeedNonNegNum",
    "Arg_ArrayPlusOffTooSmall",
    "Arg_NonZeroLowerBound",
    "Arg_RankMultiDimNotSupported",
    "Arg_RegKeyDelHive",
    "Arg_RegKeyStrLenBug",
    "Arg_RegSetStrArrNull",
    "Arg_RegSetMismatchedKind",
    "Arg_RegSubKeyAbsent",
    "Arg_RegSubKeyValueAbsent",
    "Argument_AddingDuplicate",
    "Serialization_InvalidOnDeser",
    "Serialization_MissingKeys",
    "Serialization_NullKey",
    "Argument_InvalidArrayType",
    "NotSupported_KeyCollectionSet",
    "NotSupported_ValueCollectionSet",
    "ArgumentOutOfRange_SmallCapacity",
    "ArgumentOutOfRange_Index",
    "Argument_InvalidOffLen",
    "Argument_ItemNotExist",
    "ArgumentOutOfRange_Count",
    "ArgumentOutOfRange_InvalidThreshold",
    "ArgumentOutOfRange_ListInsert",
    "NotSupported_ReadOnlyCollection",
    "InvalidOperation_CannotRemoveFromStackOrQueue",
    "InvalidOperation_EmptyQueue",
    "InvalidOperation_EnumOpCantHappen",
    "InvalidOperation_EnumFailedVersion",
    "InvalidOperation_EmptyStack",
    "ArgumentOutOfRange_BiggerThanCollection",
    "InvalidOperation_EnumNotStarted",
    "InvalidOperation_EnumEnded",
    "NotSupported_SortedListNestedWrite",
    "InvalidOperation_NoValue",
    "InvalidOperation_RegRemoveSubKey",
    "Security_RegistryPermission",
    "UnauthorizedAccess_RegistryNoWrite",
    "ObjectDisposed_RegKeyClosed",
    "NotSupported_InComparableType",
    "Argument_InvalidRegistryOptionsCheck",
    "Argument_InvalidRegistryViewCheck",
};

}  // namespace

std::string ThrowHelper::GetArgumentName(ExceptionArgument argument) {
  auto i = static_cast<int32_t>(argument);
  // The negative test must come before the cast to size_t, which would turn -1 into a huge index.
  // Value 23 gives "sourceBytesToCopy"; 24 equals the table size and gives the empty text.
  if (i < 0 || i >= static_cast<int32_t>(kArgumentNames.size())) return {};
  return std::string(kArgumentNames[static_cast<size_t>(i)]);
}

std::string ThrowHelper::GetResourceName(ExceptionResource resource) {
  auto i = static_cast<int32_t>(resource);
  // Same bounds rule as GetArgumentName: 45 is the last valid value, and 46 yields an empty
  // message, so the exception is still thrown.
  if (i < 0 || i >= static_cast<int32_t>(kResourceNames.size())) return {};
  return std::string(kResourceNames[static_cast<size_t>(i)]);
}

void ThrowHelper::ThrowArgumentOutOfRangeException() {
  throw System::ArgumentOutOfRangeException(GetArgumentName(ExceptionArgument::index));
}

void ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument argument) {
  throw System::ArgumentOutOfRangeException(GetArgumentName(argument));
}

// Two calls that differ only in the resource raise identical errors.
void ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument argument, ExceptionResource) {
  throw System::ArgumentOutOfRangeException(GetArgumentName(argument));
}

// Also reached from IfNullAndNullsAreIllegalThenThrow, which passes on its own argName.
void ThrowHelper::ThrowArgumentNullException(ExceptionArgument argument) {
  throw System::ArgumentNullException(GetArgumentName(argument));
}

void ThrowHelper::ThrowArgumentException(ExceptionResource resource) {
  throw System::ArgumentException(GetResourceName(resource));
}

void ThrowHelper::ThrowArgumentException(ExceptionResource resource, ExceptionArgument) {
  throw System::ArgumentException(GetResourceName(resource));
}

// Shared end of the two wrong-type templates in the header. The message is a literal because
// ExceptionResource has no value for it.
void ThrowHelper::ThrowWrongTypeArgument() {
  throw System::ArgumentException("Arg_WrongType");
}

void ThrowHelper::ThrowKeyNotFoundException() {
  throw System::KeyNotFoundException();
}

// The method called fixes the exception type; the resource supplies only the text, and its prefix
// is not checked against that type.
void ThrowHelper::ThrowInvalidOperationException(ExceptionResource resource) {
  throw System::InvalidOperationException(GetResourceName(resource));
}

void ThrowHelper::ThrowSerializationException(ExceptionResource resource) {
  throw System::SerializationException(GetResourceName(resource));
}

void ThrowHelper::ThrowSecurityException(ExceptionResource resource) {
  throw System::SecurityException(GetResourceName(resource));
}

void ThrowHelper::ThrowNotSupportedException(ExceptionResource resource) {
  throw System::NotSupportedException(GetResourceName(resource));
}

void ThrowHelper::ThrowUnauthorizedAccessException(ExceptionResource resource) {
  throw System::UnauthorizedAccessException(GetResourceName(resource));
}

// Only the resource goes through the table; objectName is passed on as given.
void ThrowHelper::ThrowObjectDisposedException(const std::string& objectName,
                                               ExceptionResource resource) {
  throw System::ObjectDisposedException(objectName, GetResourceName(resource));
}

}  // namespace TansyFrameWork
