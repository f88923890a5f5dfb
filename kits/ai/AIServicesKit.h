// AIServicesKit: keeps navigation surfaces by id, agent configurations by group and id, and the
// registered navigation-driven objects ("services"), and drives every running service on each
// frame, physics step and late frame of the frame hub: it keeps the agent's path toward the
// service's end position and hands the service a moving direction; the service moves itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshSurface.h"
#include "kits/ai/AIServicesConfig.h"

namespace QuarnEngine {
class AsyncOperation;
}

namespace TansyFrameWork::AI {

enum class NavMeshUpdateMode : int32_t { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

// A navigated object (the game's computer race balls). The kit never owns it: a service must
// stay alive while its agent lives, or unregister itself first (an entry whose agent is gone is
// no longer touched and is dropped after the next late pass).
class IAIServices {
 public:
  virtual ~IAIServices() = default;
  virtual QuarnEngine::Ref<QuarnEngine::NavMeshAgent> Agent() = 0;
  virtual QuarnEngine::Vector3 EndPos() = 0;
  virtual void ServicesInit() = 0;
  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void NavMeshClean() = 0;
  virtual void NavMeshSync() = 0;
  virtual void NavMeshUpdate(const QuarnEngine::Vector3& direction) = 0;
  virtual void NavMeshFixedUpdate(const QuarnEngine::Vector3& direction) = 0;
  virtual void NavMeshLateUpdate(const QuarnEngine::Vector3& direction) = 0;
};

// One registered service.
class RuntimeAIServices {
 public:
  int32_t InstanceId = 0;
  IAIServices* Services = nullptr;
  QuarnEngine::Ref<::TansyFrameWork::AI::AIServicesInfo> AIServicesInfo;
  bool IsRunning = false;
  std::unordered_map<std::string, AIServicesParam> RuntimeParams;

  int32_t ServicesId() const { return AIServicesInfo ? AIServicesInfo->id : 0; }
  bool IsOnNavMesh() const;
  bool HasPath() const;
  bool IsOnOffMeshLink() const;
  // The parameter of that key, or null.
  const AIServicesParam* FindParam(const std::string& key) const;

  // The kit's own bookkeeping: the agent read at registration and the wait for the mesh that
  // AIEnable starts (stopped by AIDisable and unregistration, so waits never pile up).
  QuarnEngine::Ref<QuarnEngine::NavMeshAgent> agent_;
  std::shared_ptr<QuarnEngine::Coroutine> enableWait_;
};

// Main thread only. Errors are System exceptions with the kit's messages; surface operations on
// an unknown id log a warning instead.
class AIServicesKit {
 public:
  AIServicesKit() = delete;

  static void Init(std::shared_ptr<IAIServicesLoader> loader);
  // Installs a loader over a bundle project of the asset-bundle manager.
  static void Init(const std::string& projectName);
  static void LoadAIServicesConfig(std::string_view nameOrPath);
  static void LoadAIServicesConfig(const QuarnEngine::Ref<AIServicesConfig>& config);
  // A frame-stepped routine that loads and adds a configuration; it ends once it is added.
  static QuarnEngine::Routine LoadAIServicesConfigAsync(std::string nameOrPath);
  // The kit's copy of a configuration, or null.
  static QuarnEngine::Ref<AIServicesInfo> FindInfo(const std::string& groupName, int32_t id);

  static void RegisterSurface(int32_t id,
                              const QuarnEngine::Ref<QuarnEngine::NavMeshSurface>& surface);
  static bool UnregisterSurface(int32_t id);
  static void Baker(int32_t id);
  static bool IsBaker(int32_t id);
  static std::shared_ptr<QuarnEngine::AsyncOperation> Update(
      int32_t id, const QuarnEngine::Ref<QuarnEngine::NavMeshData>& navMeshData);
  static void Clear(int32_t id);

  static void RegisterServices(IAIServices& services, const std::string& groupName, int32_t id);
  static bool UnRegisterServices(IAIServices& services);
  static bool UnRegisterServices(int32_t instanceId);
  static bool CheckAIServices(IAIServices& services, RuntimeAIServices*& result);
  static RuntimeAIServices* AsRuntime(IAIServices& services);
  static bool IsRunning(IAIServices& services);
  static void AIEnable(IAIServices& services);
  static void AIDisable(IAIServices& services);
  static void Warp(IAIServices& services, const QuarnEngine::Vector3& position);
  static void Warp();

  // One pass over the registry (the frame hub calls these each frame, step and late frame).
  static void Execute(NavMeshUpdateMode updateMode);
  // The direction a pass hands a service, by its configuration's move mode.
  static QuarnEngine::Vector3 MoveDirection(const RuntimeAIServices& runtime);
};

}  // namespace TansyFrameWork::AI
