// Tests of the pools' idle queue: first in, first out across growth and wrap-around, and the
// membership index staying exact through many takes and returns (pointers) or by value.
#include "framework/core/PoolIdleQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

using TansyFrameWork::Pools::PoolIdleQueue;

// Drives the queue and a plain std::deque through the same 20000 steps and compares membership,
// front and size along the way. The fixed seed makes a failure repeatable at the printed step.
TEST(PoolIdleQueue, KeepsOrderAndMembershipLikeADequeThroughRandomUse) {
  std::vector<std::shared_ptr<int>> objects;
  for (int i = 0; i < 300; ++i) objects.push_back(std::make_shared<int>(i));
  PoolIdleQueue<std::shared_ptr<int>> queue;
  std::deque<std::shared_ptr<int>> model;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    const auto& candidate = objects[random() % objects.size()];
    // A linear search of the model gives the true answer for the queue's index to match.
    const bool idle = std::find(model.begin(), model.end(), candidate) != model.end();
    ASSERT_EQ(queue.Contains(candidate), idle) << step;
    // An object that is already idle is not pushed again, so the queue holds no duplicates here.
    // An even draw for an idle candidate falls through to the take branch.
    if (random() % 2 == 0 && !idle) {
      queue.push_back(candidate);
      model.push_back(candidate);
    } else if (!model.empty()) {
      ASSERT_EQ(queue.TakeFront(), model.front()) << step;
      model.pop_front();
    }
    ASSERT_EQ(queue.size(), model.size());
  }
  std::vector<int> order;
  queue.ForEach([&](const std::shared_ptr<int>& p) { order.push_back(*p); });
  std::vector<int> expected;
  for (const auto& p : model) expected.push_back(*p);
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(queue.Contains(nullptr));
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.Contains(objects[0]));
}

// The first two loops leave 30 to 39 queued, and the third adds 40 to 69, so the size returns to
// 40. The checks then probe the newest value, the oldest one, and 29, which was the last to leave.
TEST(PoolIdleQueue, ValuesAreComparedByValue) {
  PoolIdleQueue<int> queue;
  for (int i = 0; i < 40; ++i) queue.push_back(i);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(queue.TakeFront(), i);
  for (int i = 40; i < 70; ++i) queue.push_back(i);  // wraps around
  EXPECT_TRUE(queue.Contains(69));
  EXPECT_TRUE(queue.Contains(30));
  EXPECT_FALSE(queue.Contains(29));
  EXPECT_EQ(queue.TakeFront(), 30);
}
