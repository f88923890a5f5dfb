// The overlap detector shapes: 2D point, circle, box, capsule and area; 3D box and sphere.
#pragma once

#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics2d/CapsuleCollider2D.h"
#include "framework/extras/Overlap/OverlapBase.h"

namespace TansyFrameWork::Overlap {

// Registers the seven detectors for prefab and scene files ("OverlapPoint2D", "OverlapCircle2D",
// "OverlapBox2D", "OverlapCapsule2D", "OverlapArea2D", "OverlapBox3D", "OverlapSphere3D") with
// "layerMask", "detectionNumber", "updateMode", "runOnAwake" and their shape ("radius", "offset",
// "size", "direction", "mode", "positions"). Runs by itself at start-up; returns true.
bool RegisterOverlapFileTypes();

class OverlapPoint2D : public OverlapBase2D {
 public:
  void CheckOverlap() override;
};

class OverlapCircle2D : public OverlapBase2D {
 public:
  float Radius() const { return radius; }
  void SetRadius(float value) { radius = value; }
  void CheckOverlap() override;

 private:
  float radius = 0.5f;
};

class OverlapBox2D : public OverlapBase2D {
 public:
  QuarnEngine::Vector2 Offset() const { return offset; }
  void SetOffset(QuarnEngine::Vector2 value) { offset = value; }
  QuarnEngine::Vector2 Size() const { return size; }
  void SetSize(QuarnEngine::Vector2 value) { size = value; }
  void CheckOverlap() override;

 protected:
  // The box centre, full size and angle in degrees.
  void Box(QuarnEngine::Vector2& center, QuarnEngine::Vector2& fullSize, float& angle) const;
  QuarnEngine::Vector2 offset{0, 0};
  QuarnEngine::Vector2 size{1, 1};
};

class OverlapCapsule2D : public OverlapBox2D {
 public:
  QuarnEngine::CapsuleDirection2D Direction() const { return direction; }
  void SetDirection(QuarnEngine::CapsuleDirection2D value) { direction = value; }
  void CheckOverlap() override;

 private:
  QuarnEngine::CapsuleDirection2D direction = QuarnEngine::CapsuleDirection2D::Vertical;
};

enum class OverlapAreaMode { Position = 0, Transform = 1 };

class OverlapArea2D : public OverlapBase2D {
 public:
  OverlapAreaMode Mode() const { return _mode; }
  void SetMode(OverlapAreaMode value) { _mode = value; }
  std::vector<QuarnEngine::Vector2>& Positions() { return positions; }
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>>& Transforms() { return transforms; }
  void CheckOverlap() override;

 private:
  OverlapAreaMode _mode = OverlapAreaMode::Position;
  std::vector<QuarnEngine::Vector2> positions;
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> transforms;
};

class OverlapBox3D : public OverlapBase3D {
 public:
  QuarnEngine::Vector3 Size() const { return size; }
  void SetSize(QuarnEngine::Vector3 value) { size = value; }
  void CheckOverlap() override;

 private:
  QuarnEngine::Vector3 size{1, 1, 1};
};

class OverlapSphere3D : public OverlapBase3D {
 public:
  float Radius() const { return radius; }
  void SetRadius(float value) { radius = value; }
  void CheckOverlap() override;

 private:
  float radius = 0.5f;
};

}  // namespace TansyFrameWork::Overlap
