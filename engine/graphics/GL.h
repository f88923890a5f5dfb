// GL: immediate-mode drawing (lines, line strips, triangles, quads) with a matrix stack, the
// pixel and orthographic matrices; recorded during the frame and drawn over it by the render
// module at the end of the frame.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace QuarnEngine {

// Calls are recorded in order; the render module draws the recording after the scene and the
// UI of the same frame, then clears it (headless the recording is dropped at the end of the
// frame). Vertices take the current colour and are transformed by the current matrix (the
// modelview times the projection set by LoadPixelMatrix / LoadOrtho / LoadProjectionMatrix;
// identity projection by default, that is clip space). Main thread.
class GL {
 public:
  static constexpr int LINES = 1;
  static constexpr int LINE_STRIP = 2;
  static constexpr int TRIANGLES = 4;
  static constexpr int TRIANGLE_STRIP = 5;
  static constexpr int QUADS = 7;

  static void PushMatrix();
  // Restores the last pushed matrices; an unmatched pop logs an error and does nothing.
  static void PopMatrix();
  static void LoadIdentity();
  static void MultMatrix(const Matrix4x4& m);
  // Projection: screen pixels (0..Screen.width, 0..Screen.height, origin bottom left).
  static void LoadPixelMatrix();
  static void LoadPixelMatrix(float left, float right, float bottom, float top);
  // Projection: 0..1 on both axes.
  static void LoadOrtho();
  static void LoadProjectionMatrix(const Matrix4x4& m);
  static Matrix4x4 modelview();
  static void SetModelview(const Matrix4x4& m);

  // Begin(mode) … Vertex … End(); a Begin inside a Begin ends the first.
  static void Begin(int mode);
  static void End();
  static void Color(const QuarnEngine::Color& c);
  static void Vertex3(float x, float y, float z);
  static void Vertex(const Vector3& v) { Vertex3(v.x, v.y, v.z); }

  // ---- Render-module seam ----
  struct Batch {
    int mode = LINES;
    Matrix4x4 matrix;  // projection * modelview at Begin
    std::vector<Vector3> positions;
    std::vector<QuarnEngine::Color> colors;
  };
  // The frame's finished batches, handed over and cleared.
  static std::vector<Batch> TakeBatches();
  static void ClearRecording();
};

}  // namespace QuarnEngine
