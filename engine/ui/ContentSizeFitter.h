// ContentSizeFitter: sizes its own rectangle to the minimum or preferred size of its content
// (the layout elements and groups on its object).
#pragma once

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace QuarnEngine::UI {

// Applied in the layout pass of the next canvas update (SetSizeWithCurrentAnchors on each
// fitted axis).
class ContentSizeFitter : public EventSystems::UIBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  ContentSizeFitter() = default;
  ContentSizeFitter(const ContentSizeFitter& other) = default;

  FitMode horizontalFit() const noexcept { return horizontalFit_; }
  void SetHorizontalFit(FitMode value);
  FitMode verticalFit() const noexcept { return verticalFit_; }
  void SetVerticalFit(FitMode value);

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

  void SetDirty();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fit(int axis);

  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace QuarnEngine::UI
