// Tests of the renderer's other drawing: GL immediate-mode lines and quads, particles as
// camera-facing quads, the immediate-mode GUI through its GL backend, and GL error reporting.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/graphics/GL.h"
#include "engine/imgui/GUI.h"
#include "engine/render/detail/GLDevice.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

// Draws through GL calls, particles and the immediate-mode GUI, then checks pixels, frame
// statistics or captured logs. Two behaviours issue drawing calls, one from Update and one from
// OnGUI, so their output appears only once frames are stepped. The error test needs no camera: it
// raises GL errors itself and counts the log entries they leave.
class DrawingTest : public RenderTest {};

// Draws a white frame and a red filled square with GL in pixel coordinates.
class GLDrawer : public MonoBehaviour {
 public:
  void Update() override {
    // Pairs with the pop at the end, so the pixel matrix doesn't stay in force for later drawing.
    GL::PushMatrix();
    GL::LoadPixelMatrix();
    GL::Begin(GL::QUADS);
    GL::Color(Color(1, 0, 0, 1));
    GL::Vertex3(10, 10, 0);
    GL::Vertex3(10, 40, 0);
    GL::Vertex3(40, 40, 0);
    GL::Vertex3(40, 10, 0);
    GL::End();
    GL::Begin(GL::LINE_STRIP);
    GL::Color(Color(1, 1, 1, 1));
    // The half-pixel offsets run the lines through pixel centres, along column 100 and row 90,
    // which are the ones the test probes.
    GL::Vertex3(100.5f, 20.5f, 0);
    GL::Vertex3(100.5f, 90.5f, 0);
    GL::Vertex3(140.5f, 90.5f, 0);
    GL::End();
    GL::PopMatrix();
  }
};

TEST_F(DrawingTest, GLQuadsAndLineStripsInPixelCoordinates) {
  MakeCamera(Vector3(0, 0, -10));
  CreateWithComponent<GLDrawer>("Drawer");
  const FrameImage frame = RenderFrames(2);
  Save(frame, "gl");
  EXPECT_TRUE(Near(frame.At(25, 25), 255, 0, 0));
  EXPECT_TRUE(Near(frame.At(50, 25), 0, 0, 0));
  EXPECT_TRUE(Near(frame.At(100, 50), 255, 255, 255, 40)) << "the vertical line";
  EXPECT_TRUE(Near(frame.At(120, 90), 255, 255, 255, 40)) << "the horizontal line";
  EXPECT_TRUE(Near(frame.At(120, 50), 0, 0, 0));
  // GLDrawer pops what it pushes, so this extra pop has no partner and must log the message
  // expected next.
  GL::PopMatrix();
  ExpectLog("GL.PopMatrix without a matching GL.PushMatrix");
}

TEST_F(DrawingTest, ParticlesRiseAsCameraFacingQuads) {
  MakeCamera(Vector3(0, 2, -8));
  auto ps = CreateWithComponent<ParticleSystem>("Sparks");
  ps->main().startSpeed = 2.0f;
  ps->main().startLifetime = 2.0f;
  ps->main().startSize = 0.6f;
  ps->main().startColor = Color(1, 1, 0, 1);
  ps->emission().rateOverTime = 30.0f;
  ps->Play();
  const FrameImage frame = RenderFrames(40);
  Save(frame, "particles");
  EXPECT_GT(RenderSystem::lastFrameStats().particles, 5);
  // Particles travel upwards from the emitter at the origin.
  const int emitterY = static_cast<int>(Camera::main()->WorldToScreenPoint(Vector3::zero()).y);
  int above = 0, below = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (frame.At(x, y).r <= 60) continue;
      // A quad of size 0.6 centred on the emitter reaches below it, so 6 rows on either side are
      // left out.
      if (y > emitterY + 6) ++above;
      if (y < emitterY - 6) ++below;
    }
  }
  EXPECT_GT(above, 30);
  EXPECT_EQ(below, 0);
}

class GuiLabel : public MonoBehaviour {
 public:
  // GUI rows run from the top, so this rect covers frame rows 120 - 50 = 70 up to 120 - 10 = 110.
  void OnGUI() override { GUI::Label(Rect(10, 10, 140, 40), "Hi GUI"); }
};

TEST_F(DrawingTest, ImmediateGuiIsDrawnThroughItsGLBackend) {
  MakeCamera(Vector3(0, 0, -10));
  CreateWithComponent<GuiLabel>("Gui");
  const FrameImage frame = RenderFrames(3);
  Save(frame, "gui");
  int bright = 0;
  for (int y = kHeight - 50; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) bright += Luma(frame.At(x, y)) > 300 ? 1 : 0;
  }
  EXPECT_GT(bright, 20) << "label text near the top left (GUI coordinates run top down)";
}

TEST_F(DrawingTest, EachKindOfGLErrorIsLoggedOnce) {
  // Each kind of error is logged once, so kinds already recorded are forgotten first; otherwise
  // this one might not be logged.
  RenderInternal::ResetGLErrorLog();
  for (int i = 0; i < 3; ++i) {
    glEnable(0x1234);  // not a capability: GL_INVALID_ENUM
    RenderInternal::CheckGL("test");
  }
  int count = 0;
  for (const auto& entry : CapturedLogs()) {
    if (entry.condition.find("GL_INVALID_ENUM") != std::string::npos) ++count;
  }
  EXPECT_EQ(count, 1);
  // Drops the entry provoked above, so the last check judges only the frame that follows.
  ClearLogs();
  StepFrame();  // the frame goes on drawing
  ExpectNoErrors();
}

}  // namespace
}  // namespace QuarnEngine::Testing
