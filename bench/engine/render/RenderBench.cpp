// Frame cost of the renderer: 2,000 mesh renderers sharing 10 materials plus 300 UI images,
// built and submitted by the engine, beside a plain loop that issues the same GL draw calls from
// prepared arrays. Drawn offscreen into a tiny window so that the GPU side (software rasteriser)
// stays small; the work is finished outside the timed part.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/Shaders.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace {

// Every C++ allocation of the process is counted, so the engine's frame can show it allocates
// nothing once warm.
std::atomic<long> allocations{0};

}  // namespace

// The counting pair hands malloc's memory to free; the compiler cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  // Relaxed order is enough because only the total matters and no other data is published through
  // the counter.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, while operator new must
  // return a non-null pointer for size zero.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Must stay paired with the malloc above. The counter is not lowered, so it measures allocations
// made, not memory still held.
void operator delete(void* p) noexcept {
  std::free(p);
}
// Compilers may call this sized form instead of the plain one, so it is replaced too; free needs
// no size.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace QuarnEngine;

// Both benchmarks draw these same amounts, and their ns_per_object counters divide by kObjects +
// kImages, 2,300.
constexpr int kObjects = 2000;
constexpr int kMaterials = 10;
constexpr int kImages = 300;
constexpr int kSize = 32;

// Holds what outlives the setup. ThePlain() reads the mesh, the material colours and the object
// transforms from here, and relies on objects being in creation order.
struct Scene {
  std::unique_ptr<Window> window;
  std::vector<Ref<Material>> materials;
  Ref<Mesh> mesh;
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Texture2D>> uiTextures;
};

// Builds the scene on the first call and returns the same one afterwards, so both benchmarks share
// one engine and one GL context. The scene is allocated with new and never deleted, so its members
// are not destroyed at process exit.
Scene& TheScene() {
  static Scene* scene = [] {
    auto* s = new Scene;
    Engine::Initialize();
    WindowOptions options;
    options.width = kSize;
    options.height = kSize;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    s->window = Window::Open(options, &error);
    // The window test comes first so a null window is never dereferenced. Nothing later can run
    // without a GL context, hence the exit instead of a skipped benchmark.
    if (!s->window || !RenderSystem::Attach(*s->window)) {
      std::fprintf(stderr, "render bench: no GL window (%s)\n", error.c_str());
      std::exit(1);
    }
    auto cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vector3(0, 0, -60));
    cam->AddComponent<Camera>()->SetClearFlags(CameraClearFlags::SolidColor);
    auto sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(40, 30, 0));
    sun->AddComponent<Light>();
    s->mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    for (int i = 0; i < kMaterials; ++i) {
      auto m = Material::Create("Standard");
      // The cast avoids integer division, which would give hue 0 throughout; the hues run 0, 0.1,
      // up to 0.9.
      m->SetColor(Color::HSVToRGB(i / float(kMaterials), 0.6f, 0.9f));
      s->materials.push_back(m);
    }
    for (int i = 0; i < kObjects; ++i) {
      auto go = GameObject::Create("Cube");
      // A grid of 50 columns by 40 rows: object 1234 has column 34 and row 24, so it lands at (9,
      // 4).
      go->transform()->SetPosition(Vector3(float(i % 50) - 25.0f, float(i / 50) - 20.0f, 0));
      go->transform()->SetLocalScale(Vector3(0.8f, 0.8f, 0.8f));
      go->AddComponent<MeshFilter>()->SetSharedMesh(s->mesh);
      // 7 and 10 share no factor, so the index runs 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and repeats. Each
      // material gets 200 cubes and consecutive cubes differ in material, so creation order is not
      // already grouped. ThePlain() repeats this formula and must change with it.
      go->AddComponent<MeshRenderer>()->SetSharedMaterial(s->materials[(i * 7) % kMaterials]);
      s->objects.push_back(go);
    }
    auto canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    for (int t = 0; t < 3; ++t) {
      auto tex = Texture2D::Create(4, 4);
      tex->Apply();
      s->uiTextures.push_back(tex);
    }
    for (int i = 0; i < kImages; ++i) {
      auto go = GameObject::Create("Image");
      auto rt = go->AddComponent<RectTransform>();
      rt->SetParent(canvasGo->transform(), false);
      rt->SetSizeDelta(Vector2(2, 2));
      // 20 columns by 15 rows, giving x from -10 to 9 and y from -8 to 6.
      rt->SetAnchoredPosition(Vector2(float(i % 20) - 10.0f, float(i / 20) - 8.0f));
      auto image = go->AddComponent<UI::Image>();
      // Runs of 100 images share a sprite, so the UI draws in three batches.
      image->SetSprite(Sprite::FromTexture(s->uiTextures[static_cast<size_t>(i / 100)]));
    }
    Engine::Step(1.0f / 60.0f);  // uploads, canvas layout
    return s;
  }();
  return *scene;
}

