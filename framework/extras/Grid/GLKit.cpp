/*
 * Turns rectangles, grids and polylines into vertices for the engine's GL recording. The rectangle
 * overloads reduce to five corners that go through Strip, while the grid overloads reduce to one
 * line batch filled by GridLines. Render brackets a callback with a matrix push and pop, so the
 * drawing calls belong inside that callback when screen or viewport coordinates are wanted.
 */
#include "framework/extras/Grid/GLKit.h"

#include "engine/graphics/GL.h"

namespace TansyFrameWork {

using QuarnEngine::GL;
using QuarnEngine::Vector2;

namespace {

// The fifth corner has to repeat the first, since a line strip does not close by itself.
void Strip(const Vector2 (&corners)[5], float z, bool isWire) {
  GL::Begin(isWire ? GL::LINE_STRIP : GL::QUADS);
  for (const Vector2& corner : corners) GL::Vertex3(corner.x, corner.y, z);
  GL::End();
}

}  // namespace

void GLKit::Render(COOR_Mode mode, const System::Action<>& callback) {
  GL::PushMatrix();
  if (mode == COOR_Mode::Screen) {
    GL::LoadPixelMatrix();
  } else if (mode == COOR_Mode::Viewport) {
    GL::LoadOrtho();
  }
  if (callback) callback();
  GL::PopMatrix();
}

void GLKit::DrawRectLeft(float x, float y, float w, float h, float z, bool isWire) {
  Strip({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}}, z, isWire);
}

void GLKit::DrawRectLeft(const QuarnEngine::Rect& rect, float z, bool isWire) {
  DrawRectLeft(rect.x(), rect.y(), rect.width(), rect.height(), z, isWire);
}

// Corners run clockwise from the top left: centre (0, 0) with w = h = 2 gives (-1, 1), (1, 1), (1,
// -1), (-1, -1).
void GLKit::DrawRect(float x, float y, float w, float h, float z, bool isWire) {
  const float hw = w / 2, hh = h / 2;
  Strip({{x - hw, y + hh}, {x + hw, y + hh}, {x + hw, y - hh}, {x - hw, y - hh}, {x - hw, y + hh}},
        z, isWire);
}

void GLKit::DrawRect(Vector2 point, float size, float z, bool isWire) {
  DrawRect(point.x, point.y, size, size, z, isWire);
}

void GLKit::DrawRect(Vector2 start, Vector2 end, float z, bool isWire) {
  Strip(
      {{start.x, start.y}, {start.x, end.y}, {end.x, end.y}, {end.x, start.y}, {start.x, start.y}},
      z, isWire);
}

// Emits vertices only, so the caller must have begun a LINES batch. The loops include the last
// index to draw the closing edges: row = 2 and colm = 3 give 4 vertical and 3 horizontal lines, 14
// vertices.
void GLKit::GridLines(float sx, float sy, int row, int colm, float cw, float ch, float z) {
  for (int i = 0; i <= colm; ++i) {
    GL::Vertex3(sx + i * cw, sy, z);
    GL::Vertex3(sx + i * cw, sy + row * ch, z);
  }
  for (int i = 0; i <= row; ++i) {
    GL::Vertex3(sx, sy + i * ch, z);
    GL::Vertex3(sx + colm * cw, sy + i * ch, z);
  }
}

void GLKit::DrawGrid(int sx, int sy, int row, int colm, float z) {
  DrawGrid(static_cast<float>(sx), static_cast<float>(sy), row, colm, 1.0f, 1.0f, z);
}

void GLKit::DrawGrid(float sx, float sy, int row, int colm, float cw, float ch, float z) {
  GL::Begin(GL::LINES);
  GridLines(sx, sy, row, colm, cw, ch, z);
  GL::End();
}

void GLKit::DrawGridGizmos(int sx, int sy, int row, int colm, float z) {
  DrawGridGizmos(static_cast<float>(sx), static_cast<float>(sy), row, colm, 1.0f, 1.0f, z);
}

void GLKit::DrawGridGizmos(float sx, float sy, int row, int colm, float cw, float ch, float z) {
  // There is no editor scene view: debug lines go through the same recording.
  DrawGrid(sx, sy, row, colm, cw, ch, z);
}

void GLKit::DrawLine(const std::vector<Vector2>& points, bool isClosed, float z) {
  if (points.size() < 2) return;
  GL::Begin(GL::LINE_STRIP);
  for (const Vector2& point : points) GL::Vertex3(point.x, point.y, z);
  if (isClosed) GL::Vertex3(points.front().x, points.front().y, z);
  GL::End();
}

}  // namespace TansyFrameWork
