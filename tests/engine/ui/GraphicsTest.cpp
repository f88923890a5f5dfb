// Graphic meshes and data: image fills (horizontal, radial), nine-slicing, native size, aspect
// keeping and covering, mesh effects, text measurement and mark-up, materials and canvas group
// alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UITestSupport.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextWidget.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;

// Area covered by the mesh's triangles.
float MeshArea(const VertexHelper& vh) {
  // Adds up the triangles, so an area drawn twice counts twice. An expected area therefore also
  // shows that the mesh has no overlapping parts, as long as it covers the right shape.
  float area = 0.0f;
  const auto& v = vh.vertices();
  const auto& idx = vh.indices();
  // The i + 2 bound skips an incomplete last triple, and an empty mesh gives 0.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector3 a = v[static_cast<size_t>(idx[i])].position;
    const Vector3 b = v[static_cast<size_t>(idx[i + 1])].position;
    const Vector3 c = v[static_cast<size_t>(idx[i + 2])].position;
    // Half the cross product of two edges, in x and y only. The absolute value makes the result
    // independent of the winding order.
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// Gives each test a canvas and a 64 x 32 sprite with a border of 8 pixels on every side. The 2:1
// shape and the borders are what the aspect, slicing and preferred size checks calculate with.
class GraphicsTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas();
    texture = Texture2D::Create(64, 32);
    texture->SetName("tex");
    sprite = Sprite::Create(texture, Rect(0.0f, 0.0f, 64.0f, 32.0f), Vector2(0.5f, 0.5f), 100.0f, 0,
                            SpriteMeshType::FullRect, Vector4(8.0f, 8.0f, 8.0f, 8.0f));
  }
  // Creates an image of the given size, centred on its pivot, that shows the shared sprite. A size
  // of 200 x 100 thus spans -100 to 100 and -50 to 50.
  Ref<Image> MakeImage(const Vector2& size) {
    auto rt = MakeRect("Image", canvas->gameObject(), size);
    auto img = rt->gameObject()->AddComponent<Image>();
    img->SetSprite(sprite);
    return img;
  }
  Ref<Canvas> canvas;
  Ref<Texture2D> texture;
  Ref<Sprite> sprite;
};

