// Tests of the frame hub: creation on first use and survival across a scene load, the per-frame,
// physics-step and after-frame lists (self-removal, duplicates), quit and destruction handlers,
// hosted routines, and handler lists changed from four threads at once.
#include "framework/core/MonoHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;

namespace {

class MonoHelperTest : public QuarnEngine::Testing::EngineTest {};

// Binding a handler to one Counter and its method gives it an identity of its own, so a removal
// hits that registration and the count shows which handler ran.
struct Counter {
  void OnHub(const Ref<MonoHelper>&) { ++calls; }
  int calls = 0;
};

// The count rises before the yield, so the start itself counts as 1 and each later frame adds 1.
// The loop has no end, so only stopping ends it, and the int must live until then.
QuarnEngine::Routine CountFrames(int* frames) {
  for (;;) {
    ++*frames;
    co_yield nullptr;
  }
}

}  // namespace

TEST_F(MonoHelperTest, FirstListenerCreatesTheHubWhichSurvivesASceneLoad) {
  EXPECT_EQ(GameObject::Find("MonoHelper"), nullptr);
  int calls = 0;
  MonoHelper::Update_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>& hub) {
    EXPECT_TRUE(hub);
    ++calls;
  }));
  auto hubObject = GameObject::Find("MonoHelper");
  ASSERT_TRUE(hubObject);
  EXPECT_EQ(hubObject->scene().name(), "DontDestroyOnLoad");
  // Adding a listener creates the hub but calls nothing; the first call comes with the next frame.
  EXPECT_EQ(calls, 0);
  StepFrame();
  EXPECT_EQ(calls, 1);

  // The target scene has to be listed and given a builder before it can be loaded by name.
  QuarnEngine::SceneManager::SetBuildScenes({"TestScene", "Next"});
  QuarnEngine::SceneManager::SetSceneBuilder([](QuarnEngine::Scene&) { return true; });
  QuarnEngine::SceneManager::LoadScene("Next");
  StepFrames(2);
  EXPECT_EQ(QuarnEngine::SceneManager::GetActiveScene().name(), "Next");
  EXPECT_TRUE(hubObject);
  // One call before the load and one in each of the two frames after it make 3, so the scene
  // change cost the listener no frame.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(MonoHelper::Instance()->gameObject(), hubObject);
}

TEST_F(MonoHelperTest, SelfRemovingHandlerRunsInThatFrameOnly) {
  int calls = 0;
  // The lambda must name its own handler to remove it, so the handler lives in a shared pointer
  // that the lambda also captures. That makes it own itself, and the reset at the end of the test
  // is needed to free it.
  auto handler = std::make_shared<MonoHelperHandler>();
  *handler = MonoHelperHandler([&calls, handler](const Ref<MonoHelper>&) {
    ++calls;
    MonoHelper::Update_RemoveListener(*handler);
  });
  int after = 0;
  MonoHelper::Update_AddListener(*handler);
  MonoHelper::Update_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>&) { ++after; }));
  StepFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(after, 3);             // the handler after it still ran in the frame of the removal
  *handler = MonoHelperHandler();  // break the cycle
}

// Two registrations of u give 2 calls in the first frame. One removal leaves one of them, so the
// second frame adds 1 and the total is 3.
TEST_F(MonoHelperTest, DuplicatesRunOncePerRegistrationAndRemoveTakesTheLast) {
  Counter update, fixed, late;
  MonoHelperHandler u(&update, &Counter::OnHub), f(&fixed, &Counter::OnHub),
      l(&late, &Counter::OnHub);
  MonoHelper::Update_AddListener(u);
  MonoHelper::Update_AddListener(u);
  MonoHelper::FixedUpdate_AddListener(f);
  MonoHelper::LateUpdate_AddListener(l);
  StepFrame(0.02f);
  EXPECT_EQ(update.calls, 2);
  // The number of physics steps in one frame is not pinned down here, so the test asks for at
  // least one and later compares with the count saved after the removal.
  EXPECT_GE(fixed.calls, 1);
  EXPECT_EQ(late.calls, 1);
  MonoHelper::Update_RemoveListener(u);
  MonoHelper::FixedUpdate_RemoveListener(f);
  MonoHelper::LateUpdate_RemoveListener(l);
  MonoHelper::LateUpdate_RemoveListener(l);  // nothing left: no effect
  const int fixedBefore = fixed.calls;
  StepFrame(0.02f);
  EXPECT_EQ(update.calls, 3);
  EXPECT_EQ(fixed.calls, fixedBefore);
  EXPECT_EQ(late.calls, 1);
}

