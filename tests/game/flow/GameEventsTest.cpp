// The game's events on the bus: a plain win carries no value and a jump carries its level; two
// events with the same payload shape are separate channels.
#include "game/flow/GameEvents.h"

#include <gtest/gtest.h>

#include <optional>

#include "kits/event/EventKit.h"

namespace {

using Brace::Event::EventHandler;
using Brace::Event::EventImpl;
using Game::E;

TEST(GameEventsTest, WinsWithAndWithoutALevelAndSeparateChannels) {
  EventImpl bus;
  std::vector<std::optional<int>> wins;
  int skips = 0;
  bus.On<E::GameWin>(EventHandler<E::GameWin>([&](std::optional<E::GameWin> e) {
    wins.push_back(e ? std::optional<int>(e->currentLevel) : std::nullopt);
  }));
  bus.On<E::ShowGameSkip>(
      EventHandler<E::ShowGameSkip>([&](std::optional<E::ShowGameSkip>) { ++skips; }));
  bus.Emit<E::GameWin>();
  bus.Emit<E::GameWin>(E::GameWin{56});
  bus.Emit<E::Guide>(E::Guide{true});  // same shape as ShowGameSkip, another channel
  ASSERT_EQ(wins.size(), 2u);
  EXPECT_FALSE(wins[0].has_value());
  EXPECT_EQ(wins[1], 56);
  EXPECT_EQ(skips, 0);
  EXPECT_EQ(Game::GameDefine::MaxLevelNum, 140);
}

}  // namespace