TEST_F(GraphicsTest, FilledImageCoversItsFillAmount) {
  auto img = MakeImage(Vector2(200.0f, 100.0f));
  img->SetType(Image::Type::Filled);
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    float area;
  };
  // The image covers 200 * 100 = 20000, and each expected area is the fill amount times that: 0.3
  // gives 6000, a quarter turn 5000. An amount of 0 must leave nothing to draw.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.5f, 10000.0f},
      {Image::FillMethod::Horizontal, 1, 0.25f, 5000.0f},
      {Image::FillMethod::Vertical, 0, 0.3f, 6000.0f},
      {Image::FillMethod::Radial360, 0, 0.25f, 5000.0f},
      {Image::FillMethod::Radial360, 2, 0.5f, 10000.0f},
      {Image::FillMethod::Radial360, 1, 1.0f, 20000.0f},
      {Image::FillMethod::Radial180, 0, 0.5f, 10000.0f},
      {Image::FillMethod::Radial90, 0, 1.0f, 20000.0f},
      {Image::FillMethod::Radial360, 0, 0.0f, 0.0f},
  };
  // All cases run on the same image, so each one also checks that changing the method, origin or
  // amount rebuilds the mesh.
  for (const Case& c : cases) {
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillAmount(c.amount);
    EXPECT_NEAR(MeshArea(img->GetMesh()), c.area, 1.0f)
        << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount "
        << c.amount;
  }
  // Amounts above 1 are clamped when set, so 1.7 reads back as 1.
  img->SetFillAmount(1.7f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(GraphicsTest, HorizontalFillKeepsTheOriginEdgeAndUV) {
  auto img = MakeImage(Vector2(200.0f, 100.0f));
  img->SetType(Image::Type::Filled);
  img->SetFillMethod(Image::FillMethod::Horizontal);
  img->SetFillAmount(0.5f);
  const auto& v = img->GetMesh().vertices();
  ASSERT_EQ(v.size(), 4u);
  // Vertices 0 and 2 are opposite corners of the quad. The left edge stays at -100 while the right
  // one moves to the middle, x = 0, and the texture is cut at u = 0.5 to match, so the sprite is
  // cropped and not squeezed.
  EXPECT_FLOAT_EQ(v[0].position.x, -100.0f);
  EXPECT_FLOAT_EQ(v[2].position.x, 0.0f);
  EXPECT_FLOAT_EQ(v[2].uv0.x, 0.5f);
}

TEST_F(GraphicsTest, SlicedImageKeepsItsBorders) {
  auto img = MakeImage(Vector2(200.0f, 100.0f));
  img->SetType(Image::Type::Sliced);
  const auto& mesh = img->GetMesh();
  EXPECT_EQ(mesh.vertices().size(), 36u);  // nine quads
  // The nine quads must tile the rectangle without gaps or overlaps, so their areas add up to the
  // full 200 * 100.
  EXPECT_NEAR(MeshArea(mesh), 20000.0f, 0.1f);
  // The lower-left quad is the 8 x 8 border corner.
  EXPECT_FLOAT_EQ(mesh.vertices()[2].position.x, -92.0f);
  // The rectangle's lower-left corner is (-100, -50), and 8 further in on both axes is (-92, -42).
  EXPECT_FLOAT_EQ(mesh.vertices()[2].position.y, -42.0f);
  // Without the centre eight quads remain; a rectangle smaller than the borders shrinks them.
  img->SetFillCenter(false);
  EXPECT_EQ(img->GetMesh().vertices().size(), 32u);
  // The two borders need 8 + 8 = 16 but only 8 is there, so each shrinks to 4. The corner quad
  // then runs from -4 to 0.
  img->rectTransform()->SetSizeDelta(Vector2(8.0f, 8.0f));
  EXPECT_FLOAT_EQ(img->GetMesh().vertices()[2].position.x, 0.0f);
}

TEST_F(GraphicsTest, NativeSizeAndPreserveAspect) {
  auto img = MakeImage(Vector2(10.0f, 10.0f));
  img->SetNativeSize();
  // The native size is the sprite's 64 x 32 pixels, one unit per pixel here.
  EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(64.0f, 32.0f));
  EXPECT_FLOAT_EQ(img->preferredWidth(), 64.0f);
  img->rectTransform()->SetSizeDelta(Vector2(100.0f, 100.0f));
  img->SetPreserveAspect(true);
  // 2:1 sprite in a square: full width, half height, centred.
  EXPECT_NEAR(MeshArea(img->GetMesh()), 5000.0f, 0.1f);
  // The fitted picture is 100 x 50 and centred, so its lower edge is at -25 instead of the
  // rectangle's -50.
  EXPECT_FLOAT_EQ(img->GetMesh().vertices()[0].position.y, -25.0f);
  // Sliced and tiled images prefer their border size.
  img->SetType(Image::Type::Sliced);
  // Left and right border together: 8 + 8 = 16, the smallest width at which the corners keep their
  // size.
  EXPECT_FLOAT_EQ(img->preferredWidth(), 16.0f);
}

