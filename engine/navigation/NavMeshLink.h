// NavMeshLink: an off-mesh link between two points (a jump, a gap, a ladder) joined to the
// navigation meshes it reaches.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshTypes.h"

namespace QuarnEngine {

// While enabled, the link is joined to every world mesh of its agent type whose build box holds
// one of its ends; each end snaps to the mesh within max(width / 2, 2 × agent radius). Meshes
// built or added later pick it up; after moving the link call UpdateLink (or set autoUpdate,
// which checks the transform every frame). Agents cross a link at their speed.
// The cost of a crossing is its length times the cost of the link's area (costModifier is kept
// for readers but the path search has no per-link costs).
class NavMeshLink : public Behaviour {
 public:
  NavMeshLink() = default;
  NavMeshLink(const NavMeshLink& other);
  ~NavMeshLink() override;

  int agentTypeID() const noexcept { return agentTypeID_; }
  void SetAgentTypeID(int value);
  // Ends in the link object's space.
  const Vector3& startPoint() const noexcept { return startPoint_; }
  void SetStartPoint(const Vector3& value);
  const Vector3& endPoint() const noexcept { return endPoint_; }
  void SetEndPoint(const Vector3& value);
  float width() const noexcept { return width_; }
  void SetWidth(float value);
  float costModifier() const noexcept { return costModifier_; }
  void SetCostModifier(float value) { costModifier_ = value; }
  bool bidirectional() const noexcept { return bidirectional_; }
  void SetBidirectional(bool value);
  int area() const noexcept { return area_; }
  void SetArea(int value);
  bool autoUpdate() const noexcept { return autoUpdate_; }
  void SetAutoUpdate(bool value) { autoUpdate_ = value; }

  // Joins the link again at its current placement.
  void UpdateLink();

  Vector3 worldStartPoint() const;
  Vector3 worldEndPoint() const;
  // Increases whenever the link must be joined again (module use).
  uint32_t version() const noexcept { return version_; }
  uint64_t placementVersion() const noexcept { return placementVersion_; }

 protected:
  void OnComponentEnable() override;
  void OnComponentDisable() override;
  void OnComponentDestroy() override;

 private:
  void Changed();

  int agentTypeID_ = 0;
  Vector3 startPoint_ = Vector3(0.0f, 0.0f, -2.5f);
  Vector3 endPoint_ = Vector3(0.0f, 0.0f, 2.5f);
  float width_ = 0.0f;
  float costModifier_ = -1.0f;
  bool bidirectional_ = true;
  int area_ = NavMeshAreas::Walkable;
  bool autoUpdate_ = false;
  uint32_t version_ = 1;
  uint64_t placementVersion_ = 0;  // transform change version at the last join
};

}  // namespace QuarnEngine
