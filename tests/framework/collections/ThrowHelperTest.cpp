// Tests of the collections' error thrower: exact identifier texts, parameter names and kinds.
#include "framework/collections/ThrowHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "CollectionTestSupport.h"

using namespace TansyFrameWork;
using namespace CollectionTests;

// Checks the collections' error thrower: an enumeration value is turned into its own spelling, and
// that text serves as the parameter name or the message of the exception raised. The first test
// covers the two name look-ups and both edges of their ranges. The next two drive the throwing
// calls through the shared Expect helpers, which compare the kind and the texts. The final test
// covers the null check, whose outcome depends on whether the element type has an empty state of
// its own.
TEST(ThrowHelper, NameTablesAndValuesOutsideThem) {
  EXPECT_EQ(ThrowHelper::GetArgumentName(ExceptionArgument::obj), "obj");
  EXPECT_EQ(ThrowHelper::GetArgumentName(ExceptionArgument::match), "match");
  EXPECT_EQ(ThrowHelper::GetArgumentName(ExceptionArgument::sourceBytesToCopy),
            "sourceBytesToCopy");
  // Pins the number as well as the name, since an entry added or dropped earlier in the
  // enumeration would shift it.
  EXPECT_EQ(static_cast<int>(ExceptionArgument::sourceBytesToCopy), 23);
  EXPECT_EQ(ThrowHelper::GetResourceName(ExceptionResource::Argument_ImplementIComparable),
            "Argument_ImplementIComparable");
  EXPECT_EQ(ThrowHelper::GetResourceName(ExceptionResource::ArgumentOutOfRange_Index),
            "ArgumentOutOfRange_Index");
  EXPECT_EQ(ThrowHelper::GetResourceName(ExceptionResource::Argument_InvalidRegistryViewCheck),
            "Argument_InvalidRegistryViewCheck");
  EXPECT_EQ(static_cast<int>(ExceptionResource::Argument_InvalidOffLen), 23);
  EXPECT_EQ(static_cast<int>(ExceptionResource::Argument_InvalidRegistryViewCheck), 45);
  // 24 is one past the last entry and -1 one before the first; both give empty text instead of an
  // error or a read outside the table.
  EXPECT_EQ(ThrowHelper::GetArgumentName(static_cast<ExceptionArgument>(24)), "");
  EXPECT_EQ(ThrowHelper::GetArgumentName(static_cast<ExceptionArgument>(-1)), "");
  // The resource table ends at 45, so 46 is the first value outside it.
  EXPECT_EQ(ThrowHelper::GetResourceName(static_cast<ExceptionResource>(46)), "");
  EXPECT_EQ(ThrowHelper::GetResourceName(static_cast<ExceptionResource>(-1)), "");
}

TEST(ThrowHelper, ArgumentKinds) {
  ExpectArgumentError(
      [] { ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen); },
      "Argument_InvalidOffLen");
  // Naming a parameter as well leaves the message as the bare identifier.
  ExpectArgumentError(
      [] {
        ThrowHelper::ThrowArgumentException(ExceptionResource::Argument_InvalidOffLen,
                                            ExceptionArgument::count);
      },
      "Argument_InvalidOffLen");
  // The resource passed in does not reach the message here: the general out-of-range text is
  // expected, together with the parameter name.
  ExpectError<System::ArgumentOutOfRangeException>(
      [] {
        ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::count,
                                                      ExceptionResource::ArgumentOutOfRange_Count);
      },
      "count", "Specified argument was out of the range of valid values.");
  // Without an argument the parameter reported is "index".
  ExpectOutOfRange([] { ThrowHelper::ThrowArgumentOutOfRangeException(); }, "index");
  ExpectOutOfRange(
      [] { ThrowHelper::ThrowArgumentOutOfRangeException(ExceptionArgument::capacity); },
      "capacity");
  ExpectError<System::ArgumentNullException>(
      [] { ThrowHelper::ThrowArgumentNullException(ExceptionArgument::match); }, "match",
      "Value cannot be null.");
  // The value and key forms share one message, so a caller cannot tell from the text which of the
  // two was wrong.
  ExpectArgumentError([] { ThrowHelper::ThrowWrongValueTypeArgumentException(1, typeid(int)); },
                      "Arg_WrongType");
  ExpectArgumentError([] { ThrowHelper::ThrowWrongKeyTypeArgumentException(1, typeid(int)); },
                      "Arg_WrongType");
  // A value outside the enumeration gives an empty message.
  ExpectArgumentError(
      [] { ThrowHelper::ThrowArgumentException(static_cast<ExceptionResource>(99)); }, "");
}

