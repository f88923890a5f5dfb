// One navigation pass (frame, physics step and late frame) of the agent services over 8 running
// agents, beside the same agent queries and destination upkeep written as a plain loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "kits/ai/AIServicesKit.h"

namespace {

using namespace TansyFrameWork::AI;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;

class Service : public IAIServices {
 public:
  Ref<QuarnEngine::NavMeshAgent> agent;
  Vector3 sum;
  Ref<QuarnEngine::NavMeshAgent> Agent() override { return agent; }
  Vector3 EndPos() override { return {9, 0, 9}; }
  void ServicesInit() override {}
  void Enable() override {}
  void Disable() override {}
  void NavMeshClean() override {}
  void NavMeshSync() override {}
  void NavMeshUpdate(const Vector3& d) override { sum += d; }
  void NavMeshFixedUpdate(const Vector3& d) override { sum += d; }
  void NavMeshLateUpdate(const Vector3& d) override { sum += d; }
};

struct Track {
  // No int converts to a Service, so the braces pick the size constructor and make eight services.
  // The vector must not grow after this, because the services are registered by reference and a
  // move would change their addresses.
  std::vector<Service> services{8};
  Track() {
    QuarnEngine::Engine::Initialize();
    auto floor = QuarnEngine::GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height of the
    // agents. It spans -10 to 10 in x and z, which covers the starts and the goal at (9, 0, 9).
    floor->AddComponent<QuarnEngine::BoxCollider>()->SetSize({20, 1, 20});
    auto surface =
        QuarnEngine::GameObject::Create("Surface")->AddComponent<QuarnEngine::NavMeshSurface>();
    AIServicesKit::RegisterSurface(0, surface);
    auto config = QuarnEngine::ScriptableObject::CreateInstance<AIServicesConfig>();
    config->groupName = "Race";
    auto info = QuarnEngine::ScriptableObject::CreateInstance<AIServicesInfo>();
    config->aiServicesInfos.push_back(info);
    AIServicesKit::LoadAIServicesConfig(config);
    AIServicesKit::Baker(0);
    for (size_t i = 0; i < services.size(); ++i) {
      auto go = QuarnEngine::GameObject::Create("Ball");
      // The agents start in a row 2 apart: i = 0 gives x = -8 and i = 7 gives x = 6.
      go->transform()->SetPosition({-8.0f + 2.0f * static_cast<float>(i), 0, -8});
      services[i].agent = go->AddComponent<QuarnEngine::NavMeshAgent>();
      AIServicesKit::RegisterServices(services[i], "Race", 0);
      AIServicesKit::AIEnable(services[i]);
    }
    // Two frames run before the timing, so start-up work done in them stays out of the
    // measurement.
    QuarnEngine::Engine::Step(0.02f);
    QuarnEngine::Engine::Step(0.02f);
  }
  ~Track() { QuarnEngine::Engine::Shutdown(); }
};

void BM_AIServicesPass(benchmark::State& state) {
  Track track;
  for (auto _ : state) {
    AIServicesKit::Execute(NavMeshUpdateMode::Update);
    AIServicesKit::Execute(NavMeshUpdateMode::FixedUpdate);
    AIServicesKit::Execute(NavMeshUpdateMode::LateUpdate);
  }
  // Reading a sum after the loop keeps the compiler from dropping the additions as unused.
  benchmark::DoNotOptimize(track.services[0].sum);
  // One iteration covers all three updates but counts as eight items, one per agent.
  state.SetItemsProcessed(state.iterations() * 8);
}

void BM_PlainAgentLoop(benchmark::State& state) {
  Track track;
  for (auto _ : state) {
    for (int pass = 0; pass < 3; ++pass) {
      for (auto& s : track.services) {
        auto& agent = *s.agent;
        if (!agent.isOnNavMesh()) continue;
        // Only pass 0, the counterpart of Update, renews a missing destination; the other two
        // passes just read the path.
        if (pass == 0 && !agent.hasPath()) agent.SetDestination(s.EndPos());
        const Vector3 d = agent.hasPath() ? agent.nextPosition() - agent.transform()->position()
                                          : Vector3::zero();
        s.sum += d;
      }
    }
  }
  benchmark::DoNotOptimize(track.services[0].sum);
  state.SetItemsProcessed(state.iterations() * 8);
}

}  // namespace

BENCHMARK(BM_AIServicesPass);
BENCHMARK(BM_PlainAgentLoop);
