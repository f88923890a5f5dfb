// QuarnEvent: persistent vs runtime listeners, removal by delegate equality, invocation order
// and snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QuarnEvent.h"

namespace QuarnEngine {
namespace {

// Each test registers delegates that append to a local log or sum, calls Invoke, and compares what
// was recorded with the expected calls. Receiver prefixes the argument with a letter per method,
// so "A1" shows both which listener ran and with what value. Its log is a raw pointer to the
// test's local vector, which has to outlive the event's last call.
struct Receiver {
  std::vector<std::string>* log;
  void OnA(int v) { log->push_back("A" + std::to_string(v)); }
  void OnB(int v) { log->push_back("B" + std::to_string(v)); }
};

TEST(QuarnEventTest, PersistentListenersRunFirstAndSurviveRemoveAll) {
  std::vector<std::string> log;
  Receiver r{&log};
  QuarnEvent<int> e;
  // The runtime listener is added first on purpose: "A1" before "B1" can then only come from
  // persistent listeners having priority, not from the order of registration.
  e.AddListener(System::Action<int>(&r, &Receiver::OnB));
  e.AddPersistentListener(System::Action<int>(&r, &Receiver::OnA));
  EXPECT_EQ(e.GetPersistentEventCount(), 1);
  EXPECT_EQ(e.GetRuntimeListenerCount(), 1u);
  e.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1"}));

  e.RemoveAllListeners();
  e.RemoveListener(System::Action<int>(&r, &Receiver::OnA));  // persistent: untouched
  log.clear();
  e.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"A2"}));
  EXPECT_EQ(e.GetPersistentEventCount(), 1);
}

TEST(QuarnEventTest, RemoveListenerRemovesOneEqualDelegate) {
  std::vector<std::string> log;
  Receiver r{&log};
  QuarnEvent<int> e;
  e.AddListener(System::Action<int>(&r, &Receiver::OnA));
  // Equal delegates are kept as separate entries. Two OnA entries minus one removal leaves a
  // single "A3".
  e.AddListener(System::Action<int>(&r, &Receiver::OnA));
  System::Action<int> lambda([&](int v) { log.push_back("L" + std::to_string(v)); });
  e.AddListener(lambda);
  // A look-alike lambda is a different delegate and removes nothing.
  e.RemoveListener(System::Action<int>([&](int v) { log.push_back("L" + std::to_string(v)); }));
  e.RemoveListener(System::Action<int>(&r, &Receiver::OnA));  // a fresh but equal delegate
  e.Invoke(3);
  EXPECT_EQ(log, (std::vector<std::string>{"A3", "L3"}));
  e.RemoveListener(lambda);
  log.clear();
  e.Invoke(4);
  EXPECT_EQ(log, (std::vector<std::string>{"A4"}));
}

TEST(QuarnEventTest, ChangesDuringInvokeApplyNextTime) {
  std::vector<std::string> log;
  QuarnEvent<> e;
  System::Action<> second([&] { log.push_back("second"); });
  System::Action<> first([&] {
    log.push_back("first");
    e.RemoveListener(second);
    e.AddListener(System::Action<>([&] { log.push_back("late"); }));
  });
  e.AddListener(first);
  e.AddListener(second);
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  log.clear();
  // `first` runs again and adds another "late", but that one waits for a third Invoke, so the log
  // holds "late" once.
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(QuarnEventTest, FourArgumentsNullListenersAndCopies) {
  int sum = 0;
  QuarnEvent<int, int, int, int> e;
  e.AddListener(nullptr);
  e.AddPersistentListener(nullptr);  // a data entry with a missing target: skipped
  e.AddListener(System::Action<int, int, int, int>(
      [&](int a, int b, int c, int d) { sum += a + b + c + d; }));
  EXPECT_EQ(e.GetRuntimeListenerCount(), 1u);
  auto copy = e;
  copy.RemoveAllListeners();
  e.Invoke(1, 2, 3, 4);
  copy.Invoke(1, 2, 3, 4);
  // 1+2+3+4 counted once, from `e`. A copy that kept its listener would give 20, and one sharing
  // its list with `e` would give 0.
  EXPECT_EQ(sum, 10);
}

}  // namespace
}  // namespace QuarnEngine
