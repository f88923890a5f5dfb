// Tests of the ad-ticket badge and the reward popup.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/AddCoinView.h"
#include "game/screens/GetRewardView.h"
#include "game/screens/ImgADTick.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

// Opens the popups through the screen fixture and checks what they show: the badge follows the
// ticket count in the archive, and the reward text follows a direct call.
class BadgeTest : public Testing::ScreenTest {};

TEST_F(BadgeTest, TheBadgeHidesTheFrameTheLastTicketIsSpent) {
  auto& archive = Archive::Default();
  archive.adTicket = 1;
  auto popup = Open<AddCoinView>();
  auto badge = popup->GetComponentInChildren<ImgADTick>(true);
  ASSERT_TRUE(badge && badge->imgADTick);
  StepFrame();
  EXPECT_TRUE(badge->imgADTick->enabled());
  archive.adTicket = 0;
  // The badge catches up with the archive during a frame, so the change shows only after this
  // step.
  StepFrame();
  EXPECT_FALSE(badge->imgADTick->enabled());
  EXPECT_TRUE(badge->tween.IsActive()) << "the pulse goes on while it is invisible";
}

TEST_F(BadgeTest, TheRewardPopupShowsAPlainAmount) {
  auto popup = Open<GetRewardView>();
  ASSERT_TRUE(popup->txtCoin);
  popup->UpdateCoin(1500);
  // The amount has no thousands separator or abbreviation.
  EXPECT_EQ(popup->txtCoin->text(), "1500");
  ExpectLog("Build");
}

}  // namespace
}  // namespace Game
