// The asset-bundle manager's static tables (internal to the module).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "assetbundles/CustomAsyncOperation.h"
#include "assetbundles/ServerFilePath.h"

namespace KilnABManager::Detail {

struct ManagerState {
  bool started = false;
  std::unordered_map<std::string, std::shared_ptr<AsyncRequest>> async_cache;
  std::shared_ptr<IServerFilePath> serverFilePath;
};

// The tables; the first call after process start or an engine reset runs the start-up.
ManagerState& State();
// The tables without running the start-up.
ManagerState& RawState();

}  // namespace KilnABManager::Detail
