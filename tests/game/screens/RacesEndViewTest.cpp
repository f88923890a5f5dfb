// The race result screen's ladder as the player sees it: once the opening's scroll has run, the
// player's row stands inside the list's visible window, over the row of its new place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "game/screens/RacesEndView.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using QuarnEngine::RectTransform;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using TansyFrameWork::GameObjectExtension::Find;

class RacesEndViewTest : public Testing::ScreenTest {
 protected:
  static std::string RankOf(const Ref<Transform>& row) {
    auto count = Find(row->gameObject(), "RankCount", true);
    auto text = count ? count->GetComponent<QuarnEngine::UI::TextGraphic>() : nullptr;
    return text ? text->text() : std::string();
  }
  // The world height span of a rectangle.
  static std::pair<float, float> Span(const Ref<Transform>& node) {
    auto* rect = dynamic_cast<RectTransform*>(node.Get());
    const auto corners = rect->GetWorldCorners();
    return {corners[0].y, corners[1].y};
  }
};

TEST_F(RacesEndViewTest, PlayerRowSettlesInsideTheListOverItsNewPlace) {
  // A first race of the season won (from the last row of the list) and a second place from the
  // middle of the ladder: both scroll the list.
  const struct { int32_t points, place; } cases[] = {{0, 1}, {1600, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("points " + std::to_string(c.points) + ", place " + std::to_string(c.place));
    auto game = MakeGameManager();
    auto& archive = Archive::Default();
    archive.ResetRacesPlayerInfos(1);
    archive.runtimeRacesPlayerInfo.integral = c.points;
    game->Rank = c.place;
    auto view = manager_->Open("RacesEndView");
    ASSERT_TRUE(view);
    StepFrames(8 * 60);  // the scroll (at most 2.7 s) and the reward flight (at most 3 s)

    auto player = Find(view->gameObject(), "PlayerInfo", true);
    auto list = Find(view->gameObject(), "Content", true);
    ASSERT_TRUE(player && list && list->parent());
    const auto [viewBottom, viewTop] = Span(list->parent());
    const auto [playerBottom, playerTop] = Span(player);
    const float playerY = (playerBottom + playerTop) / 2;
    EXPECT_GT(playerY, viewBottom);
    EXPECT_LT(playerY, viewTop);
    // The row under the player's row shows the same rank.
    Ref<Transform> under;
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < list->childCount(); ++i) {
      const auto [bottom, top] = Span(list->GetChild(i));
      const float d = std::fabs((bottom + top) / 2 - playerY);
      if (d < nearest) nearest = d, under = list->GetChild(i);
    }
    ASSERT_TRUE(under);
    EXPECT_LT(nearest, 1.0f);
    EXPECT_EQ(RankOf(under), RankOf(player));
    EXPECT_FALSE(RankOf(player).empty());
    manager_->CloseAll();
    manager_->CloseAll();
    QuarnEngine::Object::Destroy(game->gameObject());
    StepFrame();
  }
}

}  // namespace
}  // namespace Game
