// Tests of the forward renderer on small scenes drawn offscreen: lighting, fog, layers, camera
// stacks, shader fallbacks, shadows and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

class SceneRenderingTest : public RenderTest {
 protected:
  // A white ground `groundScale` planes wide under a shadow-casting sun at `sunEuler` and flat
  // ambient light, with a white box at `boxAt` sized `boxSize` casting onto it.
  void ShadowScene(const Vector3& sunEuler, float groundScale, const Vector3& boxAt,
                   const Vector3& boxSize) {
    MakeSun(sunEuler, LightShadows::Soft);
    RenderSettings::SetAmbientMode(AmbientMode::Flat);
    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
    auto ground = MakePrimitive(PrimitiveType::Plane, Vector3::zero(), Color(1, 1, 1, 1));
    ground->transform()->SetLocalScale(Vector3(groundScale, 1, groundScale));
    auto box = MakePrimitive(PrimitiveType::Cube, boxAt, Color(1, 1, 1, 1));
    box->transform()->SetLocalScale(boxSize);
  }
};

TEST_F(SceneRenderingTest, LitSphereIsBrighterOnItsLitSide) {
  MakeCamera(Vector3(0, 0, -4));
  MakeSun(Vector3(0, 90, 0));  // shines along +x: the sphere's left half faces the light
  RenderSettings::SetAmbientMode(AmbientMode::Flat);
  RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
  MakePrimitive(PrimitiveType::Sphere, Vector3::zero(), Color(0.8f, 0.8f, 0.8f, 1));
  const FrameImage image = RenderFrames();
  Save(image, "lit-sphere");
  const Color32 centre = image.At(kWidth / 2, kHeight / 2);
  const Color32 left = image.At(kWidth / 2 - 8, kHeight / 2);
  const Color32 right = image.At(kWidth / 2 + 8, kHeight / 2);
  EXPECT_GT(Luma(left), Luma(right) + 150) << "left " << Luma(left) << " right " << Luma(right);
  EXPECT_GT(Luma(centre), 60);
  EXPECT_TRUE(Near(image.At(2, 2), 0, 0, 0)) << "the background stays the camera's colour";
  ExpectNoErrors();
}

TEST_F(SceneRenderingTest, FogTintsAFarPlane) {
  MakeCamera(Vector3(0, 0, -10));
  MakeSun(Vector3(30, 0, 0));
  auto near =
      MakePrimitive(PrimitiveType::Quad, Vector3(-1.2f, 0, -7), Color(1, 0, 0, 1), "Unlit/Color");
  auto far =
      MakePrimitive(PrimitiveType::Quad, Vector3(0, 0, 60), Color(1, 0, 0, 1), "Unlit/Color");
  far->transform()->SetLocalScale(Vector3(200, 200, 1));
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::Linear);
  RenderSettings::SetFogColor(Color(0, 0, 1, 1));
  RenderSettings::SetFogStartDistance(5);
  RenderSettings::SetFogEndDistance(40);
  FrameImage image = RenderFrames();
  Save(image, "fog-linear");
  EXPECT_TRUE(Near(image.At(5, 5), 0, 0, 255)) << "the far plane is all fog";
  EXPECT_GT(image.At(kWidth / 2 - 41, kHeight / 2).r, 200) << "the near quad keeps its colour";

  RenderSettings::SetFogMode(FogMode::Exponential);
  RenderSettings::SetFogDensity(0.02f);
  image = RenderFrames();
  const Color32 c = image.At(kWidth / 2, kHeight / 2);
  // 70 units straight ahead: exp(-0.02 * 70) ~ 0.25 of the red remains.
  EXPECT_NEAR(c.r, 62, 20);
  EXPECT_NEAR(c.b, 193, 20);
}

