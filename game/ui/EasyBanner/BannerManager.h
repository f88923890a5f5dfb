// BannerManager<T>: clones an item template under the banner view, lays the clones out along
// the view's curves, pages one item forward or back with a tween, refills the item that wraps
// round when there is more data than items, jumps to a data index and pages by itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/ui/EasyBanner/BannerView.h"
#include "game/ui/EasyBanner/ItemBase.h"

namespace EasyBanner {

// (idx + all) % all with a truncating remainder (negative when idx < -all).
inline int NormalizeIndex(int idx, int all) {
  // One added round covers a step below zero: with 5 rows, -1 becomes 4 and 6 becomes 1.
  return all == 0 ? 0 : (idx + all) % all;
}

// The page factor: 1 / count rounded to four decimals (7 → 0.1429).
inline float PageFactor(int count) {
  return static_cast<float>(std::nearbyint(1.0f / static_cast<float>(count) * 10000.0f)) * 0.0001f;
}

// Works on one offset value: each item adds its own centre offset to it and reads position, scale
// and depth from curves at that time. A page click stores a start and a target, then the view's
// Update calls back into TweenViewToTarget until the duration is reached. While that runs,
// _canChangeItem is false and further page or seek calls are dropped.
template <class T>
class BannerManager {
 public:
  using Item = ItemBase<T>;
  using ItemRef = QuarnEngine::Ref<Item>;

  BannerManager(QuarnEngine::Ref<BannerView> view, ItemRef item)
      : _itemTemplet(std::move(item)), _view(std::move(view)) {
    _view->SetTweenViewToTarget([this] { TweenViewToTarget(); }, [this] { HighLightEffect(); });
    // Depth climbs from 0 to 1 at curve time 0.5 and mirrors back, so 0.25 and 0.75 both give 0.5.
    _depthCurve = QuarnEngine::AnimationCurve::Linear(0, 0, 0.5f, 1);
    _depthCurve.SetPreWrapMode(QuarnEngine::WrapMode::PingPong);
    _depthCurve.SetPostWrapMode(QuarnEngine::WrapMode::PingPong);
    // Six frames' worth of time, measured once here; it sets how early before the end of a page
    // the wrapping item is refilled.
    _factorTime = QuarnEngine::Time::deltaTime() * 6;
  }
  BannerManager(const BannerManager&) = delete;
  BannerManager& operator=(const BannerManager&) = delete;
  // The view's callbacks capture this, so they are unbound before the manager goes away.
  ~BannerManager() {
    if (_view) _view->SetTweenViewToTarget(nullptr, nullptr);
  }

  int CenterIndex() const { return _centerIndex; }
  const std::vector<ItemRef>& Items() const { return _itemList; }
  bool CanChangeItem() const { return _canChangeItem; }
  float Factor() const { return _factor; }
  bool Inited() const { return _inited; }
  void SetOnTweenOver(std::function<void()> act) { OnTweenOver = std::move(act); }

  // Can be called again to rebuild the strip. A count below 1 or empty data leaves the manager
  // uninitialised, and paging then does nothing.
  void Init(int count, std::vector<T> datas) {
    _inited = false;
    if (count < 1 || datas.empty()) return;
    _fullList = static_cast<int>(datas.size()) > count;
    _itemCount = count;
    _datas = std::move(datas);
    _single = count == 1;

    _itemList.clear();
    // Clones are made while the template is active; it is hidden again once the strip is laid out.
    _itemTemplet->gameObject()->SetActive(true);
    _canChangeItem = true;
    // The template has to sit outside the view, because this destroys the view's children.
    RemoveAllChild();

    _factor = PageFactor(count);
    // The middle slot: 5 items give 2, and 4 items also give 2.
    _centerIndex = _halfCount = static_cast<int>(std::floor(count * 0.5));
    // Half the strip to the negative side: 5 items at 100 apart give -250, so the strip is centred
    // on zero.
    _centerOffset = -static_cast<float>(count * _view->ItemOffset()) * 0.5f;
    for (int i = 0; i < count; ++i) {
      ItemRef item = AddChild();
      if (!item) continue;
      item->gameObject()->SetName("item_" + std::to_string(i));
      _itemList.push_back(item);
      item->Init(_factor, _centerIndex, i);
      if (i < static_cast<int>(_datas.size())) {
        item->UpdateView(_datas[static_cast<size_t>(i)], true);
      } else {
        item->UpdateView(T{}, false);
      }
    }
    _totalSize = static_cast<float>(count * _view->ItemOffset());
    _view->CurOffsetValue = 0.5f;
    // Lays the items out at once and runs OnTweenOver, which therefore happens before _inited is
    // set. It also turns off the view's tween flag, which starts as true.
    LerpTweenToTarget(0, 0.5f, false);
    _itemTemplet->gameObject()->SetActive(false);
    _inited = true;
  }

