// GridLayoutGroup: children in a grid of equal cells, filled row by row or column by column from
// a chosen corner, with an optional fixed column or row count.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace QuarnEngine::UI {

// Holds the settings of a grid and passes every change through SetProperty, while the four layout
// overrides turn them into size requests and cell positions. Sizing and placement share one
// private method, called once per axis.
class GridLayoutGroup : public LayoutGroup {
 public:
  // The numbers matter: the remainder by 2 selects the right side and the quotient selects the
  // bottom, so the values must not be reordered.
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup& other) = default;

  Corner startCorner() const noexcept { return startCorner_; }
  void SetStartCorner(Corner value) { SetProperty(startCorner_, value); }
  Axis startAxis() const noexcept { return startAxis_; }
  void SetStartAxis(Axis value) { SetProperty(startAxis_, value); }
  // Default 100 x 100.
  const Vector2& cellSize() const noexcept { return cellSize_; }
  void SetCellSize(const Vector2& value) { SetProperty(cellSize_, value); }
  const Vector2& spacing() const noexcept { return spacing_; }
  void SetSpacing(const Vector2& value) { SetProperty(spacing_, value); }
  Constraint constraint() const noexcept { return constraint_; }
  void SetConstraint(Constraint value) { SetProperty(constraint_, value); }
  // At least 1. Default 2.
  int constraintCount() const noexcept { return constraintCount_; }
  // The lower bound also keeps the divisions by this count from dividing by zero.
  void SetConstraintCount(int value) { SetProperty(constraintCount_, value < 1 ? 1 : value); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  // Axis 0 sets anchors and sizes only; axis 1 places the children on both axes.
  void SetCellsAlongAxis(int axis);

  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100.0f, 100.0f};
  Vector2 spacing_;
  Constraint constraint_ = Constraint::Flexible;
  // Has no effect while the constraint is Flexible.
  int constraintCount_ = 2;
};

}  // namespace QuarnEngine::UI