// An unlit transparent material keeps its own colour whatever the light, blended by its alpha:
// a half-clear white quad facing away from the sun shows half white over the black background.
TEST_F(SceneRenderingTest, UnlitTransparentIsBlendedWithoutLight) {
  MakeCamera(Vector3(0, 0, -4));
  MakeSun(Vector3(0, 180, 0));  // shines toward the camera: the quad's face is in its shade
  RenderSettings::SetAmbientMode(AmbientMode::Flat);
  RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
  MakePrimitive(PrimitiveType::Quad, Vector3::zero(), Color(1, 1, 1, 0.5f), "Unlit/Transparent");
  const Color32 c = RenderFrames().At(kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(c, 128, 128, 128)) << int(c.r) << " " << int(c.g) << " " << int(c.b);
}

TEST_F(SceneRenderingTest, CullingMaskLeavesOutALayer) {
  auto cam = MakeCamera(Vector3(0, 0, -4));
  auto cube = MakePrimitive(PrimitiveType::Cube, Vector3::zero(), Color(1, 1, 1, 1), "Unlit/Color");
  cube->SetLayer(8);
  EXPECT_GT(Luma(RenderFrames().At(kWidth / 2, kHeight / 2)), 700);
  cam->SetCullingMask(~(1 << 8));
  EXPECT_EQ(Luma(RenderFrames().At(kWidth / 2, kHeight / 2)), 0);
}

TEST_F(SceneRenderingTest, OverlayCameraDrawsOverItsBase) {
  auto base = MakeCamera(Vector3(0, 0, -4), Color(0.5f, 0, 0, 1));
  base->SetCullingMask(1 << 0);
  auto wall =
      MakePrimitive(PrimitiveType::Quad, Vector3(0, 0, 0), Color(0, 1, 0, 1), "Unlit/Color");
  wall->transform()->SetLocalScale(Vector3(3, 3, 1));
  // The overlay sees only layer 9: a small cube in front of the wall's plane… and behind it,
  // which still shows because the overlay starts with a clear depth buffer.
  auto overlay = MakeCamera(Vector3(0, 0, -4));
  overlay->gameObject()->SetTag("Untagged");
  overlay->SetRenderType(CameraRenderType::Overlay);
  overlay->SetCullingMask(1 << 9);
  auto cube =
      MakePrimitive(PrimitiveType::Cube, Vector3(0, 0, 2), Color(0, 0, 1, 1), "Unlit/Color");
  cube->SetLayer(9);
  base->cameraStack().Add(overlay);
  FrameImage image = RenderFrames();
  Save(image, "overlay");
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), 0, 0, 255)) << "overlay over the base";
  EXPECT_TRUE(Near(image.At(kWidth / 2 + 28, kHeight / 2), 0, 255, 0)) << "base around it";
  EXPECT_TRUE(Near(image.At(2, 2), 128, 0, 0, 3)) << "base background, not cleared by the overlay";

  base->cameraStack().Remove(overlay);
  image = RenderFrames();
  EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), 0, 255, 0))
      << "an unstacked overlay draws nothing";
}