  void OnNextPageClick() {
    if (!_inited || !_canChangeItem) return;
    const int n = DataCount();
    _direction =
        _view->Axis == AxisType::Vertical ? MoveDirection::DownToUp : MoveDirection::LeftToRight;
    // Picks the wrapping item from the old centre, so it comes before the centre moves. With 10
    // rows, 5 items and centre 2, row 0 wraps and the centre becomes 3.
    _needChangeIndex = NormalizeIndex(_centerIndex - _halfCount, n);
    _centerIndex = NormalizeIndex(_centerIndex + 1, n);
    LerpTweenToTarget(_view->CurOffsetValue, _view->CurOffsetValue + _factor, true);
  }

  void OnPrePageClick() {
    if (!_inited || !_canChangeItem) return;
    const int n = DataCount();
    _direction =
        _view->Axis == AxisType::Vertical ? MoveDirection::UpToDown : MoveDirection::RightToLeft;
    // Mirror of the next page: from centre 2 of 5 items, row 4 wraps and the centre becomes 1.
    _needChangeIndex = NormalizeIndex(_centerIndex + _halfCount, n);
    _centerIndex = NormalizeIndex(_centerIndex - 1, n);
    LerpTweenToTarget(_view->CurOffsetValue, _view->CurOffsetValue - _factor, true);
  }

  // Jumps without a tween; idx is a data index below the data count.
  void SeekToTargetItem(int idx) {
    if (!_inited || !_canChangeItem || idx < 0 || idx == _centerIndex) return;
    // Counts forward steps: with 10 rows, going from 2 to 1 is 9 steps, not one back.
    const int steps = NormalizeIndex(idx - _centerIndex, DataCount());
    const float value = _view->CurOffsetValue + _factor * static_cast<float>(steps);
    _centerIndex = idx;
    _view->CurOffsetValue = value;
    // Has to come before the sort, which reads the new positions.
    UpdateitemListStatus(value, true);

    const bool vertical = _view->Axis == AxisType::Vertical;
    std::stable_sort(_itemList.begin(), _itemList.end(),
                     [vertical](const ItemRef& a, const ItemRef& b) {
                       const auto pa = a->Trs()->localPosition();
                       const auto pb = b->Trs()->localPosition();
                       // The largest coordinate comes first and gets the lowest data index,
                       // because paging forward raises the offset and moves items towards larger
                       // coordinates.
                       return vertical ? pa.y > pb.y : pa.x > pb.x;
                     });
    // Sibling order rises to the centre and falls after it: for 5 items around row 7, rows 5 to 9
    // get 0, 1, 4, 3, 2, which puts the centre on top.
    int i = _centerIndex - _halfCount;
    int a = -1;
    for (const auto& item : _itemList) {
      Updateitem(item, i);
      if (i < _centerIndex) {
        a += 1;
      } else if (i == _centerIndex) {
        a = _itemCount - 1;
      } else {
        a -= 1;
      }
      item->SetSiblingIndex(a);
      i += 1;
    }
    if (OnTweenOver) OnTweenOver();
  }

  void ChangeAxisType(AxisType axis) {
    if (!_inited || axis == _view->Axis) return;
    _view->Axis = axis;
    UpdateitemListStatus(_view->CurOffsetValue, true);
  }

  // The view's Update does not call this, so the owner has to do so regularly. The wait restarts
  // even when the page call is refused because a tween is running.
  void LoopBanner() {
    if (!_view->Loop || QuarnEngine::Time::time() <= _loopTempTime) return;
    _loopTempTime = QuarnEngine::Time::time() + _view->LoopStep();
    if (_view->Direction == LoopDirection::Reverse) {
      OnPrePageClick();
    } else {
      OnNextPageClick();
    }
  }

 private:
  int DataCount() const { return static_cast<int>(_datas.size()); }

  void RemoveAllChild() {
    auto trs = _view->transform();
    for (int i = 0; i < trs->childCount(); ++i)
      QuarnEngine::Object::Destroy(trs->GetChild(i)->gameObject());
  }

  ItemRef AddChild() {
    auto copy = QuarnEngine::Object::Instantiate(_itemTemplet);
    if (!copy) return copy;
    auto trs = copy->transform();
    trs->SetAsLastSibling();
    trs->SetParent(_view->transform(), false);
    trs->SetLocalPosition(QuarnEngine::Vector3::zero());
    trs->SetLocalRotation(QuarnEngine::Quaternion::identity());
    trs->SetLocalScale(QuarnEngine::Vector3::one());
    copy->gameObject()->SetLayer(_view->gameObject()->layer());
    return copy;
  }

  // With the default curve, time 0.5 on a 500-unit strip gives 0.5 * 500 - 250 = 0, the centre.
  float CurvePosition(float t) const {
    return _view->PositionCurve.Evaluate(t) * _totalSize + _centerOffset;
  }

  // Returns the signed position closest to zero. Subtracting it from all items removes rounding
  // drift: -199, 1, 201 becomes -200, 0, 200.
  float GetCenterSnapValue(float value) const {
    if (_single) return 0;
    float r = _totalSize;
    for (const auto& item : _itemList) {
      const float q = CurvePosition(value + item->CenterOffset());
      if (std::fabs(r) > std::fabs(q)) r = q;
    }
    return r;
  }

