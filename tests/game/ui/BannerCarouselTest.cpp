// Tests of the banner carousel: the page factor, the default curves, paging with and without a
// full list (refill of the wrapping item), jumps, the highlight, the setters and auto-paging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/EngineFixture.h"
#include "game/ui/EasyBanner/BannerManager.h"

namespace BannerTestItems {

// Shows an int; remembers what it shows.
class IntItem : public EasyBanner::ItemBase<int> {
 public:
  // A call without data is stored as -1, apart from the initial -2 of an item that was never
  // updated. The data built below start at 0, so neither mark can be mistaken for a real value.
  void UpdateView(const int& data, bool result) override {
    shown = result ? data : -1;
    ++updates;
  }
  void OnInit() override { ++inits; }
  void SetHighLightEffect(bool center) override { highlightCalls += center ? 1 : 0; }
  int shown = -2, updates = 0, inits = 0, highlightCalls = 0;
};

}  // namespace BannerTestItems

namespace EasyBanner {
namespace {

using BannerTestItems::IntItem;
using QuarnEngine::Ref;

class BannerCarouselTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    view_ = CreateWithComponent<BannerView>("Strip");
    item_ = CreateWithComponent<IntItem>("ItemTemplate");
    StepFrame();  // the manager takes its refill window from the frame's delta time
    manager_ = std::make_unique<BannerManager<int>>(view_, item_);
  }
  // The manager goes first, so that its destructor runs while the engine and the objects it was
  // given still exist.
  void TearDown() override {
    manager_.reset();
    EngineTest::TearDown();
  }

  // Each value equals its own index, so a shown number tells directly which entry an item holds:
  // Build(3, 5) makes three items over the list 0, 1, 2, 3, 4.
  void Build(int count, int dataCount) {
    std::vector<int> datas;
    for (int i = 0; i < dataCount; ++i) datas.push_back(i);
    manager_->Init(count, datas);
  }
  // Data shown by the item created i-th.
  int Shown(size_t i) const { return static_cast<IntItem*>(created_[i].Get())->shown; }
  // Keeps a copy of the list in creation order, so that Shown(i) still means the same item after
  // paging. Call it again after each Build, or Shown reads the items of the earlier one.
  void Remember() { created_ = manager_->Items(); }
  // Thirty frames outlast the page tween of 0.2 s; a click made before it ends is refused.
  void FinishTween() { StepFrames(30); }

  Ref<BannerView> view_;
  Ref<IntItem> item_;
  std::unique_ptr<BannerManager<int>> manager_;
  std::vector<Ref<ItemBase<int>>> created_;
};

TEST(BannerPageFactor, RoundsOneOverTheCountToFourDecimals) {
  // 1/7 = 0.142857 rounds up to 0.1429. 1/32 = 0.03125 lies exactly halfway and must go to the
  // even digit, 0.0312, not 0.0313.
  const std::vector<std::pair<int, float>> cases{
      {1, 1.0f}, {3, 0.3333f}, {5, 0.2f}, {7, 0.1429f}, {32, 0.0312f}};
  for (const auto& [count, factor] : cases) EXPECT_FLOAT_EQ(PageFactor(count), factor) << count;
  // The results fit adding the count once before taking the remainder: -1 becomes 4, but -7
  // becomes -2 and stays negative. An index below -count is therefore not brought into range.
  EXPECT_EQ(NormalizeIndex(-1, 5), 4);
  EXPECT_EQ(NormalizeIndex(5, 5), 0);
  EXPECT_EQ(NormalizeIndex(-7, 5), -2) << "a truncating remainder";
}

TEST(BannerCurves, DefaultsComeOutAsStated) {
  const auto scale = BannerView::DefaultScaleCurve();
  // The samples stay below 0.5 because the cubic describes just the rising half; the falling half
  // is checked through the mirror. At t = 0.25, u is 0.5 and the scale 0.5 + 0.25 + 0.125 - 0.0625
  // = 0.8125.
  for (float t : {0.0f, 0.1f, 0.25f, 0.4f}) {
    const float u = 2 * t;
    EXPECT_NEAR(scale.Evaluate(t), 0.5f + 0.5f * u + 0.5f * u * u - 0.5f * u * u * u, 1e-4f);
    EXPECT_NEAR(scale.Evaluate(1 - t), scale.Evaluate(t), 1e-4f) << "mirrors back";
  }
  const auto position = BannerView::DefaultPositionCurve();
  // The curve is 3t² - 2t³, which gives 0.1875 - 0.03125 = 0.15625 at a quarter.
  EXPECT_NEAR(position.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f, 1e-4f);
  EXPECT_NEAR(position.Evaluate(1.25f), position.Evaluate(0.25f), 1e-4f) << "loops";
}

TEST_F(BannerCarouselTest, InitLaysOutTheItemsWithTheCentreItemAtRest) {
  Build(5, 5);
  ASSERT_EQ(manager_->Items().size(), 5u);
  EXPECT_TRUE(manager_->Inited());
  EXPECT_EQ(manager_->CenterIndex(), 2);
  EXPECT_FLOAT_EQ(manager_->Factor(), 0.2f);
  EXPECT_FALSE(item_->gameObject()->activeSelf()) << "the template is hidden again";
  const auto& items = manager_->Items();
  EXPECT_EQ(items[0]->gameObject()->name(), "item_0");
  EXPECT_FLOAT_EQ(items[2]->Trs()->localPosition().x, 0.0f) << "the centre slot";
  EXPECT_FLOAT_EQ(items[2]->Trs()->localScale().x, 1.0f);
  EXPECT_GT(items[0]->Trs()->localPosition().x, 0.0f) << "item 0 starts at the positive end";
  EXPECT_LT(items[0]->Trs()->localScale().x, 1.0f);
  EXPECT_EQ(items[2]->Trs()->GetSiblingIndex(), 4) << "the centre item is drawn on top";
}

