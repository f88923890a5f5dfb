// ItemBase<T>: an item of the banner carousel; BannerItem shows a sprite and its data index.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/ui/EasyBanner/BannerView.h"

namespace QuarnEngine {
// Declared only by name because the header merely holds references to them; code that uses their
// members must include the full headers.
class Sprite;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace QuarnEngine

namespace EasyBanner {

// Holds an item's slot number, its offset from the centre and its cached transform. Call Init
// before UpdateItemStatus: Init sets the offset, and makes sure there is a transform even when
// Awake has not run yet.
template <class T>
class ItemBase : public QuarnEngine::MonoBehaviour {
 public:
  int Index = 0;
  bool HighLightEffect = true;

  float CenterOffset() const { return centerOffset_; }
  const QuarnEngine::Ref<QuarnEngine::Transform>& Trs() const { return trs_; }

  // Shows `data`; `result` false means the slot has no data.
  virtual void UpdateView(const T& data, bool result) = 0;
  // One-time set-up of the item's widgets.
  virtual void OnInit() = 0;
  // Visual hook of the highlight.
  virtual void SetHighLightEffect(bool center) { (void)center; }

  // Puts the offset back to 0, so an Init that came earlier would lose its value.
  void Awake() override {
    trs_ = transform();
    centerOffset_ = 0;
    HighLightEffect = true;
  }

  void Init(float dFactor, int centerIndex, int index) {
    if (!trs_) trs_ = transform();
    // Runs on every Init call and before Index and the offset are set, so an override cannot rely
    // on either.
    OnInit();
    Index = index;
    // Items before the centre get a positive offset and those after it a negative one: with
    // centerIndex 2 and dFactor 0.2, index 0 gives 0.4 and index 4 gives -0.4.
    centerOffset_ = static_cast<float>(centerIndex - index) * dFactor;
  }

  void UpdateItemStatus(float pos, float itemCount, float scale, float depth, AxisType axis) {
    trs_->SetLocalPosition(axis == AxisType::Horizontal ? QuarnEngine::Vector3(pos, 0, 0)
                                                        : QuarnEngine::Vector3(0, pos, 0));
    trs_->SetLocalScale(QuarnEngine::Vector3(scale, scale, 0));
    // Turns a depth factor into a sibling position, dropping the fraction: 5 items at depth 0.5
    // give 2.5, so index 2.
    trs_->SetSiblingIndex(static_cast<int>(itemCount * depth));
  }

  void SetSiblingIndex(int depth) { trs_->SetSiblingIndex(depth); }

  void SetHighLightEffectBase(bool center) {
    // Stored before the hook runs, so an override already sees the new state in HighLightEffect.
    HighLightEffect = center;
    SetHighLightEffect(center);
  }

 protected:
  ItemBase() = default;
  ItemBase(const ItemBase&) = default;

 private:
  float centerOffset_ = 0;
  QuarnEngine::Ref<QuarnEngine::Transform> trs_;
};

// Registered for prefab files without any fields, so its two widget references have to be found at
// run time.
class BannerItem : public ItemBase<QuarnEngine::Ref<QuarnEngine::Sprite>> {
 public:
  void UpdateView(const QuarnEngine::Ref<QuarnEngine::Sprite>& data, bool result) override;
  void OnInit() override;

 private:
  QuarnEngine::Ref<QuarnEngine::UI::Image> _img;
  QuarnEngine::Ref<QuarnEngine::UI::Text> _text;
};

}  // namespace EasyBanner
