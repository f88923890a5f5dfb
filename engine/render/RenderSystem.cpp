// RenderSystem: the frame: shadow map, cameras and their stacks, sky, sorted mesh passes,
// particles, UI canvases, GL drawing, the immediate-mode GUI and screenshots.
//
// Sections: state | materials | scene passes | particles | UI | GL drawing | GUI | frame
#include "engine/render/RenderSystem.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <unordered_map>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/platform/Window.h"
#include "engine/render/detail/GLDevice.h"
#include "engine/render/detail/GlyphAtlas.h"
#include "engine/render/detail/Shaders.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/detail/FastCast.h"

namespace QuarnEngine {

using namespace RenderInternal;

// =============================================================================================
// state
// =============================================================================================
namespace {

// Draws the frame into a window's GL context, normally from the end-of-frame hook that Attach
// installs. Frame picks the base cameras, renders the sun's shadow map for one of them, draws the
// cameras with their overlays, then the screen canvases, immediate drawing, GUI and screenshots.
// DrawCamera turns visible renderers into sorted draw items and sends opaque meshes, canvases,
// transparent meshes and particles in that order. The passes share the State behind g, which
// exists only between Attach and Detach, and memos keyed by currentPass. RenderShadowMap has to
// run before the cameras, because it also sets the sun's direction and colour.
constexpr int kShadowSize = 2048;

// A material's properties looked up by name once and kept as plain values, so drawing does no
// string lookups. It stays good while version equals the material's own version; Resolve fills it
// again otherwise.
struct ResolvedMaterial {
  uint32_t version = 0;
  ShaderKind kind = ShaderKind::Lit;
  Color color;
  const Texture* texture = nullptr;
  // Scale in x and y, offset in z and w; the default 1, 1, 0, 0 leaves texture coordinates as they
  // are.
  Vector4 st{1, 1, 0, 0};
  float smoothness = 0.3f;
  float metallic = 0.0f;
  Color emission{0, 0, 0, 0};
  float dissolve = 0.0f;
  bool transparent = false;
};

// Nine tightly packed floats: position, texture coordinates, colour. Attach describes this layout
// to GL by byte offset, so a change of order or size here needs the same change there.
struct ColorVertex {
  float x, y, z, u, v, r, g, b, a;
};

// Everything the renderer owns while attached, GL names included. DestroyState releases the GL
// objects before deleting it, since they need the context and the struct does not free them
// itself.
struct State {
  Window* window = nullptr;
  Program lit, unlit, shadow, sky, color;
  ResourceCache cache;
  GlyphAtlas glyphs;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint emptyVao = 0;
  GLuint streamVao = 0, streamVbo = 0;
  bool hasShadow = false;
  Matrix4x4 lightViewProj = Matrix4x4::identity();
  RenderStats stats;
  // Keyed by address, which a new material may reuse after an old one is freed. The weak pointer
  // tells the two apart, because it no longer locks once its own material is gone. Elements of an
  // unordered_map keep their address when it grows, so pointers to the resolved values may be held
  // during a pass.
  std::unordered_map<const Material*, std::pair<std::weak_ptr<const Object>, ResolvedMaterial>>
      materials;
  Engine::HookId hook = -1, resetHook = -1;
  bool imguiReady = false;
  void* imguiContext = nullptr;
  int frame = 0;
  // Scratch vertices shared by the particles and the canvas batch. Each user clears it first and
  // draws it before the other starts, so the two must not be interleaved.
  std::vector<ColorVertex> stream;
  // Per-frame values of the sun and settings.
  Vector3 lightDir{0, -1, 0};
  Color lightColor{0, 0, 0, 1};
  float shadowStrength = 1.0f;
};

// Null while no window is attached. The public entry points test it; the drawing helpers below
// rely on Frame having done so.
State* g = nullptr;
// Counts the collecting passes (shadow map, each camera, each canvas) over the whole run, never
// reset: a pass memo holds for one pass, in which no game code runs that could free or change what
// it points at.
uint32_t currentPass = 0;

// Scales the colour channels only; alpha passes through unscaled, so a light of intensity 3 does
// not get an alpha of 3.
Color Rgb(const Color& c, float k = 1.0f) {
  return Color(c.r * k, c.g * k, c.b * k, c.a);
}
Vector3 V3(const Color& c) {
  return Vector3(c.r, c.g, c.b);
}

// A small direct-mapped memo of lookups for the current collecting pass: hundreds of renderers
// share a few materials, meshes and textures, and a hit spares the cache's hash lookup and its
// liveness check.
template <class K, class V>
class PassMemo {
 public:
  // make runs only on a miss. The pointer it returns must stay valid for the rest of the pass,
  // because later hits hand it out without asking the cache again.
  template <class Make>
  V* Get(const K* key, Make make) {
    // The low four address bits are dropped as they rarely differ between heap objects, and the
    // next six pick the slot: 0x1230 becomes 0x123, or 291, and 291 & 63 is slot 35. The mask
    // works only while kSlots is a power of two.
    Slot& s = slots_[(reinterpret_cast<uintptr_t>(key) >> 4) & (kSlots - 1)];
    // Two keys that share a slot just replace each other, which costs a lookup but never gives a
    // wrong value, since the whole key is compared. The pass number makes entries from earlier
    // passes miss without clearing the table.
    if (s.key != key || s.pass != currentPass) s = Slot{key, make(), currentPass};
    return s.value;
  }

