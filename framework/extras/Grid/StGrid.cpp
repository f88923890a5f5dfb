/*
 * Implements the grid's construction, cell lookup, neighbour steps, resizing and drawing. The
 * constructors reduce their different inputs to an origin, a cell size and two counts, and
 * everything else is computed from those on demand, so a changed field takes effect at the next
 * call. Points become cells through CoordToCellIndex, and cells become points again through the
 * inline conversions in the header. Drawing goes to GLKit, except for value labels, which go
 * through the main camera to the GUI.
 */
#include "framework/extras/Grid/StGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/imgui/GUI.h"
#include "framework/collections/SysRandom.h"
#include "framework/extras/Grid/GLKit.h"

namespace TansyFrameWork {

using QuarnEngine::Vector2;
using QuarnEngine::Vector2Int;

// The size means the whole grid, or one cell when cellMode is set. Centre (0, 0), size 10 x 6, 3
// rows and 5 columns give 2 x 2 cells from (-5, -3); with cellMode the cells are 10 x 6 and the
// grid starts at (-25, -9).
StGrid::StGrid(Vector2 center, float width, float height, int rows, int colms, bool cellMode)
    : row(rows), colm(colms) {
  float totalW = width, totalH = height;
  if (cellMode) {
    cw = width;
    ch = height;
    totalW = colms * width;
    totalH = rows * height;
  } else {
    cw = width / colms;
    ch = height / rows;
  }
  xMin = center.x - totalW / 2;
  yMin = center.y - totalH / 2;
}

StGrid::StGrid(Vector2 center, float totalSize, int num)
    : xMin(center.x - totalSize / 2),
      yMin(center.y - totalSize / 2),
      cw(totalSize / num),
      ch(totalSize / num),
      row(num),
      colm(num) {}

// Without isCenter the lower-left corner sits at (0, 0) instead of the middle.
StGrid::StGrid(int rows, int colms, float gw, float gh, bool isCenter)
    : xMin(isCenter ? -gw / 2 : 0),
      yMin(isCenter ? -gh / 2 : 0),
      cw(gw / colms),
      ch(gh / rows),
      row(rows),
      colm(colms) {}

// The counts come as columns then rows, the reverse of the other constructors.
StGrid::StGrid(float x, float y, float cellW, float cellH, int numX, int numY)
    : xMin(x), yMin(y), cw(cellW), ch(cellH), row(numY), colm(numX) {}

// The origin stays put, so the grid stretches toward its upper right. A zero count returns early
// because the divisions need both.
void StGrid::SetBoundSize(Vector2 v) {
  if (colm == 0 || row == 0) return;
  cw = v.x / colm;
  ch = v.y / row;
}

// The diagonal of one cell, not of the grid: 3 x 4 cells give 5.
double StGrid::Hypotenuse() const {
  return std::sqrt(static_cast<double>(ch * ch + cw * cw));
}

Vector2 StGrid::LinearIndexToWorldCoord_RowMajor(int i) const {
  int r, c;
  LinearIndexToCellIndex_RowMajor(i, r, c);
  return CellIndexToWorldCoord(r, c);
}
Vector2 StGrid::LinearIndexToCoordCenter_RowMajor(int i) const {
  int r, c;
  LinearIndexToCellIndex_RowMajor(i, r, c);
  return CellIndexToCoordCenter(r, c);
}
// Counts rows from the top: with 3 rows and 4 columns, index 1 lands on row 2, column 1.
Vector2 StGrid::InvLinearIndexToWorldCoord_RowMajor(int i) const {
  return CellIndexToWorldCoord(row - 1 - i / colm, i % colm);
}

// Truncation maps points less than one cell below or left of the origin to index 0 as well: with
// yMin = 0 and ch = 1, y = -0.5 gives row 0 and y = -1.5 gives row -1. Test with Contains first
// when outside points matter.
void StGrid::CoordToCellIndex(float x, float y, int& r, int& c) const {
  r = static_cast<int>((y - yMin) / ch);  // truncation toward zero
  c = static_cast<int>((x - xMin) / cw);
}
void StGrid::ToWorldCoord(float x, float y, float& cx, float& cy) const {
  int r, c;
  CoordToCellIndex(x, y, r, c);
  Vector2 p = CellIndexToWorldCoord(r, c);
  cx = p.x, cy = p.y;
}
void StGrid::ToCoordCenter(float x, float y, float& cx, float& cy) const {
  int r, c;
  CoordToCellIndex(x, y, r, c);
  Vector2 p = CellIndexToCoordCenter(r, c);
  cx = p.x, cy = p.y;
}

// Tests a w x h box hung from the cell's top-left corner and clipped to the cell. For a 10 x 10
// cell at (0, 0) with w = 4 and h = 3 it accepts x in [0, 4) and y in [7, 10).
bool StGrid::ContainsByLeftUp(Vector2 point, int r, int c, float w, float h) const {
  const float a = xMin + c * cw, d = yMin + r * ch, top = d + ch;
  const float x = point.x, y = point.y;
  return a <= x && x < a + w && x < a + cw && top - h <= y && d <= y && y < top;
}

Vector2 StGrid::GetCorner(Dir4 dir) const {
  // The cases are sums of Dir4 bits: 5 is Up|Left, 6 Down|Left, 9 Up|Right and 10 Down|Right. Any
  // other value yields (0, 0), which a caller cannot tell from a real corner there.
  switch (static_cast<uint8_t>(dir)) {
    case 5:
      return {xMin, yMax()};
    case 6:
      return {xMin, yMin};
    case 9:
      return {xMax(), yMax()};
    case 10:
      return {xMax(), yMin};
    default:
      return {0, 0};
  }
}

// The result is the lower-left corner of the chosen cell, not its centre.
Vector2 StGrid::RandomPos() const {
  const int r = SysRandom::Range(row);
  const int c = SysRandom::Range(colm);
  return CellIndexToWorldCoord(r, c);
}

// The end indices are inclusive, and a rectangle ending exactly on a cell border includes the next
// cell: unit cells from 0 and x from 0 to 2 give columns 0 to 2.
void StGrid::Rect2GridIndex(const QuarnEngine::Rect& rect, int& sr, int& sc, int& er,
                            int& ec) const {
  sr = static_cast<int>((rect.y() - yMin) / ch);
  sc = static_cast<int>((rect.x() - xMin) / cw);
  er = static_cast<int>((rect.y() + rect.height() - yMin) / ch);
  ec = static_cast<int>((rect.x() + rect.width() - xMin) / cw);
  // Clamping makes a rectangle wholly outside select the nearest border cells rather than none.
  // std::clamp needs its low bound not above its high one, so both counts must be at least 1.
  sr = std::clamp(sr, 0, row - 1);
  er = std::clamp(er, 0, row - 1);
  sc = std::clamp(sc, 0, colm - 1);
  ec = std::clamp(ec, 0, colm - 1);
}

void StGrid::GetIndicesWithinRectByLeftUp(const QuarnEngine::Rect& rect,
                                          PArray<int>& indices) const {
  int sr, sc, er, ec;
  Rect2GridIndex(rect, sr, sc, er, ec);
  indices.ToFirst();
  // Top row first, left to right: with 4 columns, rows 1 to 2 and columns 0 to 1 give 8, 9, 4, 5.
  for (int r = er; r >= sr; --r)
    for (int c = sc; c <= ec; ++c) indices.Push(c + r * colm);
}

// r and c are moved even when the result is false, so the caller must not index with them then.
// Combined bits step diagonally, and opposite bits cancel out.
bool StGrid::GetNeighborIndex(int& r, int& c, Dir4 direction) const {
  if (HasDir(direction, Dir4::Up)) ++r;
  if (HasDir(direction, Dir4::Down)) --r;
  if (HasDir(direction, Dir4::Left)) --c;
  if (HasDir(direction, Dir4::Right)) ++c;
  return r >= 0 && r < row && c >= 0 && c < colm;
}
bool StGrid::GetNeighborIndex(int r, int c, Dir4 direction, int& outR, int& outC) const {
  outR = r;
  outC = c;
  return GetNeighborIndex(outR, outC, direction);
}

// The count is added before subtracting because % keeps a negative sign in C++: with 4 rows, Down
// from row 0 gives (4 + 0 - 1) % 4 = 3.
void StGrid::GetWrappedNeighborIndex(int& r, int& c, Dir4 direction) const {
  if (HasDir(direction, Dir4::Up)) r = (r + 1) % row;
  if (HasDir(direction, Dir4::Down)) r = (row + r - 1) % row;
  if (HasDir(direction, Dir4::Left)) c = (colm + c - 1) % colm;
  if (HasDir(direction, Dir4::Right)) c = (c + 1) % colm;
}
// Wrapping stays within the row: with 4 columns, Right from index 3 gives 0, not 4.
void StGrid::GetWrappedNeighborIndex(int& index, Dir4 direction) const {
  int r = index / colm;
  int c = index - colm * r;
  GetWrappedNeighborIndex(r, c, direction);
  index = c + colm * r;
}

// Reports corners only; a point near a single edge gives None. When half is large enough for the
// corner zones to overlap, the first match wins, starting at the lower left.
Dir4 StGrid::CheckEdgeCorner(float x, float y, float half) const {
  auto near = [half](float v, float e) { return e - half <= v && v < e + half; };
  if (near(x, xMin) && near(y, yMin)) return static_cast<Dir4>(6);
  if (near(x, xMin) && near(y, yMax())) return static_cast<Dir4>(5);
  if (near(y, yMin) && near(x, xMax())) return static_cast<Dir4>(10);
  if (near(x, xMax()) && near(y, yMax())) return static_cast<Dir4>(9);
  return Dir4::None;
}

std::vector<int> StGrid::LinearIndices() const {
  std::vector<int> indices;
  const int count = row * colm;
  for (int i = 0; i < count; ++i) indices.push_back(i);
  return indices;
}
// Each entry holds the row in x and the column in y, which is why the coordinate lists below
// multiply cw by cell.y.
std::vector<Vector2Int> StGrid::RowMajorIndices() const {
  std::vector<Vector2Int> cells;
  for (int r = 0; r < row; ++r)
    for (int c = 0; c < colm; ++c) cells.emplace_back(r, c);
  return cells;
}
std::vector<Vector2Int> StGrid::ColMajorIndices() const {
  std::vector<Vector2Int> cells;
  for (int c = 0; c < colm; ++c)
    for (int r = 0; r < row; ++r) cells.emplace_back(r, c);
  return cells;
}
std::vector<Vector2Int> StGrid::RowMajorIndicesByLeftUp() const {
  std::vector<Vector2Int> cells;
  for (int r = row - 1; r >= 0; --r)
    for (int c = 0; c < colm; ++c) cells.emplace_back(r, c);
  return cells;
}
std::vector<Vector2> StGrid::RowMajorCoords() const {
  std::vector<Vector2> coords;
  for (const Vector2Int& cell : RowMajorIndices())
    coords.emplace_back(xMin + cw * cell.y, yMin + ch * cell.x);
  return coords;
}
// Gives top-left corners, hence the + 1 on the row.
std::vector<Vector2> StGrid::RowMajorCoordsByLeftUp() const {
  std::vector<Vector2> coords;
  for (const Vector2Int& cell : RowMajorIndicesByLeftUp())
    coords.emplace_back(xMin + cw * cell.y, yMin + ch * (cell.x + 1));
  return coords;
}

// The deltas are movements of the dragged corner, and the opposite corner stays fixed. Dragging a
// left corner by 2 with 4 columns adds 2 to xMin and takes 0.5 from cw, leaving xMax unchanged.
void StGrid::DragResize(Dir4 dir, float deltaX, float deltaY) {
  switch (static_cast<uint8_t>(dir)) {
    case 5:
      xMin += deltaX;
      cw -= deltaX / colm;
      ch += deltaY / row;
      break;
    case 6:
      xMin += deltaX;
      cw -= deltaX / colm;
      yMin += deltaY;
      ch -= deltaY / row;
      break;
    case 9:
      cw += deltaX / colm;
      ch += deltaY / row;
      break;
    case 10:
      cw += deltaX / colm;
      yMin += deltaY;
      ch -= deltaY / row;
      break;
    default:
      break;
  }
}

// Moves each named edge outward by its delta. All moves the four edges once, the same as naming
// them one by one.
void StGrid::Resize(Dir4 dir, float deltaX, float deltaY) {
  if (HasDir(dir, Dir4::Up)) ch += deltaY / row;
  // Lowering the origin by the same amount as the height grows keeps yMax in place.
  if (HasDir(dir, Dir4::Down)) {
    yMin -= deltaY;
    ch += deltaY / row;
  }
  if (HasDir(dir, Dir4::Left)) {
    xMin -= deltaX;
    cw += deltaX / colm;
  }
  if (HasDir(dir, Dir4::Right)) cw += deltaX / colm;
}

void StGrid::ScaleFromCenter(float deltaX, float deltaY) {
  const float w = cw * colm, h = ch * row;
  // The scale step is the drag length over the grid's diagonal, and the drag's direction against
  // that diagonal picks growing or shrinking. A 3 x 4 grid dragged by (0.6, 0.8) has s = 1 / 5 and
  // k = 1.2, giving 3.6 x 4.8.
  const float s = std::sqrt((deltaX * deltaX + deltaY * deltaY) / (w * w + h * h));
  const float k = (w * deltaX + h * deltaY > 0) ? 1 + s : 1 - s;
  cw = w * k / colm;
  ch = h * k / row;
  // Shifting by half the size change keeps the centre fixed; w and h must still be the old sizes
  // here.
  xMin += w / 2 - w * k / 2;
  yMin += h / 2 - h * k / 2;
}

void StGrid::DrawGrid() const {
  GLKit::DrawGrid(xMin, yMin, row, colm, cw, ch, 0);
}

void StGrid::DrawGridGizmos() const {
  GLKit::DrawGridGizmos(xMin, yMin, row, colm, cw, ch, 0);
}

void StGrid::DrawTile(Vector2 point, bool isWire) const {
  int r = 0, c = 0;
  CoordToCellIndex(point, r, c);
  const Vector2 corner = CellIndexToWorldCoord(r, c);
  GLKit::DrawRectLeft(corner.x, corner.y, cw, ch, 0, isWire);
}

void StGrid::DrawValueLabel(int i, const std::string& text) const {
  auto camera = QuarnEngine::Camera::main();
  if (!camera) return;
  int r = 0, c = 0;
  LinearIndexToCellIndex_RowMajor(i, r, c);
  // Index 0 belongs to the top row, while grid rows count from the bottom, so the row is flipped.
  const Vector2 centre = CellIndexToCoordCenter(row - 1 - r, c);
  const QuarnEngine::Vector3 at = camera->WorldToScreenPoint({centre.x, centre.y, 0});
  const QuarnEngine::Vector3 corner =
      camera->WorldToScreenPoint({centre.x + cw * 0.5f, centre.y + ch * 0.5f, 0});
  // The label covers the cell on screen; GUI rectangles count y from the top.
  const float halfW = std::abs(corner.x - at.x), halfH = std::abs(corner.y - at.y);
  // With a screen 600 high, at.y = 500 and halfH = 20, top is 80 and the label spans 80 to 120.
  const float top = static_cast<float>(QuarnEngine::Screen::height()) - at.y - halfH;
  QuarnEngine::GUI::Label(QuarnEngine::Rect(at.x - halfW, top, 2 * halfW, 2 * halfH),
                          QuarnEngine::GUIContent(text));
}

}  // namespace TansyFrameWork
