// Tests of UI canvas drawing offscreen: filled images, texts, stencil and rect masks, canvas
// group alpha, sort order, raw images and camera-space canvases with 3D objects in them.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

// Lays out UI objects at known pixels of a 160 by 120 frame, draws them offscreen and checks
// single pixels or counts of bright ones. Each test makes a canvas, places rects or images under
// it by their lower-left corners, and then calls RenderFrames, which returns the last frame drawn.
// SetUp provides a camera with a black background, so a spot where nothing was drawn reads 0, 0,
// 0. Frame rows count upwards from the bottom, as the rect positions do.
class CanvasRenderingTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MakeCamera(Vector3(0, 0, -10));
  }

  Ref<Canvas> MakeCanvas(int sortingOrder = 0) {
    auto go = CreateObject("Canvas");
    go->AddComponent<RectTransform>();
    auto canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
  }

  // A rect of `size` pixels whose lower-left corner is at `corner` on the screen.
  Ref<RectTransform> MakeRect(const std::string& name, const Ref<GameObject>& parent,
                              const Vector2& corner, const Vector2& size) {
    auto go = CreateObject(name);
    auto rt = go->AddComponent<RectTransform>();
    rt->SetParent(parent->transform(), false);
    // Both anchors sit on the parent's lower-left corner, so the rect doesn't stretch and the size
    // delta is its full size. Under a nested parent the corner counts from that parent: (10, 10)
    // inside a rect at (40, 30) lands at (50, 40) on the screen.
    rt->SetAnchorMin(Vector2(0, 0));
    rt->SetAnchorMax(Vector2(0, 0));
    rt->SetPivot(Vector2(0, 0));
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(corner);
    return rt;
  }

  Ref<UI::Image> MakeImage(const std::string& name, const Ref<GameObject>& parent,
                           const Vector2& corner, const Vector2& size, const Color& color) {
    auto image = MakeRect(name, parent, corner, size)->gameObject()->AddComponent<UI::Image>();
    image->SetColor(color);
    return image;
  }

  // Pixels of the frame in the rectangle [x0, x1) x [y0, y1) whose brightness is above `luma`.
  static int CountBright(const FrameImage& image, int x0, int y0, int x1, int y1, int luma) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += Luma(image.At(x, y)) > luma ? 1 : 0;
    }
    return n;
  }
};

TEST_F(CanvasRenderingTest, FilledImageCoversItsFillOfTheRect) {
  auto canvas = MakeCanvas();
  auto image =
      MakeImage("Fill", canvas->gameObject(), Vector2(20, 20), Vector2(100, 40), Color(1, 1, 1, 1));
  image->SetSprite(Sprite::FromTexture(Texture2D::whiteTexture()));
  image->SetType(UI::Image::Type::Filled);
  image->SetFillMethod(UI::Image::FillMethod::Horizontal);
  // The rect spans x 20 to 120, so 0.3 of its 100 pixels fills up to x = 50; the probes at 45 and
  // 55 sit on either side of that edge.
  image->SetFillAmount(0.3f);
  const FrameImage frame = RenderFrames(2);
  Save(frame, "ui-filled");
  EXPECT_TRUE(Near(frame.At(25, 40), 255, 255, 255));
  EXPECT_TRUE(Near(frame.At(45, 40), 255, 255, 255));
  EXPECT_TRUE(Near(frame.At(55, 40), 0, 0, 0)) << "beyond 30% of the width";
  EXPECT_TRUE(Near(frame.At(25, 65), 0, 0, 0)) << "above the rect";
}

TEST_F(CanvasRenderingTest, TextPutsGlyphsInsideItsRect) {
  auto canvas = MakeCanvas();
  auto text = MakeRect("Label", canvas->gameObject(), Vector2(10, 60), Vector2(140, 40))
                  ->gameObject()
                  ->AddComponent<UI::Text>();
  text->SetFontSize(24);
  text->SetColor(Color(1, 1, 0, 1));
  text->SetText("Hello");
  const FrameImage frame = RenderFrames(2);
  Save(frame, "ui-text");
  const int inside = CountBright(frame, 10, 60, 150, 100, 200);
  EXPECT_GT(inside, 80) << "glyph pixels in the label's rect";
  // The scan stops two rows short of the rect's bottom at 60 and uses a lower threshold than
  // inside, so fainter stray pixels count too.
  EXPECT_EQ(CountBright(frame, 0, 0, kWidth, 58, 60), 0) << "nothing below the rect";
  // Yellow: red and green, no blue.
  bool yellow = false;
  for (int y = 60; y < 100 && !yellow; ++y) {
    for (int x = 10; x < 150; ++x) {
      const Color32 c = frame.At(x, y);
      if (c.r > 200 && c.g > 200 && c.b < 40) yellow = true;
    }
  }
  EXPECT_TRUE(yellow);
}

