// The teardown at exit: a program that returns from main (or calls exit) with live objects and
// without Engine::Shutdown must end quietly, whatever order the statics go in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using namespace QuarnEngine;

struct Ticker : MonoBehaviour {
  int frames = 0;
  void Update() override { ++frames; }
  void LateUpdate() override {}
};

// Runs in a fresh process (the statics first made in the order this program makes them).
[[noreturn]] void RunAndLeaveWithoutShutdown() {
  Engine::Initialize();
  for (int i = 0; i < 3; ++i) GameObject::Create("alive")->AddComponent<Ticker>();
  Engine::Step(1.0f / 60.0f);
  std::exit(0);
}

TEST(ExitTeardownTest, ExitWithLiveBehavioursAndNoShutdownEndsQuietly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunAndLeaveWithoutShutdown(), ::testing::ExitedWithCode(0), ::testing::IsEmpty());
}

}  // namespace
