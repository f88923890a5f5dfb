// Helpers for the collection tests: checking the kind, parameter name and message of errors.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/system/Exceptions.h"

namespace CollectionTests {

// Runs fn and expects an E whose ParamName() is paramName (argument kinds only) and, when
// message is given, whose Message() is exactly it.
template <typename E>
void ExpectError(const std::function<void()>& fn, const std::string& paramName,
                 const char* message = nullptr) {
  try {
    fn();
    ADD_FAILURE() << "expected an error";
  } catch (const E& e) {
    if constexpr (std::is_base_of_v<System::ArgumentException, E>) {
      EXPECT_EQ(e.ParamName(), paramName);
    }
    if (message != nullptr) {
      EXPECT_EQ(e.Message(), message);
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << "another error: " << e.what();
  }
}

// Expects an argument error (exactly System::ArgumentException, not a derived kind) with
// the message `message` and no parameter name.
inline void ExpectArgumentError(const std::function<void()>& fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "expected an argument error " << message;
  } catch (const System::ArgumentOutOfRangeException& e) {
    ADD_FAILURE() << "got out-of-range " << e.ParamName();
  } catch (const System::ArgumentNullException& e) {
    ADD_FAILURE() << "got null-argument " << e.ParamName();
  } catch (const System::ArgumentException& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.ParamName(), "");
  }
}

inline void ExpectOutOfRange(const std::function<void()>& fn, const std::string& paramName) {
  ExpectError<System::ArgumentOutOfRangeException>(fn, paramName);
}

inline void ExpectNullArgument(const std::function<void()>& fn, const std::string& paramName) {
  ExpectError<System::ArgumentNullException>(fn, paramName);
}

template <typename List>
std::vector<typename List::value_type> Items(const List& list) {
  std::vector<typename List::value_type> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

}  // namespace CollectionTests