TEST(ThrowHelper, OtherKindsCarryTheResourceIdentifier) {
  // These kinds have no parameter name to report, so the identifier alone tells the cause.
  ExpectError<System::InvalidOperationException>(
      [] {
        ThrowHelper::ThrowInvalidOperationException(
            ExceptionResource::InvalidOperation_EnumFailedVersion);
      },
      "", "InvalidOperation_EnumFailedVersion");
  ExpectError<System::SerializationException>(
      [] {
        ThrowHelper::ThrowSerializationException(ExceptionResource::Serialization_MissingKeys);
      },
      "", "Serialization_MissingKeys");
  ExpectError<System::SecurityException>(
      [] { ThrowHelper::ThrowSecurityException(ExceptionResource::Security_RegistryPermission); },
      "", "Security_RegistryPermission");
  ExpectError<System::NotSupportedException>(
      [] {
        ThrowHelper::ThrowNotSupportedException(ExceptionResource::NotSupported_ReadOnlyCollection);
      },
      "", "NotSupported_ReadOnlyCollection");
  ExpectError<System::UnauthorizedAccessException>(
      [] {
        ThrowHelper::ThrowUnauthorizedAccessException(
            ExceptionResource::UnauthorizedAccess_RegistryNoWrite);
      },
      "", "UnauthorizedAccess_RegistryNoWrite");
  // This call takes no resource, so only the kind is checked.
  EXPECT_THROW(ThrowHelper::ThrowKeyNotFoundException(), System::KeyNotFoundException);
  // Caught by hand because the object name has to be read from the exception as well as the
  // message.
  try {
    ThrowHelper::ThrowObjectDisposedException("key",
                                              ExceptionResource::ObjectDisposed_RegKeyClosed);
    // Reached only if the call returned without throwing.
    FAIL();
  } catch (const System::ObjectDisposedException& e) {
    EXPECT_EQ(e.ObjectName(), "key");
    EXPECT_EQ(e.Message(), "ObjectDisposed_RegKeyClosed");
  }
}

TEST(ThrowHelper, NullsAreIllegalOnlyForTypesWithoutAnEmptyValue) {
  // An empty any stands for null. Smart and raw pointers have an empty state, so null is accepted
  // for them.
  EXPECT_NO_THROW(ThrowHelper::IfNullAndNullsAreIllegalThenThrow<std::shared_ptr<int>>(
      std::any(), ExceptionArgument::item));
  EXPECT_NO_THROW(
      ThrowHelper::IfNullAndNullsAreIllegalThenThrow<int*>(std::any(), ExceptionArgument::item));
  using Tuple = std::tuple<std::shared_ptr<int>, int>;
  // The tuple holds a shared_ptr, but the tuple itself has no empty state, so null is refused for
  // it.
  ExpectNullArgument(
      [] {
        ThrowHelper::IfNullAndNullsAreIllegalThenThrow<Tuple>(std::any(), ExceptionArgument::value);
      },
      "value");
  // Only an empty any counts as null: one that holds a default tuple passes, although the pointer
  // inside is null.
  EXPECT_NO_THROW(ThrowHelper::IfNullAndNullsAreIllegalThenThrow<Tuple>(std::any(Tuple()),
                                                                        ExceptionArgument::value));
  // The same rule settled at compile time; a type that breaks it stops the build instead of
  // failing a run.
  static_assert(CanHoldEmpty<std::shared_ptr<int>> && CanHoldEmpty<int*> &&
                CanHoldEmpty<std::optional<int>>);
  // A string may have no characters, but that is a value and not an empty state, so it belongs
  // with int and the tuple.
  static_assert(!CanHoldEmpty<int> && !CanHoldEmpty<std::string> && !CanHoldEmpty<Tuple>);
}
