// LayoutElement: sizes set by hand for a layout group's child (overriding what its graphics
// report), or leaving the child out of the layout.
#pragma once

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace QuarnEngine::UI {

// Values below 0 mean "not set". Priority 1 (above images' and texts' 0).
class LayoutElement : public EventSystems::UIBehaviour,
                      public ILayoutElement,
                      public ILayoutIgnorer {
 public:
  LayoutElement() = default;
  LayoutElement(const LayoutElement& other) = default;

  bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool value);

  // Both passes are empty because the sizes are stored values and need no measuring.
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return minWidth_; }
  // This and the other size setters go through Set, so writing the same value again causes no
  // rebuild. Values are not clamped; a negative one switches the size back to "not set".
  void SetMinWidth(float value) { Set(minWidth_, value); }
  float minHeight() const override { return minHeight_; }
  void SetMinHeight(float value) { Set(minHeight_, value); }
  float preferredWidth() const override { return preferredWidth_; }
  void SetPreferredWidth(float value) { Set(preferredWidth_, value); }
  float preferredHeight() const override { return preferredHeight_; }
  void SetPreferredHeight(float value) { Set(preferredHeight_, value); }
  float flexibleWidth() const override { return flexibleWidth_; }
  void SetFlexibleWidth(float value) { Set(flexibleWidth_, value); }
  float flexibleHeight() const override { return flexibleHeight_; }
  void SetFlexibleHeight(float value) { Set(flexibleHeight_, value); }
  int layoutPriority() const override { return layoutPriority_; }
  void SetLayoutPriority(int value);

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  // Takes a reference to one of the size fields below, so the compare, store and mark-dirty steps
  // exist once for the six sizes.
  void Set(float& field, float value);
  void SetDirty();

  bool ignoreLayout_ = false;
  // The six sizes start at -1, so a new element overrides nothing until a setter is called. 0
  // would be a real size.
  float minWidth_ = -1.0f;
  float minHeight_ = -1.0f;
  float preferredWidth_ = -1.0f;
  float preferredHeight_ = -1.0f;
  float flexibleWidth_ = -1.0f;
  float flexibleHeight_ = -1.0f;
  // Being above the 0 that Image returns lets sizes set here win over those of an image on the
  // same object.
  int layoutPriority_ = 1;
};

}  // namespace QuarnEngine::UI
