// Graphics assets by address: a PNG as texture and sprite, a sprite sheet, a material file, an
// OBJ mesh, a template naming its mesh and materials, renderer material copies and property
// blocks, generated primitives, and kinds read through Resources loaders.
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Resources.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "tests/engine/addressables/AddressablesTestSupport.h"

namespace QuarnEngine::Testing {

namespace {

template <class T>
Ref<T> Load(AddressablesTest& test, const std::string& address,
            AsyncOperationHandle<Ref<T>>* out = nullptr) {
  auto handle = Addressables::LoadAssetAsync<T>(address);
  Ref<T> result = handle.WaitForCompletion();
  (void)test;
  if (out) *out = handle;
  return result;
}

// A stand-in clip kind registered with Resources, as the audio module registers its clips.
class FakeClip : public Object {
 public:
  std::string file;
};

}  // namespace

using GraphicsAssetsTest = AddressablesTest;

TEST_F(GraphicsAssetsTest, PngLoadsAsTextureAndAsSprite) {
  auto texture = Load<Texture2D>(*this, "Textures/checker.png");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_EQ(texture->name(), "checker");
  // Row 0 is the bottom row of the picture.
  EXPECT_EQ(Color32(texture->GetPixel(0, 0)), Color32(255, 255, 255, 128));
  EXPECT_EQ(Color32(texture->GetPixel(0, 1)), Color32(255, 0, 0, 255));
  EXPECT_EQ(Color32(texture->GetPixel(3, 0)), Color32(255, 0, 0, 255));
  texture->SetWrapMode(TextureWrapMode::Clamp);
  EXPECT_EQ(Color32(texture->GetPixel(9, 0)), Color32(255, 0, 0, 255));

  auto sprite = Load<Sprite>(*this, "Textures/checker.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect().width(), 4);
  EXPECT_EQ(sprite->pixelsPerUnit(), 100);
  EXPECT_NE(sprite->texture(), texture);  // a sprite load has its own texture

  auto untyped = Load<Object>(*this, "Textures/checker.png");
  EXPECT_EQ(untyped, texture);  // an untyped image is its texture
  // An address may point at a file of another form (the catalog names the file).
  EXPECT_TRUE(Load<Texture>(*this, "SkyBox/ReflectionProbe-1.exr"));

  // LoadImage reads encoded bytes into an existing texture.
  auto blank = Texture2D::Create(1, 1);
  std::ifstream in(AddressablesData() + "/Textures/checker.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(blank->LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  EXPECT_EQ(blank->width(), 4);
  EXPECT_FALSE(blank->LoadImage(std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(GraphicsAssetsTest, MalformedImageMaterialAndMeshFailWithFileAndReason) {
  struct Case {
    const char* address;
    const char* file;
    const char* reason;
  } cases[] = {
      {"Textures/broken.png", "Textures/broken.png", "no readable image"},
      {"Materials/Bad.mat", "Materials/Bad.mat", "colors._BaseColor"},
      {"Meshes/bad.obj", "Meshes/bad.obj", "OBJ"},
  };
  for (const auto& c : cases) {
    AsyncOperationHandle<Ref<Object>> handle;
    EXPECT_FALSE(Load<Object>(*this, c.address, &handle)) << c.address;
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(handle.OperationException().find(c.file), std::string::npos)
        << handle.OperationException();
    EXPECT_NE(handle.OperationException().find(c.reason), std::string::npos)
        << handle.OperationException();
  }
}

TEST_F(GraphicsAssetsTest, SpriteSheetEntriesBySubAddress) {
  auto right = Load<Sprite>(*this, "UI/Icons.sheet[right]");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->name(), "right");
  EXPECT_EQ(right->rect().x(), 2);
  EXPECT_EQ(right->border(), Vector4(1, 0, 0, 1));
  EXPECT_EQ(right->pivot(), Vector2(0, 0));
  EXPECT_EQ(right->pixelsPerUnit(), 2);
  ASSERT_TRUE(right->texture());
  EXPECT_EQ(right->texture()->name(), "checker");
  auto all = Addressables::LoadAssetsAsync<Sprite>("UI/Icons.sheet").WaitForCompletion();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name(), "left");
  AsyncOperationHandle<Ref<Sprite>> missing;
  EXPECT_FALSE(Load<Sprite>(*this, "UI/Icons.sheet[none]", &missing));
  EXPECT_NE(missing.OperationException().find("'none'"), std::string::npos);
}

TEST_F(GraphicsAssetsTest, MaterialFileWithItsTexture) {
  auto material = Load<Material>(*this, "Materials/Road.mat");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->name(), "Road");
  EXPECT_EQ(material->shaderName(), "Universal Render Pipeline/Lit");
  EXPECT_EQ(material->renderQueue(), 2450);
  EXPECT_TRUE(material->HasProperty("_Smoothness"));
  EXPECT_FALSE(material->HasProperty("_Missing"));
  EXPECT_FLOAT_EQ(material->GetFloat("_Smoothness"), 0.25f);
  EXPECT_EQ(material->GetColor("_BaseColor"), Color(1, 0.5f, 0, 1));
  ASSERT_TRUE(material->GetTexture("_BaseMap"));
  EXPECT_EQ(material->GetTexture("_BaseMap")->width(), 4);
  EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(material->IsKeywordEnabled("_NORMALMAP"));
  EXPECT_EQ(Addressables::LoadedAssetCount(), 2u);  // the material holds its texture

  // An untyped label of materials and textures (the sky preload) gives each as its own kind.
  std::vector<std::string> kinds;
  auto sky = Addressables::LoadAssetsAsync<Object>(
      "SkyTexture", [&](const Ref<Object>& asset) { kinds.push_back(asset->GetTypeName()); });
  sky.WaitForCompletion();
  EXPECT_EQ(kinds, (std::vector<std::string>{"Material", "Texture2D"}));
}

TEST_F(GraphicsAssetsTest, ObjMeshWithSubMeshesPerMaterial) {
  auto mesh = Load<Mesh>(*this, "Meshes/quad.obj");
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name(), "quad");
  EXPECT_EQ(mesh->vertexCount(), 4);
  ASSERT_EQ(mesh->subMeshCount(), 2);
  EXPECT_EQ(mesh->GetTriangles(0).size(), 3u);
  EXPECT_EQ(mesh->GetTriangles(1).size(), 3u);
  EXPECT_EQ(mesh->triangles().size(), 6u);
  ASSERT_EQ(mesh->normals().size(), 4u);
  ASSERT_EQ(mesh->uv().size(), 4u);
  // Mirrored into the engine's left-handed space: x flips, the face keeps facing its normal.
  EXPECT_EQ(mesh->bounds().min(), Vector3(-1, 0, 0));
  EXPECT_EQ(mesh->normals()[0], Vector3(0, 0, 1));
  auto flat = std::make_shared<Mesh>(*mesh);
  flat->RecalculateNormals();
  EXPECT_GT(Vector3::Dot(flat->normals()[0], mesh->normals()[0]), 0.99f);
}

TEST_F(GraphicsAssetsTest, TemplateNamesItsMeshAndMaterials) {
  auto handle = Addressables::InstantiateAsync("LevelPrefabs/Rock");
  Ref<GameObject> rock = handle.WaitForCompletion();
  ASSERT_TRUE(rock);
  EXPECT_EQ(rock->layer(), 5);
  auto filter = rock->GetComponent<MeshFilter>();
  auto renderer = rock->GetComponent<MeshRenderer>();
  ASSERT_TRUE(filter && renderer);
  ASSERT_TRUE(filter->sharedMesh());
  EXPECT_EQ(filter->sharedMesh()->name(), "quad");
  EXPECT_FALSE(renderer->enabled());
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  Ref<Material> shared = renderer->sharedMaterials()[0];
  EXPECT_EQ(shared->name(), "Road");
  EXPECT_EQ(renderer->sharedMaterials()[1], shared);
  auto box = rock->transform()->Find("Box")->gameObject()->GetComponent<MeshFilter>();
  ASSERT_TRUE(box && box->sharedMesh());
  EXPECT_EQ(box->sharedMesh()->vertexCount(), 24);

  // material: the renderer's own copy, made once; the shared one stays as it was.
  Ref<Material> own = renderer->material();
  EXPECT_EQ(own->name(), "Road (Instance)");
  EXPECT_EQ(renderer->material(), own);
  own->SetFloat("_DissolveAmount", 0.7f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_DissolveAmount"), 0.0f);
  EXPECT_EQ(renderer->sharedMaterial(), own);
  auto mats = renderer->materials();
  EXPECT_EQ(mats[1]->name(), "Road (Instance)");
  EXPECT_NE(mats[1], shared);

  // Property blocks: per renderer, and per slot (which wins for its slot).
  MaterialPropertyBlock block;
  block.SetColor("_BaseColor", Color(0, 1, 0, 1));
  renderer->SetPropertyBlock(block);
  MaterialPropertyBlock slot;
  slot.SetFloat("_DissolveAmount", 0.5f);
  renderer->SetPropertyBlock(slot, 1);
  EXPECT_TRUE(renderer->HasPropertyBlock());
  ASSERT_TRUE(renderer->propertyBlockFor(0));
  EXPECT_EQ(renderer->propertyBlockFor(0)->GetColor("_BaseColor"), Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(renderer->propertyBlockFor(1)->GetFloat("_DissolveAmount"), 0.5f);
  EXPECT_FALSE(renderer->propertyBlockFor(1)->HasColor("_BaseColor"));
  MaterialPropertyBlock read;
  renderer->GetPropertyBlock(read);
  EXPECT_EQ(read.GetColor("_BaseColor"), Color(0, 1, 0, 1));
  block.SetColor("_BaseColor", Color(1, 0, 0, 1));  // the renderer keeps its copy
  EXPECT_EQ(renderer->propertyBlockFor(0)->GetColor("_BaseColor"), Color(0, 1, 0, 1));
  renderer->SetPropertyBlock(MaterialPropertyBlock());
  renderer->SetPropertyBlock(MaterialPropertyBlock(), 1);
  EXPECT_FALSE(renderer->HasPropertyBlock());

  // The instance holds the template, which holds the mesh, material and texture.
  EXPECT_EQ(Addressables::LoadedAssetCount(), 4u);
  Addressables::ReleaseInstance(rock);
  EXPECT_EQ(Addressables::LoadedAssetCount(), 0u);
  EXPECT_FALSE(shared);
}

TEST_F(GraphicsAssetsTest, PrimitivesHaveTheirSizesAndOutwardNormals) {
  struct Case {
    PrimitiveType type;
    Vector3 size;
  } cases[] = {
      {PrimitiveType::Cube, Vector3(1, 1, 1)},    {PrimitiveType::Sphere, Vector3(1, 1, 1)},
      {PrimitiveType::Capsule, Vector3(1, 2, 1)}, {PrimitiveType::Cylinder, Vector3(1, 2, 1)},
      {PrimitiveType::Plane, Vector3(10, 0, 10)}, {PrimitiveType::Quad, Vector3(1, 1, 0)},
  };
  for (const auto& c : cases) {
    Ref<Mesh> mesh = Mesh::CreatePrimitive(c.type);
    const Vector3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4) << mesh->name();
    EXPECT_NEAR(size.y, c.size.y, 1e-4) << mesh->name();
    EXPECT_NEAR(size.z, c.size.z, 1e-4) << mesh->name();
    EXPECT_EQ(mesh->bounds().center(), Vector3::zero()) << mesh->name();
    // Every face is wound clockwise seen from outside: its normal agrees with the stored ones.
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& t = mesh->triangles();
    ASSERT_EQ(n.size(), v.size());
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      ASSERT_GT(Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0.0f)
          << mesh->name() << " triangle " << i / 3;
    }
  }
}

TEST_F(GraphicsAssetsTest, KindsRegisteredWithResourcesLoadByAddress) {
  Resources::RegisterLoader(typeid(FakeClip), {".wav"},
                            [](const std::string& file, const std::string& name) {
                              auto clip = std::make_shared<FakeClip>();
                              clip->file = file;
                              clip->SetName(name);
                              return Ref<Object>(clip);
                            });
  auto handle = Addressables::LoadAssetAsync<FakeClip>("Audio/click.wav");
  EXPECT_FALSE(handle.IsDone());
  ASSERT_TRUE(StepUntilDone(handle));
  ASSERT_TRUE(handle.Result());
  EXPECT_EQ(handle.Result()->name(), "click");
  // Materials load from Resources too (their address references resolved at once).
  auto plain = Resources::Load<Material>("Materials/Plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetColor("_Color"), Color(0, 0, 1, 1));
  ASSERT_TRUE(plain->GetTexture("_MainTex"));
  EXPECT_EQ(plain->GetTexture("_MainTex")->height(), 2);
}

}  // namespace QuarnEngine::Testing