// A covering image fills its whole rectangle and shows the middle of the sprite (about the
// pivot) at the sprite's own proportions; it wins over fitting inside.
TEST_F(GraphicsTest, CoverFillsTheRectAndCropsTheSprite) {
  auto img = MakeImage(Vector2(100.0f, 100.0f));
  img->SetPreserveAspect(true);
  img->SetCoverRect(true);
  struct Case {
    Vector2 size, pivot;
    float u0, u1, v0, v1;
  };
  // The sprite is 2:1.
  for (const Case& c : {Case{{100, 100}, {0.5f, 0.5f}, 0.25f, 0.75f, 0, 1},
                        Case{{100, 100}, {0, 0.5f}, 0, 0.5f, 0, 1},
                        Case{{400, 100}, {0.5f, 0.5f}, 0, 1, 0.25f, 0.75f},
                        Case{{200, 100}, {0.5f, 0.5f}, 0, 1, 0, 1}}) {
    // In the square the sprite is scaled to the full height and becomes 200 x 100, so half of its
    // width shows: 0.25 to 0.75 about a centred pivot, 0 to 0.5 with the pivot at the left. In 400
    // x 100 it becomes 400 x 200 and is cropped in height instead. 200 x 100 matches its
    // proportions, so nothing is cut.
    img->rectTransform()->SetSizeDelta(c.size);
    img->rectTransform()->SetPivot(c.pivot);
    const auto& mesh = img->GetMesh();
    ASSERT_EQ(mesh.vertices().size(), 4u);
    EXPECT_NEAR(MeshArea(mesh), c.size.x * c.size.y, 0.1f);
    // The minima start at 1 and the maxima at 0, the far ends of the range, so the first vertex
    // already replaces them.
    float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (const auto& v : mesh.vertices()) {
      u0 = std::min(u0, v.uv0.x), u1 = std::max(u1, v.uv0.x);
      v0 = std::min(v0, v.uv0.y), v1 = std::max(v1, v.uv0.y);
    }
    EXPECT_NEAR(u0, c.u0, 1e-4f) << c.size.x << "x" << c.size.y;
    EXPECT_NEAR(u1, c.u1, 1e-4f) << c.size.x << "x" << c.size.y;
    EXPECT_NEAR(v0, c.v0, 1e-4f) << c.size.x << "x" << c.size.y;
    EXPECT_NEAR(v1, c.v1, 1e-4f) << c.size.x << "x" << c.size.y;
  }
}

TEST_F(GraphicsTest, OutlineDrawsFourCopiesUnderTheGraphic) {
  auto rt = MakeRect("Box", canvas->gameObject(), Vector2(10.0f, 10.0f));
  auto img = rt->gameObject()->AddComponent<Image>();
  img->SetColor(Color::red());
  // Without an effect the image is a single quad, two triangles with six indices.
  EXPECT_EQ(img->GetMesh().indices().size(), 6u);
  auto outline = rt->gameObject()->AddComponent<Outline>();
  outline->SetEffectColor(Color(0.0f, 0.0f, 1.0f, 0.5f));
  outline->SetEffectDistance(Vector2(2.0f, 3.0f));
  const auto& mesh = img->GetMesh();
  // Four copies and the original make five quads: 5 * 6 = 30 indices.
  EXPECT_EQ(mesh.indices().size(), 30u);
  // Copies come first (drawn below); the original keeps its colour, last.
  EXPECT_EQ(mesh.vertices().front().color.b, 255);
  // An alpha of 0.5 is 127.5 in a byte, rounded up to 128.
  EXPECT_EQ(mesh.vertices().front().color.a, 128);
  // The box's left edge is at -5, and the first copy is shifted by +2 on x.
  EXPECT_FLOAT_EQ(mesh.vertices().front().position.x, -5.0f + 2.0f);
  EXPECT_EQ(mesh.vertices().back().color.r, 255);
  // Switching the effect off has to rebuild the graphic's mesh, even though the graphic itself did
  // not change.
  outline->SetEnabled(false);
  EXPECT_EQ(img->GetMesh().indices().size(), 6u);
}

TEST_F(GraphicsTest, RawImageShowsItsUvRect) {
  auto rt = MakeRect("Sky", canvas->gameObject(), Vector2(100.0f, 50.0f));
  auto raw = rt->gameObject()->AddComponent<RawImage>();
  raw->SetTexture(texture);
  raw->SetUvRect(Rect(0.25f, 0.0f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(raw->GetMesh().vertices()[0].uv0.x, 0.25f);
  // 0.25 + 1 = 1.25: coordinates beyond 1 are passed on unclamped, which leaves it to the
  // texture's wrap mode what appears there.
  EXPECT_FLOAT_EQ(raw->GetMesh().vertices()[2].uv0.x, 1.25f);
  raw->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta(), Vector2(64.0f, 32.0f));
  EXPECT_EQ(raw->mainTexture(), Ref<Texture>(texture));
}

TEST_F(GraphicsTest, TextMeasuresLinesAndWraps) {
  auto rt = MakeRect("Label", canvas->gameObject(), Vector2(1000.0f, 500.0f));
  auto text = rt->gameObject()->AddComponent<Text>();
  text->SetFontSize(20.0f);
  text->SetText("Hello");
  // The width of one word serves as the unit for the checks below, so they don't depend on the
  // exact metrics of the font.
  const float one = text->preferredWidth();
  EXPECT_GT(one, 20.0f);
  text->SetText("Hello\nHello");
  // The preferred width is that of the widest line, so a second equal line leaves it unchanged.
  EXPECT_FLOAT_EQ(text->preferredWidth(), one);
  EXPECT_EQ(text->GetLines().size(), 2u);
  // Wrapping at the rectangle's width breaks at spaces.
  rt->SetSizeDelta(Vector2(one * 1.5f, 500.0f));
  text->SetText("Hello Hello Hello");
  const auto lines = text->GetLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].PlainText(), "Hello");
  text->SetWordWrap(false);
  EXPECT_EQ(text->GetLines().size(), 1u);
  // Wrapping affects the computed lines only; no line breaks are written into the text itself.
  EXPECT_EQ(text->text(), "Hello Hello Hello");
}

