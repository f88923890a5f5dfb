// GL: the recorder of immediate-mode drawing.
#include "engine/graphics/GL.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"

namespace QuarnEngine {
namespace {

// Records immediate-mode drawing into batches for a consumer to collect. Begin opens a batch with
// the matrix of that moment, Vertex3 appends positions with the current colour, and End moves the
// batch to the finished list, from which TakeBatches hands it over. All calls share one
// process-wide state, so matrices must be set before Begin to affect a batch.
struct State {
  Matrix4x4 modelview = Matrix4x4::identity();
  Matrix4x4 projection = Matrix4x4::identity();
  std::vector<std::pair<Matrix4x4, Matrix4x4>> stack;
  QuarnEngine::Color color = QuarnEngine::Color::white();
  bool open = false;
  GL::Batch current;
  std::vector<GL::Batch> batches;
};

State& S() {
  static State* s = [] {
    auto* st = new State;
    Engine::AddResetHook([st] { *st = State{}; });
    // Whatever nobody drew in the last frame is dropped when the next begins (headless).
    Engine::AddHook(FramePhase::Input, [st] {
      // The colour and a batch still open are left alone; such a batch joins the list of the frame
      // in which it ends.
      st->batches.clear();
      st->stack.clear();
      st->modelview = Matrix4x4::identity();
      st->projection = Matrix4x4::identity();
    });
    return st;
  }();
  return *s;
}

}  // namespace

void GL::PushMatrix() {
  State& s = S();
  // Both matrices are saved as a pair, so a pop also undoes a LoadOrtho or LoadPixelMatrix made in
  // between.
  s.stack.emplace_back(s.modelview, s.projection);
}

void GL::PopMatrix() {
  State& s = S();
  if (s.stack.empty()) {
    Debug::LogError("GL.PopMatrix without a matching GL.PushMatrix: nothing was restored.");
    return;
  }
  s.modelview = s.stack.back().first;
  s.projection = s.stack.back().second;
  s.stack.pop_back();
}

void GL::LoadIdentity() {
  S().modelview = Matrix4x4::identity();
}
void GL::MultMatrix(const Matrix4x4& m) {
  // Multiplying on the right makes the newest transform act on vertices first, before the ones
  // already in the modelview.
  S().modelview = S().modelview * m;
}
void GL::LoadPixelMatrix() {
  LoadPixelMatrix(0.0f, static_cast<float>(Screen::width()), 0.0f,
                  static_cast<float>(Screen::height()));
}
void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
  S().projection = Matrix4x4::Ortho(left, right, bottom, top, -1.0f, 100.0f);
  S().modelview = Matrix4x4::identity();
}
void GL::LoadOrtho() {
  S().projection = Matrix4x4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
  S().modelview = Matrix4x4::identity();
}
void GL::LoadProjectionMatrix(const Matrix4x4& m) {
  S().projection = m;
}
Matrix4x4 GL::modelview() {
  return S().modelview;
}
void GL::SetModelview(const Matrix4x4& m) {
  S().modelview = m;
}

void GL::Begin(int mode) {
  State& s = S();
  if (s.open) End();
  s.open = true;
  s.current = Batch{};
  s.current.mode = mode;
  s.current.matrix = s.projection * s.modelview;
}

void GL::End() {
  State& s = S();
  if (!s.open) return;
  s.open = false;
  // A batch without vertices is dropped. The reset below leaves the moved-from batch in a known
  // state.
  if (!s.current.positions.empty()) s.batches.push_back(std::move(s.current));
  s.current = Batch{};
}

void GL::Color(const QuarnEngine::Color& c) {
  S().color = c;
}

void GL::Vertex3(float x, float y, float z) {
  State& s = S();
  if (!s.open) return;
  s.current.positions.emplace_back(x, y, z);
  // One colour per position keeps the two arrays the same length.
  s.current.colors.push_back(s.color);
}

std::vector<GL::Batch> GL::TakeBatches() {
  std::vector<Batch> out;
  // Swapping empties the recording without copying; a batch still open is not included.
  out.swap(S().batches);
  return out;
}

void GL::ClearRecording() {
  S().batches.clear();
}

}  // namespace QuarnEngine
