// Benchmark: one frame of eight agents steering across a course with obstacles (the per-frame
// agent step); one iteration is one frame of 1/60 s.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"

namespace QuarnEngine {
namespace {

void Box(const Vector3& center, const Vector3& size) {
  auto go = GameObject::Create("Box");
  go->transform()->SetPosition(center);
  go->AddComponent<BoxCollider>()->SetSize(size);
}

void BM_AgentStep8(benchmark::State& state) {
  Engine::Initialize();
  // A 20 x 80 course with staggered walls across it.
  Box(Vector3(0, -0.5f, 0), Vector3(20, 1, 80));
  for (int i = 0; i < 6; ++i) {
    const float z = -30.0f + 12.0f * static_cast<float>(i);
    const float x = (i % 2 == 0) ? -4.0f : 4.0f;
    Box(Vector3(x, 1.0f, z), Vector3(12, 2, 1));
  }
  auto surface = GameObject::Create("Surface")->AddComponent<NavMeshSurface>();
  surface->BuildNavMesh();

  std::vector<Ref<NavMeshAgent>> agents;
  for (int i = 0; i < 8; ++i) {
    auto go = GameObject::Create("Agent");
    go->transform()->SetPosition(Vector3(-7.0f + 2.0f * static_cast<float>(i), 0, -38));
    auto agent = go->AddComponent<NavMeshAgent>();
    agent->SetDestination(Vector3(-7.0f + 2.0f * static_cast<float>(i), 0, 38));
    agents.push_back(agent);
  }
  Engine::Step(1.0f / 60.0f);  // paths computed

  int frames = 0;
  for (auto _ : state) {
    Engine::Step(1.0f / 60.0f);
    ++frames;
    // Agents that arrived turn back, so every frame keeps eight agents walking.
    if (frames % 30 == 0) {
      for (auto& a : agents) {
        if (!a->hasPath() && !a->pathPending()) {
          const Vector3 p = a->transform()->position();
          a->SetDestination(Vector3(p.x, 0, p.z > 0 ? -38.0f : 38.0f));
        }
      }
    }
  }
  int walking = 0;
  for (auto& a : agents) walking += a->isOnNavMesh() && a->hasPath() ? 1 : 0;
  state.counters["agents"] = 8;
  state.counters["walking"] = walking;  // agents with a path when the run ended
  state.SetLabel("one frame (agent step and frame loop)");
  Engine::Shutdown();
}
BENCHMARK(BM_AgentStep8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace QuarnEngine