void BM_EngineFrame(benchmark::State& state) {
  TheScene();
  RenderSystem::RenderFrame();  // warm: lists and caches reach their size
  glFinish();
  // Read after the warm-up frame, so scene building and first-use allocations stay out of the
  // per-frame figure.
  const long allocationsBefore = allocations.load();
  for (auto _ : state) {
    RenderSystem::RenderFrame();
    state.PauseTiming();
    // Drains the GPU work with the clock stopped. Without it, queued frames would pile up and a
    // later timed frame could block on them.
    glFinish();
    state.ResumeTiming();
  }
  // The counter covers the whole process, so allocations made by other threads during the loop are
  // included.
  state.counters["allocations_per_frame"] =
      double(allocations.load() - allocationsBefore) / double(state.iterations());
  const auto& stats = RenderSystem::lastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["meshes"] = stats.meshesDrawn;
  state.counters["ui_graphics"] = stats.uiGraphics;
  // The rate flag multiplies by the iterations and divides by the time, and the invert flag turns
  // that into time per object. A frame of 460 microseconds over 2,300 objects gives 200 ns. The
  // stored value is in seconds.
  state.counters["ns_per_object"] =
      benchmark::Counter(double(kObjects + kImages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The same GL calls from prepared arrays: objects grouped by material, matrices computed once,
// the UI's vertices prepared and streamed in the same three batches.
struct Plain {
  // Zero is GL's name for no object, so these are unusable until ThePlain() has filled them.
  GLuint lit = 0, ui = 0, vao = 0, vbo = 0, ebo = 0, uiVao = 0, uiVbo = 0, white = 0;
  GLsizei indexCount = 0;
  struct Item {
    Matrix4x4 model, normal;
  };
  // Indexed by material number, in step with colors below.
  std::vector<std::vector<Item>> byMaterial;
  std::vector<Color> colors;
  std::vector<float> uiVerts;
  Matrix4x4 viewProj;
  // GL silently ignores uniform writes to location -1, so a uniform absent from the linked program
  // causes no error when set.
  GLint uModel = -1, uNormal = -1, uColor = -1, uViewProj = -1, uUiViewProj = -1;
};

// Compiles the two stages and links them into a program the caller owns. It needs a current GL
// context.
GLuint Build(const char* vs, const char* fs) {
  auto compile = [](GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  glAttachShader(p, compile(GL_VERTEX_SHADER, vs));
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
  // Attribute locations take effect at link time, so they are bound before glLinkProgram. The
  // numbers must match the glVertexAttribPointer calls in ThePlain().
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aUV");
  glBindAttribLocation(p, 3, "aColor");
  glLinkProgram(p);
  return p;
}

// Prepares the hand-written frame once, on first use. TheScene() has to run first, since it
// supplies both the GL context and the data copied here.
Plain& ThePlain() {
  static Plain* plain = [] {
    Scene& s = TheScene();
    auto* p = new Plain;
    // GLSL requires the version directive ahead of other code, so it is put in front of the
    // fragment text.
    const std::string litSource =
        std::string("#version 330 core\n") + RenderInternal::kSurfaceFragment;
    p->lit = Build(RenderInternal::kSurfaceVertex, litSource.c_str());
    p->ui = Build(RenderInternal::kColorVertex, RenderInternal::kColorFragment);
    p->uModel = glGetUniformLocation(p->lit, "uModel");
    p->uNormal = glGetUniformLocation(p->lit, "uNormalMatrix");
    p->uColor = glGetUniformLocation(p->lit, "uColor");
    p->uViewProj = glGetUniformLocation(p->lit, "uViewProj");
    p->uUiViewProj = glGetUniformLocation(p->ui, "uViewProj");
    // The cube's buffers.
    std::vector<float> data;
    const auto& v = s.mesh->vertices();
    for (size_t i = 0; i < v.size(); ++i) {
      const Vector3 n = s.mesh->normals()[i];
      const Vector2 t = s.mesh->uv()[i];
      // Eight floats per vertex, 32 bytes: position at byte 0, normal at 12, texture coordinate at
      // 24, as the pointers below state.
      data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &p->vao);
    glGenBuffers(1, &p->vbo);
    glGenBuffers(1, &p->ebo);
    glBindVertexArray(p->vao);
    glBindBuffer(GL_ARRAY_BUFFER, p->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * 4), data.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while p->vao is bound; drawing
    // then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p->ebo);
    const auto& tris = s.mesh->triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(tris.size() * 4), tris.data(), GL_STATIC_DRAW);
    for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(GLuint(a));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    p->indexCount = GLsizei(tris.size());
    glGenVertexArrays(1, &p->uiVao);
    glGenBuffers(1, &p->uiVbo);
    glBindVertexArray(p->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, p->uiVbo);
    glEnableVertexAttribArray(0);
    // UI vertices are nine floats, 36 bytes: position at 0, texture coordinate at 12, colour at
    // 20. Location 1 stays disabled because there is no normal.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(20));
    glBindVertexArray(0);
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &p->white);
    glBindTexture(GL_TEXTURE_2D, p->white);
    // A 1 x 1 texture has no smaller mip levels, so it is complete under the default filter
    // without further setup.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The objects by material, with their matrices.
    p->byMaterial.resize(kMaterials);
    for (int i = 0; i < kObjects; ++i) {
      const Matrix4x4& m = s.objects[size_t(i)]->transform()->localToWorldMatrix();
      // The inverse transpose keeps normals perpendicular to surfaces under non-uniform scale.
      // Computing it here leaves matrix work out of the timed frame.
      p->byMaterial[size_t((i * 7) % kMaterials)].push_back({m, m.inverse().transpose()});
    }
    for (const auto& m : s.materials) p->colors.push_back(m->color());
    for (int i = 0; i < kImages; ++i) {
      const float x = float(i % 20), y = float(i / 20);
      // Two triangles make a unit square: 6 vertices of 9 floats, 54 per image and 16,200 for all
      // 300.
      const float q[6][2] = {{x, y},         {x, y + 1}, {x + 1, y + 1},
                             {x + 1, y + 1}, {x + 1, y}, {x, y}};
      for (const auto& c : q)
        p->uiVerts.insert(p->uiVerts.end(), {c[0], c[1], 0, 0, 0, 1, 1, 1, 1});
    }
    auto cam = Camera::main();
    // The view matrix is applied first, then the projection. The product is stored once, so later
    // camera movement would not reach the plain frame.
    p->viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    return p;
  }();
  return *plain;
}

// One plain frame; returns its draw calls. Not inlined, so a profiler can count its part alone.
[[gnu::noinline]] int DrawPlainFrame(const Plain& p) {
  static const Matrix4x4 screen = Matrix4x4::Ortho(0, kSize, 0, kSize, -10, 10);
  int draws = 0;
  glViewport(0, 0, kSize, kSize);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glUseProgram(p.lit);
  // Passing the address of m00 without transposing relies on the matrix being 16 consecutive
  // floats in column order.
  glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, &p.viewProj.m00);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, p.white);
  glBindVertexArray(p.vao);
  for (size_t m = 0; m < p.byMaterial.size(); ++m) {
    const Color& c = p.colors[m];
    // Set once per group: 10 colour changes serve 2,000 draws, while the two matrices change for
    // each cube.
    glUniform4f(p.uColor, c.r, c.g, c.b, c.a);
    for (const auto& item : p.byMaterial[m]) {
      glUniformMatrix4fv(p.uModel, 1, GL_FALSE, &item.model.m00);
      glUniformMatrix4fv(p.uNormal, 1, GL_FALSE, &item.normal.m00);
      glDrawElements(GL_TRIANGLES, p.indexCount, GL_UNSIGNED_INT, nullptr);
      ++draws;
    }
  }
  // With depth testing off, the UI lands over the cubes whatever their depth; the next frame turns
  // it on again.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glUseProgram(p.ui);
  glUniformMatrix4fv(p.uUiViewProj, 1, GL_FALSE, &screen.m00);
  glBindVertexArray(p.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, p.uiVbo);
  // 16,200 / 3 = 5,400 floats, or 600 vertices, the quads of 100 images. The split is exact only
  // while the image count divides by three.
  const size_t perBatch = p.uiVerts.size() / 3;
  for (int b = 0; b < 3; ++b) {
    // Respecifying the whole store lets the driver hand out fresh memory while the previous batch
    // is still being read.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(perBatch * 4),
                 p.uiVerts.data() + perBatch * size_t(b), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(perBatch / 9));
    ++draws;
  }
  // Blending must be off again before the next frame's cubes, as the start of the frame does not
  // reset it.
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  // The engine ends a frame drawn into an offscreen window with a flush (nobody swaps it); the
  // flush hands the frame to the rasteriser's threads, which then take the CPU from this one.
  glFlush();
  return draws;
}

void BM_PlainFrame(benchmark::State& state) {
  const Plain& p = ThePlain();
  DrawPlainFrame(p);  // warm, as the engine's side is: the driver builds its shader variants
  glFinish();
  int draws = 0;
  for (auto _ : state) {
    // Overwritten, not summed, so the counter shows one frame's draws: 2,000 cubes plus 3 UI
    // batches, 2,003.
    draws = DrawPlainFrame(p);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["draw_calls"] = draws;
  state.counters["ns_per_object"] =
      benchmark::Counter(double(kObjects + kImages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