 private:
  static constexpr size_t kSlots = 64;
  struct Slot {
    const K* key = nullptr;
    V* value = nullptr;
    uint32_t pass = ~0u;
  };
  Slot slots_[kSlots];
};

// The first live component of type T on `go`, as GetComponent finds it, with each component's
// type tested through a cast worked out once per type instead of a dynamic cast each time.
template <class T>
T* FindComponent(const GameObject& go) {
  for (const auto& c : go.components()) {
    if (c->IsDestroyed()) continue;
    if (T* t = UIDetail::FastCast<T>(c.get())) return t;
  }
  return nullptr;
}

// Null in gives null out, which callers take as "use the white texture".
GpuTexture* TextureOf(const Texture* texture) {
  static PassMemo<Texture, GpuTexture> memo;
  return texture ? memo.Get(texture, [texture] { return g->cache.TextureFor(*texture); })
                 : nullptr;
}

// =============================================================================================
// materials
// =============================================================================================

const ResolvedMaterial& Resolve(const Material& m) {
  // Creates an empty entry on first sight; its weak pointer does not lock, so the check below
  // fails and the material is resolved.
  auto& slot = g->materials[&m];
  auto owner = slot.first.lock();
  // Both tests are needed: the owner test catches a new material at an old address, the version
  // test catches a property changed on the same material.
  if (owner.get() == &m && slot.second.version == m.version()) return slot.second;
  slot.first = m.weak_from_this();
  ResolvedMaterial& r = slot.second;
  // Starts from the defaults again, so a property the material no longer has does not keep its
  // earlier value.
  r = ResolvedMaterial{};
  r.version = m.version();
  r.kind = ShaderKindFor(m.shaderName());
  // The _BaseColor and _BaseMap names win over _Color and the main texture when a material has
  // both sets.
  r.color = m.HasProperty("_BaseColor") ? m.GetColor("_BaseColor") : m.GetColor("_Color");
  Ref<Texture> tex = m.HasProperty("_BaseMap") ? m.GetTexture("_BaseMap") : m.mainTexture();
  r.texture = tex.Get();
  // The scale and offset must come from the same name set as the texture, or one map would be
  // tiled with the other's values.
  const char* stName = m.HasProperty("_BaseMap") ? "_BaseMap_ST" : "_MainTex_ST";
  if (m.HasProperty(stName)) r.st = m.GetVector(stName);
  if (m.HasProperty("_Smoothness"))
    r.smoothness = m.GetFloat("_Smoothness");
  else if (m.HasProperty("_Glossiness"))
    r.smoothness = m.GetFloat("_Glossiness");
  r.metallic = m.GetFloat("_Metallic");
  if (m.HasProperty("_EmissionColor")) r.emission = m.GetColor("_EmissionColor");
  r.dissolve = m.GetFloat("_DissolveAmount");
  // Any one of the three signs is enough. A _Mode of 1 leaves the material in the opaque list,
  // while 2 and above moves it to the blended, back-to-front list.
  r.transparent = r.kind == ShaderKind::Transparent || m.GetFloat("_Surface") >= 1.0f ||
                  m.GetFloat("_Mode") >= 2.0f;
  // Transparency is a blend, not a lighting model: an unlit transparent shader stays unlit.
  if (r.kind == ShaderKind::Transparent)
    r.kind = m.shaderName().find("Unlit") != std::string::npos ? ShaderKind::Unlit : ShaderKind::Lit;
  return r;
}

// Leaves the given unit active. Without a GPU texture the white one is bound, so the sampler still
// reads something defined, and the flag named by has tells the shader which case it is; pass null
// for has to skip the flag.
void BindTexture(int unit, const Texture* texture, Program& p, const char* has) {
  glActiveTexture(GL_TEXTURE0 + unit);
  GpuTexture* gpu = TextureOf(texture);
  glBindTexture(GL_TEXTURE_2D, gpu ? gpu->id : g->cache.White());
  if (has) p.Set(has, gpu ? 1 : 0);
}

// Sorts a short list keeping the order of equals, in place (std::stable_sort allocates a buffer
// every call; a frame's cameras and canvases are a handful).
template <typename T, typename Less>
void StableSortSmall(std::vector<T>& items, Less less) {
  // An insertion sort: an item moves left only past items it is strictly less than, so equals keep
  // their order. Depths 1, 0a, 0b become 0a, 0b, 1. The work grows with the square of the length,
  // so keep it to short lists.
  for (size_t i = 1; i < items.size(); ++i) {
    T item = items[i];
    size_t j = i;
    for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = item;
  }
}

// =============================================================================================
// scene passes
// =============================================================================================

struct Frustum {
  // Each plane is (normal, offset) with the inside on the positive side. The normals are not unit
  // length, which is fine because Visible looks only at the sign.
  Vector4 planes[6];
  // Compares the box's centre with each plane, allowing for the box's reach along the plane's
  // normal. For plane (1, 0, 0, 5) and a centre at x = -7, d is -2: a half size of 1 gives -1 and
  // is culled, a half size of 3 gives 1 and stays. A box outside near a corner can still pass,
  // which only costs a draw.
  bool Visible(const Bounds& b) const {
    const Vector3 c = b.center(), e = b.extents();
    for (const Vector4& p : planes) {
      const float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
      const float r = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
      if (d + r < 0.0f) return false;
    }
    return true;
  }
  // A point is inside when -w <= x <= w in clip space, and the same for y and z. Written with the
  // matrix rows, each bound is a plane: w + x >= 0 is r3 + r0, w - x >= 0 is r3 - r0. The result
  // is in the space the matrix starts from, here world space.
  static Frustum From(const Matrix4x4& m) {
    Frustum f;
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    return f;
  }
};

// One sub-mesh to draw. It owns nothing: the pointers lead into renderers, transforms, the GPU
// cache and the resolved materials, so a list of these must be used up within the frame that
// collected it.
struct DrawItem {
  Renderer* renderer;
  const MaterialPropertyBlock* block;  // read while collecting: the renderer is in cache then
  bool receiveShadows;
  int slot;
  GpuMesh* mesh;
  // Counted in indices, not bytes; DrawItems multiplies by the index size for the GL offset.
  GLsizei first, count;
  const Material* material;
  const ResolvedMaterial* resolved;
  const Matrix4x4* model;
  const Matrix4x4* normal;
  // Squared distance from the camera to the centre of the renderer's bounds; it serves only for
  // ordering, so no root is taken.
  float distance;
};

// The matrix that carries normals, the inverse transpose of the model's 3x3 part: its columns are
// the cross products of the model's columns over the determinant (no full 4x4 inverse per object).
Matrix4x4 NormalMatrix(const Matrix4x4& m) {
  // The three columns of the model's 3x3 part. For a scale of (2, 1, 1) the cross products are (1,
  // 0, 0), (0, 2, 0) and (0, 0, 2) and the determinant is 2, which gives a diagonal of 0.5, 1, 1.
  const Vector3 a0(m.m00, m.m10, m.m20), a1(m.m01, m.m11, m.m21), a2(m.m02, m.m12, m.m22);
  const Vector3 c0 = Vector3::Cross(a1, a2), c1 = Vector3::Cross(a2, a0),
                c2 = Vector3::Cross(a0, a1);
  const float det = Vector3::Dot(a0, c0);
  // An object scaled flat has no inverse. Leaving the cross products unscaled then keeps the
  // values finite, and their direction is still usable.
  const float k = std::fabs(det) > 1e-30f ? 1.0f / det : 1.0f;
  Matrix4x4 n = Matrix4x4::identity();
  n.m00 = c0.x * k, n.m10 = c0.y * k, n.m20 = c0.z * k;
  n.m01 = c1.x * k, n.m11 = c1.y * k, n.m21 = c1.z * k;
  n.m02 = c2.x * k, n.m12 = c2.y * k, n.m22 = c2.z * k;
  return n;
}

// What a mesh-drawing renderer draws this frame: its mesh, the matrix placing it, and its world
// bounds and normal matrix. The last two are kept in the renderer and worked out again only when
// the placing transform moved (its changeVersion moves on for any change of its own placement, a
// parent's, or its parent) or the mesh's bounds changed.
struct Drawn {
  const Mesh* mesh = nullptr;
  const Matrix4x4* model = nullptr;
  const Renderer::PlacementCache* placement = nullptr;
};
// Gives an empty result, with a null mesh, for a renderer with nothing to draw; callers test mesh
// before touching placement. The shadow pass and every camera call this, and the cache in the
// renderer lets the later calls reuse the first one's work.
Drawn DrawnBy(const Renderer& r) {
  const Renderer::DrawnMesh drawn = r.drawnMeshInternal();
  if (!drawn.mesh || !drawn.transform || drawn.mesh->triangles().empty()) return {};
  Renderer::PlacementCache& c = r.placementCacheInternal();
  const uint64_t version = drawn.transform->changeVersion();
  const Bounds& local = drawn.mesh->bounds();
  // The mesh's own bounds are compared as well because a deformed or swapped mesh can change size
  // while its transform stays still.
  if (c.transformVersion != version || !(c.localBounds == local)) {
    c.worldBounds = r.bounds();
    c.normalMatrix = NormalMatrix(drawn.transform->localToWorldMatrix());
    c.transformVersion = version;
    c.localBounds = local;
  }
  // The matrix and the cache are handed out by address, so they follow the transform and renderer
  // and must not be kept past the frame.
  return {drawn.mesh, &drawn.transform->localToWorldMatrix(), &c};
}

// The mesh must not be null, unlike in TextureOf; callers have already skipped renderers without
// one.
GpuMesh* GpuMeshOf(const Mesh* mesh) {
  static PassMemo<Mesh, GpuMesh> memo;
  return memo.Get(mesh, [mesh] { return g->cache.MeshFor(*mesh); });
}

const ResolvedMaterial* ResolvedOf(const Material* m) {
  static PassMemo<Material, const ResolvedMaterial> memo;
  return memo.Get(m, [m] { return &Resolve(*m); });
}

// Puts a frame's draw list in drawing order, reusing the last order while the list comes with the
// same sort keys in the same places: a still scene sorts nothing. std::sort gives one order for
// one sequence of keys, so the kept order is the one sorting again would give.
template <class Key>
class KeptOrder {
 public:
  template <class KeyOf, class Less>
  void Sort(const std::vector<DrawItem>& items, std::vector<DrawItem>& out, KeyOf keyOf,
            Less less) {
    // The comparison stops at the first difference, so a still scene pays for one walk over the
    // keys and a moving camera usually little more than the sort itself.
    bool same = keys_.size() == items.size();
    for (size_t i = 0; same && i < items.size(); ++i) same = keys_[i] == keyOf(items[i]);
    if (!same) {
      keys_.clear();
      for (const DrawItem& it : items) keys_.push_back(keyOf(it));
      order_.resize(items.size());
      // Sorts indices rather than the items, because the indices stay meaningful for the next
      // frame's list while the items' pointers may not.
      std::iota(order_.begin(), order_.end(), 0u);
      std::sort(order_.begin(), order_.end(),
                [this, &less](uint32_t a, uint32_t b) { return less(keys_[a], keys_[b]); });
    }
    // The items themselves are always taken from the new list, even when the order is kept, so
    // fresh matrices and blocks are drawn.
    out.clear();
    for (uint32_t i : order_) out.push_back(items[i]);
  }

