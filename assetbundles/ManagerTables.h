// The kinds of the manager's tables of loaded bundles and of the assets filed per bundle; the
// facade hands out both tables themselves.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "assetbundles/AssetBundle.h"
#include "assetbundles/OrderedMap.h"
#include "assetbundles/SceneObject.h"
#include "engine/core/Ref.h"

namespace KilnABManager {

namespace Detail {
// Identity code of a cached asset: an engine object's instance id, a scene record's code (kept
// apart from instance ids so the two can never collide).
using AssetCode = std::int64_t;
}  // namespace Detail

// A cached asset: an engine object, or a scene record.
struct CachedAsset {
  QuarnEngine::Ref<QuarnEngine::Object> object;
  std::optional<SceneObject> scene;
};

// Project name -> bundle key -> the loaded bundle.
using LoadedBundleTable =
    OrderedMap<std::string, OrderedMap<std::string, QuarnEngine::Ref<AssetBundle>>>;
// Project name -> bundle name -> (identity code -> asset): the assets loaded and not released.
using BundleAssetTable =
    OrderedMap<std::string, OrderedMap<std::string, std::map<Detail::AssetCode, CachedAsset>>>;

}  // namespace KilnABManager
