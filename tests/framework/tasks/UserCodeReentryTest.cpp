// Tests of action nodes whose user code ends its own action while it runs: a callback that
// disposes the object's actions, or destroys the object the action is bound to, must still find
// what it captured, and the running node must not go back to its pool before its step returns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/testing/EngineFixture.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/ActionUpdateCondition.h"
#include "framework/tasks/BindGameObjectExtension.h"

using namespace TansyFrameWork;
using QuarnEngine::Ref;

namespace {

// What the user code captured; it records its own destruction.
struct Witness {
  static inline int destroyed = 0;
  int value = 42;
  ~Witness() {
    value = 0;
    ++destroyed;
  }
};

// Set by each test before it steps; read by the user code through statics only, since whatever
// the closure captured is exactly what may be gone.
struct Run {
  static inline std::function<void()> disrupt;    // ends the action
  static inline std::function<bool()> pooledNow;  // the running node is idle in its pool
  static inline bool ran = false;
  static inline bool freedWhileRunning = false;
  static inline bool pooledWhileRunning = false;
  static inline int readBack = 0;
};

void UserCode(const Witness& w) {
  if (Run::ran) return;  // once: later passes of the same node only report
  Run::ran = true;
  const int before = Witness::destroyed;
  Run::disrupt();
  Run::freedWhileRunning = Witness::destroyed != before;
  Run::pooledWhileRunning = Run::pooledNow && Run::pooledNow();
  Run::readBack = w.value;
}

System::Action<> Code() {
  return System::Action<>([w = std::make_shared<Witness>()] { UserCode(*w); });
}
System::Action<float> CodeOf() {
  return System::Action<float>([w = std::make_shared<Witness>()](float) { UserCode(*w); });
}
System::Func<bool> Test() {
  return System::Func<bool>([w = std::make_shared<Witness>()] {
    UserCode(*w);
    return true;
  });
}

template <class N>
std::function<bool()> InPool(const std::shared_ptr<N>& node) {
  return [raw = node.get()] {
    return N::simpleObjectPools().Contains(
        std::shared_ptr<N>(std::shared_ptr<N>(), raw));  // compared by address only
  };
}

// The node, with the test of its pool set for the case.
template <class N>
ActionNodePtr Pooled(const std::shared_ptr<N>& node, std::function<bool()>& pooled) {
  pooled = InPool(node);
  return node;
}

struct Case {
  std::string name;
  // The node to start, and (optionally) the test of its pool.
  std::function<ActionNodePtr(std::function<bool()>& pooled)> make;
};

const Case kCases[] = {
    {"Delay", [](auto& pooled) { return Pooled(ActionKit::Delay(0.0f, Code()), pooled); }},
    {"NextFrame", [](auto& pooled) { return Pooled(ActionKit::NextFrame(Code()), pooled); }},
    {"ExecuteFramePredicate",
     [](auto& pooled) { return Pooled(ActionKit::ExecuteFrame(Test()), pooled); }},
    {"ExecuteFrameCallBack",
     [](auto& pooled) {
       return Pooled(ActionKit::ExecuteFrame(System::Func<bool>([] { return true; }), Code()),
                     pooled);
     }},
    {"TimerProgress",
     [](auto& pooled) { return Pooled(ActionKit::StartTimer(1.0f, CodeOf()), pooled); }},
    {"TimerCallBack",
     [](auto& pooled) { return Pooled(ActionKit::StartTimer(0.0f, nullptr, Code()), pooled); }},
    {"LerpFirstValue",
     [](auto& pooled) { return Pooled(ActionKit::Lerp01(1.0f, CodeOf()), pooled); }},
    {"LerpFinish",
     [](auto& pooled) { return Pooled(ActionKit::Lerp01(0.0f, nullptr, Code()), pooled); }},
    {"SequenceCallBack",
     [](auto& pooled) { return Pooled(ActionKit::Sequence()->CallBack(Code()), pooled); }},
    {"SequenceCondition",
     [](auto& pooled) { return Pooled(ActionKit::Sequence()->Condition(Test()), pooled); }},
    {"SequenceBuilder",
     [](auto&) {
       return ActionKit::Sequence()->Sequence_(SequenceBuilder(
           [w = std::make_shared<Witness>()](std::shared_ptr<Sequence>) { UserCode(*w); }));
     }},
    {"ParallelDelay",
     [](auto& pooled) { return Pooled(ActionKit::Parallel()->Delay(0.0f, Code()), pooled); }},
    {"RepeatDelay",
     [](auto& pooled) { return Pooled(ActionKit::Repeat(-1)->Delay(0.0f, Code()), pooled); }},
    {"UpdateHandler",
     [](auto&) {
       auto n = ActionKit::OnUpdate();
       n->Register(CodeOf());
       return n;
     }},
    {"UpdateCondition",
     [](auto&) {
       auto n = ActionKit::OnUpdate();
       BindMonoUpdateExecuteExtension::Where(n, Test())
           ->Where(System::Func<bool>([] { return true; }))
           ->Register(System::Action<float>([](float) {}));
       return n;
     }},
};

class UserCodeReentryTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner = CreateObject("Owner");
    Run::ran = Run::freedWhileRunning = Run::pooledWhileRunning = false;
    Run::readBack = 0;
  }
  void TearDown() override {
    Run::disrupt = nullptr;
    Run::pooledNow = nullptr;
    EngineTest::TearDown();
  }

  void Check(const Case& c, const char* disruption) {
    SCOPED_TRACE(c.name + " / " + disruption);
    Run::ran = Run::freedWhileRunning = Run::pooledWhileRunning = false;
    Run::readBack = 0;
    std::function<bool()> pooled;
    ActionNodePtr node = c.make(pooled);
    Run::pooledNow = pooled;
    if (auto update = std::dynamic_pointer_cast<ActionUpdateNode>(node)) {
      BindGameObjectExtension::Start(update, owner->transform());
    } else {
      BindGameObjectExtension::Start(node, owner->transform());
    }
    node.reset();  // the executor and the closures hold what they need
    for (int i = 0; i < 5 && !Run::ran; ++i) StepFrame(0.25f);
    StepFrames(2, 0.25f);
    ASSERT_TRUE(Run::ran);
    EXPECT_FALSE(Run::freedWhileRunning);
    EXPECT_FALSE(Run::pooledWhileRunning);
    EXPECT_EQ(Run::readBack, 42);
    if (pooled) {
      EXPECT_TRUE(pooled());  // released once the step returned
    }
  }

  Ref<QuarnEngine::GameObject> owner;
};

}  // namespace

TEST_F(UserCodeReentryTest, UserCodeThatDisposesItsOwnActionStillFindsWhatItCaptured) {
  Run::disrupt = [this] { ActionKit::Dispose(owner, ActionDisposeMode::All); };
  for (const Case& c : kCases) Check(c, "dispose");
  ExpectNoErrors();
}

TEST_F(UserCodeReentryTest, UserCodeThatDestroysTheBoundObjectStillFindsWhatItCaptured) {
  for (const Case& c : kCases) {
    owner = CreateObject("Owner");
    Run::disrupt = [o = owner] { QuarnEngine::Object::DestroyImmediate(o); };
    Check(c, "destroy");
  }
  ExpectNoErrors();
}