TEST_F(GraphicsTest, RichTextIsParsedOnlyWhenEnabled) {
  auto rt = MakeRect("Label", canvas->gameObject(), Vector2(1000.0f, 500.0f));
  auto plain = rt->gameObject()->AddComponent<Text>();
  // Mark-up is off by default for this class, while the TextWidget below starts with it on.
  EXPECT_FALSE(plain->supportRichText());
  plain->SetText("<color=#FF0000>Win</color> <b>now</b>");
  EXPECT_EQ(plain->GetParsedText(), "<color=#FF0000>Win</color> <b>now</b>");
  plain->SetSupportRichText(true);
  EXPECT_EQ(plain->GetParsedText(), "Win now");
  const auto runs = plain->ParseRuns(14.0f);
  // The space between the two tagged words is a run of its own, so the coloured word is run 0 and
  // the bold one run 2.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].hasColor);
  EXPECT_EQ(runs[0].color, Color::red());
  EXPECT_TRUE(runs[2].bold);
  // Unknown tags stay as written.
  plain->SetText("a <blink>b");
  EXPECT_EQ(plain->GetParsedText(), "a <blink>b");

  auto other = MakeRect("Widget", canvas->gameObject(), Vector2(300.0f, 100.0f));
  auto widget = other->gameObject()->AddComponent<TextWidget>();
  EXPECT_TRUE(widget->richText());
  EXPECT_FLOAT_EQ(widget->fontSize(), 36.0f);
  widget->SetText("<size=50%>x</size>");
  // A percentage is relative to the size passed in: 50% of 36 is 18.
  EXPECT_FLOAT_EQ(widget->ParseRuns(36.0f)[0].size, 18.0f);
}

TEST_F(GraphicsTest, AutoSizeFitsTheRectangle) {
  auto rt = MakeRect("Label", canvas->gameObject(), Vector2(200.0f, 40.0f));
  auto text = rt->gameObject()->AddComponent<TextWidget>();
  text->SetText("A fairly long line of text");
  // On one line the width of 200 is what limits the size, and the width is what the checks below
  // measure.
  text->SetEnableWordWrapping(false);
  text->SetEnableAutoSizing(true);
  text->SetFontSizeMin(5.0f);
  text->SetFontSizeMax(60.0f);
  // The chosen size is tested from both sides: at this size the line fits into 200, and one unit
  // larger it no longer does. So the result is the largest fitting size to within one unit.
  const float size = text->resolvedFontSize();
  EXPECT_LT(size, 60.0f);
  EXPECT_GE(size, 5.0f);
  float widest = 0.0f;
  for (const auto& line : text->BreakLines(0.0f, size)) widest = std::max(widest, line.width);
  EXPECT_LE(widest, 200.0f);
  for (const auto& line : text->BreakLines(0.0f, size + 1.0f))
    widest = std::max(widest, line.width);
  // The maximum is carried over from the first pass, which was at most 200, so only the larger
  // size can push it above.
  EXPECT_GT(widest, 200.0f);
}

