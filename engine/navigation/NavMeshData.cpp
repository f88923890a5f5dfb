// NavMeshData: content replacement and copies.
#include "engine/navigation/NavMeshData.h"

#include "engine/navigation/NavInternal.h"

namespace QuarnEngine {

// Holds one shared, read-only polygon mesh with the settings and box it was built from; SetContent
// replaces the three together, and a clone points at the same mesh instead of copying it.
NavMeshData::NavMeshData() : Object("NavMeshData") {}

int NavMeshData::polygonCount() const {
  return content_ ? content_->npolys : 0;
}

void NavMeshData::SetContent(std::shared_ptr<const NavInternal::PolyMeshData> content,
                             const NavMeshBuildSettings& settings, const Bounds& sourceBounds) {
  content_ = std::move(content);
  settings_ = settings;
  sourceBounds_ = sourceBounds;
}

Ref<Object> NavMeshData::CloneObject() const {
  return Ref<Object>(std::make_shared<NavMeshData>(*this));
}

}  // namespace QuarnEngine
