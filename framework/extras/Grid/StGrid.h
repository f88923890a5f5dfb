// StGrid: an axis-aligned rectangle in a 2D plane divided into equal cells. Rows run along y
// (row 0 at yMin), columns along x (column 0 at xMin). Conversions of coordinates to cells
// truncate toward zero; nothing is range-checked except where noted.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "framework/collections/PArray.h"

namespace TansyFrameWork {

// One bit per direction, so values combine: Up|Left is 5 and names the upper-left corner. StGrid's
// corner methods switch on these sums, so the bit values must not change.
enum class Dir4 : uint8_t { None = 0, Up = 1, Down = 2, Left = 4, Right = 8, All = 15 };
constexpr Dir4 operator|(Dir4 a, Dir4 b) {
  return static_cast<Dir4>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
// True when at least one bit is shared, not when all of them are; None matches nothing.
constexpr bool HasDir(Dir4 value, Dir4 bit) {
  return (static_cast<uint8_t>(value) & static_cast<uint8_t>(bit)) != 0;
}

enum class COOR_Mode : uint8_t { Screen = 0, World = 1, Viewport = 2, UILocal = 3 };

// Six plain fields hold the whole state, and bounds, sizes and centres are derived from them at
// each call. Converting between points, indices and cells divides by the cell size or the counts,
// so these must be non-zero; a default-constructed grid has to be filled in first.
struct StGrid {
  using Vector2 = QuarnEngine::Vector2;

  // The lower-left corner, from which cells extend toward larger x and y.
  float xMin = 0;
  float yMin = 0;
  // Width and height of one cell. The grid's total size follows from these and the counts.
  float cw = 0;
  float ch = 0;
  int row = 0;
  int colm = 0;

  StGrid() = default;
  StGrid(Vector2 center, float width, float height, int row, int colm, bool cellMode = false);
  StGrid(Vector2 center, float totalSize, int num);
  StGrid(int row, int colm, float gw, float gh, bool isCenter = true);
  StGrid(float xMin, float yMin, float cellW, float cellH, int numX, int numY);

  Vector2 Origin() const { return {xMin, yMin}; }
  void SetOrigin(Vector2 v) { xMin = v.x, yMin = v.y; }
  Vector2 CellSize() const { return {cw, ch}; }
  // Resizes the cells with the origin and counts kept, so the total size changes; SetBoundSize
  // instead fits the cells to a given total.
  void SetCellSize(Vector2 v) { cw = v.x, ch = v.y; }
  Vector2 BoundSize() const { return {cw * colm, ch * row}; }
  void SetBoundSize(Vector2 v);
  // The row count travels in x and the column count in y, the same order that SetRowColm reads.
  QuarnEngine::Vector2Int RowColm() const { return {row, colm}; }
  void SetRowColm(QuarnEngine::Vector2Int v) { row = v.x, colm = v.y; }
  float W() const { return cw * colm; }
  float H() const { return ch * row; }
  float xMax() const { return xMin + cw * colm; }
  float yMax() const { return yMin + ch * row; }
  int TotalCount() const { return row * colm; }
  // Returns 0 instead of dividing when the cells have no positive height.
  float AspectRatio() const { return ch <= 0 ? 0.0f : cw / ch; }
  int SubRow() const { return row >> 1; }
  int SubColm() const { return colm >> 1; }
  float CenterX() const { return xMin + cw * colm * 0.5f; }
  float CenterY() const { return yMin + ch * row * 0.5f; }
  double Hypotenuse() const;

  // Row 2, column 3 in a grid of 5 columns gives 3 + 2 * 5 = 13. The indices are not checked:
  // column 5 would silently become column 0 of the next row.
  int CellIndexToLinearIndex_RowMajor(int r, int c) const { return c + r * colm; }
  // Numbers rows from the top: with 4 rows and 5 columns, cell (2, 3) gives 3 + 5 * (4 - 1 - 2) =
  // 8.
  int CellIndexToLinearIndex_RowMajor_Bot2Top(int r, int c) const {
    return c + colm * (row - 1 - r);
  }
  // Steps through a column before moving to the next: with 4 rows, cell (2, 3) gives 2 + 3 * 4 =
  // 14.
  int CellIndexToLinearIndex_ColMajor(int r, int c) const { return r + c * row; }
  int CellIndexToLinearIndex_ColMajor_Bot2Top(int r, int c) const {
    return r + row * (colm - 1 - c);
  }
  // Undoes CellIndexToLinearIndex_RowMajor: with 5 columns, 13 gives row 2, column 3.
  void LinearIndexToCellIndex_RowMajor(int i, int& r, int& c) const { r = i / colm, c = i % colm; }
  void LinearIndexToCellIndex_ColMajor(int i, int& r, int& c) const { r = i % row, c = i / row; }
  // The row is counted from the top: in a grid of 4 rows and 5 columns, 13 gives rTop = 1 and c =
  // 3.
  void LinearIndexToTopRowMajor(int i, int& rTop, int& c) const {
    rTop = row - 1 - i / colm;
    c = i - colm * (i / colm);
  }
  // With even counts no cell is central, and the upper right of the middle four is taken: 4 x 4
  // gives 4 * 2 + 2 = 10, cell (2, 2).
  int CenterLinearIndex_RowMajor() const { return colm * (row >> 1) + (colm >> 1); }
  // Mirrors in place; applying it twice restores the column.
  void HorMirror(int& c) const { c = colm - 1 - c; }
  void VerMirror(int& r) const { r = row - 1 - r; }

  // The lower-left corner of the cell; CellIndexToCoordCenter adds half a cell on both axes.
  Vector2 CellIndexToWorldCoord(int r, int c) const { return {xMin + cw * c, yMin + ch * r}; }
  Vector2 CellIndexToCoordCenter(int r, int c) const {
    return {xMin + (c + 0.5f) * cw, yMin + (r + 0.5f) * ch};
  }
  // Here rows run downward from yMin, so row 0 has its centre half a cell below yMin, outside the
  // rectangle that Contains tests.
  Vector2 CellIndexToCoordCenterByUp(int r, int c) const {
    return {xMin + (c + 0.5f) * cw, yMin - (r + 0.5f) * ch};
  }
  Vector2 LinearIndexToWorldCoord_RowMajor(int i) const;
  Vector2 LinearIndexToCoordCenter_RowMajor(int i) const;
  Vector2 InvLinearIndexToWorldCoord_RowMajor(int i) const;
  void CoordToCellIndex(Vector2 point, int& r, int& c) const {
    CoordToCellIndex(point.x, point.y, r, c);
  }
  void CoordToCellIndex(float x, float y, int& r, int& c) const;
  void ToWorldCoord(float x, float y, float& cx, float& cy) const;
  void ToCoordCenter(float x, float y, float& cx, float& cy) const;
  bool Contains(Vector2 point) const { return Contains(point.x, point.y); }
  // Left and bottom edges count as inside, right and top edges do not, so a point on the border
  // between adjoining grids belongs to only one of them.
  bool Contains(float x, float y) const {
    return xMin <= x && x < xMax() && yMin <= y && y < yMax();
  }
  bool ContainsByLeftUp(Vector2 point, int r, int c, float w, float h) const;
  Vector2 GetCorner(Dir4 dir) const;
  Vector2 RandomPos() const;

  void Rect2GridIndex(const QuarnEngine::Rect& rect, int& sr, int& sc, int& er, int& ec) const;
  void GetIndicesWithinRectByLeftUp(const QuarnEngine::Rect& rect, PArray<int>& indices) const;

  bool GetNeighborIndex(int& r, int& c, Dir4 direction) const;
  bool GetNeighborIndex(int r, int c, Dir4 direction, int& outR, int& outC) const;
  void GetWrappedNeighborIndex(int& r, int& c, Dir4 direction) const;
  void GetWrappedNeighborIndex(int& index, Dir4 direction) const;
  Dir4 CheckEdgeCorner(float x, float y, float half) const;

  std::vector<int> LinearIndices() const;
  std::vector<QuarnEngine::Vector2Int> RowMajorIndices() const;
  std::vector<QuarnEngine::Vector2Int> ColMajorIndices() const;
  std::vector<QuarnEngine::Vector2Int> RowMajorIndicesByLeftUp() const;
  std::vector<Vector2> RowMajorCoords() const;
  std::vector<Vector2> RowMajorCoordsByLeftUp() const;

  template <typename T>
  std::vector<T> CreateArrayRowMajor(const std::function<T(int, int)>& creator) const {
    std::vector<T> values(static_cast<size_t>(row * colm));
    for (int r = 0; r < row; ++r)
      for (int c = 0; c < colm; ++c) values[static_cast<size_t>(c + r * colm)] = creator(r, c);
    return values;
  }
  template <typename T>
  std::vector<std::vector<T>> Create2DArrayRowMajor(
      const std::function<T(int, int)>& creator) const {
    std::vector<std::vector<T>> values(static_cast<size_t>(row),
                                       std::vector<T>(static_cast<size_t>(colm)));
    // The outer index is the row, so a cell is read as values[r][c].
    for (int r = 0; r < row; ++r)
      for (int c = 0; c < colm; ++c)
        values[static_cast<size_t>(r)][static_cast<size_t>(c)] = creator(r, c);
    return values;
  }

  // Drawing through GLKit, inside a GL pass (GLKit::Render).
  void DrawGrid() const;
  void DrawGridGizmos() const;
  // The outline (or, without isWire, the fill) of the cell that contains the point.
  void DrawTile(Vector2 point, bool isWire = true) const;
  // For the immediate-mode GUI pass (OnGUI): each value's text as a label over its cell, the
  // values in row-major order from the top row down; nothing without a main camera.
  template <typename T>
  void DrawValuesByLeft_RowMajor(const std::vector<T>& values) const {
    // The loop runs over the values, not the cells: entries past TotalCount() get labels below the
    // grid, and a shorter list leaves the lower cells without any.
    for (size_t i = 0; i < values.size(); ++i) {
      std::ostringstream text;
      text << values[i];
      DrawValueLabel(static_cast<int>(i), text.str());
    }
  }
  // The label of the row-major value i, placed over cell (row - 1 - r, c).
  void DrawValueLabel(int i, const std::string& text) const;

  // Positive deltas move the corner right and up here, whereas in Resize they push each named edge
  // outward: a deltaX of 1 on the left side narrows the grid here and widens it there.
  void DragResize(Dir4 dir, float deltaX, float deltaY);
  void Resize(Dir4 dir, float deltaX, float deltaY);
  void ScaleFromCenter(float deltaX, float deltaY);
};

}  // namespace TansyFrameWork
