// UI cost per frame for a tree of 2,000 widgets (20 vertical lists of 100 buttons with images
// and labels): one pointer ray cast through the event system, one full layout pass, a whole
// engine frame with both, and a frame with a resting mouse; beside a plain loop testing the
// same number of rectangles.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/StandaloneInputModule.h"
#include "engine/ui/raycast/GraphicRaycaster.h"

namespace {

using namespace QuarnEngine;
using namespace QuarnEngine::UI;
using namespace QuarnEngine::EventSystems;

// Times one widget tree under several loads and reports the cost per widget. Each engine benchmark
// starts its own engine, builds the same tree before its timed loop and shuts the engine down
// afterwards, so no run inherits another's scene. Google Benchmark may call a function several
// times to find an iteration count, and each call repeats that setup untimed. The rectangle loop
// needs no engine and repeats the grid's sizes as literals, so a change to the tree's geometry has
// to be made in both places.
constexpr int kLists = 20;
constexpr int kItems = 100;

struct Tree {
  Ref<EventSystem> eventSystem;
  Ref<Canvas> canvas;
  std::vector<Ref<RectTransform>> lists;
};

// A null parent leaves the new rectangle without one; the lists hang under the canvas object and
// the items under their list.
Ref<RectTransform> Rect_(const char* name, const Ref<GameObject>& parent, const Vector2& size) {
  auto go = GameObject::Create(name);
  auto rt = go->AddComponent<RectTransform>();
  if (parent) rt->SetParent(parent->transform(), false);
  rt->SetSizeDelta(size);
  return rt;
}

// Leaves the engine running, so the caller must end with Engine::Shutdown once its timed loop is
// over.
Tree BuildTree() {
  EngineOptions options;
  options.initialSceneName = "Bench";
  Engine::Initialize(options);
  Tree tree;
  auto es = GameObject::Create("EventSystem");
  tree.eventSystem = es->AddComponent<EventSystem>();
  es->AddComponent<StandaloneInputModule>();
  auto canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  tree.canvas = canvasObject->AddComponent<Canvas>();
  canvasObject->AddComponent<GraphicRaycaster>();
  for (int l = 0; l < kLists; ++l) {
    auto list = Rect_("List", canvasObject, Vector2(54.0f, 1920.0f));
    // The offsets run from -513 for list 0 to 513 for list 19 in steps of 54, the list width, so
    // neighbouring lists touch without overlapping.
    list->SetAnchoredPosition(Vector2(-540.0f + 27.0f + 54.0f * static_cast<float>(l), 0.0f));
    list->gameObject()->AddComponent<VerticalLayoutGroup>()->SetChildForceExpandHeight(false);
    for (int i = 0; i < kItems; ++i) {
      auto item = Rect_("Item", list->gameObject(), Vector2(50.0f, 18.0f));
      item->gameObject()->AddComponent<Image>();
      item->gameObject()->AddComponent<Button>();
      item->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(18.0f);
    }
    tree.lists.push_back(list);
  }
  Engine::Step(1.0f / 60.0f);  // first canvas update: layout and draw order
  return tree;
}

// Counts 2,000 items per iteration, so the items-per-second figures of all these benchmarks
// compare directly. The cast widens the product before it is multiplied out.
void Widgets(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLists * kItems);
}

void BM_PointerRaycast2000Widgets(benchmark::State& state) {
  Tree tree = BuildTree();
  PointerEventData data(tree.eventSystem.Get());
  data.SetPosition(Vector2(540.0f, 960.0f));
  std::vector<RaycastResult> results;
  for (auto _ : state) {
    tree.eventSystem->RaycastAll(data, results);
    benchmark::DoNotOptimize(results.data());
  }
  // Checked after the loop, when results still holds the outcome of the casts: a pointer that
  // misses the tree must show as an error, not as a very fast time.
  if (results.empty()) state.SkipWithError("the ray cast hit nothing");
  Widgets(state);
  Engine::Shutdown();
}
BENCHMARK(BM_PointerRaycast2000Widgets)->Unit(benchmark::kMicrosecond);

void BM_LayoutPass2000Widgets(benchmark::State& state) {
  Tree tree = BuildTree();
  for (auto _ : state) {
    // The lists are marked again in each iteration, because a layout that has already been rebuilt
    // would leave the forced update with nothing to lay out.
    for (const auto& list : tree.lists) LayoutRebuilder::MarkLayoutForRebuild(list);
    Canvas::ForceUpdateCanvases();
  }
  Widgets(state);
  Engine::Shutdown();
}
BENCHMARK(BM_LayoutPass2000Widgets)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameWithRaycastAndLayout2000Widgets(benchmark::State& state) {
  Tree tree = BuildTree();
  PointerEventData data(tree.eventSystem.Get());
  data.SetPosition(Vector2(540.0f, 960.0f));
  std::vector<RaycastResult> results;
  for (auto _ : state) {
    for (const auto& list : tree.lists) LayoutRebuilder::MarkLayoutForRebuild(list);
    // The cast is made by hand, since the mouse does not move here and the input module would skip
    // its own. The layout marked above is left for the engine step to rebuild.
    tree.eventSystem->RaycastAll(data, results);
    Engine::Step(1.0f / 60.0f);
  }
  Widgets(state);
  Engine::Shutdown();
}
BENCHMARK(BM_EngineFrameWithRaycastAndLayout2000Widgets)->Unit(benchmark::kMicrosecond);

// A whole engine frame while the mouse rests over the UI and nothing changes (layout settled):
// the input module needs no ray cast then.
void BM_EngineFrameStillMouse2000Widgets(benchmark::State& state) {
  Tree tree = BuildTree();
  // Untimed frames that let the layout settle, so the loop measures only idle frames.
  for (int i = 0; i < 3; ++i) Engine::Step(1.0f / 60.0f);
  for (auto _ : state) Engine::Step(1.0f / 60.0f);
  Widgets(state);
  Engine::Shutdown();
}
BENCHMARK(BM_EngineFrameStillMouse2000Widgets)->Unit(benchmark::kMicrosecond);

// The plain equivalent of the ray cast's inner test: 2,000 axis-aligned rectangles.
void BM_PlainRectContains2000(benchmark::State& state) {
  struct Box {
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (int l = 0; l < kLists; ++l) {
    for (int i = 0; i < kItems; ++i) {
      const float x = 54.0f * static_cast<float>(l);
      const float y = 1920.0f - 18.0f * static_cast<float>(i + 1);
      boxes.push_back({x, y, x + 50.0f, y + 18.0f});
    }
  }
  const float px = 540.0f;
  const float py = 960.0f;
  for (auto _ : state) {
    int hits = 0;
    // Exactly one box is hit: list 10 starts at x = 540, which counts because the edges are
    // inclusive, and its item 53 spans y from 948 to 966, around 960. There is no early exit, so
    // each round tests all 2,000 boxes.
    for (const Box& b : boxes)
      hits += (px >= b.x0 && px <= b.x1 && py >= b.y0 && py <= b.y1) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  Widgets(state);
}
BENCHMARK(BM_PlainRectContains2000)->Unit(benchmark::kMicrosecond);

}  // namespace