TEST_F(BannerCarouselTest, PagingRefillsTheWrappingItemWhenThereIsMoreData) {
  Build(3, 5);
  Remember();
  manager_->OnNextPageClick();
  EXPECT_FALSE(manager_->CanChangeItem());
  manager_->OnNextPageClick();  // refused during the tween
  FinishTween();
  EXPECT_TRUE(manager_->CanChangeItem());
  // The centre started at 1, so 2 means one page was turned; had the second click counted, it
  // would be 3.
  EXPECT_EQ(manager_->CenterIndex(), 2);
  EXPECT_EQ(Shown(0), 3) << "the item that held data 0 now holds 3";

  // A fresh manager puts the centre back at 1. Paging back from there moves the window from 0, 1,
  // 2 to 4, 0, 1, so the item at the far end wraps to the front and takes the last entry.
  manager_.reset();
  manager_ = std::make_unique<BannerManager<int>>(view_, item_);
  Build(3, 5);
  Remember();
  manager_->OnPrePageClick();
  FinishTween();
  EXPECT_EQ(manager_->CenterIndex(), 0);
  EXPECT_EQ(Shown(2), 4) << "the item that held data 2 now holds 4";
}

TEST_F(BannerCarouselTest, EqualDataRotatesAndFewerDataLeavesEmptySlots) {
  Build(3, 3);
  Remember();
  std::vector<int> centres;
  for (int i = 0; i < 3; ++i) {
    manager_->OnNextPageClick();
    FinishTween();
    centres.push_back(manager_->CenterIndex());
  }
  EXPECT_EQ(centres, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(Shown(0), 0) << "no refill without a full list";

  Build(5, 2);
  Remember();
  EXPECT_EQ(Shown(2), -1) << "slots beyond the data show none";
  EXPECT_EQ(Shown(1), 1);
}

TEST_F(BannerCarouselTest, JumpTurnsTheStripAndStacksItemsTowardTheCentre) {
  Build(5, 8);
  const float before = view_->CurOffsetValue;
  manager_->SeekToTargetItem(5);
  EXPECT_EQ(manager_->CenterIndex(), 5);
  // The jump from centre 2 to 5 is three pages of 0.2 each.
  EXPECT_NEAR(view_->CurOffsetValue, before + 0.2f * 3, 1e-5f);
  const auto& items = manager_->Items();
  std::vector<int> shown;
  for (const auto& item : items) shown.push_back(static_cast<IntItem*>(item.Get())->shown);
  // Five items around entry 5 reach two to either side, 3 to 7, with the target in the middle
  // item.
  EXPECT_EQ(shown, (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(items[2]->Trs()->GetSiblingIndex(), 4);

  manager_->SeekToTargetItem(-1);
  manager_->SeekToTargetItem(5);
  EXPECT_EQ(manager_->CenterIndex(), 5) << "negative and current indexes are ignored";
}

TEST_F(BannerCarouselTest, HighlightFollowsTheCentreAndTheSwitch) {
  Build(3, 3);
  const auto& items = manager_->Items();
  // No frame is stepped here, so the view's switch has to reach the items within the call itself.
  view_->SetHighLightCenter(true);
  EXPECT_TRUE(items[1]->HighLightEffect);
  EXPECT_FALSE(items[0]->HighLightEffect);
  view_->SetHighLightCenter(false);
  for (const auto& item : items) EXPECT_FALSE(item->HighLightEffect);
}

TEST_F(BannerCarouselTest, SettersTakeMagnitudesAndIgnoreTinyValues) {
  // 0.005 is too small with either sign and leaves the default 0.2, while -0.3 is stored as 0.3.
  view_->SetLerpDuration(0.005f);
  view_->SetLerpDuration(-0.005f);
  EXPECT_FLOAT_EQ(view_->LerpDuration(), 0.2f);
  view_->SetLerpDuration(-0.3f);
  EXPECT_FLOAT_EQ(view_->LerpDuration(), 0.3f);
  view_->SetItemOffset(-75);
  EXPECT_EQ(view_->ItemOffset(), 75);
  view_->SetItemOffset(0);
  EXPECT_EQ(view_->ItemOffset(), 75);
  view_->SetLoopStep(0);
  EXPECT_FLOAT_EQ(view_->LoopStep(), 1.0f);
}

TEST_F(BannerCarouselTest, LoopPagesOncePerStep) {
  Build(3, 3);
  view_->Loop = true;
  std::vector<int> centres;
  // 130 frames of 1/60 s are about 2.17 s: pages start at once, at 1 s and at 2 s, and a fourth
  // would need 3 s.
  for (int frame = 0; frame < 130; ++frame) {
    manager_->LoopBanner();
    StepFrame(1.0f / 60.0f);
    // Notes changes of the centre, not frames. The first entry is already 2, so the index moves
    // when a page starts, not when its tween ends.
    if (centres.empty() || centres.back() != manager_->CenterIndex())
      centres.push_back(manager_->CenterIndex());
  }
  EXPECT_EQ(centres, (std::vector<int>{2, 0, 1})) << "pages at once, then once a second";
}

}  // namespace
}  // namespace EasyBanner
