// What the renderer keeps from one frame to the next (each renderer's mesh filter, world bounds
// and normal matrix, the order of the draw lists) must follow every change: a frame drawn after a
// change shows the change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/render/RenderTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

class KeptBetweenFramesTest : public RenderTest {
 protected:
  bool LitAtCentre() { return Luma(RenderFrames().At(kWidth / 2, kHeight / 2)) > 600; }
};

// A white box starts out of view (culled, with its bounds kept there) and is brought into view by
// one way of moving a transform; the next frame draws it at the centre.
TEST_F(KeptBetweenFramesTest, TransformMovedByAnyPathIsDrawnInItsNewPlace) {
  struct Case {
    std::string path;
    // Places the box (and its parents) out of view.
    std::function<void(Transform& box, Transform& parent, Transform& other)> start;
    // Brings it into view.
    std::function<void(Transform& box, Transform& parent, Transform& other)> move;
  };
  const Vector3 away(30, 0, 0);
  const std::vector<Case> cases = {
      {"position", [&](Transform& box, Transform&, Transform&) { box.SetPosition(away); },
       [](Transform& box, Transform&, Transform&) { box.SetPosition(Vector3::zero()); }},
      // A bar standing at x = 6 (out of view) lies down across the centre.
      {"rotation",
       [](Transform& box, Transform&, Transform&) {
         box.SetPosition(Vector3(6, 0, 0));
         box.SetLocalScale(Vector3(1, 14, 1));
       },
       [](Transform& box, Transform&, Transform&) {
         box.SetRotation(Quaternion::Euler(0, 0, 90));
       }},
      // A box at x = 6 stretched until it reaches across the centre.
      {"scale", [](Transform& box, Transform&, Transform&) { box.SetPosition(Vector3(6, 0, 0)); },
       [](Transform& box, Transform&, Transform&) { box.SetLocalScale(Vector3(14, 1, 1)); }},
      {"parent change",
       [&](Transform& box, Transform& parent, Transform&) {
         parent.SetPosition(away);
         box.SetParent(&parent, false);
       },
       [](Transform& box, Transform&, Transform& other) { box.SetParent(&other, false); }},
      {"parent moved",
       [&](Transform& box, Transform& parent, Transform&) {
         box.SetParent(&parent, false);
         parent.SetPosition(away);
       },
       [](Transform&, Transform& parent, Transform&) { parent.SetPosition(Vector3::zero()); }},
  };
  MakeCamera(Vector3(0, 0, -6));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto box = MakePrimitive(PrimitiveType::Cube, Vector3::zero(), Color::white(), "Unlit/Color");
    auto parent = CreateObject("Parent");
    auto other = CreateObject("Other");
    c.start(*box->transform(), *parent->transform(), *other->transform());
    EXPECT_FALSE(LitAtCentre()) << "out of view at first";
    EXPECT_GT(RenderSystem::lastFrameStats().culled, 0);
    c.move(*box->transform(), *parent->transform(), *other->transform());
    EXPECT_TRUE(LitAtCentre()) << "drawn where it was moved to";
    Object::DestroyImmediate(box);
    Object::DestroyImmediate(parent);
    Object::DestroyImmediate(other);
  }
}

// The normal matrix kept for a lit quad follows its turns, its own and its parent's: a quad turned
// away from the sun is darker than one facing it.
TEST_F(KeptBetweenFramesTest, LightingFollowsTurnsOfTheObjectAndItsParent) {
  MakeCamera(Vector3(0, 0, -4));
  MakeSun(Vector3(0, 0, 0));  // along +z, onto the quad's face
  RenderSettings::SetAmbientMode(AmbientMode::Flat);
  RenderSettings::SetAmbientLight(Color::black());
  auto parent = CreateObject("Parent");
  auto quad = MakePrimitive(PrimitiveType::Quad, Vector3::zero(), Color::white());
  quad->transform()->SetParent(parent->transform(), false);
  quad->transform()->SetLocalScale(Vector3(3, 3, 1));
  auto centre = [&] { return Luma(RenderFrames().At(kWidth / 2, kHeight / 2)); };
  const int facing = centre();
  quad->transform()->SetLocalRotation(Quaternion::Euler(70, 0, 0));
  const int turned = centre();
  EXPECT_LT(turned, facing * 6 / 10) << "facing " << facing << ", turned by 70 degrees " << turned;
  quad->transform()->SetLocalRotation(Quaternion::identity());
  EXPECT_NEAR(centre(), facing, 8) << "turned back";
  parent->transform()->SetRotation(Quaternion::Euler(70, 0, 0));
  EXPECT_NEAR(centre(), turned, 8) << "turned by its parent";
}