TEST_F(SceneRenderingTest, UnknownShaderFallsBackToLitWithOneWarningAndMissingTextureDrawsColour) {
  // A process warns once per shader name: each run of this test names a shader of its own.
  static int runs = 0;
  const std::string shader = "Custom/NoSuchShader" + std::to_string(++runs);
  MakeCamera(Vector3(0, 0, -4));
  MakeSun(Vector3(0, 0, 0));  // straight along +z: lights the faces seen by the camera
  auto a = MakePrimitive(PrimitiveType::Cube, Vector3(-1, 0, 0), Color(1, 0, 0, 1), shader);
  auto b = MakePrimitive(PrimitiveType::Cube, Vector3(1, 0, 0), Color(1, 0, 0, 1), shader);
  b->GetComponent<MeshRenderer>()->sharedMaterial()->SetMainTexture(Ref<Texture>());
  const FrameImage image = RenderFrames(3);
  int warnings = 0;
  for (const auto& entry : CapturedLogs()) {
    if (entry.condition.find('"' + shader + '"') != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1);
  const Color32 left = image.At(kWidth / 2 - 26, kHeight / 2);
  const Color32 right = image.At(kWidth / 2 + 26, kHeight / 2);
  EXPECT_GT(left.r, 150);
  EXPECT_LT(left.g, 60);
  EXPECT_GT(right.r, 150);
  ExpectNoErrors();
}

TEST_F(SceneRenderingTest, SkyboxClearDrawsTheSkyMaterial) {
  auto cam = MakeCamera(Vector3(0, 0, 0));
  cam->SetClearFlags(CameraClearFlags::Skybox);
  auto sky = Material::Create("Skybox/Procedural");
  sky->SetColor("_SkyTint", Color(0, 0, 1, 1));
  sky->SetColor("_HorizonColor", Color(1, 1, 0, 1));
  sky->SetColor("_GroundColor", Color(0, 1, 0, 1));
  RenderSettings::SetSkybox(sky);
  const FrameImage image = RenderFrames();
  Save(image, "sky");
  const Color32 top = image.At(kWidth / 2, kHeight - 2);
  const Color32 bottom = image.At(kWidth / 2, 2);
  EXPECT_GT(top.b, top.g) << "towards the zenith";
  EXPECT_GT(bottom.g, 200) << "ground below the horizon";
  EXPECT_LT(bottom.b, 60);
  // The ambient follows the sky after UpdateEnvironment.
  DynamicGI::UpdateEnvironment();
  const auto ambient = RenderSettings::EffectiveAmbient();
  EXPECT_GT(ambient.sky.b, ambient.sky.r);
  EXPECT_GT(ambient.ground.g, ambient.ground.b);
}

TEST_F(SceneRenderingTest, SunCastsAShadowOnTheGround) {
  MakeCamera(Vector3(0, 6, -6), Color::black(), Vector3(45, 0, 0));
  MakeSun(Vector3(90, 0, 0), LightShadows::Soft);  // straight down
  RenderSettings::SetAmbientMode(AmbientMode::Flat);
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
  MakePrimitive(PrimitiveType::Plane, Vector3::zero(), Color(1, 1, 1, 1));
  auto ball = MakePrimitive(PrimitiveType::Sphere, Vector3(0, 2, 0), Color(1, 1, 1, 1));
  ball->GetComponent<MeshRenderer>()->SetEnabled(false);
  FrameImage lit = RenderFrames();
  ball->GetComponent<MeshRenderer>()->SetEnabled(true);
  ball->GetComponent<MeshRenderer>()->SetEnabled(true);
  // Look where the ball's shadow falls (the point below the ball) on screen.
  auto cam = Camera::main();
  const Vector3 p = cam->WorldToScreenPoint(Vector3(0, 0, 0));
  FrameImage shadowed = RenderFrames();
  Save(shadowed, "shadow");
  const Color32 before = lit.At(static_cast<int>(p.x), static_cast<int>(p.y));
  const Color32 after = shadowed.At(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_GT(Luma(before), Luma(after) + 200) << Luma(before) << " vs " << Luma(after);
  EXPECT_GT(RenderSystem::lastFrameStats().shadowCasters, 0);
}

// A beam high over a wide ground, seen from close above, as the start gate's top beam falls on
// the road in front of the camera: its shadow must fade in over many pixels, with no hard or
// saw-toothed edge (no single pixel step takes a large share of the shadow's contrast).
TEST_F(SceneRenderingTest, ShadowEdgeIsSoftSeenFromClose) {
  MakeCamera(Vector3(0, 0.8f, 4.2f), Color::black(), Vector3(90, 0, 0));  // looking down
  ShadowScene(Vector3(50, -30, 0), 12, Vector3(0, 5.2f, 0), Vector3(7.6f, 0.4f, 0.6f));
  const FrameImage image = RenderFrames();
  Save(image, "shadow-edge");
  // Per column: the steepest row-to-row step as a share of the column's contrast, and the row
  // where the brightness crosses half way (a saw-tooth shows as crossings off a straight line).
  double worstShare = 0.0;
  std::vector<std::pair<double, double>> crossings;
  for (int x = 4; x < image.width - 4; x += 2) {
    int lo = 765, hi = 0, step = 0;
    for (int y = 0; y < image.height; ++y) {
      const int l = Luma(image.At(x, y));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
      if (y > 0) step = std::max(step, std::abs(l - Luma(image.At(x, y - 1))));
    }
    if (hi - lo < 150) continue;  // no shadow edge in this column
    worstShare = std::max(worstShare, double(step) / double(hi - lo));
    const double half = (hi + lo) / 2.0;
    for (int y = image.height - 1; y > 0; --y) {  // from the lit top down to the edge
      const int a = Luma(image.At(x, y - 1)), b = Luma(image.At(x, y));
      if ((a - half) * (b - half) <= 0 && a != b) {
        crossings.emplace_back(x, y - 1 + (half - a) / double(b - a));
        break;
      }
    }
  }
  ASSERT_GT(crossings.size(), 30u);  // the edge crosses the picture
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : crossings) sx += x, sy += y, sxx += x * x, sxy += x * y;
  const double n = double(crossings.size());
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double offset = (sy - slope * sx) / n;
  double worstOff = 0.0;
  for (const auto& [x, y] : crossings)
    worstOff = std::max(worstOff, std::fabs(y - (slope * x + offset)));
  EXPECT_LT(worstShare, 0.1) << "the steepest row-to-row step is that share of the contrast";
  EXPECT_LT(worstOff, 1.0) << "pixels the edge strays from a straight line";
}

// A wall's shadow strip running out of the shadowed region (the camera's far plane keeps that
// region small): the strip must fade out, with no single column taking a large share of the step
// from shadow to light.
TEST_F(SceneRenderingTest, ShadowFadesOutWhereTheShadowedRegionEnds) {
  auto cam = MakeCamera(Vector3(0, 5, 0), Color::black(), Vector3(90, 0, 0));  // looking down
  cam->SetFieldOfView(100);
  cam->SetFarClipPlane(7);
  // A long wall whose shadow falls towards +z.
  ShadowScene(Vector3(45, 0, 0), 10, Vector3(0, 1, 0), Vector3(100, 2, 0.2f));
  const FrameImage image = RenderFrames();
  Save(image, "shadow-end");
  // Along the middle of the strip, from the middle of the picture out to the right.
  const Vector3 strip = cam->WorldToScreenPoint(Vector3(0, 0, 1));
  const int y = static_cast<int>(strip.y);
  const int x0 = image.width / 2;
  int lo = 765, hi = 0, step = 0;
  for (int x = x0; x < image.width; ++x) {
    const int l = Luma(image.At(x, y));
    lo = std::min(lo, l);
    hi = std::max(hi, l);
    if (x > x0) step = std::max(step, std::abs(l - Luma(image.At(x - 1, y))));
  }
  ASSERT_GT(hi - lo, 150) << "the strip is shadowed and ends inside the picture";
  EXPECT_LT(double(step) / double(hi - lo), 0.2) << "the steepest column-to-column step's share";
}

TEST_F(SceneRenderingTest, TargetTextureTakesTheCameraAwayFromTheScreen) {
  auto screenCam = MakeCamera(Vector3(0, 0, -4), Color(0, 0, 0.5f, 1));
  screenCam->SetCullingMask(0);
  auto texCam = MakeCamera(Vector3(0, 0, -4), Color(1, 0, 0, 1));
  texCam->gameObject()->SetTag("Untagged");
  auto target = RenderTexture::Create(32, 32);
  texCam->SetTargetTexture(target);
  EXPECT_TRUE(Near(RenderFrames().At(kWidth / 2, kHeight / 2), 0, 0, 128, 3));
}

TEST_F(SceneRenderingTest, ScreenshotIsWrittenAsPng) {
  MakeCamera(Vector3(0, 0, -4), Color(0, 1, 0, 1));
  const std::string path = TempDir() + "/shot.png";
  ScreenCapture::CaptureScreenshot(path);
  StepFrame();
  ASSERT_TRUE(std::filesystem::exists(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  auto tex = Texture2D::Create(1, 1);
  ASSERT_TRUE(tex->LoadImage(bytes));
  EXPECT_EQ(tex->width(), kWidth);
  EXPECT_EQ(tex->height(), kHeight);
  const Color c = tex->GetPixel(3, 3);
  EXPECT_GT(c.g, 0.95f);
  EXPECT_LT(c.r, 0.05f);
}

}  // namespace
}  // namespace QuarnEngine::Testing