TEST_F(CanvasRenderingTest, MaskedChildIsClippedToTheMask) {
  for (bool rectMask : {false, true}) {
    SCOPED_TRACE(rectMask ? "rect mask" : "stencil mask");
    auto canvas = MakeCanvas();
    auto parent = MakeImage("Mask", canvas->gameObject(), Vector2(40, 30), Vector2(40, 40),
                            Color(0, 0, 1, 1));
    if (rectMask) {
      // The rect mask clips by its rect alone, so the blue image can be switched off; the stencil
      // mask takes its shape from the image, which stays enabled and is only hidden.
      parent->SetEnabled(false);
      parent->gameObject()->AddComponent<UI::RectMask2D>();
    } else {
      parent->gameObject()->AddComponent<UI::Mask>()->SetShowMaskGraphic(false);
    }
    // The child hangs far over the mask's right edge.
    auto child = MakeImage("Child", parent->gameObject(), Vector2(10, 10), Vector2(100, 20),
                           Color(1, 0, 0, 1));
    (void)child;
    auto sibling = MakeImage("After", canvas->gameObject(), Vector2(120, 90), Vector2(20, 20),
                             Color(0, 1, 0, 1));
    const FrameImage frame = RenderFrames(2);
    Save(frame, rectMask ? "ui-rectmask" : "ui-mask");
    // The mask covers x 40 to 80 and y 30 to 70, the child x 50 to 150 and y 40 to 60. So (60, 50)
    // is in both, (100, 50) only in the child and (45, 35) only in the mask.
    EXPECT_TRUE(Near(frame.At(60, 50), 255, 0, 0)) << "inside the mask";
    EXPECT_TRUE(Near(frame.At(100, 50), 0, 0, 0)) << "outside the mask";
    EXPECT_TRUE(Near(frame.At(45, 35), 0, 0, 0)) << "mask graphic hidden";
    EXPECT_TRUE(Near(frame.At(130, 100), 0, 255, 0)) << "a later sibling is not masked";
    // The second pass runs in the same scene, so this canvas must be gone before the next one is
    // drawn.
    Object::DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(CanvasRenderingTest, CanvasGroupAlphaAndSortOrder) {
  // The canvas with the higher order is created first, so green covering red can't come from the
  // later canvas simply winning.
  auto back = MakeCanvas(5);
  MakeImage("Top", back->gameObject(), Vector2(0, 0), Vector2(80, 120), Color(0, 1, 0, 1));
  auto front = MakeCanvas(1);
  MakeImage("Under", front->gameObject(), Vector2(0, 0), Vector2(160, 120), Color(1, 0, 0, 1));
  auto faded =
      MakeImage("Faded", front->gameObject(), Vector2(100, 0), Vector2(60, 120), Color(1, 1, 1, 1));
  faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  const FrameImage frame = RenderFrames(2);
  Save(frame, "ui-order");
  EXPECT_TRUE(Near(frame.At(40, 60), 0, 255, 0)) << "sort order 5 over order 1";
  EXPECT_TRUE(Near(frame.At(90, 60), 255, 0, 0));
  EXPECT_TRUE(Near(frame.At(130, 60), 255, 128, 128, 6)) << "half of white over red";
}

TEST_F(CanvasRenderingTest, RawImageShowsItsUvRect) {
  auto canvas = MakeCanvas();
  auto tex = Texture2D::Create(2, 1);
  tex->SetPixel(0, 0, Color(1, 0, 0, 1));
  tex->SetPixel(1, 0, Color(0, 0, 1, 1));
  // Point sampling keeps the texels apart: at x = 20, u is about 0.5 + 20 / 160 * 0.5 = 0.56,
  // where linear filtering would mix in some red.
  tex->SetFilterMode(FilterMode::Point);
  tex->Apply();
  auto raw = MakeRect("Raw", canvas->gameObject(), Vector2(0, 0), Vector2(160, 120))
                 ->gameObject()
                 ->AddComponent<UI::RawImage>();
  raw->SetTexture(tex);
  raw->SetUvRect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
  const FrameImage frame = RenderFrames(2);
  EXPECT_TRUE(Near(frame.At(20, 60), 0, 0, 255)) << "only the right texel is shown";
  EXPECT_TRUE(Near(frame.At(140, 60), 0, 0, 255));
}

TEST_F(CanvasRenderingTest, CameraCanvasShowsA3DObjectOnTheUILayer) {
  const int ui = Layers::NameToLayer("UI");
  auto uiCam = MakeCamera(Vector3(100, 0, -10));
  // MakeCamera tags its camera as the main one; the tag is taken off here so that Camera::main()
  // below finds the camera from SetUp.
  uiCam->gameObject()->SetTag("Untagged");
  // Only depth is cleared, so colours already drawn by the main camera stay.
  uiCam->SetClearFlags(CameraClearFlags::Depth);
  uiCam->SetCullingMask(1 << ui);
  uiCam->SetDepth(1);
  Camera::main()->SetCullingMask(~(1 << ui));
  auto canvas = MakeCanvas();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(uiCam);
  // The canvas plane lies 5 units in front of the camera, at z = -5; the ball centred on z = -8 is
  // nearer and must hide the panel there.
  canvas->SetPlaneDistance(5);
  canvas->gameObject()->SetLayer(ui);
  MakeImage("Panel", canvas->gameObject(), Vector2(0, 0), Vector2(160, 120), Color(0, 0, 1, 1));
  auto ball =
      MakePrimitive(PrimitiveType::Sphere, Vector3(100, 0, -8), Color(1, 1, 0, 1), "Unlit/Color");
  ball->SetLayer(ui);
  const FrameImage frame = RenderFrames(2);
  Save(frame, "ui-camera-canvas");
  EXPECT_TRUE(Near(frame.At(kWidth / 2, kHeight / 2), 255, 255, 0)) << "the ball in front";
  EXPECT_TRUE(Near(frame.At(5, 5), 0, 0, 255)) << "the panel behind it";
}

}  // namespace
}  // namespace QuarnEngine::Testing
