// NavigationFiles: the navigation components and fields that prefab and scene files may set.
#include "engine/navigation/NavigationFiles.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/system/Exceptions.h"

namespace QuarnEngine {
namespace {

using json = nlohmann::json;

// "buildSettings": {"agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.75, "agentSlope": 45,
// "overrideVoxelSize": false, "voxelSize": 0.1667, "minRegionArea": 2, "agentTypeID": 0};
// missing keys keep the surface's current values.
ComponentField BuildSettingsField() {
  // Overlays the file's keys on a copy of the surface's present settings and hands the whole back
  // in one SetBuildSettings call. For example, {"agentRadius": 1} on a surface with radius 0.5 and
  // height 2 gives radius 1 and height 2. Keys that are not read below are passed over.
  return CustomField<NavMeshSurface>("buildSettings", [](NavMeshSurface& surface, const json& v) {
    if (!v.is_object()) throw System::FormatException("\"buildSettings\" must be an object");
    // A copy by value: if one of the reads below throws, the surface still has its old settings.
    NavMeshBuildSettings settings = surface.buildSettings();
    // Generic, so that FieldIO::Read gets each member with its own type; an absent key leaves the
    // member untouched.
    const auto read = [&](const char* key, auto& out) {
      if (auto it = v.find(key); it != v.end()) FieldIO::Read(*it, out);
    };
    read("agentTypeID", settings.agentTypeID);
    read("agentRadius", settings.agentRadius);
    read("agentHeight", settings.agentHeight);
    read("agentClimb", settings.agentClimb);
    read("agentSlope", settings.agentSlope);
    read("overrideVoxelSize", settings.overrideVoxelSize);
    read("voxelSize", settings.voxelSize);
    read("minRegionArea", settings.minRegionArea);
    surface.SetBuildSettings(settings);
  });
}

}  // namespace

bool RegisterNavigationFileTypes() {
  // A function-local static runs the lambda on the first call only, so the start-up call and later
  // explicit ones register the types just once.
  static const bool done = [] {
    using S = NavMeshSurface;
    // The strings are the keys as files spell them, so renaming one stops existing files from
    // setting that field. agentTypeID can come from here or from inside "buildSettings".
    ComponentRegistry::Register<S>(
        "NavMeshSurface", SetterField("agentTypeID", &S::SetAgentTypeID), BuildSettingsField(),
        SetterField("collectObjects", &S::SetCollectObjects), SetterField("center", &S::SetCenter),
        SetterField("size", &S::SetSize), SetterField("layerMask", &S::SetLayerMask),
        SetterField("useGeometry", &S::SetUseGeometry),
        SetterField("defaultArea", &S::SetDefaultArea),
        SetterField("ignoreNavMeshAgent", &S::SetIgnoreNavMeshAgent));
    using A = NavMeshAgent;
    ComponentRegistry::Register<A>(
        "NavMeshAgent", SetterField("agentTypeID", &A::SetAgentTypeID),
        SetterField("speed", &A::SetSpeed), SetterField("angularSpeed", &A::SetAngularSpeed),
        SetterField("acceleration", &A::SetAcceleration),
        SetterField("stoppingDistance", &A::SetStoppingDistance),
        SetterField("autoBraking", &A::SetAutoBraking), SetterField("radius", &A::SetRadius),
        SetterField("height", &A::SetHeight), SetterField("baseOffset", &A::SetBaseOffset),
        SetterField("updatePosition", &A::SetUpdatePosition),
        SetterField("updateRotation", &A::SetUpdateRotation),
        SetterField("updateUpAxis", &A::SetUpdateUpAxis),
        SetterField("autoTraverseOffMeshLink", &A::SetAutoTraverseOffMeshLink),
        SetterField("areaMask", &A::SetAreaMask), SetterField("isStopped", &A::SetIsStopped));
    using L = NavMeshLink;
    ComponentRegistry::Register<L>(
        "NavMeshLink", SetterField("agentTypeID", &L::SetAgentTypeID),
        SetterField("startPoint", &L::SetStartPoint), SetterField("endPoint", &L::SetEndPoint),
        SetterField("width", &L::SetWidth), SetterField("costModifier", &L::SetCostModifier),
        SetterField("bidirectional", &L::SetBidirectional), SetterField("area", &L::SetArea),
        SetterField("autoUpdate", &L::SetAutoUpdate));
    return true;
  }();
  return done;
}

namespace {
// Initialising this constant makes the call during static initialisation. The order of that
// between source files is not fixed, so the registration must not rely on another file's globals
// being ready.
const bool kRegisteredAtStartUp = RegisterNavigationFileTypes();
}  // namespace

}  // namespace QuarnEngine