 private:
  std::vector<Key> keys_;
  std::vector<uint32_t> order_;
};

// Opaque passes go by shader, material and mesh (fewest state changes); transparent ones back to
// front.
struct OpaqueKey {
  ShaderKind kind;
  const Material* material;
  const GpuMesh* mesh;
  bool operator==(const OpaqueKey&) const = default;
  static OpaqueKey Of(const DrawItem& it) { return {it.resolved->kind, it.material, it.mesh}; }
  // The pointer comparisons only bring equal materials and meshes next to each other; which
  // material comes first has no meaning and may differ between runs.
  static bool Less(const OpaqueKey& a, const OpaqueKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.material != b.material) return a.material < b.material;
    return a.mesh < b.mesh;
  }
};
struct TransparentKey {
  float distance;
  bool operator==(const TransparentKey&) const = default;
  static TransparentKey Of(const DrawItem& it) { return {it.distance}; }
  static bool Less(const TransparentKey& a, const TransparentKey& b) {
    // Greater distance sorts first, so nearer surfaces blend over those behind them.
    return a.distance > b.distance;
  }
};

// The kept orders of a camera's lists (a few cameras draw a frame; one seen no more gives its
// place to a new one).
struct CameraOrders {
  const Camera* camera = nullptr;
  KeptOrder<OpaqueKey> opaque;
  KeptOrder<TransparentKey> transparent;
};
// The table keeps its eight entries for good, so the returned reference stays valid. A ninth
// camera takes over the oldest-assigned entry in turn. That, or a new camera at a freed one's
// address, cannot give a wrong order, because Sort checks the keys before it reuses anything.
CameraOrders& OrdersFor(const Camera& cam) {
  static std::vector<CameraOrders> all(8);
  static size_t next = 0;
  for (CameraOrders& o : all) {
    if (o.camera == &cam) return o;
  }
  CameraOrders& o = all[next++ % all.size()];
  o.camera = &cam;
  return o;
}

// Only the low five bits of the layer count, which keeps the shift in range: mask 5 holds layers 0
// and 2, and layer 33 is tested as layer 1.
bool InMask(int32_t mask, int layer) {
  return (mask & (1 << (layer & 31))) != 0;
}

// The light named in the settings wins if it is active, whatever its brightness. Otherwise the
// brightest active directional light is taken, the first one found on a tie; null means the scene
// has no sun.
Light* FindSun() {
  if (const auto& sun = RenderSettings::sun(); sun && sun->isActiveAndEnabled()) return sun.Get();
  Light* best = nullptr;
  for (Light* l : GraphicsInternal::Lights().items()) {
    if (l->type() != LightType::Directional || !l->isActiveAndEnabled()) continue;
    if (!best || l->intensity() > best->intensity()) best = l;
  }
  return best;
}

// Sets what stays the same for one camera. Uniforms belong to a program, so this is called once
// for the lit and once for the unlit one, before their items are drawn.
void SetFrameUniforms(Program& p, const Camera& cam, const Matrix4x4& viewProj, bool lit) {
  p.Use();
  p.Set("uViewProj", viewProj);
  const Vector3 camPos = cam.transform()->position();
  p.Set("uCameraPos", camPos);
  p.Set("uTex", 0);
  if (RenderSettings::fog()) {
    p.Set("uFogMode", static_cast<int>(RenderSettings::fogMode()));
    p.Set("uFogColor", RenderSettings::fogColor());
    p.Set("uFogParams", Vector3(RenderSettings::fogDensity(), RenderSettings::fogStartDistance(),
                                RenderSettings::fogEndDistance()));
  } else {
    // Has to be written even without fog, because the program keeps the mode set for an earlier
    // frame.
    p.Set("uFogMode", 0);
  }
  if (!lit) return;
  p.Set("uLightDir", g->lightDir);
  p.Set("uLightColor", V3(g->lightColor));
  const auto amb = RenderSettings::EffectiveAmbient();
  p.Set("uAmbSky", V3(amb.sky));
  p.Set("uAmbEquator", V3(amb.equator));
  p.Set("uAmbGround", V3(amb.ground));
  p.Set("uReflection", V3(RenderSettings::EffectiveReflection()));
  p.Set("uLightViewProj", g->lightViewProj);
  p.Set("uShadowMap", 1);
  p.Set("uHasShadow", g->hasShadow ? 1 : 0);
  p.Set("uShadowStrength", g->shadowStrength);
  // The size of one shadow map texel in texture coordinates, 1/2048.
  p.Set("uShadowTexel", 1.0f / kShadowSize);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, g->shadowTex);
  // Unit 0 must be active again: the canvas code binds its textures without choosing a unit, and
  // would otherwise replace the shadow map on unit 1.
  glActiveTexture(GL_TEXTURE0);
}

// Values from the renderer's property block replace the material's own for this draw only; the
// shared ResolvedMaterial is not changed. Smoothness and metallic are skipped for the unlit
// program.
void SetMaterialUniforms(Program& p, const ResolvedMaterial& m, const MaterialPropertyBlock* block,
                         bool lit) {
  Color color = m.color;
  const Texture* tex = m.texture;
  float dissolve = m.dissolve;
  if (block) {
    // The block's _BaseColor is preferred, so a _Color set beside it has no effect.
    if (block->HasColor("_BaseColor"))
      color = block->GetColor("_BaseColor");
    else if (block->HasColor("_Color"))
      color = block->GetColor("_Color");
    if (block->HasTexture("_MainTex")) tex = block->GetTexture("_MainTex").Get();
    if (block->HasFloat("_DissolveAmount")) dissolve = block->GetFloat("_DissolveAmount");
  }
  p.Set("uColor", color);
  p.Set("uST", m.st);
  p.Set("uEmission", V3(m.emission));
  p.Set("uDissolve", dissolve);
  BindTexture(0, tex, p, "uHasTex");
  if (lit) {
    p.Set("uSmoothness", m.smoothness);
    p.Set("uMetallic", m.metallic);
  }
}

// Remembers the last program, material and vertex array and sends only what changed, so it gains
// most from sorted items. The caller sets depth, blend and cull state and has run SetFrameUniforms
// on both programs.
void DrawItems(std::vector<DrawItem>& items, Program& lit, Program& unlit) {
  const Material* lastMaterial = nullptr;
  Program* lastProgram = nullptr;
  bool lastHadBlock = false;
  int lastHasShadow = -1;
  GLuint lastVao = 0;
  GLint modelAt = -1, normalAt = -1;
  for (DrawItem& it : items) {
    Program& p = it.resolved->kind == ShaderKind::Unlit ? unlit : lit;
    const bool isLit = &p == &lit;
    if (&p != lastProgram) {
      p.Use();
      lastProgram = &p;
      // The new program has its own uniforms, so the material and the shadow flag must be sent
      // again even if they match the previous item's.
      lastMaterial = nullptr;
      lastHasShadow = -1;
      modelAt = p.Loc("uModel");
      normalAt = p.Loc("uNormalMatrix");
    }
    const MaterialPropertyBlock* block = it.block;
    const bool hasBlock = block != nullptr;
    // An item without a block that follows one with a block must set the material again, or it
    // would keep the block's colours. For A, A with block, A, A the uniforms are sent for the
    // first three and skipped for the fourth.
    if (it.material != lastMaterial || hasBlock || lastHadBlock) {
      SetMaterialUniforms(p, *it.resolved, block, isLit);
      lastMaterial = it.material;
      ++g->stats.materialChanges;
    }
    lastHadBlock = hasBlock;
    // Sends sixteen floats from m00 on without transposing, so the matrix type has to store its
    // members column by column.
    glUniformMatrix4fv(modelAt, 1, GL_FALSE, &it.model->m00);
    if (isLit) {
      glUniformMatrix4fv(normalAt, 1, GL_FALSE, &it.normal->m00);
      // Replaces the per-camera flag from SetFrameUniforms, so that one renderer can refuse
      // shadows while the next still receives them.
      const int hasShadow = g->hasShadow && it.receiveShadows ? 1 : 0;
      if (hasShadow != lastHasShadow) p.Set("uHasShadow", hasShadow);
      lastHasShadow = hasShadow;
    }
    if (it.mesh->vao != lastVao) glBindVertexArray(it.mesh->vao);
    lastVao = it.mesh->vao;
    // With an index buffer bound in the vertex array, GL reads the last argument as a byte offset
    // into it: first = 300 becomes 1200.
    glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * sizeof(uint32_t)));
    ++g->stats.drawCalls;
    ++g->stats.meshesDrawn;
  }
  glBindVertexArray(0);
}

