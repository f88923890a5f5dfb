// Layout groups and content size fitters: children are placed at the canvas update after a
// change (so the next frame sees them), with padding, spacing, alignment and expansion.
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;

// Checks layout results by building small UI trees under one canvas, stepping a frame and
// comparing where the children ended up. `Child` makes rectangles that start at 10 x 10 and carry
// a `LayoutElement` with the preferred size, so an expected size can only come from the layout
// pass. `TopLeftInParent` turns the result into distances from the parent's top-left corner, which
// lets the expectations be read as padding plus sizes plus spacing. Changes need a `StepFrame`
// before they are checked, except in the last test, which forces the rebuild itself.
class LayoutTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
  }
  Ref<RectTransform> Child(const Ref<RectTransform>& parent, const std::string& name,
                           float preferredW, float preferredH) {
    auto rt = MakeRect(name, parent->gameObject(), Vector2(10.0f, 10.0f));
    auto e = rt->gameObject()->AddComponent<LayoutElement>();
    e->SetPreferredWidth(preferredW);
    e->SetPreferredHeight(preferredH);
    return rt;
  }
  // The child's rectangle in its parent's space (x min, y max from the parent's top-left).
  static Vector2 TopLeftInParent(const Ref<RectTransform>& child) {
    // Local space has y pointing up, so x is measured from the parent's left edge and y downward
    // from its top edge. In a 300 x 600 parent with a centred pivot, the left edge is -150 and the
    // top is 300; a child whose left edge is at -140 and top at 280 gives (10, 20).
    const Rect pr = child->parentRect();
    const Rect r = child->rect();
    const Vector3 lp = child->localPosition();
    return Vector2(lp.x + r.xMin() - pr.xMin(), pr.yMax() - (lp.y + r.yMax()));
  }
  Ref<Canvas> canvas;
};

TEST_F(LayoutTest, VerticalGroupPlacesChildrenAfterAFrame) {
  auto list = MakeRect("List", canvas->gameObject(), Vector2(300.0f, 600.0f));
  auto group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: the inner width becomes 300 - 10 - 10 = 280 and the
  // first child starts 20 below the top.
  group->SetPadding(RectOffset(10, 10, 20, 0));
  group->SetSpacing(5.0f);
  // With expansion on, the children would take up the spare height as well and the preferred
  // heights checked below would not hold.
  group->SetChildForceExpandHeight(false);
  auto a = Child(list, "A", 100.0f, 50.0f);
  auto b = Child(list, "B", 100.0f, 70.0f);
  auto c = Child(list, "C", 100.0f, 30.0f);
  // Nothing moves before the canvas update.
  EXPECT_EQ(a->sizeDelta(), Vector2(10.0f, 10.0f));
  StepFrame();
  EXPECT_EQ(TopLeftInParent(a), Vector2(10.0f, 20.0f));
  // Each top is the previous top plus the previous height plus the spacing: 20 + 50 + 5 = 75, then
  // 75 + 70 + 5 = 150.
  EXPECT_EQ(TopLeftInParent(b), Vector2(10.0f, 75.0f));
  EXPECT_EQ(TopLeftInParent(c), Vector2(10.0f, 150.0f));
  // Width fills the inner width (child control + force expand width), heights are preferred.
  EXPECT_EQ(a->rect().size(), Vector2(280.0f, 50.0f));
  EXPECT_EQ(b->rect().size(), Vector2(280.0f, 70.0f));
  // The group's own preferred height counts top padding, children and the two gaps between three
  // children, 180 in all; the bottom padding is 0.
  EXPECT_FLOAT_EQ(group->preferredHeight(), 20.0f + 50.0f + 70.0f + 30.0f + 2 * 5.0f);
}

TEST_F(LayoutTest, ChangesSettleAtTheNextCanvasUpdate) {
  auto list = MakeRect("List", canvas->gameObject(), Vector2(300.0f, 600.0f));
  auto group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetChildForceExpandHeight(false);
  auto a = Child(list, "A", 100.0f, 50.0f);
  auto b = Child(list, "B", 100.0f, 50.0f);
  StepFrame();
  EXPECT_EQ(TopLeftInParent(b), Vector2(0.0f, 50.0f));

  // Re-ordering, deactivating and adding children all relayout at the next update.
  b->SetAsFirstSibling();
  StepFrame();
  EXPECT_EQ(TopLeftInParent(b), Vector2(0.0f, 0.0f));
  // B now comes first and takes the top 50, which pushes A down.
  EXPECT_EQ(TopLeftInParent(a), Vector2(0.0f, 50.0f));
  b->gameObject()->SetActive(false);
  StepFrame();
  // An inactive child keeps no place, so A moves up to the top.
  EXPECT_EQ(TopLeftInParent(a), Vector2(0.0f, 0.0f));
  auto c = Child(list, "C", 100.0f, 40.0f);
  StepFrame();
  // B still sits in the sibling list but is inactive, so C follows A directly at 50 and not at
  // 100.
  EXPECT_EQ(TopLeftInParent(c), Vector2(0.0f, 50.0f));
  // The layout element's own change marks the group.
  a->GetComponent<LayoutElement>()->SetPreferredHeight(80.0f);
  StepFrame();
  EXPECT_EQ(TopLeftInParent(c), Vector2(0.0f, 80.0f));
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareRoomByFlexibleSize) {
  auto row = MakeRect("Row", canvas->gameObject(), Vector2(400.0f, 100.0f));
  auto group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->SetChildForceExpandWidth(false);
  auto a = Child(row, "A", 100.0f, 100.0f);
  auto b = Child(row, "B", 100.0f, 100.0f);
  // Only B has a flexible width. The children prefer 100 + 100 of the 400, and the spare 200 goes
  // to B alone, giving 300, while A stays at 100.
  b->GetComponent<LayoutElement>()->SetFlexibleWidth(1.0f);
  StepFrame();
  EXPECT_FLOAT_EQ(a->rect().width(), 100.0f);
  EXPECT_FLOAT_EQ(b->rect().width(), 300.0f);
  EXPECT_EQ(TopLeftInParent(b), Vector2(100.0f, 0.0f));
}

