// Tests of the random kit on the seeded engine generator: ranges and their draw counts, picks
// that draw nothing for empty input, the partial shuffle, percentage rolls and digit codes.
#include "framework/utilities/RandomKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <forward_list>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"

using namespace TansyFrameWork;
using QuarnEngine::Random;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace {

// Tests the random helpers by comparing values and, above all, the state of the engine's shared
// generator. Saving the state, running a helper, restoring the state and repeating the draws by
// hand shows both what was drawn and how often. An unchanged state proves that nothing was drawn.
// Where a value itself must be known, the range is narrowed until only one result is possible.
class RandomKitTest : public ::testing::Test {
 protected:
  // The generator is shared by the whole process, so each test seeds it again and does not depend
  // on which tests ran before.
  void SetUp() override { Random::InitState(1234); }
};

}  // namespace

TEST_F(RandomKitTest, RangesFollowTheEngineAndRangeVector2DrawsThreeTimes) {
  auto start = Random::state();
  int expected = Random::Range(3, 9);
  Random::SetState(start);
  EXPECT_EQ(RandomKit::Range(3, 9), expected);

  Random::SetState(start);
  Vector2 v = RandomKit::RangeVector2(Vector2(0.f, 0.f), Vector2(1.f, 1.f));
  auto afterVector2 = Random::state();
  Random::SetState(start);
  float x = Random::Range(0.f, 1.f);
  float y = Random::Range(0.f, 1.f);
  // The result is thrown away, but the draw still moves the generator on. Without this third draw
  // the states would differ, although x and y already match.
  Random::Range(0.f, 0.f);
  EXPECT_EQ(Random::state(), afterVector2);
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);

  // Equal bounds leave only one possible value, so it is clear that x is replaced and not added
  // to, and that y and z are kept.
  Vector3 replaced = RandomKit::RangeX(Vector3(1.f, 2.f, 3.f), 5.f, 5.f);
  EXPECT_EQ(replaced.x, 5.f);
  EXPECT_EQ(replaced.y, 2.f);
  EXPECT_EQ(replaced.z, 3.f);
  Vector2 flat = RandomKit::RangeY(Vector2(1.f, 2.f), 7.f, 7.f);
  EXPECT_EQ(flat.y, 7.f);
  Vector2 inside = RandomKit::InsideUnitSphere();  // two components
  // The small margin allows for float rounding at the edge of the unit circle.
  EXPECT_LE(inside.magnitude(), 1.0001f);
}

TEST_F(RandomKitTest, PercentagesAndProbability) {
  std::set<int> seen;
  // With 100 possible values, 5000 draws give about 50 hits for each, so a value that is never
  // seen points to a wrong range and not to bad luck.
  for (int i = 0; i < 5000; ++i) seen.insert(RandomKit::ProbabilityIntger());
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 100);
  EXPECT_EQ(seen.size(), 100u);
  // Both ends can be drawn, so "at least 50" covers 50 to 100, which is 51 values and not 50.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](int p) { return p >= 50; }), 51);
  for (int i = 0; i < 200; ++i) {
    // Rolls lie between 1 and 101, so a chance of 0 cannot succeed and 101 cannot fail, whatever
    // is drawn.
    EXPECT_FALSE(RandomKit::IsProbabilitySuccess(0.f));
    EXPECT_TRUE(RandomKit::IsProbabilitySuccess(101.f));
    float p = RandomKit::Probability();
    EXPECT_GE(p, 1.f);
    EXPECT_LE(p, 101.f);
  }
}

