/*
 * Keeps a fixed pool of label copies and plays each tip as a one-second rise on one of them.
 * OnInit has to run first, because PlayTextTip returns at once while the pool is empty. An
 * inactive object marks a free label, and the tween's completion frees it again.
 */
#include "game/screens/TipsView.h"

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace Game {

using QuarnEngine::Ref;

void TipsView::OnInit() {
  txtTips.clear();
  flights_.clear();
  if (!objTipTemplate) {
    QuarnEngine::Debug::LogError("TipsView: no tip label template");
    return;
  }
  for (int i = 0; i < LabelCount; ++i) {
    auto copy = QuarnEngine::Object::Instantiate(objTipTemplate, transform(), false);
    copy->SetActive(false);
    txtTips.push_back(copy->GetComponentInChildren<QuarnEngine::UI::Text>(true));
    // Both vectors are filled in step, so one index finds a flight and its text.
    flights_.push_back(Flight{copy, {}, 0});
  }
  objTipTemplate->SetActive(false);
}

void TipsView::PlayTextTip(const std::string& message) {
  if (flights_.empty()) return;
  // A free label, else the one whose flight started first.
  size_t pick = flights_.size();
  for (size_t i = 0; i < flights_.size(); ++i) {
    if (flights_[i].object && !flights_[i].object->activeSelf()) {
      pick = i;
      break;
    }
  }
  if (pick == flights_.size()) {
    pick = 0;
    for (size_t i = 1; i < flights_.size(); ++i)
      if (flights_[i].started < flights_[pick].started) pick = i;
    // The old tween has to stop before its label is reused, or two tweens would move the same
    // rect.
    flights_[pick].tween.Kill();
  }
  Flight& flight = flights_[pick];
  if (!flight.object) return;
  if (txtTips[pick]) txtTips[pick]->SetText(message);
  auto rect = QuarnEngine::RefCast<QuarnEngine::RectTransform>(flight.object->transform());
  // A reused label still stands where its last rise left it.
  if (rect) rect->SetAnchoredPosition(QuarnEngine::Vector2(0, 0));
  flight.object->SetActive(true);
  // Stamps grow with each launch: after ten tips they are 1 to 10, an eleventh takes slot 0 and
  // stamps it 11, so slot 1 is next oldest.
  flight.started = ++launches_;
  auto object = flight.object;
  if (rect) {
    flight.tween =
        QuarnEngine::Tweens::AnchorPosY(rect, RiseHeight, RiseSeconds).OnComplete([object] {
          if (object) object->SetActive(false);
        });
  }
}

}  // namespace Game