TEST_F(GraphicsTest, DrawColourCombinesRendererColourAndGroupAlpha) {
  auto rt = MakeRect("Box", canvas->gameObject(), Vector2(10.0f, 10.0f));
  auto img = rt->gameObject()->AddComponent<Image>();
  img->SetColor(Color(1.0f, 0.5f, 0.5f, 0.8f));
  // The group sits on the canvas, a parent of the image, so its alpha has to reach the image
  // through the hierarchy.
  auto group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->SetAlpha(0.5f);
  // A duration of 0 applies the fade at once, without a frame step.
  img->CrossFadeAlpha(0.5f, 0.0f, true);
  // 0.8 from the colour, 0.5 from the fade and 0.5 from the group multiply to 0.2. The graphic's
  // own colour must keep its 0.8, or repeated fades would add up.
  EXPECT_NEAR(img->GetDrawColor().a, 0.8f * 0.5f * 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(img->color().a, 0.8f);
}

TEST_F(GraphicsTest, MaterialFloatsAreSharedUntilCopied) {
  auto rt = MakeRect("Ring", canvas->gameObject(), Vector2(10.0f, 10.0f));
  auto img = rt->gameObject()->AddComponent<Image>();
  // An image that was given no material reports the shared default one.
  EXPECT_EQ(img->material(), Graphic::defaultGraphicMaterial());
  auto ring = Material::Create("UI/Ring");
  ring->SetFloat("_FillAmount", 1.0f);
  img->SetMaterial(ring);
  // The getter returns the assigned material itself, not a copy, so this change shows up in the
  // original and in everything else that uses it.
  img->material()->SetFloat("_FillAmount", 0.4f);
  EXPECT_FLOAT_EQ(ring->GetFloat("_FillAmount"), 0.4f);
  // Creating from a material copies its values; changes to the copy no longer reach the source.
  auto copy = Material::Create(ring);
  copy->SetFloat("_FillAmount", 0.9f);
  EXPECT_FLOAT_EQ(ring->GetFloat("_FillAmount"), 0.4f);
  // A missing property reads as 0, the same as one that was set to 0. HasProperty is the way to
  // tell them apart.
  EXPECT_FLOAT_EQ(ring->GetFloat("_Missing"), 0.0f);
  EXPECT_FALSE(ring->HasProperty("_Missing"));
  EXPECT_EQ(ring->color(), Color::white());
}

TEST_F(GraphicsTest, TextureDecodesImagesAndSpritesCheckTheirRect) {
  // A 2 x 1 PNG: red then blue.
  static const uint8_t kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
      0x00, 0x7B, 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9C, 0x63, 0xF8, 0xCF, 0x00, 0x04, 0xFF, 0x01, 0x07, 0x00, 0x01, 0xFF, 0xE2, 0x23,
      0x9E, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  auto tex = Texture2D::Create(1, 1);
  // Decoding replaces the size given at creation: the 1 x 1 texture becomes 2 x 1.
  ASSERT_TRUE(tex->LoadImage(kPng));
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 1);
  EXPECT_EQ(tex->GetPixel(0, 0), Color::red());
  EXPECT_EQ(tex->GetPixel(1, 0), Color::blue());
  tex->SetWrapMode(TextureWrapMode::Clamp);
  // With clamping, x = 7 reads the last column, which is blue.
  EXPECT_EQ(tex->GetPixel(7, 0), Color::blue());
  const uint8_t junk[] = {1, 2, 3};
  auto other = Texture2D::Create(4, 4);
  // Data that can't be decoded returns false and leaves the texture at its old size of 4 x 4.
  EXPECT_FALSE(other->LoadImage(junk));
  EXPECT_EQ(other->width(), 4);
  // The rectangle is 5 wide and the texture 4, so no sprite is created. The error it logs is
  // expected and has to be matched here.
  EXPECT_FALSE(Sprite::Create(other, Rect(0.0f, 0.0f, 5.0f, 4.0f), Vector2(0.5f, 0.5f)));
  ExpectLog("outside the texture");
  // The second argument gives up the readable copy of the pixels, after which reading one throws.
  // This has to come after the other pixel checks.
  tex->Apply(false, true);
  EXPECT_THROW(tex->GetPixel(0, 0), System::InvalidOperationException);
}

}  // namespace
}  // namespace QuarnEngine::Testing
