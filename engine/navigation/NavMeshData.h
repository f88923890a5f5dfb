// NavMeshData: the navigation mesh a surface built (a data asset shared by reference).
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/navigation/NavMeshTypes.h"

namespace QuarnEngine {

namespace NavInternal {
struct PolyMeshData;
}

// Made by NavMeshSurface::BuildNavMesh (or std::make_shared<NavMeshData>() for an empty one to
// update later). Its content is replaced whole by a rebuild; a world mesh made from the data
// before stays as it was until the data is added again.
class NavMeshData : public Object {
 public:
  NavMeshData();
  NavMeshData(const NavMeshData& other) = default;

  // World box of the geometry the mesh was built from (empty before a build).
  const Bounds& sourceBounds() const noexcept { return sourceBounds_; }
  const NavMeshBuildSettings& buildSettings() const noexcept { return settings_; }
  int agentTypeID() const noexcept { return settings_.agentTypeID; }
  // Number of walkable polygons (0: nothing walkable was found).
  int polygonCount() const;

  // ---- Module use ----
  const std::shared_ptr<const NavInternal::PolyMeshData>& content() const noexcept {
    return content_;
  }
  void SetContent(std::shared_ptr<const NavInternal::PolyMeshData> content,
                  const NavMeshBuildSettings& settings, const Bounds& sourceBounds);

 protected:
  Ref<Object> CloneObject() const override;

 private:
  std::shared_ptr<const NavInternal::PolyMeshData> content_;
  NavMeshBuildSettings settings_;
  Bounds sourceBounds_;
};

}  // namespace QuarnEngine
