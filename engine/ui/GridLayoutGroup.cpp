// GridLayoutGroup: column and row counts and cell placement.
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace QuarnEngine::UI {

// Turns the child count, cell size and constraint into size requests for the grid, then places
// each child in its cell. The two input passes report the space wanted per axis; SetCellsAlongAxis
// first sizes the cells and later positions them on both axes. The base class is called only in
// this horizontal input pass, so it has to run before the others. In flexible mode the row count
// depends on the current width, so the width must be settled before the vertical input pass.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren().size());
  int minColumns = 0;
  int preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // Rounds up: 7 children in 3 rows need 3 columns. The 0.001 keeps a rounding error in an exact
    // division, such as 6 by 3, from adding a column.
    minColumns = preferredColumns = static_cast<int>(
        std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f));
  } else {
    minColumns = 1;
    // Aims at a roughly square grid: 10 children give a root of 3.16 and so 4 columns, while one
    // column is the least accepted.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  const float h = static_cast<float>(padding().horizontal());
  // Each column brings one spacing, but n columns have only n - 1 gaps, so one is taken off. With
  // padding 20, cells of 100 and spacing 10, 3 columns ask for 20 + 330 - 10 = 340.
  SetLayoutInputForAxis(
      h + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
      h + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(
        std::ceil(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    const float width = ownRect() ? ownRect()->rect().width() : 0.0f;
    // Spacing is added to the width because the last column has no gap after it. Without padding,
    // a width of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. At least one
    // column is kept however narrow the group is.
    const int cellCountX =
        std::max(1, static_cast<int>(std::floor(
                        (width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                        (cellSize_.x + spacing_.x))));
    minRows =
        static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
  }
  const float minSpace = static_cast<float>(padding().vertical()) +
                         (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
  // Minimum and preferred height are equal, since the rows cannot shrink.
  SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
  SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  const int count = static_cast<int>(children.size());
  // The horizontal pass only sizes the cells; positions need both axes and come in the vertical
  // pass.
  if (axis == 0) {
    for (RectTransform* child : children) {
      // With both anchors at the top left corner, sizeDelta is the cell's actual size and does not
      // depend on the parent's size.
      child->SetAnchorMin(Vector2(0.0f, 1.0f));
      child->SetAnchorMax(Vector2(0.0f, 1.0f));
      child->SetSizeDelta(cellSize_);
    }
    return;
  }
  if (!ownRect()) return;
  const float width = ownRect()->rect().width();
  const float height = ownRect()->rect().height();
  int cellCountX = 1;
  int cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    // Integer division rounded up: 7 children in 3 columns give 2 + 1 = 3 rows. Up to 3 children
    // stay in the one row set above.
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    // A step of zero or less would make the division meaningless, so the count is treated as
    // unlimited and clamped to the children below.
    cellCountX = cellSize_.x + spacing_.x <= 0.0f
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor(
                                       (width - static_cast<float>(padding().horizontal()) +
                                        spacing_.x + 0.001f) /
                                       (cellSize_.x + spacing_.x))));
    cellCountY =
        cellSize_.y + spacing_.y <= 0.0f
            ? INT_MAX
            : std::max(
                  1, static_cast<int>(std::floor(
                         (height - static_cast<float>(padding().vertical()) + spacing_.y + 0.001f) /
                         (cellSize_.y + spacing_.y))));
  }
  // Splits the corner into two flags: LowerLeft is 2, which gives cornerX 0 and cornerY 1.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis;
  int actualCellCountX;
  int actualCellCountY;
  if (startAxis_ == Axis::Horizontal) {
    // The line length stays unclamped for the index arithmetic, while the actual counts cover only
    // occupied cells. Two children in a grid 5 columns wide give 2 by 1, so alignment works on the
    // block that is seen.
    cellsPerMainAxis = cellCountX;
    actualCellCountX = std::clamp(cellCountX, 1, std::max(1, count));
    actualCellCountY =
        std::clamp(cellCountY, 1,
                   std::max(1, static_cast<int>(std::ceil(static_cast<float>(count) /
                                                          static_cast<float>(cellsPerMainAxis)))));
  } else {
    // The same with the roles swapped: children fill a column first, and the number of columns
    // follows from the count.
    cellsPerMainAxis = cellCountY;
    actualCellCountY = std::clamp(cellCountY, 1, std::max(1, count));
    actualCellCountX =
        std::clamp(cellCountX, 1,
                   std::max(1, static_cast<int>(std::ceil(static_cast<float>(count) /
                                                          static_cast<float>(cellsPerMainAxis)))));
  }
  // The size of the occupied block without padding: 3 cells of 100 with spacing 10 take 320.
  const Vector2 required(static_cast<float>(actualCellCountX) * cellSize_.x +
                             static_cast<float>(actualCellCountX - 1) * spacing_.x,
                         static_cast<float>(actualCellCountY) * cellSize_.y +
                             static_cast<float>(actualCellCountY - 1) * spacing_.y);
  const Vector2 startOffset(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int posX;
    int posY;
    if (startAxis_ == Axis::Horizontal) {
      // With 3 cells per line, child 5 lands in column 2, row 1 here, and in column 1, row 2 when
      // filling by columns.
      posX = i % cellsPerMainAxis;
      posY = i / cellsPerMainAxis;
    } else {
      posX = i / cellsPerMainAxis;
      posY = i % cellsPerMainAxis;
    }
    // Mirrors within the occupied block. Two children in 5 possible columns put child 0 in column
    // 1, not column 4.
    if (cornerX == 1) posX = actualCellCountX - 1 - posX;
    if (cornerY == 1) posY = actualCellCountY - 1 - posY;
    RectTransform* child = children[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0,
                      startOffset.x + (cellSize_.x + spacing_.x) * static_cast<float>(posX),
                      cellSize_.x);
    SetChildAlongAxis(child, 1,
                      startOffset.y + (cellSize_.y + spacing_.y) * static_cast<float>(posY),
                      cellSize_.y);
  }
}

}  // namespace QuarnEngine::UI
