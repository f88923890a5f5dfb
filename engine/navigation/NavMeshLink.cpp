// NavMeshLink: registration with the world and re-joining on change.
#include "engine/navigation/NavMeshLink.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavigationFiles.h"

namespace QuarnEngine {

// Links the file registrations into every program that uses this component.
[[maybe_unused]] const bool kFileTypes = RegisterNavigationFileTypes();

// version_ and placementVersion_ are left at their defaults: they describe the original's joins,
// and the copy has not joined any mesh yet.
NavMeshLink::NavMeshLink(const NavMeshLink& other)
    : Behaviour(other),
      agentTypeID_(other.agentTypeID_),
      startPoint_(other.startPoint_),
      endPoint_(other.endPoint_),
      width_(other.width_),
      costModifier_(other.costModifier_),
      bidirectional_(other.bidirectional_),
      area_(other.area_),
      autoUpdate_(other.autoUpdate_) {}

NavMeshLink::~NavMeshLink() {
  NavInternal::World::Get().UnregisterLink(this);
}

void NavMeshLink::Changed() {
  // Counts even while the link is disabled, so a reader comparing versions still notices the
  // change; only the re-join is skipped.
  ++version_;
  if (isActiveAndEnabled()) UpdateLink();
}

void NavMeshLink::SetAgentTypeID(int value) {
  if (value == agentTypeID_) return;
  // Meshes it was joined to must drop it: leave and join again under the new type.
  NavInternal::World::Get().LinkChanged(this);
  agentTypeID_ = value;
  Changed();
}
void NavMeshLink::SetStartPoint(const Vector3& value) {
  startPoint_ = value;
  Changed();
}
void NavMeshLink::SetEndPoint(const Vector3& value) {
  endPoint_ = value;
  Changed();
}
void NavMeshLink::SetWidth(float value) {
  width_ = value < 0.0f ? 0.0f : value;
  Changed();
}
void NavMeshLink::SetBidirectional(bool value) {
  bidirectional_ = value;
  Changed();
}
void NavMeshLink::SetArea(int value) {
  area_ = value;
  Changed();
}

void NavMeshLink::UpdateLink() {
  // Storing the transform version here stops the autoUpdate check in World::StepAgents from
  // joining the link again for the same placement.
  if (const GameObject* go = gameObjectPtr())
    placementVersion_ = go->transformPtr()->changeVersion();
  if (isActiveAndEnabled()) NavInternal::World::Get().LinkChanged(this);
}

// Without a game object the local point is taken as a world point.
Vector3 NavMeshLink::worldStartPoint() const {
  const GameObject* go = gameObjectPtr();
  return go ? go->transformPtr()->TransformPoint(startPoint_) : startPoint_;
}

Vector3 NavMeshLink::worldEndPoint() const {
  const GameObject* go = gameObjectPtr();
  return go ? go->transformPtr()->TransformPoint(endPoint_) : endPoint_;
}

void NavMeshLink::OnComponentEnable() {
  // Recorded before registering, so the first frame with autoUpdate does not see a move that never
  // happened.
  if (const GameObject* go = gameObjectPtr())
    placementVersion_ = go->transformPtr()->changeVersion();
  NavInternal::World::Get().RegisterLink(this);
}

void NavMeshLink::OnComponentDisable() {
  NavInternal::World::Get().UnregisterLink(this);
}
// Disable, destroy and the destructor may each unregister the same link; after the first call
// nothing is left to find, so the repeats do nothing.
void NavMeshLink::OnComponentDestroy() {
  NavInternal::World::Get().UnregisterLink(this);
}

}  // namespace QuarnEngine
