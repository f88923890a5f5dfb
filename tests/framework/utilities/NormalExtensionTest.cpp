// Tests of the text, size and colour helpers: byte sizes and progress texts (tables), colour
// mark-up, null tests, list helpers (For with a condition, Sort of a list that is not a
// std::vector), the screen setters' events and the recursive layer setter.
#include "framework/utilities/NormalExtension.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/testing/EngineFixture.h"
#include "framework/collections/FastList.h"
#include "framework/utilities/ScreenTool.h"
#include "framework/utilities/TransformExpansion.h"

using namespace TansyFrameWork;
namespace NE = TansyFrameWork::NormalExtension;

// Checks the small helpers for texts, lists, the screen and layers. The text and list tests are
// plain value checks, with tables where many edges matter, and run without the engine. The screen
// and layer tests use the engine fixture, because their results are read back from engine settings
// and scene objects. The screen events are static, so handlers registered there have to be removed
// before the test ends.
TEST(NormalExtensionTest, ToByteStringTable) {
  struct Case {
    int64_t length;
    const char* text;
  };
  // The unit is chosen from the raw length before rounding. 1048575 is still below the mb limit,
  // and 1048575/1024 = 1023.999 then rounds to "1,024.00kb". Negative lengths stay in plain bytes,
  // and from 1024 gb upwards the text is empty.
  const Case cases[] = {
      {0, "0b"},
      {-5, "-5b"},
      {1023, "1023b"},
      {1024, "1.00kb"},
      {1536, "1.50kb"},
      {1048575, "1,024.00kb"},
      {1048576, "1.00mb"},
      {1073741824, "1.00gb"},
      {1099511627775LL, "1,024.00gb"},
      {1099511627776LL, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NE::ToByteString(c.length), c.text) << c.length;
}

TEST(NormalExtensionTest, ToProgressStringTable) {
  struct Case {
    float progress;
    const char* text;
  };
  // Progress is held to 0..1 before it is turned into a percentage, so 1.5 reads 100% and -0.2
  // reads 0%. Decimals appear only when needed, as in 12.5%.
  const Case cases[] = {
      {0.5f, "50%"}, {1.5f, "100%"}, {-0.2f, "0%"}, {0.0f, "0%"}, {0.125f, "12.5%"}};
  for (const auto& c : cases) EXPECT_EQ(NE::ToProgressString(c.progress), c.text) << c.progress;
}

TEST(NormalExtensionTest, ColorMarkUpAndNullTests) {
  EXPECT_EQ(NE::Color("Win", QuarnEngine::Color::red()), "<color=#FF0000>Win</color>");
  // Alpha is left out of the mark-up, so 0.2 has no effect. The green 0.5 x 255 = 127.5 is rounded
  // up to 128, which is 80 in hexadecimal.
  EXPECT_EQ(NE::Color("x", QuarnEngine::Color(0, 0.5f, 1, 0.2f)), "<color=#0080FF>x</color>");
  EXPECT_TRUE(NE::IsNullOrEmpty(std::optional<std::string>()));
  EXPECT_TRUE(NE::IsNullOrEmpty(""));
  // The cast selects the overload for C strings; a null pointer counts as empty there and is not
  // read.
  EXPECT_TRUE(NE::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(NE::IsNullOrEmpty(std::string("a")));
  EXPECT_TRUE(NE::IsNull(std::shared_ptr<int>()));
  EXPECT_FALSE(NE::IsNull(std::make_shared<int>(1)));
}

TEST(NormalExtensionTest, ListHelpersChain) {
  std::vector<int> list;
  // Add returns the item, not the list, so a value can be stored and used in one expression.
  EXPECT_EQ(NE::Add(3, list), 3);
  NE::Add(1, list);
  NE::Add(3, list);
  // Only the first match goes: {3, 1, 3} becomes {1, 3}.
  NE::Remove(3, list);
  EXPECT_EQ(list, (std::vector<int>{1, 3}));
  int index = 0;
  NE::IndexOf(3, list, index);
  EXPECT_EQ(index, 1);
  // A missing item overwrites the earlier index with -1, so the output need not be reset between
  // calls.
  NE::IndexOf(9, list, index);
  EXPECT_EQ(index, -1);

  std::set<int> set{1};
  // The set already holds 1, so the repeated 1 is dropped without an error.
  NE::AddRange(set, std::vector<int>{2, 1, 3});
  EXPECT_EQ(set, (std::set<int>{1, 2, 3}));

  std::vector<int> all{2, 4, 6};
  std::vector<int> seen;
  NE::For(all, System::Func<bool, int>([](int v) { return v % 2 == 0; }),
          System::Action<int>([&](int v) { seen.push_back(v); }));
  EXPECT_EQ(seen, all);  // every element satisfies it: each once, and the walk ends at the end
  seen.clear();
  // Only 2 meets the condition; 4 and 6 do not reach the action.
  NE::For(all, System::Func<bool, int>([](int v) { return v < 4; }),
          System::Action<int>([&](int v) { seen.push_back(v); }));
  EXPECT_EQ(seen, std::vector<int>{2});
  // An empty condition means that nothing is visited, not that everything is, so the count stays
  // at 1. ForEach below has no condition and adds all three, which makes 4.
  NE::For(all, System::Func<bool, int>(), System::Action<int>([&](int v) { seen.push_back(v); }));
  EXPECT_EQ(seen.size(), 1u);
  NE::ForEach(all, System::Action<int>([&](int v) { seen.push_back(v); }));
  EXPECT_EQ(seen.size(), 4u);
}

TEST(NormalExtensionTest, SortKeepsTheListObject) {
  // This list type takes another path than std::vector, and the sorted values have to end up in
  // the same object the caller holds.
  FastList<int> fast;
  fast.Add(3);
  fast.Add(1);
  fast.Add(2);
  FastList<int>* before = &fast;
  NE::Sort(fast);
  EXPECT_EQ(before, &fast);
  EXPECT_EQ(fast[0], 1);
  EXPECT_EQ(fast[1], 2);
  EXPECT_EQ(fast[2], 3);
  std::vector<int> plain{1, 3, 2};
  // A positive result places the second argument first: for 1 and 3, b - a = 2, so 3 comes before
  // 1 and the order is descending.
  NE::Sort(plain, System::Func<int32_t, int, int>([](int a, int b) { return b - a; }));
  EXPECT_EQ(plain, (std::vector<int>{3, 2, 1}));
}

class ScreenAndLayerTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(ScreenAndLayerTest, ScreenSettersAnnounceTheirOwnEvent) {
  int screen = 0, vsync = 0;
  // Both handlers are kept in variables, so that the same delegates can be removed at the end.
  System::Action<> onScreen([&] { ++screen; });
  System::Action<> onVSync([&] { ++vsync; });
  ScreenTool::OnScreenChanged().RegisterEvent(onScreen);
  ScreenTool::OnvSyncChanged().RegisterEvent(onVSync);
  // Changing the sync count raises its own event once and leaves the screen event alone.
  ScreenTool::SetvSyncCount(2);
  EXPECT_EQ(QuarnEngine::QualitySettings::vSyncCount(), 2);
  EXPECT_EQ(vsync, 1);
  EXPECT_EQ(screen, 0);
  // Resolution and full-screen mode share one event, and each setter raises it once, so the count
  // becomes 2.
  ScreenTool::SetResolution(800, 600, false);
  ScreenTool::SetFullScreen(true);
  EXPECT_EQ(screen, 2);
  EXPECT_TRUE(QuarnEngine::Screen::fullScreen());
  EXPECT_EQ(ScreenTool::GetScreenMode(), QuarnEngine::Screen::fullScreenMode());
  // The handlers refer to local counters. Left in the static events, they would write to dead
  // variables at the next change.
  ScreenTool::OnScreenChanged().UnRegister(onScreen);
  ScreenTool::OnvSyncChanged().UnRegister(onVSync);
}

TEST_F(ScreenAndLayerTest, SetLayerReachesGrandchildren) {
  auto root = CreateObject("root");
  auto child = CreateObject("child", root);
  auto grandchild = CreateObject("grandchild", child);
  auto other = CreateObject("other");
  // The layer is passed down through all levels of this tree, while "other", outside it, keeps
  // layer 0.
  TransformExpansion::SetLayer(root->transform(), 5);
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(child->layer(), 5);
  EXPECT_EQ(grandchild->layer(), 5);
  EXPECT_EQ(other->layer(), 0);
}
