// Error kinds: hierarchy, messages kept byte for byte, parameter names apart from messages.
#include "engine/system/Exceptions.h"

#include <gtest/gtest.h>

using namespace System;

TEST(Exceptions, MessagesAndParameterNames) {
  // Here the message comes first and the parameter name second. ArgumentOutOfRangeException below
  // takes them the other way round.
  ArgumentException withName("Argument_InvalidOffLen", "count");
  EXPECT_EQ(withName.Message(), "Argument_InvalidOffLen");
  EXPECT_STREQ(withName.what(), "Argument_InvalidOffLen");
  EXPECT_EQ(withName.ParamName(), "count");
  EXPECT_EQ(ArgumentException("x").ParamName(), "");

  // A lone argument is the parameter name, and the message is a fixed default. For
  // ArgumentException a lone argument is the message.
  ArgumentNullException nullArg("match");
  EXPECT_EQ(nullArg.ParamName(), "match");
  EXPECT_EQ(nullArg.Message(), "Value cannot be null.");
  ArgumentOutOfRangeException range("index");
  EXPECT_EQ(range.ParamName(), "index");
  EXPECT_EQ(ArgumentOutOfRangeException("index", "too big").Message(), "too big");

  ObjectDisposedException disposed("stream", "ObjectDisposed_RegKeyClosed");
  EXPECT_EQ(disposed.ObjectName(), "stream");
  EXPECT_EQ(disposed.Message(), "ObjectDisposed_RegKeyClosed");

  // Non-ASCII text must come back with its bytes unchanged.
  EXPECT_EQ(InvalidOperationException("当前类没有对应的私有构造函数").Message(),
            "当前类没有对应的私有构造函数");
}

// EXPECT_THROW accepts a type derived from the one named, so these lines fail if a base class is
// changed.
TEST(Exceptions, KindsCatchAsTheirBases) {
  EXPECT_THROW(throw ArgumentNullException("a"), ArgumentException);
  EXPECT_THROW(throw ArgumentOutOfRangeException("a"), ArgumentException);
  EXPECT_THROW(throw OverflowException(), ArithmeticException);
  EXPECT_THROW(throw ObjectDisposedException("x"), InvalidOperationException);
  EXPECT_THROW(throw KeyNotFoundException(), Exception);
  EXPECT_THROW(throw FormatException("bad"), std::exception);
  try {
    throw MissingReferenceException();
  } catch (const Exception& e) {
    // The exception was built without arguments, so its type must supply a message.
    EXPECT_FALSE(e.Message().empty());
  }
}