  void UpdateitemListStatus(float value, bool stop) {
    // Snapping is left for the resting layout; during a tween it would keep pulling the nearest
    // item to the centre and spoil the motion.
    const float snap = stop ? GetCenterSnapValue(value) : 0.0f;
    for (const auto& item : _itemList) {
      const float t = value + item->CenterOffset();
      const float p = _single ? 0.0f : CurvePosition(t);
      const float s = _view->ScaleCurve.Evaluate(t);
      const float d = _depthCurve.Evaluate(t);
      item->UpdateItemStatus(p - snap, static_cast<float>(_itemCount), s, d, _view->Axis);
      // Nothing but exactly zero is below denorm_min, so the highlight here relies on the snapped
      // or single-item layout.
      if (_view->HighLightCenter() &&
          std::fabs(p - snap) < std::numeric_limits<float>::denorm_min()) {
        if (!item->HighLightEffect) item->SetHighLightEffectBase(true);
      } else if (item->HighLightEffect) {
        item->SetHighLightEffectBase(false);
      }
    }
  }

  void LerpTweenToTarget(float origin, float target, bool needTween) {
    if (needTween) {
      _originValue = origin;
      _canChangeItem = false;
      _currentDuration = 0;
      // From here on the view holds the target, and _originValue keeps the starting point for the
      // interpolation.
      _view->CurOffsetValue = target;
    } else {
      UpdateitemListStatus(target, true);
      if (OnTweenOver) OnTweenOver();
    }
    _view->EnableLerpTween = needTween;
  }

  void TweenViewToTarget() {
    const float duration = _view->LerpDuration();
    _currentDuration = std::min(_currentDuration + QuarnEngine::Time::deltaTime(), duration);
    // SetLerpDuration refuses magnitudes below 0.01, which keeps this divisor above zero. A
    // quarter of the way from 0.5 to 0.7, the value is 0.55.
    const float progress = std::clamp(_currentDuration / duration, 0.0f, 1.0f);
    const float value = _originValue + progress * (_view->CurOffsetValue - _originValue);
    const bool stop = duration <= _currentDuration;
    UpdateitemListStatus(value, stop);
    // True on several frames near the end; the first refill resets _needChangeIndex, so the later
    // calls change nothing.
    if (_factorTime > duration - _currentDuration) ChangeBoundaryitemData();
    if (stop) {
      // Both flags are reset before the callback, so OnTweenOver may start the next page without
      // having its tween switched off.
      _canChangeItem = true;
      _view->EnableLerpTween = false;
      if (OnTweenOver) OnTweenOver();
    }
  }

  // Gives the wrapped item its new row: with 10 rows and 5 items, row 0 becomes 5 going forward
  // and row 4 becomes 9 going back. With no more data than items, each item keeps its row.
  void ChangeBoundaryitemData() {
    if (!_fullList) return;
    const int n = DataCount();
    const bool back =
        _direction == MoveDirection::RightToLeft || _direction == MoveDirection::UpToDown;
    for (const auto& item : _itemList) {
      if (item->Index != _needChangeIndex) continue;
      item->Index = NormalizeIndex(back ? item->Index - _itemCount : item->Index + _itemCount, n);
      item->UpdateView(_datas[static_cast<size_t>(item->Index)], true);
      _needChangeIndex = -1;
    }
  }

  void Updateitem(const ItemRef& item, int i) {
    // With 3 rows and 5 items the indices wrap over 5, so 3 and 4 have no data and are shown
    // blank.
    const int m = _fullList ? DataCount() : _itemCount;
    const int j = NormalizeIndex(i, m);
    if (j >= DataCount() || j < 0) {
      item->UpdateView(T{}, false);
      return;
    }
    item->Index = j;
    item->UpdateView(_datas[static_cast<size_t>(j)], true);
  }

  void HighLightEffect() {
    if (!_inited) return;
    for (const auto& item : _itemList) {
      if (_view->HighLightCenter()) {
        // Compares data indices rather than positions, so it works without a new layout.
        const bool center = item->Index == _centerIndex;
        if (item->HighLightEffect != center) item->SetHighLightEffectBase(center);
      } else if (item->HighLightEffect) {
        item->SetHighLightEffectBase(false);
      }
    }
  }

  float _totalSize = 500;
  float _currentDuration = 0;
  float _factor = 0.2f;
  float _originValue = 0.1f;
  float _centerOffset = 0;
  float _factorTime = 0;
  std::vector<ItemRef> _itemList;
  std::vector<T> _datas;
  QuarnEngine::AnimationCurve _depthCurve;
  ItemRef _itemTemplet;
  QuarnEngine::Ref<BannerView> _view;
  // Set by each page click; decides whether the refill adds or subtracts the item count.
  MoveDirection _direction = MoveDirection::LeftToRight;
  // Data row of the item about to wrap, or -1 when no refill is pending.
  int _needChangeIndex = -1;
  int _halfCount = 0;
  int _itemCount = 0;
  int _centerIndex = 0;
  bool _canChangeItem = false;
  bool _fullList = false;
  bool _inited = false;
  bool _single = false;
  std::function<void()> OnTweenOver;
  // Engine time up to which LoopBanner waits before paging again.
  float _loopTempTime = 0;
};

}  // namespace EasyBanner