// The exception does not leave StepFrame: it is logged, and the third handler is skipped for that
// frame. The failing handler stays registered, so once it stops throwing the counts go from 1 and
// 0 to 2 and 1.
TEST_F(MonoHelperTest, ThrowingHandlerEndsThePassAndTheNextFrameCallsAllAgain) {
  int before = 0, after = 0;
  bool fail = true;
  MonoHelper::Update_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>&) { ++before; }));
  MonoHelper::Update_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>&) {
    if (fail) throw std::runtime_error("handler failed");
  }));
  MonoHelper::Update_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>&) { ++after; }));
  StepFrame();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  ExpectLog("handler failed");
  fail = false;
  StepFrame();
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 1);
}

TEST_F(MonoHelperTest, QuitHandlersGetNoHubAndDestroyHandlersGetTheHub) {
  std::vector<std::string> calls;
  MonoHelper::ApplicationQuit_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>& hub) {
    calls.push_back(hub.IsEmpty() ? "quit:null" : "quit:hub");
  }));
  auto hub = MonoHelper::Instance();
  // The notification is called directly, so the hub itself is still alive. The handlers get an
  // empty reference all the same, and the quit list is empty afterwards.
  hub->OnApplicationQuit();
  EXPECT_EQ(calls, std::vector<std::string>{"quit:null"});
  EXPECT_EQ(hub->ApplicationQuitCount(), 0u);

  int updates = 0;
  MonoHelper::Update_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>&) { ++updates; }));
  MonoHelper::Destroy_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>& h) {
    calls.push_back(h == hub ? "destroy:hub" : "destroy:other");
  }));
  // Destroying the hub calls the destroy handlers first and leaves the lists empty. The local
  // reference keeps the counts readable after that.
  QuarnEngine::Object::DestroyImmediate(hub->gameObject());
  EXPECT_EQ(calls.back(), "destroy:hub");
  EXPECT_EQ(hub->UpdateCount(), 0u);
  EXPECT_EQ(hub->DestroyCount(), 0u);
  // The destroyed hub stays the instance; routines are refused and stops do nothing.
  EXPECT_EQ(MonoHelper::Instance(), hub);
  int frames = 0;
  // The refusal comes before the routine's body starts, which is why the frame count stays at 0
  // although a start normally runs to the first yield.
  EXPECT_EQ(MonoHelper::Start(CountFrames(&frames)), nullptr);
  EXPECT_EQ(frames, 0);
  MonoHelper::Stop(nullptr);
  // Adding to the destroyed hub raises no error and creates no new hub, but the handler is never
  // called.
  MonoHelper::Update_AddListener(MonoHelperHandler([&](const Ref<MonoHelper>&) { ++updates; }));
  StepFrame();
  EXPECT_EQ(updates, 0);
}

TEST_F(MonoHelperTest, HostsRoutinesUntilStopped) {
  int frames = 0;
  // A routine without a body is turned down with a null handle, so callers must check the result
  // before they use it.
  EXPECT_EQ(MonoHelper::Start(QuarnEngine::Routine()), nullptr);
  auto handle = MonoHelper::Start(CountFrames(&frames));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(frames, 1);  // runs at once to its first yield
  StepFrames(2);
  EXPECT_EQ(frames, 3);
  MonoHelper::Stop(handle);
  StepFrames(2);
  EXPECT_EQ(frames, 3);
  // The routine never ends by itself, so the handle can only be done because of the stop.
  EXPECT_TRUE(handle->IsDone());
}

TEST_F(MonoHelperTest, FourThreadsAddingAndRemovingLoseNoHandler) {
  // Creating the hub here, before any thread starts, keeps its first-use creation out of the race;
  // only changes to the list are under test.
  auto hub = MonoHelper::Instance();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  // Both levels are sized once and never grow, so the Counter addresses bound into the handlers
  // stay valid.
  std::vector<std::vector<Counter>> counters(kThreads, std::vector<Counter>(kPerThread));
  // The threads spin on this flag so that they start changing the list at about the same time,
  // instead of one finishing before the next is created.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        MonoHelperHandler handler(&counters[t][i], &Counter::OnHub);
        MonoHelper::Update_AddListener(handler);
        // Every odd one is removed again at once, while other threads change the list.
        if (i % 2 == 1) MonoHelper::Update_RemoveListener(handler);
      }
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  // Each thread keeps its 250 even handlers, so 4 * 500 / 2 = 1000 remain. A lost add would make
  // the count smaller and a lost removal would make it larger.
  EXPECT_EQ(hub->UpdateCount(), static_cast<size_t>(kThreads * kPerThread / 2));
  // Handlers run only here, after all threads are joined, so the plain int in Counter needs no
  // lock.
  StepFrame();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i)
      EXPECT_EQ(counters[t][i].calls, i % 2 == 0 ? 1 : 0) << t << "/" << i;
  }
}