// Also the place where the sun's direction, colour and shadow strength are set for the whole
// frame, which is why it does so before the early returns. A null camera is allowed and just means
// no shadow map.
void RenderShadowMap(const Camera* cam) {
  ++currentPass;
  // Stays false through every early return, so the lit shader ignores whatever an earlier frame
  // left in the map.
  g->hasShadow = false;
  Light* sun = FindSun();
  if (sun) {
    const Quaternion rot = sun->transform()->rotation();
    g->lightDir = (rot * Vector3::forward()).normalized();
    g->lightColor = Rgb(sun->color(), sun->intensity());
    g->shadowStrength = sun->shadowStrength();
  } else {
    g->lightDir = Vector3(0, -1, 0);
    // Black light: without a sun, only ambient light, reflection and emission are left.
    g->lightColor = Color(0, 0, 0, 1);
  }
  if (!sun || !cam || sun->shadows() == LightShadows::None) return;
  // Cover the casters within a sphere ahead of the camera.
  const float distance = std::min(cam->farClipPlane(), 60.0f);
  const Vector3 camPos = cam->transform()->position();
  // With a far plane of 1000 the distance is 60, so the sphere sits 30 ahead with radius 36 and
  // reaches from 6 behind the camera to 66 in front of it.
  const Vector3 sphereCentre = camPos + cam->transform()->forward() * (distance * 0.5f);
  const float sphereRadius = distance * 0.6f;
  Bounds casters;
  bool any = false;
  static std::vector<std::pair<GpuMesh*, const Matrix4x4*>> draws;
  draws.clear();
  for (Renderer* r : GraphicsInternal::MeshRenderers().items()) {
    if (!r->enabled() || !r->castShadows()) continue;
    GameObject* go = r->gameObjectPtr();
    if (!go || !go->activeInHierarchy() || !InMask(sun->cullingMask(), go->layer())) continue;
    if (!InMask(cam->cullingMask(), go->layer())) continue;
    const Drawn drawn = DrawnBy(*r);
    const Mesh* mesh = drawn.mesh;
    if (!mesh) continue;
    const Bounds& b = drawn.placement->worldBounds;
    // Compares sphere with sphere, taking the box's half diagonal as its radius; this may keep a
    // caster that just misses but drops none that touches.
    if ((b.center() - sphereCentre).magnitude() > sphereRadius + b.extents().magnitude()) continue;
    if (any) {
      casters.Encapsulate(b);
    } else {
      // The first box replaces the default one instead of being added to it, so the default's
      // position does not stretch the result.
      casters = b;
      any = true;
    }
    draws.emplace_back(GpuMeshOf(mesh), drawn.model);
  }
  if (!any) return;
  // The map covers the casters' box cut to the region ahead of the camera, fitted to that box's
  // outline as the sun sees it (a long road seen at a slant needs much less than a square about
  // its diagonal): the finer the map's texels, the less they show along a shadow's edge.
  const Vector3 reach(sphereRadius, sphereRadius, sphereRadius);
  const Vector3 lo = Vector3::Max(casters.min(), sphereCentre - reach);
  // The outer Max keeps hi from falling below lo. A caster can pass the sphere test above and
  // still lie just outside the cube: with the cube ending at 36 and the caster starting at 36.5,
  // both become 36.5 and the extent is 0 rather than negative.
  const Vector3 hi = Vector3::Max(lo, Vector3::Min(casters.max(), sphereCentre + reach));
  const Vector3 centre = (lo + hi) * 0.5f, extents = (hi - lo) * 0.5f;
  // A sun within about 8 degrees of vertical is nearly parallel to the usual up vector, which
  // would leave the rotation undefined, so forward is used as up instead.
  const Quaternion lightRotation = Quaternion::LookRotation(
      g->lightDir, std::fabs(g->lightDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
  // Half the box's size along a unit axis, plus a margin of 0.5 that also keeps a flat box from
  // giving an empty projection. Extents (10, 1, 30) along (0.6, 0, 0.8) give 6 + 24 + 0.5 = 30.5.
  auto halfWidth = [&extents](const Vector3& axis) {
    return std::fabs(axis.x) * extents.x + std::fabs(axis.y) * extents.y +
           std::fabs(axis.z) * extents.z + 0.5f;
  };
  const float halfX = halfWidth(lightRotation * Vector3::right());
  const float halfY = halfWidth(lightRotation * Vector3::up());
  const float halfZ = halfWidth(g->lightDir);
  // Casters up to 50 units towards the sun beyond the region still shade it.
  const Vector3 eye = centre - g->lightDir * (halfZ + 50.0f);
  const Matrix4x4 lightWorld = Matrix4x4::TRS(eye, lightRotation, Vector3::one());
  // The light's transform looks along +z while GL's view space looks along -z, so z is flipped
  // after the inverse.
  const Matrix4x4 view = Matrix4x4::Scale(Vector3(1, 1, -1)) * lightWorld.inverse();
  const Matrix4x4 proj =
      Matrix4x4::Ortho(-halfX, halfX, -halfY, halfY, 0.1f, 2.0f * halfZ + 100.0f);
  g->lightViewProj = proj * view;

  glBindFramebuffer(GL_FRAMEBUFFER, g->shadowFbo);
  glViewport(0, 0, kShadowSize, kShadowSize);
  // glClear obeys both the scissor rectangle and the depth mask, so a leftover of either from the
  // previous frame would leave old depths in the map.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Both sides of a face write depth, so open or single-sided meshes cast a shadow whichever way
  // they face the sun.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths a little away from the light, more on steep faces, so lit surfaces do
  // not shadow themselves in stripes.
  glPolygonOffset(1.5f, 3.0f);
  g->shadow.Use();
  g->shadow.Set("uLightViewProj", g->lightViewProj);
  for (auto& [mesh, model] : draws) {
    g->shadow.Set("uModel", *model);
    glBindVertexArray(mesh->vao);
    // Draws the whole index buffer at once; sub-meshes and their materials make no difference to
    // the shadow.
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++g->stats.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  g->stats.shadowCasters = static_cast<int>(draws.size());
  g->hasShadow = true;
}

// Paints the background before any mesh, with depth testing and writing off, so everything drawn
// later covers it. A null skybox material is allowed and gives the default colours.
void DrawSky(const Camera& cam, const Matrix4x4& viewProj) {
  const Material* sky = RenderSettings::skybox().Get();
  Program& p = g->sky;
  p.Use();
  p.Set("uInvViewProj", viewProj.inverse());
  p.Set("uCameraPos", cam.transform()->position());
  auto prop = [sky](const char* name, const Color& fallback) {
    return V3(sky && sky->HasProperty(name) ? sky->GetColor(name) : fallback);
  };
  // The same defaults as the CPU-side sky (EvaluateSky).
  p.Set("uSkyTint", prop("_SkyTint", Color(0.32f, 0.52f, 0.86f, 1)));
  p.Set("uHorizon", prop("_HorizonColor", Color(0.82f, 0.89f, 0.96f, 1)));
  p.Set("uGround", prop("_GroundColor", Color(0.40f, 0.38f, 0.36f, 1)));
  p.Set("uTint", prop("_Tint", Color::white()));
  p.Set("uExposure", sky && sky->HasFloat("_Exposure") ? sky->GetFloat("_Exposure") : 1.0f);
  p.Set("uTex", 0);
  BindTexture(0, sky ? sky->mainTexture().Get() : nullptr, p, "uHasTex");
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // The three vertices have no attributes, but a core profile context still refuses to draw
  // without a vertex array bound.
  glBindVertexArray(g->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++g->stats.drawCalls;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// =============================================================================================
// particles
// =============================================================================================

float Hash01(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

// Replaces the stream buffer's whole content on each call, which lets the driver hand out new
// storage while earlier draws still read the old one. The caller has already set the program, its
// uniforms and the texture.
void StreamDraw(GLenum mode, const std::vector<ColorVertex>& verts) {
  if (verts.empty()) return;
  glBindVertexArray(g->streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, g->streamVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ColorVertex)),
               verts.data(), GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(verts.size()));
  ++g->stats.drawCalls;
  glBindVertexArray(0);
}

void PushQuad(std::vector<ColorVertex>& out, const Vector3 (&p)[4], const float (&uv)[4][2],
              const Color& c) {
  // The corners go round the quad, so 0, 1, 2 and 2, 3, 0 are its two halves. Corners out of that
  // order would draw a bow tie.
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int i : order)
    out.push_back({p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a});
}

// Works out every particle from its seed and age alone and draws all systems in one call as quads
// facing the camera. It runs after the meshes, so solid objects hide particles through the depth
// buffer.
void DrawParticles(const Camera& cam, const Matrix4x4& viewProj) {
  const Matrix4x4 camWorld = cam.cameraToWorldMatrix();
  const Vector3 right = camWorld.MultiplyVector(Vector3::right()).normalized();
  const Vector3 up = camWorld.MultiplyVector(Vector3::up()).normalized();
  auto& verts = g->stream;
  verts.clear();
  static const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (ParticleSystem* ps : ParticleSystem::liveSystems()) {
    GameObject* go = ps->gameObjectPtr();
    if (!go || !go->activeInHierarchy() || !InMask(cam.cullingMask(), go->layer())) continue;
    const auto& main = ps->main();
    const Transform* t = go->transformPtr();
    const Vector3 origin = t->position();
    for (int i = 0; i < ps->particleCount(); ++i) {
      const uint64_t seed = ps->particleSeed(i);
      const float age = ps->particleAge(i);
      // A cone of 25 degrees about the object's up.
      const float a = Hash01(seed * 2 + 1) * 2.0f * 3.14159265f;
      // The square root spreads directions evenly over the cone's disc instead of crowding them at
      // its middle: a hash of 0.25 gives half the full radius, 0.21.
      const float s = std::sqrt(Hash01(seed * 2 + 2)) * 0.42f;
      const Vector3 local(std::cos(a) * s, 1.0f, std::sin(a) * s);
      const Vector3 dir = t->TransformDirection(local.normalized());
      // The position follows directly from age, measured from where the object is now, so
      // particles already in flight move along with their emitter.
      const Vector3 c = origin + dir * (main.startSpeed * age);
      // A lifetime of zero or less counts as fully aged, which avoids the division and makes the
      // particle invisible. Otherwise alpha falls evenly: age 1 of 4 leaves 0.75 of it.
      const float life = main.startLifetime > 0 ? age / main.startLifetime : 1.0f;
      const float half = main.startSize * 0.5f;
      Color col = main.startColor;
      col.a *= 1.0f - life;
      const Vector3 quad[4] = {c - right * half - up * half, c - right * half + up * half,
                               c + right * half + up * half, c + right * half - up * half};
      PushQuad(verts, quad, uv, col);
      ++g->stats.particles;
    }
  }
  if (verts.empty()) return;
  Program& p = g->color;
  p.Use();
  p.Set("uViewProj", viewProj);
  p.Set("uMode", 2);
  p.Set("uHasClip", 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  // Particles are not sorted, so they must not write depth, or a near one would cut holes in those
  // drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  StreamDraw(GL_TRIANGLES, verts);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// =============================================================================================
// UI
// =============================================================================================

struct UIEntry {
  UI::Graphic* graphic;
  int order;
  int depth;
};

// Draws the graphics of one root canvas with `viewProj`; `viewport` maps clip space to the
// target's pixels for the rect masks.
// One drawing of a text's glyphs: the text itself, or a copy of a shadow or outline effect.
struct TextLayer {
  Vector2 offset{0.0f, 0.0f};
  bool copy = false;
  Color color;
  bool useGraphicAlpha = true;
};

// Sorts the canvas's graphics, then joins neighbours with the same texture, mode and clip into one
// draw. Masks are counted in the stencil buffer, rect masks use the scissor. The target
// framebuffer and viewport are already set by the caller, and the function leaves blending and the
// stencil test off and depth writing on.
void DrawCanvas(Canvas* root, const Matrix4x4& viewProj, int vx, int vy, int vw, int vh,
                bool depthTest) {
  ++currentPass;  // the graphics' mesh effects run game code
  static std::vector<UIEntry> entries;
  entries.clear();
  for (UI::Graphic* gr : UIInternal::Graphics().items()) {
    if (!gr->isActiveAndEnabled() || gr->depth() < 0) continue;
    Canvas* c = gr->canvasPtr();
    if (!c || c->rootCanvasPtr() != root) continue;
    const int order =
        (c != root && c->overrideSorting()) ? c->sortingOrder() : root->sortingOrder();
    entries.push_back({gr, order, gr->depth()});
  }
  std::sort(entries.begin(), entries.end(), [](const UIEntry& a, const UIEntry& b) {
    return a.order != b.order ? a.order < b.order : a.depth < b.depth;
  });
  if (entries.empty()) return;

  Program& p = g->color;
  p.Use();
  p.Set("uViewProj", viewProj);
  p.Set("uTex", 0);
  p.Set("uHasClip", 0);
  glEnable(GL_BLEND);
  // Alpha is blended with its own factors so the target's coverage does not drop. Drawing alpha
  // 0.5 over an opaque 1 gives 0.5 + 0.5 = 1; the colour factors would give 0.25 + 0.5 = 0.75 and
  // a see-through patch in a render texture.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glEnable(GL_STENCIL_TEST);
  // The mask counting starts from 0 everywhere, so each canvas has to clear what the one before it
  // left.
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

  auto toPixels = [&](const Vector3& world) {
    const Vector4 clip = viewProj * Vector4(world.x, world.y, world.z, 1.0f);
    // Keeps the division finite for a point level with the camera, where w is close to 0.
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return Vector2(vx + (clip.x / w * 0.5f + 0.5f) * vw, vy + (clip.y / w * 0.5f + 0.5f) * vh);
  };

  // Builds the graphic's triangles in world space into `out`; returns the texture and mode.
  auto build = [&](UI::Graphic* gr, std::vector<ColorVertex>& out, GLuint& texture, int& mode) {
    const Matrix4x4& m = gr->gameObjectPtr()->transformPtr()->localToWorldMatrix();
    Color tint = gr->GetRendererColor();
    // The groups' alpha is multiplied in here, so it reaches text and mesh graphics alike through
    // tint.
    tint.a *= CanvasGroup::GetEffectiveAlpha(gr->gameObjectPtr()->transformPtr());
    if (auto* text = UIDetail::FastCast<UI::TextGraphic>(gr)) {
      mode = 1;
      const Font& font = *text->font();
      const float scale = std::max(0.01f, root->scaleFactor());
      texture = 0;
      // Text is drawn from glyphs, not from its mesh, so the shadow and outline effects on it
      // are applied here as the mesh would have them: each effect copies every layer so far,
      // offset and in its colour, under the layers it copied.
      std::vector<TextLayer> layers{{}};
      for (const auto& c : gr->gameObjectPtr()->components()) {
        auto* effect = dynamic_cast<UI::Shadow*>(c.get());
        if (!effect || c->IsDestroyed() || !effect->isActiveAndEnabled()) continue;
        const Vector2 d = effect->effectDistance();
        std::vector<Vector2> offsets{d};
        // An outline is four shadows, one per diagonal. One layer becomes five, four copies and
        // the original; a plain shadow after it doubles those to ten, so the order of the effects
        // matters.
        if (dynamic_cast<UI::Outline*>(effect))
          offsets = {d, Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)};
        std::vector<TextLayer> next;
        for (const Vector2& o : offsets)
          for (const TextLayer& l : layers)
            next.push_back({l.offset + o, true, effect->effectColor(), effect->useGraphicAlpha()});
        // The old layers go last and are therefore drawn on top of their copies.
        next.insert(next.end(), layers.begin(), layers.end());
        layers = std::move(next);
      }
      const auto glyphs = text->GenerateGlyphs();
      for (const TextLayer& layer : layers) {
        for (const auto& gp : glyphs) {
          // Glyphs are rasterised at the size they have after canvas scaling, to stay sharp, and k
          // brings them back to canvas units: size 20 at scale 1.5 uses a 30 pixel glyph and k =
          // 0.667.
          const int px = std::max(1, static_cast<int>(std::lround(gp.fontSize * scale)));
          const Glyph& gl = g->glyphs.Get(font, px, gp.codePoint);
          if (gl.empty) continue;
          if (texture && gl.texture != texture) {
            // A second atlas page: draw what we have and go on with the new page.
            glBindTexture(GL_TEXTURE_2D, texture);
            p.Set("uMode", 1);
            StreamDraw(GL_TRIANGLES, out);
            out.clear();
          }
          texture = gl.texture;
          const float k = gp.fontSize / static_cast<float>(px);
          Color own = gp.color;
          if (layer.copy) {
            // A copy takes the effect's colour and at most the glyph's alpha, so fading the text
            // fades its shadow too when the effect asks for that.
            own = Color(layer.color.r, layer.color.g, layer.color.b,
                        layer.color.a * (layer.useGraphicAlpha ? gp.color.a : 1.0f));
          }
          const Color c(own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a);
          const float shear = gp.italic ? 0.2f : 0.0f;
          const float ox = layer.offset.x, oy = layer.offset.y;
          const float x0 = gp.position.x + gl.x0 * k + ox, x1 = gp.position.x + gl.x1 * k + ox;
          const float y0 = gp.position.y + gl.y0 * k + oy, y1 = gp.position.y + gl.y1 * k + oy;
          // Italics are made by slanting the quad: each corner moves sideways by 0.2 of its height
          // above the glyph's origin, so a top edge at 10 moves by 2 and a part below the baseline
          // moves the other way.
          const Vector3 q[4] = {m.MultiplyPoint3x4(Vector3(x0 + shear * gl.y0 * k, y0, 0)),
                                m.MultiplyPoint3x4(Vector3(x0 + shear * gl.y1 * k, y1, 0)),
                                m.MultiplyPoint3x4(Vector3(x1 + shear * gl.y1 * k, y1, 0)),
                                m.MultiplyPoint3x4(Vector3(x1 + shear * gl.y0 * k, y0, 0))};
          const float uv[4][2] = {{gl.u0, gl.v0}, {gl.u0, gl.v1}, {gl.u1, gl.v1}, {gl.u1, gl.v0}};
          PushQuad(out, q, uv, c);
          if (gp.bold) {
            // Bold is the same glyph drawn a second time, shifted right by 4 percent of the font
            // size, 1 unit at size 25.
            const Vector3 d = m.MultiplyVector(Vector3(gp.fontSize * 0.04f, 0, 0));
            const Vector3 qb[4] = {q[0] + d, q[1] + d, q[2] + d, q[3] + d};
            PushQuad(out, qb, uv, c);
          }
        }
      }
      return;
    }
    mode = 0;
    Ref<Texture> tex = gr->mainTexture();
    GpuTexture* gpu = tex ? TextureOf(tex.Get()) : nullptr;
    texture = gpu ? gpu->id : g->cache.White();
    const auto& mesh = gr->GetMesh();
    const auto& verts = mesh.vertices();
    // The stream is drawn without an index buffer, so shared vertices are written out once for
    // each triangle corner.
    for (int i : mesh.indices()) {
      const auto& v = verts[static_cast<size_t>(i)];
      const Vector3 w = m.MultiplyPoint3x4(v.position);
      out.push_back({w.x, w.y, w.z, v.uv0.x, v.uv0.y, v.color.r / 255.0f * tint.r,
                     v.color.g / 255.0f * tint.g, v.color.b / 255.0f * tint.b,
                     v.color.a / 255.0f * tint.a});
    }
  };

  static std::vector<UI::Mask*> maskStack;
  maskStack.clear();
  auto isAncestor = [](const GameObject* ancestor, const Transform* t) {
    for (; t; t = t->parentPtr()) {
      if (t->gameObjectPtr() == ancestor) return true;
    }
    return false;
  };
  // Draws a mask's shape into the stencil, raising the count inside it when entering and lowering
  // it when leaving. Opening runs before the mask is on the stack, closing after it has been taken
  // off, so both see the same stack size.
  auto drawMaskShape = [&](UI::Mask* mask, bool push) {
    UI::Graphic* mg = mask->graphicPtr();
    static std::vector<ColorVertex> verts;
    verts.clear();
    GLuint tex = 0;
    int mode = 0;
    build(mg, verts, tex, mode);
    const int level = static_cast<int>(maskStack.size());
    // The first mask turns 0 into 1, one nested in it turns 1 into 2, and leaving turns 2 back
    // into 1. Where the shape's triangles overlap, the pixel no longer equals the tested value
    // after the first hit, so it is counted once.
    glStencilFunc(GL_EQUAL, push ? level : level + 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, push ? GL_INCR : GL_DECR);
    // Colour is written only on entering, and only if the mask shows its graphic; on leaving, the
    // shape would otherwise be painted over its own children.
    const bool show = push && mask->showMaskGraphic();
    glColorMask(show, show, show, show);
    glBindTexture(GL_TEXTURE_2D, tex);
    p.Set("uMode", mode);
    StreamDraw(GL_TRIANGLES, verts);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  };

  std::vector<ColorVertex>& batch = g->stream;
  batch.clear();
  GLuint batchTex = 0;
  int batchMode = -1;
  bool batchScissor = false;
  int sc[4] = {0, 0, 0, 0};
  // Draws the waiting batch where the stencil equals the number of open masks, which is inside all
  // of them. That number is read at this moment, so flush has to come before any change to
  // maskStack.
  auto flush = [&]() {
    if (batch.empty()) return;
    glStencilFunc(GL_EQUAL, static_cast<int>(maskStack.size()), 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (batchScissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(sc[0], sc[1], sc[2], sc[3]);
    } else {
      // An unclipped batch gets the whole viewport, because an earlier clipped one may have left
      // the scissor test on with a small rectangle.
      glScissor(vx, vy, vw, vh);
    }
    glBindTexture(GL_TEXTURE_2D, batchTex);
    p.Set("uMode", batchMode);
    StreamDraw(GL_TRIANGLES, batch);
    batch.clear();
  };

  static std::vector<ColorVertex> scratch;
  for (const UIEntry& e : entries) {
    UI::Graphic* gr = e.graphic;
    GameObject* go = gr->gameObjectPtr();
    Transform* t = go->transformPtr();
    // Leave masks whose subtree this graphic is outside of.
    while (!maskStack.empty() && !isAncestor(maskStack.back()->gameObjectPtr(), t)) {
      // The waiting graphics belong inside the mask being closed, so they are drawn while it is
      // still on the stack.
      flush();
      UI::Mask* top = maskStack.back();
      maskStack.pop_back();
      drawMaskShape(top, false);
    }
    // A mask on the graphic's own object: its graphic fills the stencil.
    UI::Mask* ownMask = FindComponent<UI::Mask>(*go);
    if (ownMask && ownMask->MaskEnabled() && gr->maskable() == gr->maskable()) {
      flush();
      drawMaskShape(ownMask, true);
      maskStack.push_back(ownMask);
      ++g->stats.uiGraphics;
      // drawMaskShape has already drawn this graphic, if it is to be seen at all, so it does not
      // go into the batch as well.
      continue;
    }
    // Rect masks above: the intersection of their rectangles on screen.
    bool clip = false;
    float cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    if (gr->maskable()) {
      // Starts at the graphic's own object, so a rect mask on the same object clips it too, and
      // goes on to the top of the hierarchy.
      for (Transform* a = t; a; a = a->parentPtr()) {
        GameObject* ago = a->gameObjectPtr();
        UI::RectMask2D* rm = ago ? FindComponent<UI::RectMask2D>(*ago) : nullptr;
        if (!rm || !rm->isActiveAndEnabled()) continue;
        const Rect r = rm->clipRect();
        const Matrix4x4& am = a->localToWorldMatrix();
        const Vector2 p0 = toPixels(am.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0)));
        const Vector2 p1 = toPixels(am.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0)));
        // The projected corners can swap places under a negative scale or a turn, so they are put
        // in order before being used as limits.
        const float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
        const float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
        if (!clip) {
          cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
          clip = true;
        } else {
          cx0 = std::max(cx0, x0), cy0 = std::max(cy0, y0);
          cx1 = std::min(cx1, x1), cy1 = std::min(cy1, y1);
        }
      }
    }
    int nsc[4] = {0, 0, 0, 0};
    if (clip) {
      nsc[0] = static_cast<int>(std::floor(cx0));
      nsc[1] = static_cast<int>(std::floor(cy0));
      // Rounds outwards to whole pixels: 10.4 to 20.2 starts at 10 with width 11. Masks that do
      // not overlap give a negative width, which GL rejects, so it becomes 0 and nothing is drawn.
      nsc[2] = std::max(0, static_cast<int>(std::ceil(cx1)) - nsc[0]);
      nsc[3] = std::max(0, static_cast<int>(std::ceil(cy1)) - nsc[1]);
    }
    scratch.clear();
    GLuint tex = 0;
    int mode = 0;
    build(gr, scratch, tex, mode);
    ++g->stats.uiGraphics;
    if (scratch.empty()) continue;
    const bool sameClip =
        clip == batchScissor && (!clip || std::equal(std::begin(nsc), std::end(nsc), sc));
    // The batch may only grow while the order on screen is kept, so it is compared with the latest
    // state alone, not with earlier batches. The starting mode of -1 matches no graphic, so the
    // first one always sets the state.
    if (tex != batchTex || mode != batchMode || !sameClip) {
      flush();
      batchTex = tex;
      batchMode = mode;
      batchScissor = clip;
      std::copy(std::begin(nsc), std::end(nsc), sc);
    }
    batch.insert(batch.end(), scratch.begin(), scratch.end());
  }
  flush();
  // Closes the masks still open after the last graphic, innermost first, which brings the count
  // back down.
  while (!maskStack.empty()) {
    UI::Mask* top = maskStack.back();
    maskStack.pop_back();
    drawMaskShape(top, false);
  }
  // The camera that called goes on drawing with the scissor test on, so the rectangle must cover
  // its full viewport again.
  glScissor(vx, vy, vw, vh);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// The active root canvases by sort order (one list reused: the caller is done with it before the
// next call).
const std::vector<Canvas*>& RootCanvases() {
  static std::vector<Canvas*> roots;
  roots.clear();
  for (Canvas* c : UIInternal::Canvases().items()) {
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  StableSortSmall(roots,
                  [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return roots;
}

// =============================================================================================
// cameras
// =============================================================================================

void DrawCamera(Camera& cam, bool overlay, int targetW, int targetH) {
  const Rect r = cam.rect();
  // Rounds the edges and derives the size from them, so cameras side by side meet without a gap:
  // split at 0.5 on a width of 801, the left one covers 0 to 401 and the right one starts at 401
  // with width 400.
  const int vx = static_cast<int>(std::lround(std::clamp(r.xMin(), 0.0f, 1.0f) * targetW));
  const int vy = static_cast<int>(std::lround(std::clamp(r.yMin(), 0.0f, 1.0f) * targetH));
  const int vw = static_cast<int>(std::lround(std::clamp(r.xMax(), 0.0f, 1.0f) * targetW)) - vx;
  const int vh = static_cast<int>(std::lround(std::clamp(r.yMax(), 0.0f, 1.0f) * targetH)) - vy;
  if (vw <= 0 || vh <= 0) return;
  ++currentPass;
  ++g->stats.cameras;
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport and obeys only the scissor, so without this a split-screen camera
  // would wipe its neighbours.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  const Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
  glDepthMask(GL_TRUE);
  const CameraClearFlags flags = cam.clearFlags();
  if (overlay) {
    // Clearing depth lets the overlay's objects appear in front of the base camera's picture,
    // however near that was.
    if (flags != CameraClearFlags::Nothing) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else if (flags == CameraClearFlags::SolidColor) {
    const Color& bg = cam.backgroundColor();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else if (flags == CameraClearFlags::Skybox) {
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DrawSky(cam, viewProj);
  } else if (flags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  // Collect the visible mesh passes.
  const Frustum frustum = Frustum::From(viewProj);
  const Vector3 camPos = cam.transform()->position();
  static std::vector<DrawItem> collectedOpaque, collectedTransparent, opaque, transparent;
  collectedOpaque.clear();
  collectedTransparent.clear();
  for (Renderer* mr : GraphicsInternal::MeshRenderers().items()) {
    if (!mr->enabled()) continue;
    GameObject* go = mr->gameObjectPtr();
    if (!go || !go->activeInHierarchy() || !InMask(cam.cullingMask(), go->layer())) continue;
    const Drawn drawn = DrawnBy(*mr);
    const Mesh* mesh = drawn.mesh;
    if (!mesh) continue;
    const Bounds& b = drawn.placement->worldBounds;
    if (!frustum.Visible(b)) {
      ++g->stats.culled;
      continue;
    }
    // Frame resets the flag once for all renderers, so it ends up true if at least one camera saw
    // the renderer.
    mr->SetIsVisibleInternal(true);
    GpuMesh* gpu = GpuMeshOf(mesh);
    const Matrix4x4* model = drawn.model;
    const bool receive = mr->receiveShadows();
    const auto& materials = mr->sharedMaterials();
    // Sub-mesh i draws with material i (the last material for the rest); a renderer without
    // materials draws with the default lit material.
    const int slots = std::max(mesh->subMeshCount(), 1);
    for (int slot = 0; slot < slots; ++slot) {
      // Made on first use and kept until the process ends, so it is not torn down among other
      // statics and draw items can point at it freely.
      static const Ref<Material>& fallback = *new Ref<Material>(Material::Create("Standard"));
      const Ref<Material>& mat =
          materials.empty() ? fallback
                            : materials[std::min(static_cast<size_t>(slot), materials.size() - 1)];
      // An empty entry in the material list falls back to the default as well, so m is not null
      // from here on.
      const Material* m = mat ? mat.Get() : fallback.Get();
      GLsizei first = 0, count = gpu->indexCount;
      if (mesh->subMeshCount() > 1) {
        first = gpu->subMeshes[static_cast<size_t>(slot)].first;
        count = gpu->subMeshes[static_cast<size_t>(slot)].second;
      }
      if (count == 0) continue;
      const ResolvedMaterial& rm = *ResolvedOf(m);
      const MaterialPropertyBlock* block = mr->propertyBlockFor(slot);
      // Taken from the whole renderer's bounds, so all its transparent sub-meshes share one
      // distance.
      const float distance = (b.center() - camPos).sqrMagnitude();
      DrawItem item{mr,    block, receive, slot, gpu, first, count, m, &rm, model,
                    &drawn.placement->normalMatrix, distance};
      (rm.transparent ? collectedTransparent : collectedOpaque).push_back(item);
    }
  }
  // The kept orders are per camera because the lists and distances differ from one view to the
  // next.
  CameraOrders& orders = OrdersFor(cam);
  orders.opaque.Sort(collectedOpaque, opaque, OpaqueKey::Of, OpaqueKey::Less);
  orders.transparent.Sort(collectedTransparent, transparent, TransparentKey::Of,
                          TransparentKey::Less);

  SetFrameUniforms(g->lit, cam, viewProj, true);
  SetFrameUniforms(g->unlit, cam, viewProj, false);
  glEnable(GL_DEPTH_TEST);
  // Equal depths pass, so a surface drawn again at the very same depth is not rejected.
  glDepthFunc(GL_LEQUAL);
  // Meshes are wound clockwise seen from the front; the view's z flip keeps that on screen.
  glFrontFace(GL_CW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawItems(opaque, g->lit, g->unlit);

  // Camera-space and world-space canvases seen by this camera.
  for (Canvas* c : RootCanvases()) {
    const bool mine =
        (c->renderMode() == RenderMode::ScreenSpaceCamera && c->worldCamera().Get() == &cam) ||
        (c->renderMode() == RenderMode::WorldSpace &&
         InMask(cam.cullingMask(), c->gameObjectPtr()->layer()));
    // Drawn after the opaque meshes with depth testing on, so those can hide a canvas standing in
    // the world.
    if (mine) DrawCanvas(c, viewProj, vx, vy, vw, vh, true);
  }

  // A canvas drawn above has turned blending and culling off, so the whole state for transparent
  // meshes is set again rather than assumed.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent meshes test depth but do not write it, so what lies behind them can still be drawn
  // afterwards.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  DrawItems(transparent, g->lit, g->unlit);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawParticles(cam, viewProj);
  glDisable(GL_CULL_FACE);
}

// =============================================================================================
// GL drawing and GUI
// =============================================================================================

void DrawImmediate(int w, int h) {
  // Takes the batches out of the queue, so each is drawn in one frame only and has to be issued
  // again for the next.
  auto batches = GL::TakeBatches();
  if (batches.empty()) return;
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Program& p = g->color;
  p.Use();
  p.Set("uMode", 0);
  p.Set("uHasClip", 0);
  p.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g->cache.White());
  std::vector<ColorVertex> verts;
  for (const auto& b : batches) {
    p.Set("uViewProj", b.matrix);
    verts.clear();
    auto push = [&](size_t i) {
      const Vector3& v = b.positions[i];
      const Color& c = b.colors[i];
      verts.push_back({v.x, v.y, v.z, 0, 0, c.r, c.g, c.b, c.a});
    };
    GLenum mode = GL_LINES;
    if (b.mode == GL::QUADS) {
      // The core profile has no quads, so each four corners become two triangles. An incomplete
      // last quad is left out: ten positions give two quads and the last two points are ignored.
      for (size_t q = 0; q + 3 < b.positions.size(); q += 4) {
        for (size_t k : {q, q + 1, q + 2, q + 2, q + 3, q}) push(k);
      }
      mode = GL_TRIANGLES;
    } else {
      for (size_t i = 0; i < b.positions.size(); ++i) push(i);
      mode = b.mode == GL::LINE_STRIP       ? GL_LINE_STRIP
             : b.mode == GL::TRIANGLES      ? GL_TRIANGLES
             : b.mode == GL::TRIANGLE_STRIP ? GL_TRIANGLE_STRIP
                                            : GL_LINES;
    }
    StreamDraw(mode, verts);
  }
  glDisable(GL_BLEND);
}

// Draws the GUI only if one has been built for this frame: no context, no valid draw data or an
// empty list all mean nothing to draw. The backend is set up on first use and again when another
// context becomes current.
void DrawGui() {
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  if (!ctx) return;
  if (!g->imguiReady || g->imguiContext != ctx) {
    ImGui_ImplOpenGL3_Init("#version 330 core");
    g->imguiReady = true;
    g->imguiContext = ctx;
  }
  ImGui_ImplOpenGL3_NewFrame();  // makes the font texture once
  ImDrawData* data = ImGui::GetDrawData();
  if (!data || !data->Valid || data->CmdListsCount == 0) return;
  ImGui_ImplOpenGL3_RenderDrawData(data);
  // Counts command lists, not the single draws inside them, so the figure is a lower estimate.
  g->stats.drawCalls += data->CmdListsCount;
}

void ServeScreenshots() {
  auto paths = ScreenCapture::TakePending();
  if (paths.empty()) return;
  // The frame is read back once however many files were asked for. This comes after the GUI, so
  // screenshots include it.
  const FrameImage image = RenderSystem::ReadPixels();
  for (const auto& path : paths) image.WritePng(path);
}

// Runs the whole frame in order; without an attached window it does nothing.
void Frame() {
  if (!g) return;
  g->stats = RenderStats{};
  const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
  // Every 120th frame the cache gets a chance to drop what is no longer used, which spares the
  // other frames that walk.
  if (++g->frame % 120 == 0) g->cache.Collect();
  for (Renderer* mr : GraphicsInternal::MeshRenderers().items()) mr->SetIsVisibleInternal(false);

  static std::vector<Camera*> bases;
  bases.clear();
  for (Camera* c : GraphicsInternal::Cameras().items()) {
    if (c->isActiveAndEnabled() && c->renderType() == CameraRenderType::Base) bases.push_back(c);
  }
  StableSortSmall(bases, [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  Camera* shadowCam = nullptr;
  for (Camera* c : bases) {
    // Takes the first screen camera by depth unless one is tagged MainCamera, which replaces it.
    // Cameras drawing into textures are considered only if there is no other.
    if (!c->targetTexture() && (!shadowCam || c->CompareTag("MainCamera"))) shadowCam = c;
  }
  if (!shadowCam && !bases.empty()) shadowCam = bases.front();
  RenderShadowMap(shadowCam);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  // The clear must reach the whole window, as the cameras may cover only part of it and leave the
  // rest black.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // Cameras drawing into textures first, so screen cameras can show them.
  StableSortSmall(bases, [](Camera* a, Camera* b) {
    // True only if a draws to a texture and b does not, so the stable sort keeps the depth order
    // inside both groups: screen 0, texture 1, screen 2 becomes texture 1, screen 0, screen 2.
    return static_cast<bool>(a->targetTexture()) && !b->targetTexture();
  });
  for (Camera* base : bases) {
    int tw = w, th = h;
    if (const auto& target = base->targetTexture()) {
      GpuTexture* t = g->cache.TargetFor(*target);
      glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
      // The viewport is worked out from the texture's own size, which need not match the window's.
      tw = t->width;
      th = t->height;
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    DrawCamera(*base, false, tw, th);
    // Overlays go into the same target right after their base and in stack order; their own depth
    // value plays no part.
    for (const auto& overlay : base->cameraStack()) {
      if (!overlay || !overlay->isActiveAndEnabled() ||
          overlay->renderType() != CameraRenderType::Overlay) {
        continue;
      }
      DrawCamera(*overlay, true, tw, th);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);

  // Maps one unit to one pixel with the origin at the bottom left, so overlay canvases are placed
  // directly in screen pixels.
  const Matrix4x4 screen = Matrix4x4::Ortho(0.0f, static_cast<float>(w), 0.0f,
                                            static_cast<float>(h), -10000.0f, 10000.0f);
  for (Canvas* c : RootCanvases()) {
    // A camera canvas with no camera assigned is treated as a screen overlay, so it is still
    // shown.
    const bool overlay = c->renderMode() == RenderMode::ScreenSpaceOverlay ||
                         (c->renderMode() == RenderMode::ScreenSpaceCamera && !c->worldCamera());
    if (overlay) DrawCanvas(c, screen, 0, 0, w, h, false);
  }
  glDisable(GL_SCISSOR_TEST);
  DrawImmediate(w, h);
  DrawGui();
  CheckGL("frame");
  ServeScreenshots();
  // Nobody swaps an offscreen window, and without a frame boundary the driver keeps every
  // frame's commands and buffers queued: memory grew by hundreds of MB over a long run.
  if (g->window->offscreen()) glFlush();
}

// Also cleans up after an Attach that failed halfway: GL ignores names that are still 0. The
// context that made the objects has to be current.
void DestroyState() {
  if (!g) return;
  // The GUI backend keeps its data in the ImGui context, so it is shut down only while that same
  // context is still there.
  if (g->imguiReady && ImGui::GetCurrentContext() == g->imguiContext) ImGui_ImplOpenGL3_Shutdown();
  g->cache.Clear();
  g->glyphs.Clear();
  for (Program* p : {&g->lit, &g->unlit, &g->shadow, &g->sky, &g->color}) p->Destroy();
  glDeleteFramebuffers(1, &g->shadowFbo);
  glDeleteTextures(1, &g->shadowTex);
  glDeleteVertexArrays(1, &g->emptyVao);
  glDeleteVertexArrays(1, &g->streamVao);
  glDeleteBuffers(1, &g->streamVbo);
  delete g;
  g = nullptr;
}

}  // namespace

// =============================================================================================
// public
// =============================================================================================

bool FrameImage::WritePng(const std::string& path) const {
  if (width <= 0 || height <= 0) return false;
  // GL delivers the bottom row first and PNG stores the top row first. The flag is global to stb,
  // so it is put back for other users.
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    Debug::LogError("ScreenCapture: could not write \"" + path +
                    "\"; check that its folder exists and is writable.");
    return false;
  }
  return true;
}

// Builds the programs and GL objects and hooks the renderer into the frame. On a failed shader it
// cleans up and returns false with nothing attached. The window is kept by pointer and must
// outlive the attachment.
bool RenderSystem::Attach(Window& window) {
  if (g) Detach();
  window.MakeCurrent();
  g = new State;
  g->window = &window;
  std::string litSource = std::string("#version 330 core\n") + kSurfaceFragment;
  // Both surface programs share one fragment source and differ by this define, which has to follow
  // the #version line because GLSL wants that first.
  std::string unlitSource = std::string("#version 330 core\n#define UNLIT\n") + kSurfaceFragment;
  const bool ok = g->lit.Build("Standard", kSurfaceVertex, litSource.c_str()) &&
                  g->unlit.Build("Unlit", kSurfaceVertex, unlitSource.c_str()) &&
                  g->shadow.Build("Shadow", kShadowVertex, kShadowFragment) &&
                  g->sky.Build("Skybox", kSkyVertex, kSkyFragment) &&
                  g->color.Build("UI/Default", kColorVertex, kColorFragment);
  if (!ok) {
    DestroyState();
    return false;
  }
  glGenVertexArrays(1, &g->emptyVao);
  glGenVertexArrays(1, &g->streamVao);
  glGenBuffers(1, &g->streamVbo);
  // The vertex array records the buffer and layout set below, so StreamDraw only has to bind it. A
  // vertex is 36 bytes, with texture coordinates at byte 12 and colour at byte 20.
  glBindVertexArray(g->streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, g->streamVbo);
  const GLsizei stride = sizeof(ColorVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);

  glGenTextures(1, &g->shadowTex);
  glBindTexture(GL_TEXTURE_2D, g->shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes the sampler return the result of comparing depths instead of the depth itself; with
  // linear filtering that softens shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &g->shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g->shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g->shadowTex, 0);
  // The framebuffer has depth only, so GL must be told that no colour is drawn or read, or it may
  // count as incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  CheckGL("renderer set-up");

  // Added last, when everything Frame uses exists.
  g->hook = Engine::AddHook(FramePhase::EndOfFrame, [] { Frame(); });
  ScreenCapture::SetServedInternal(true);
  return true;
}

void RenderSystem::Detach() {
  if (!g) return;
  // The hook goes first, so no frame is started on a state that is being destroyed. Calling Detach
  // twice is harmless.
  Engine::RemoveHook(g->hook);
  ScreenCapture::SetServedInternal(false);
  DestroyState();
}

bool RenderSystem::isAttached() {
  return g != nullptr;
}

// Draws a frame at once, outside the hook; the window's GL context has to be current.
void RenderSystem::RenderFrame() {
  Frame();
}

// Reads the window's back buffer, so it must be called after drawing and before the buffers are
// swapped, when their content becomes undefined. Rows run from the bottom up, as WritePng expects.
FrameImage RenderSystem::ReadPixels() {
  FrameImage image;
  if (!g) return image;
  image.width = std::max(1, Screen::width());
  image.height = std::max(1, Screen::height());
  image.pixels.resize(static_cast<size_t>(image.width * image.height));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // Blending leaves varying alpha in the buffer, which would make parts of a saved picture
  // see-through.
  for (auto& p : image.pixels) p.a = 255;
  CheckGL("read pixels");
  return image;
}

// The reference points into the state: the next frame overwrites it and Detach ends it, so copy
// the values to keep them.
const RenderStats& RenderSystem::lastFrameStats() {
  static const RenderStats empty;
  return g ? g->stats : empty;
}

}  // namespace QuarnEngine