TEST_F(LayoutTest, ChildAlignmentCentresContentWithoutFlexibleSpace) {
  auto row = MakeRect("Row", canvas->gameObject(), Vector2(400.0f, 100.0f));
  auto group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->SetChildForceExpandWidth(false);
  // Expansion is off on both axes, since a child stretched over the whole row would leave no spare
  // room for the alignment to divide.
  group->SetChildForceExpandHeight(false);
  group->SetChildAlignment(TextAnchor::MiddleCenter);
  auto a = Child(row, "A", 100.0f, 40.0f);
  StepFrame();
  // Half of the spare room lies before the child on each axis: (400 - 100) / 2 = 150 and (100 -
  // 40) / 2 = 30.
  EXPECT_EQ(TopLeftInParent(a), Vector2(150.0f, 30.0f));
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
  auto grid = MakeRect("Grid", canvas->gameObject(), Vector2(250.0f, 500.0f));
  auto group = grid->gameObject()->AddComponent<GridLayoutGroup>();
  // The cells have no `LayoutElement` and start at 1 x 1; the group's cell size alone decides
  // their final size.
  group->SetCellSize(Vector2(100.0f, 50.0f));
  group->SetSpacing(Vector2(10.0f, 5.0f));
  std::vector<Ref<RectTransform>> cells;
  for (int i = 0; i < 5; ++i)
    cells.push_back(MakeRect("Cell" + std::to_string(i), grid->gameObject(), Vector2(1.0f, 1.0f)));
  // A column needs 100 plus a gap of 10, except that the last has no gap: two take 210, three
  // would take 320. Rows are 50 + 5 = 55 apart.
  StepFrame();
  // Two columns fit in 250: (0,0) (110,0) / (0,55) (110,55) / (0,110).
  EXPECT_EQ(TopLeftInParent(cells[0]), Vector2(0.0f, 0.0f));
  EXPECT_EQ(TopLeftInParent(cells[1]), Vector2(110.0f, 0.0f));
  EXPECT_EQ(TopLeftInParent(cells[2]), Vector2(0.0f, 55.0f));
  EXPECT_EQ(TopLeftInParent(cells[4]), Vector2(0.0f, 110.0f));
  EXPECT_EQ(cells[3]->rect().size(), Vector2(100.0f, 50.0f));

  group->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  // One column turns the five cells into five rows, with tops at 0, 55, 110, 165 and 220. Starting
  // from the lower corner reverses their order within that block, which itself stays at the top of
  // the 500 high grid.
  group->SetConstraintCount(1);
  group->SetStartCorner(GridLayoutGroup::Corner::LowerLeft);
  StepFrame();
  // One column filled bottom-up: cell 0 in the fifth (last) row.
  EXPECT_EQ(TopLeftInParent(cells[0]), Vector2(0.0f, 220.0f));
  EXPECT_EQ(TopLeftInParent(cells[4]), Vector2(0.0f, 0.0f));
}

TEST_F(LayoutTest, ContentSizeFitterGrowsWithItsGroupAndText) {
  // The list starts lower than its content, so the height checked below has to come from the
  // fitter.
  auto list = MakeRect("List", canvas->gameObject(), Vector2(300.0f, 10.0f));
  auto group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetChildForceExpandHeight(false);
  auto fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Child(list, "A", 100.0f, 50.0f);
  Child(list, "B", 100.0f, 60.0f);
  StepFrame();
  // The group reports 50 + 60 with no padding or spacing, and the fitter on the same object
  // applies that sum to the rectangle.
  EXPECT_FLOAT_EQ(list->rect().height(), 110.0f);

  auto label = MakeRect("Label", canvas->gameObject(), Vector2(10.0f, 10.0f));
  auto text = label->gameObject()->AddComponent<Text>();
  // Here the fitter has no layout group beside it and takes the preferred width from the text.
  auto labelFitter = label->gameObject()->AddComponent<ContentSizeFitter>();
  labelFitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  text->SetText("ab");
  StepFrame();
  const float shortWidth = label->rect().width();
  // Without this check a width of zero would also satisfy the fourfold comparison below.
  EXPECT_GT(shortWidth, 0.0f);
  text->SetText("abababab");
  StepFrame();
  // The second string is the first one four times over, so the ratio holds without knowing the
  // glyph widths; the tolerance leaves room for rounding.
  EXPECT_NEAR(label->rect().width(), shortWidth * 4.0f, 0.5f);
}

TEST_F(LayoutTest, IgnoredChildrenAndForcedRebuild) {
  auto list = MakeRect("List", canvas->gameObject(), Vector2(300.0f, 600.0f));
  auto group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetChildForceExpandHeight(false);
  auto a = Child(list, "A", 100.0f, 50.0f);
  auto b = Child(list, "B", 100.0f, 50.0f);
  a->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  // No frame is stepped in this test, so the children are placed during this call. B lands at the
  // top because the ignored A takes up no room; otherwise B would be at 50.
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_EQ(TopLeftInParent(b), Vector2(0.0f, 0.0f));
}

}  // namespace
}  // namespace QuarnEngine::Testing
