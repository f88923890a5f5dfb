// The assertion tier: a broken invariant aborts under test and in debug builds, naming the
// condition and the place; a release build logs it as an error and lets the caller leave safely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Assert.h"
#include "engine/core/Debug.h"
#include "engine/core/IndexedRecords.h"

namespace {

using namespace QuarnEngine;

struct Owner;
struct Record {
  Owner* owner = nullptr;
  size_t index = 0;
};
struct Owner {
  Record* record = nullptr;
};
using Records = Detail::IndexedRecords<Record, Owner, &Record::owner>;

// Restores the process-wide mode after a test that switched it.
class AssertTest : public ::testing::Test {
 protected:
  void TearDown() override { Assertions::SetAbortOnFailure(saved_); }
  bool saved_ = Assertions::AbortOnFailure();
};

TEST_F(AssertTest, AbortsUnderTestWithTheConditionAndThePlace) {
  if (std::getenv("QUARN_TEST")) {
    EXPECT_TRUE(Assertions::AbortOnFailure()) << "test runs abort";
  }
  Assertions::SetAbortOnFailure(true);
  const int size = 2;
  EXPECT_DEATH(QUARN_ASSERT(size > 3), "Assertion failed: size > 3 \\(.*AssertTest\\.cpp:[0-9]+");
  EXPECT_TRUE(QUARN_ASSERT(size == 2)) << "a holding invariant evaluates to true";
}

TEST_F(AssertTest, ReleaseModeLogsAnErrorAndGoesOn) {
  Assertions::SetAbortOnFailure(false);
  LogCapture logs;
  const int size = 2;
  EXPECT_FALSE(QUARN_ASSERT(size > 3));
  EXPECT_TRUE(logs.Contains(LogType::Error, "Assertion failed: size > 3 ("));
  EXPECT_TRUE(logs.Contains("AssertTest.cpp:"));
}

TEST_F(AssertTest, RemovingARecordOfAnotherListIsCaught) {
  Records mine;
  Records other;
  Owner a, b;
  mine.Add(a, a.record);
  other.Add(b, b.record);
  Record* foreign = b.record;
  Assertions::SetAbortOnFailure(true);
  EXPECT_DEATH(mine.Remove(foreign), "Assertion failed: .*records_");

  Assertions::SetAbortOnFailure(false);
  LogCapture logs;
  mine.Remove(foreign);
  EXPECT_EQ(mine.size(), 1u) << "the list is left alone";
  EXPECT_EQ(foreign, b.record) << "and so is the slot";
  EXPECT_TRUE(logs.Contains(LogType::Error, "Assertion failed"));
  mine.Remove(a.record);
  EXPECT_TRUE(mine.empty());
  EXPECT_EQ(a.record, nullptr);
}

}  // namespace
