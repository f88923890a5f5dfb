/*
 * Moves the child coins of one root in two waves of tweens, and counts tween completions to learn
 * when a wave is over. CoinTweenStart builds a Burst that the tween callbacks share, and running_
 * points to the burst in progress. Both the normal end and a takeover by a newer burst go through
 * Finish, which makes the reports that are still due. OnInit has to run first, because it finds
 * the coins and counts them.
 */
#include "game/screens/CoinTweenView.h"

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/flow/GameManager.h"
#include "game/screens/ScreenKit.h"
#include "game/ui/UIManager.h"

namespace Game {

using QuarnEngine::Ref;
using QuarnEngine::Vector3;

// Held by shared_ptr in the tween callbacks, so a late callback still finds its own counters after
// running_ has moved on to another burst.
struct CoinTweenView::Burst {
  System::Action<> onCompleted;
  System::Action<> oneCompleted;
  int arrived = 0;
  bool scattered = false;
  bool finished = false;
  std::vector<QuarnEngine::Tween> tweens;
};

void CoinTweenView::OnInit() {
  coinRoot = ScreenKit::Q<QuarnEngine::Transform>(transform(), "CoinRoot");
  // Counted once here; a missing root gives 0, which CoinTweenStart treats as a burst without
  // coins.
  childCount = coinRoot ? coinRoot->childCount() : 0;
  mask = ScreenKit::Q<QuarnEngine::GameObject>(transform(), "Mask");
  trsGlow = ScreenKit::Q<QuarnEngine::Transform>(transform(), "Mask/TrsGlow");
  trsMessage = ScreenKit::Q<QuarnEngine::Transform>(transform(), "Mask/TrsMessage");
}

void CoinTweenView::OnOpen() {
  PlayUISound(BornClip);
  curIndex = 0;
  transform()->SetAsLastSibling();
}

void CoinTweenView::Update() {
  if (trsGlow) {
    auto euler = trsGlow->localEulerAngles();
    // 100 degrees per second at any frame rate: a 0.02 s frame turns the glow by 2 degrees.
    euler.z += 100 * QuarnEngine::Time::deltaTime();
    trsGlow->SetLocalEulerAngles(euler);
  }
}

// Runs at most once per burst. A burst cut off during the scatter still owes oneCompleted, so that
// is reported before onCompleted.
void CoinTweenView::Finish(const std::shared_ptr<Burst>& burst, bool closeAfter) {
  if (burst->finished) return;
  burst->finished = true;
  // Cleared before the callbacks run, so a callback that starts a new burst does not find this one
  // still running.
  if (running_ == burst) running_.reset();
  if (!burst->scattered && burst->oneCompleted) burst->oneCompleted();
  burst->scattered = true;
  if (burst->onCompleted) burst->onCompleted();
  if (closeAfter) Close();
}

void CoinTweenView::CoinTweenStart(QuarnEngine::Vector2 startPos, QuarnEngine::Vector2 endPos,
                                   System::Action<> onCompleted, System::Action<> oneCompleted,
                                   bool showMask) {
  if (mask) mask->SetActive(showMask);
  if (showMask && trsMessage) {
    auto text = TansyFrameWork::GameObjectExtension::Find<QuarnEngine::UI::Text>(
        trsMessage, "TxtGetCoinNum", true);
    auto manager = GameManager::Instance();
    if (text && manager) text->SetText(std::to_string(manager->CurrentSnowAwardCoin));
  }
  // An older burst still flying: its reports run now and its coins are taken over.
  if (running_) {
    auto older = running_;
    // The tweens are killed before Finish because the new burst moves the same coin objects.
    for (auto& tween : older->tweens) tween.Kill();
    Finish(older, false);
  }
  auto burst = std::make_shared<Burst>();
  burst->onCompleted = std::move(onCompleted);
  burst->oneCompleted = std::move(oneCompleted);
  running_ = burst;
  curIndex = 0;
  if (childCount <= 0 || !coinRoot) {
    Finish(burst, true);
    return;
  }

  const int coins = childCount;
  auto fly = [this, burst, endPos, coins] {
    for (int i = 0; i < coins; ++i) {
      auto coin = coinRoot->GetChild(i);
      auto tween = QuarnEngine::Tweens::LocalMove(coin, Vector3(endPos.x, endPos.y, 0),
                                                  QuarnEngine::Random::Range(0.5f, 1.0f));
      tween.OnComplete([this, burst, coins] {
        if (burst->finished) return;
        // The count starts again for the flight: with 10 coins it runs 1 to 10 for the scatter,
        // returns to 0, then runs 1 to 10 once more.
        curIndex = ++burst->arrived;
        if (burst->arrived >= coins) Finish(burst, true);
      });
      burst->tweens.push_back(tween);
    }
  };
  for (int i = 0; i < coins; ++i) {
    auto coin = coinRoot->GetChild(i);
    coin->SetLocalPosition(Vector3(startPos.x, startPos.y, 0));
    // Each axis varies by up to 200: a start of (0, -300) scatters x over -200 to 200 and y over
    // -500 to -100.
    const float dx = QuarnEngine::Random::Range(-200.0f, 200.0f);
    const float dy = QuarnEngine::Random::Range(-200.0f, 200.0f);
    auto tween = QuarnEngine::Tweens::LocalMove(coin, Vector3(startPos.x + dx, startPos.y + dy, 0),
                                                QuarnEngine::Random::Range(0.5f, 1.0f));
    tween.OnComplete([this, burst, coins, fly] {
      if (burst->finished || burst->scattered) return;
      curIndex = ++burst->arrived;
      if (burst->arrived < coins) return;
      burst->arrived = 0;
      curIndex = 0;
      burst->scattered = true;
      // The scatter tweens are done; from here the list holds the flight's tweens, which a newer
      // burst has to kill.
      burst->tweens.clear();
      fly();
      if (burst->oneCompleted) burst->oneCompleted();
    });
    burst->tweens.push_back(tween);
  }
}

}  // namespace Game
