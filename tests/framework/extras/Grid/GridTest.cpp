// Tests of the grid containers (bounds, visit order, growth, clearing) and of the geometric
// grid's cell math (index tables, truncation toward zero, neighbours, corners, resizing).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/system/Exceptions.h"
#include "framework/extras/Grid/IGrid.h"
#include "framework/extras/Grid/StGrid.h"

using namespace TansyFrameWork;
using Cells = std::vector<std::pair<int, int>>;

TEST(EasyGrid, BoundsVisitOrderAndGrowth) {
  EasyGrid<int> grid(2, 3);
  // Width 2 allows x 0 and 1, so x = 2 is outside, as is y = -1 below; both reads give the default
  // value instead of throwing.
  EXPECT_EQ(grid.Get(2, 0), 0);
  EXPECT_EQ(grid.Get(0, -1), 0);
  grid.Set(5, 5, 9);  // dropped
  grid.Set(1, 2, 7);
  EXPECT_EQ(grid.Get(1, 2), 7);

  EasyGrid<int> square(2, 2);
  // The value encodes its cell, so (1, 1) holds 11 and a cell that ended up in the wrong place
  // after the resize would show.
  square.Fill([](int x, int y) { return 10 * x + y; });
  Cells visited;
  square.ForEach([&](int x, int y, int&) { visited.emplace_back(x, y); });
  EXPECT_EQ(visited, (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

  Cells added;
  square.Resize(3, 3, [&](int x, int y) {
    added.emplace_back(x, y);
    return -1;
  });
  // The columns already there get only their new cell at y = 2, then the new column x = 2 gets all
  // three. The four kept cells never reach the callback.
  EXPECT_EQ(added, (Cells{{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(square.Width(), 3);
  EXPECT_EQ(square.Get(1, 1), 11);
  EXPECT_EQ(square.Get(1, 0), 10);
  EXPECT_EQ(square.Get(2, 2), -1);
}

TEST(EasyGrid, ShrinkingFailsBeforeAnyCallbackAndClearEmptiesTheGrid) {
  EasyGrid<int> grid(2, 2);
  grid.Fill(3);
  int calls = 0;
  // The width would grow from 2 to 3, but the height would shrink from 2 to 1, and one shrinking
  // side is enough to refuse the call. The check comes first, so the grid stays as it was.
  EXPECT_THROW(grid.Resize(3, 1, [&](int, int) { return ++calls; }),
               System::ArgumentOutOfRangeException);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(grid.Width(), 2);
  EXPECT_EQ(grid.Get(1, 1), 3);

  std::vector<int> cleaned;
  grid.Clear([&](int& v) { cleaned.push_back(v); });
  EXPECT_EQ(cleaned, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_EQ(grid.Width(), 0);
  EXPECT_EQ(grid.Height(), 0);
  EXPECT_EQ(grid.Get(0, 0), 0);  // safe after clearing
  // Storing and filling on the 0 × 0 grid have no effect, which the visit count of 0 below
  // confirms.
  grid.Set(0, 0, 1);
  grid.Fill(2);
  int visits = 0;
  grid.ForEach([&](int&) { ++visits; });
  EXPECT_EQ(visits, 0);
}

TEST(DyncGrid, FirstStoreOrderAnyCoordinatesAndClear) {
  DyncGrid<std::string> grid;
  grid.Set(5, 5, "a");
  grid.Set(-1, 0, "b");
  // Overwrites the value in place: (5, 5) keeps the position of its first store, ahead of (-1, 0).
  grid.Set(5, 5, "c");
  std::vector<std::string> seen;
  grid.ForEach([&](int x, int y, std::string& v) {
    seen.push_back(std::to_string(x) + "," + std::to_string(y) + "=" + v);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"5,5=c", "-1,0=b"}));
  std::vector<std::string> cleaned;
  grid.Clear([&](std::string& v) { cleaned.push_back(v); });
  EXPECT_EQ(cleaned, (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(grid.Get(5, 5), "");
}

TEST(StGrid, IndexTables) {
  StGrid grid(0.0f, 0.0f, 1.0f, 1.0f, 3, 2);  // 3 columns, 2 rows
  // Row 1, column 2 in rows of three: 1 × 3 + 2 = 5. The next form counts the rows from the other
  // end: (2 - 1 - 1) × 3 + 2 = 2.
  EXPECT_EQ(grid.CellIndexToLinearIndex_RowMajor(1, 2), 5);
  EXPECT_EQ(grid.CellIndexToLinearIndex_RowMajor_Bot2Top(1, 2), 2);
  EXPECT_EQ(grid.CellIndexToLinearIndex_ColMajor(1, 2), 5);
  EXPECT_EQ(grid.CellIndexToLinearIndex_ColMajor_Bot2Top(1, 2), 1);
  int r = 0, c = 0;
  // Columns hold two cells each, so 5 / 2 gives column 2 and the remainder gives row 1.
  grid.LinearIndexToCellIndex_ColMajor(5, r, c);
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, 2));
  // 4 / 3 is the second row from the top, which is row 2 - 1 - 1 = 0, and the remainder is column
  // 1.
  grid.LinearIndexToTopRowMajor(4, r, c);
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(0, 1));
  EXPECT_EQ(StGrid(0, 0, 1, 1, 3, 3).CenterLinearIndex_RowMajor(), 4);
  // An even grid has no middle cell; 3 is row 1, column 1, the one beyond the centre on both axes.
  EXPECT_EQ(StGrid(0, 0, 1, 1, 2, 2).CenterLinearIndex_RowMajor(), 3);
}

TEST(StGrid, CoordinatesTruncateTowardZeroAndContainsIsHalfOpen) {
  StGrid grid(0.0f, 0.0f, 1.0f, 1.0f, 4, 4);
  struct Case {
    float x, y;
    int r, c;
  };
  // x selects the column and y the row. Because -0.5 truncates to 0, a point just outside the
  // lower edges still maps to the first cell, so a valid index does not prove that the point is
  // inside.
  for (const Case& k :
       {Case{-0.5f, -0.5f, 0, 0}, Case{0.5f, -1.5f, -1, 0}, Case{2.9f, 1.1f, 1, 2}}) {
    // Starts at 9, which no case expects, so an output left unwritten is noticed.
    int r = 9, c = 9;
    grid.CoordToCellIndex(k.x, k.y, r, c);
    EXPECT_EQ(r, k.r) << k.x << "," << k.y;
    EXPECT_EQ(c, k.c) << k.x << "," << k.y;
  }
  EXPECT_TRUE(grid.Contains(0, 0));
  EXPECT_FALSE(grid.Contains(4, 1));
  EXPECT_FALSE(grid.Contains(1, 4));
  EXPECT_EQ(grid.GetCorner(Dir4::All).x, 0);
  EXPECT_EQ(grid.GetCorner(Dir4::Up).y, 0);
  EXPECT_EQ(grid.GetCorner(Dir4::Up | Dir4::Right).x, 4);
  // The height is 0 here; the ratio is given as 0 instead of dividing by it.
  EXPECT_EQ(StGrid(0, 0, 3, 0, 1, 1).AspectRatio(), 0);
  EXPECT_DOUBLE_EQ(StGrid(0, 0, 3, 4, 1, 1).Hypotenuse(), 5.0);

  PArray<int> indices(16, false);
  grid.GetIndicesWithinRectByLeftUp(QuarnEngine::Rect(0.5f, 0.5f, 1.0f, 1.0f), indices);
  std::vector<int> got;
  for (int i = 0; i < indices.Count(); ++i) got.push_back(indices[i]);
  // The rectangle spans 0.5 to 1.5 on both axes, so it touches rows 0 and 1 and columns 0 and 1.
  // With four cells per row, row 1 gives 4 and 5, row 0 gives 0 and 1.
  EXPECT_EQ(got, (std::vector<int>{4, 5, 0, 1}));  // top row first
}

TEST(StGrid, NeighboursWrappingAndEdgeCorners) {
  StGrid grid(0.0f, 0.0f, 1.0f, 1.0f, 3, 3);
  int r = 0, c = 0;
  // The index is written back even when the result is false, here as row -1, so callers must check
  // the result before using it.
  EXPECT_FALSE(grid.GetNeighborIndex(r, c, Dir4::Down));
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(-1, 0));
  int outR, outC;
  EXPECT_TRUE(grid.GetNeighborIndex(0, 0, Dir4::Up | Dir4::Right, outR, outC));
  EXPECT_EQ(std::make_pair(outR, outC), std::make_pair(1, 1));
  r = 0, c = 0;
  grid.GetWrappedNeighborIndex(r, c, Dir4::Down);
  EXPECT_EQ(r, 2);
  grid.GetWrappedNeighborIndex(r, c, Dir4::Left);
  EXPECT_EQ(c, 2);
  int index = 8;
  // Index 8 is row 2, column 2; going right wraps to column 0 of the same row, 2 × 3 + 0 = 6.
  grid.GetWrappedNeighborIndex(index, Dir4::Right);
  EXPECT_EQ(index, 6);

  EXPECT_EQ(grid.CheckEdgeCorner(0.5f, 0.0f, 0.5f), Dir4::None);  // xMin + half is not near
  EXPECT_EQ(grid.CheckEdgeCorner(0.1f, 2.9f, 0.5f), static_cast<Dir4>(5));
  StGrid narrow(0.0f, 0.0f, 0.5f, 0.5f, 1, 1);
  // The point is equally near all four edges of this small grid, and the bottom-left pair is the
  // one reported.
  EXPECT_EQ(narrow.CheckEdgeCorner(0.25f, 0.25f, 0.5f), static_cast<Dir4>(6));
}

TEST(StGrid, ResizingByEdgesCornersAndScale) {
  StGrid all(0.0f, 0.0f, 1.0f, 1.0f, 2, 2);
  // The cell counts stay fixed and the cells stretch: the width goes from 2 to 4, so two columns
  // become 2 wide each.
  all.Resize(Dir4::All, 1, 1);  // every edge moves out once
  EXPECT_FLOAT_EQ(all.xMin, -1);
  EXPECT_FLOAT_EQ(all.yMin, -1);
  EXPECT_FLOAT_EQ(all.cw, 2);
  EXPECT_FLOAT_EQ(all.xMax(), 3);
  StGrid oneByOne(0.0f, 0.0f, 1.0f, 1.0f, 2, 2);
  oneByOne.Resize(Dir4::Up | Dir4::Down | Dir4::Left | Dir4::Right, 1, 1);
  EXPECT_FLOAT_EQ(oneByOne.xMin, all.xMin);
  EXPECT_FLOAT_EQ(oneByOne.ch, all.ch);

  StGrid drag(0.0f, 0.0f, 1.0f, 1.0f, 2, 2);
  drag.DragResize(Dir4::Up, 1, 1);
  EXPECT_FLOAT_EQ(drag.cw, 1);
  // The left edge moves from 0 to 1 while the right one stays at 2.
  drag.DragResize(static_cast<Dir4>(6), 1, 1);  // bottom-left follows, top-right stays
  EXPECT_FLOAT_EQ(drag.xMin, 1);
  EXPECT_FLOAT_EQ(drag.xMax(), 2);

  StGrid scaled(0.0f, 0.0f, 1.0f, 1.0f, 2, 2);
  // The centre (1, 1) stays put: the width doubles to 4 and reaches from -1 to 3.
  scaled.ScaleFromCenter(2, 2);
  EXPECT_FLOAT_EQ(scaled.xMin, -1);
  EXPECT_FLOAT_EQ(scaled.xMax(), 3);
  StGrid collapsed(0.0f, 0.0f, 1.0f, 1.0f, 2, 2);
  // A negative factor does not mirror the grid; its size stops at 0 and the origin lands on the
  // old centre.
  collapsed.ScaleFromCenter(-2, -2);
  EXPECT_FLOAT_EQ(collapsed.W(), 0);
  EXPECT_FLOAT_EQ(collapsed.xMin, 1);
}