// The renderer finds its object's mesh filter again after the object's components change.
TEST_F(KeptBetweenFramesTest, MeshFilterAddedOrDestroyedLater) {
  MakeCamera(Vector3(0, 0, -4));
  auto material = Material::Create("Unlit/Color");
  auto go = CreateObject("Box");
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  EXPECT_FALSE(LitAtCentre()) << "no mesh filter yet";
  auto filter = go->AddComponent<MeshFilter>();
  filter->SetSharedMesh(Mesh::CreatePrimitive(PrimitiveType::Cube));
  EXPECT_TRUE(LitAtCentre()) << "the filter added after the renderer";
  Object::DestroyImmediate(filter);
  EXPECT_FALSE(LitAtCentre()) << "the filter destroyed";
}

// Opaque passes are grouped by material; the grouping follows material changes even when the same
// renderers come in the same order as in the frame before.
TEST_F(KeptBetweenFramesTest, MaterialGroupsFollowChangedMaterials) {
  MakeCamera(Vector3(0, 0, -8));
  auto a = Material::Create("Unlit/Color");
  auto b = Material::Create("Unlit/Color");
  std::vector<Ref<GameObject>> boxes;
  for (int i = 0; i < 4; ++i) {
    boxes.push_back(MakePrimitive(PrimitiveType::Cube, Vector3(float(i) * 1.5f - 2.25f, 0, 0),
                                  Color::white(), "Unlit/Color"));
  }
  auto use = [&](const std::vector<Ref<Material>>& materials) {
    for (size_t i = 0; i < boxes.size(); ++i)
      boxes[i]->GetComponent<MeshRenderer>()->SetSharedMaterial(materials[i]);
    RenderFrames();
    return RenderSystem::lastFrameStats().materialChanges;
  };
  EXPECT_EQ(use({a, b, a, b}), 2);
  EXPECT_EQ(use({a, b, a, b}), 2) << "the same frame again";
  EXPECT_EQ(use({b, a, a, b}), 2) << "the groups changed";
}

// Transparent passes are drawn back to front: two half-transparent quads that swap places swap
// which one shows on top.
TEST_F(KeptBetweenFramesTest, TransparentOrderFollowsMovedObjects) {
  MakeCamera(Vector3(0, 0, -4));
  auto red = MakePrimitive(PrimitiveType::Quad, Vector3(0, 0, 0), Color(1, 0, 0, 0.5f),
                           "Unlit/Color");
  auto blue = MakePrimitive(PrimitiveType::Quad, Vector3(0, 0, 1), Color(0, 0, 1, 0.5f),
                            "Unlit/Color");
  for (auto& q : {red, blue}) {
    q->GetComponent<MeshRenderer>()->sharedMaterial()->SetFloat("_Surface", 1);
    q->transform()->SetLocalScale(Vector3(3, 3, 1));
  }
  Color32 c = RenderFrames().At(kWidth / 2, kHeight / 2);
  EXPECT_GT(c.r, c.b + 40) << "red in front";
  red->transform()->SetPosition(Vector3(0, 0, 1));
  blue->transform()->SetPosition(Vector3(0, 0, 0));
  c = RenderFrames().At(kWidth / 2, kHeight / 2);
  EXPECT_GT(c.b, c.r + 40) << "blue in front after the swap";
}

}  // namespace
}  // namespace QuarnEngine::Testing
