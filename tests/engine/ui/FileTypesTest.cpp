// UI components and images from files: a prefab with a canvas, a laid-out list and a button
// (fields, references, anchored positions), and sprites loaded by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UITestSupport.h"
#include "engine/assets/PrefabLoader.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/UIRegistration.h"

namespace QuarnEngine::Testing {
namespace {

using namespace QuarnEngine::UI;

// Prefab text that the tests write to disk. Vectors, colours and padding are arrays, enum values
// are plain numbers, and an asset is named by its resource path. A reference to another component
// is written as the object path from the root, a colon and the component type, as in the button's
// target graphic.
constexpr const char* kPrefab = R"({
  "name": "Screen",
  "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
    {"type": "Canvas", "fields": {"sortingOrder": 5}},
    {"type": "GraphicRaycaster"}
  ],
  "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [120, 60],
                                            "anchoredPosition": [-70, -40]}},
      {"type": "Image", "fields": {"color": [1, 0, 0, 1], "sprite": {"resource": "Sprites/dot"}, "type": 1}},
      {"type": "Button", "fields": {"targetGraphic": "Screen/Play:Image", "interactable": false}}
    ], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform"},
        {"type": "TextWidget", "fields": {"text": "PLAY", "fontSize": 40, "alignment": 4}}
      ]}
    ]},
    {"name": "List", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
      {"type": "VerticalLayoutGroup", "fields": {"spacing": 8, "padding": [1, 2, 3, 4], "childForceExpandHeight": false}}
    ]}
  ]
})";

// A 2 x 1 PNG.
const uint8_t kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                        0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                        0x08, 0x02, 0x00, 0x00, 0x00, 0x7B, 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00,
                        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0x00, 0x04,
                        0xFF, 0x01, 0x07, 0x00, 0x01, 0xFF, 0xE2, 0x23, 0x9E, 0x59, 0x00, 0x00,
                        0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Writes a small content folder of real files for each test and points the resource loader at it,
// so that loading runs through the file system as it would for real content.
class FileTypesTest : public UITest {
 protected:
  void SetUp() override {
    // The base set-up comes first, and the temporary directory is asked for after it.
    UITest::SetUp();
    // The types have to be registered before a file that names them is loaded. A fatal failure
    // here also keeps the test body from running.
    ASSERT_TRUE(RegisterFileTypes());
    namespace fs = std::filesystem;
    root = fs::path(TempDir()) / "content";
    fs::create_directories(root / "Resources" / "Sprites");
    fs::create_directories(root / "Prefabs");
    // Binary mode keeps the bytes unchanged; text mode could rewrite the 0x0A bytes on some
    // platforms. The stream is a temporary, so it is flushed and closed at the end of the
    // statement, before anything reads the file.
    std::ofstream(root / "Resources" / "Sprites" / "dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kPng), sizeof(kPng));
    // The part of the file name before .prefab.json is the name the prefab is loaded by.
    std::ofstream(root / "Prefabs" / "Screen.prefab.json") << kPrefab;
    Resources::SetContentRoot(root.string());
  }
  void TearDown() override {
    // The content root is a static setting that outlives the fixture. Left alone, it would point
    // later tests at this test's temporary folder.
    Resources::SetContentRoot("content");
    UITest::TearDown();
  }
  std::filesystem::path root;
};

TEST_F(FileTypesTest, SpritesLoadByPath) {
  // The path is relative to the Resources folder and has no extension.
  auto sprite = Resources::Load<Sprite>("Sprites/dot");
  ASSERT_TRUE(sprite);
  // A sprite loaded straight from an image covers the whole of it, here 2 x 1 pixels.
  EXPECT_EQ(sprite->rect(), Rect(0.0f, 0.0f, 2.0f, 1.0f));
  EXPECT_EQ(sprite->name(), "dot");
  // The same path gives a different asset depending on the type asked for.
  auto texture = Resources::Load<Texture2D>("Sprites/dot");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
  // A missing file gives an empty reference and no exception, so callers have to check the result.
  EXPECT_FALSE(Resources::Load<Sprite>("Sprites/missing"));
}

TEST_F(FileTypesTest, PrefabBuildsTheUIWithItsFieldsAndReferences) {
  auto templ = PrefabLoader::Load("Screen");
  ASSERT_TRUE(templ);
  // The checks below look at a copy and not at the loaded template, so they cover both reading the
  // file and cloning the result.
  auto screen = Object::Instantiate(templ);
  ASSERT_TRUE(screen);
  auto canvas = screen->GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortingOrder(), 5);

  auto play = screen->transform()->Find("Play");
  ASSERT_TRUE(play);
  // Find returns the base transform type; the cast succeeds only if the file's RectTransform
  // really became the object's transform.
  auto rt = RefCast<RectTransform>(play);
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->anchorMin(), Vector2(1.0f, 1.0f));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-70.0f, -40.0f));
  auto image = play->GetComponent<Image>();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->color(), Color::red());
  // The file gives the type as the number 1, which has to arrive as Sliced. In the same way the
  // label's alignment 4 becomes MiddleCenter.
  EXPECT_EQ(image->type(), Image::Type::Sliced);
  ASSERT_TRUE(image->sprite());
  EXPECT_EQ(image->sprite()->name(), "dot");
  auto button = play->GetComponent<Button>();
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->interactable());
  // The copy's button points at the copy's image, not the template's.
  EXPECT_EQ(button->targetGraphic(), Ref<Graphic>(image));
  auto label = play->Find("Label")->GetComponent<TextWidget>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "PLAY");
  EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
  auto group = screen->transform()->Find("List")->GetComponent<VerticalLayoutGroup>();
  ASSERT_TRUE(group);
  // The four numbers are taken in the order of the RectOffset constructor.
  EXPECT_EQ(group->padding(), RectOffset(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(group->spacing(), 8.0f);
  // Catches fields or references that were reported as errors while the values checked above still
  // came out right.
  ExpectNoErrors();
}

}  // namespace
}  // namespace QuarnEngine::Testing
