// GLKit: immediate-mode drawing helpers over the engine's GL recording: rectangles anchored at a
// corner or centred, grids of lines, polylines, in screen, viewport or current coordinates.
// Every vertex lies at depth z and takes the current GL colour. Main thread.
#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/system/Delegate.h"
#include "framework/extras/Grid/StGrid.h"

namespace TansyFrameWork {

class GLKit {
 public:
  GLKit() = delete;

  // Pushes the GL matrix; Screen draws in pixels, Viewport in 0..1 on both axes, World and
  // UILocal keep the current matrices; runs the callback (when given); pops the matrix.
  static void Render(COOR_Mode mode, const System::Action<>& callback);

  // The five vertices (x, y), (x, y + h), (x + w, y + h), (x + w, y), (x, y): a line strip when
  // isWire, else quads.
  static void DrawRectLeft(float x, float y, float w = 1, float h = 1, float z = 0,
                           bool isWire = true);
  static void DrawRectLeft(const QuarnEngine::Rect& rect, float z = 0, bool isWire = true);
  // The rectangle centred on (x, y).
  static void DrawRect(float x, float y, float w = 1, float h = 1, float z = 0, bool isWire = true);
  static void DrawRect(QuarnEngine::Vector2 point, float size = 1, float z = 0, bool isWire = true);
  // From two corners, in the order start, (start.x, end.y), end, (end.x, start.y), start.
  static void DrawRect(QuarnEngine::Vector2 start, QuarnEngine::Vector2 end, float z = 0,
                       bool isWire = true);

  // Lines of a row × colm grid of unit cells from (sx, sy), verticals first.
  static void DrawGrid(int sx, int sy, int row, int colm, float z = 0);
  static void DrawGrid(float sx, float sy, int row, int colm, float cw, float ch, float z = 0);
  // The same lines as debug lines of their own (one line batch, in the current matrices).
  static void DrawGridGizmos(int sx, int sy, int row, int colm, float z = 0);
  static void DrawGridGizmos(float sx, float sy, int row, int colm, float cw, float ch,
                             float z = 0);

  // A line strip through the points, back to the first when isClosed; nothing for fewer than
  // two points.
  static void DrawLine(const std::vector<QuarnEngine::Vector2>& points, bool isClosed, float z = 0);

 private:
  static void GridLines(float sx, float sy, int row, int colm, float cw, float ch, float z);
};

}  // namespace TansyFrameWork
