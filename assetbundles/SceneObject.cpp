// The scene record.
#include "assetbundles/SceneObject.h"

#include "engine/core/Time.h"

namespace KilnABManager {

// Because the defaulted equality includes the time stamp, two records of one scene made at
// different times differ.
SceneObject::SceneObject(std::string name, int hashCode)
    : name(std::move(name)), hashCode(hashCode), time(QuarnEngine::Time::time()) {}

}  // namespace KilnABManager