TEST_F(RandomKitTest, PicksFromListsArraysAndSequences) {
  std::vector<std::string> one{"only"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(RandomKit::Random(one), "only");
  auto before = Random::state();
  // An empty list and a null list pointer both give the default value, here an empty string, and
  // leave the generator where it was.
  EXPECT_EQ(RandomKit::Random(std::vector<std::string>{}), "");
  EXPECT_EQ(RandomKit::Random(static_cast<const std::vector<std::string>*>(nullptr)), "");
  EXPECT_EQ(Random::state(), before);  // nothing drawn

  // A forward list has neither a size nor an index, so this covers the form that can only walk its
  // input.
  std::forward_list<int> sequence{4, 5, 6};
  int pick = RandomKit::Random(sequence);
  EXPECT_TRUE(pick >= 4 && pick <= 6);
  // Null is treated differently by type: a null sequence raises, whereas the null list above gives
  // the default value.
  EXPECT_THROW(RandomKit::Random(static_cast<const std::forward_list<int>*>(nullptr)),
               System::ArgumentNullException);

  int choice = RandomKit::RandomChoose({7, 8});
  EXPECT_TRUE(choice == 7 || choice == 8);
  // Choosing from nothing raises as well, while RangeGetter answers an empty sequence with 0.
  EXPECT_THROW(RandomKit::RandomChoose(std::span<const int>()), System::IndexOutOfRangeException);
  EXPECT_EQ(RandomKit::RangeGetter(std::forward_list<int>{}), 0);
  EXPECT_EQ(RandomKit::RangeGetter(std::vector<int>{9}), 9);
  auto empties = RandomKit::RangeEnumerable<std::string>(2, 3);
  EXPECT_EQ(empties, (std::vector<std::string>{"", ""}));
}

TEST_F(RandomKitTest, RandomEnumerableIsAPartialShuffleOfDistinctPositions) {
  std::vector<int> five{1, 2, 3, 4, 5};
  auto all = RandomKit::RandomEnumerable(five, 5);
  // The order is random, so the result is sorted first; equality then shows that each element was
  // taken exactly once.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, five);
  auto before = Random::state();
  EXPECT_TRUE(RandomKit::RandomEnumerable(five, 0).empty());
  EXPECT_EQ(Random::state(), before);
  try {
    // The count is checked before anything is drawn, which is why the state saved above still
    // matches after the exception.
    RandomKit::RandomEnumerable(five, 6);
    // Reached only if no exception was raised; without it, the test would pass silently in that
    // case.
    FAIL();
  } catch (const System::IndexOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "传递的数量超出总数量");
  }
  EXPECT_EQ(Random::state(), before);
  // Equal elements at different positions count as distinct.
  auto twins = RandomKit::RandomEnumerable(std::vector<int>{7, 7}, 2);
  EXPECT_EQ(twins, (std::vector<int>{7, 7}));

  // Every position is reachable at the front.
  std::set<int> fronts;
  // Each of the 5 positions should come first about 40 times in 200 runs, so one that never
  // appears would mean it cannot be picked.
  for (int i = 0; i < 200; ++i) fronts.insert(RandomKit::RandomEnumerable(five, 2)[0]);
  EXPECT_EQ(fronts.size(), 5u);

  std::vector<int> each;
  // The callback sees the picked elements in the same order in which they are returned.
  auto picked = RandomKit::RandomForEach(
      five, [&](int v) { each.push_back(v); }, 3);
  EXPECT_EQ(each, picked);
  EXPECT_EQ(picked.size(), 3u);
  each.clear();
  // 9 is more than the list holds, and the exception comes before the first callback, so no
  // element is handled halfway.
  EXPECT_THROW(RandomKit::RandomForEach(
                   five, [&](int v) { each.push_back(v); }, 9),
               System::IndexOutOfRangeException);
  EXPECT_TRUE(each.empty());
}

TEST_F(RandomKitTest, RandomCodes) {
  EXPECT_EQ(RandomKit::RandomCode(0, 0, 10), "");
  EXPECT_EQ(RandomKit::RandomCode(-2, 0, 10), "");
  // The upper bound is exclusive: 0 to 10 gives the digits 0 to 9, so each draw adds one
  // character. With 5 to 6, only the digit 5 is possible.
  std::string code = RandomKit::RandomCode(4, 0, 10);
  ASSERT_EQ(code.size(), 4u);
  EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
  EXPECT_EQ(RandomKit::RandomCode(3, 5, 6), "555");
}

TEST_F(RandomKitTest, RotationsAndColoursComeFromTheEngine) {
  auto start = Random::state();
  // Equal bounds fix the random angles at 10 degrees, so the rotation can be checked on all three
  // axes.
  auto q = RandomKit::EulerRange(QuarnEngine::Quaternion::identity(), 10.f, 10.f);
  auto e = q.eulerAngles();
  EXPECT_NEAR(e.x, 10.f, 1e-3f);
  EXPECT_NEAR(e.y, 10.f, 1e-3f);
  EXPECT_NEAR(e.z, 10.f, 1e-3f);
  // Only y changes; the 20 degrees on x from the original rotation have to survive.
  auto y = RandomKit::EulerRangeY(QuarnEngine::Quaternion::Euler(20.f, 0.f, 0.f), 45.f, 45.f);
  EXPECT_NEAR(y.eulerAngles().y, 45.f, 1e-3f);
  EXPECT_NEAR(y.eulerAngles().x, 20.f, 1e-3f);
  auto c = RandomKit::ColorHSV(0.f, 1.f);
  EXPECT_EQ(c.a, 1.f);
  EXPECT_NE(RandomKit::State(), start);
}
