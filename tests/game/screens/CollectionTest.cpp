// Tests of the settings and themes screens: switches set by the audio settings do not act like
// taps, the name is plain and capped, a chosen flag reaches the settings at once; theme cards at
// the unlock boundaries and the automatic selection after the unlocking level.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GameManager.h"
#include "game/screens/SettingView.h"
#include "game/screens/ThemeView.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using Brace::Event::EventKit;
using TansyFrameWork::Audio::AudioKit;

// Opens the settings, flag and theme screens and checks what they write to the archive, the audio
// settings and the game manager. The base fixture supplies a game manager with three flag sprites.
// The theme fixture builds on it and adds a wait, because the theme cards appear only after some
// frames. Screens and tests share Archive::Default(), so fields such as the level and the owned
// balls are set just before the call that reads them.
class CollectionTest : public Testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    game_ = MakeGameManager();
    for (const char* flag : {"ui_flag_00", "ui_flag_01", "ui_flag_02"})
      game_->countrySprites.push_back(ResourcesManager::Instance()->GetSprite(flag));
    // Starting at flag 0 makes the later choice of flag 2, the last of the three sprites, a real
    // change.
    Archive::Default().SetSelectCountryIconIndex(0);
  }
  QuarnEngine::Ref<GameManager> game_;
};

TEST_F(CollectionTest, SwitchesFollowTheSettingsWithoutActingLikeTaps) {
  auto music = AudioKit::Music(SoundManager::GroupUI);
  auto sound = AudioKit::Sound("GroupProp");
  // Both settings are on before the screen opens, so each later false is a change and not the
  // value it already had.
  music->Setting->IsOn().SetValue(true);
  sound->Setting->IsOn().SetValue(true);
  auto view = Open<SettingView>();
  ASSERT_TRUE(view->toggleMusic && view->toggleSound);
  // This second sound group is the witness: if the switch took the setting's own change for a tap,
  // the off state would spread to this group too.
  auto other = AudioKit::Sound("GroupTrap");
  other->Setting->IsOn().SetValue(true);
  sound->Setting->IsOn().SetValue(false);  // a setting changes by itself
  EXPECT_FALSE(view->toggleSound->isOn());
  EXPECT_TRUE(other->Setting->IsOn().Value()) << "not copied into every sound group";

  // One music switch serves two groups, so both GroupUI and GroupGameUI must go off.
  view->toggleMusic->SetIsOn(false);  // a tap
  EXPECT_FALSE(AudioKit::Music(SoundManager::GroupUI)->Setting->IsOn().Value());
  EXPECT_FALSE(AudioKit::Music(SoundManager::GroupGameUI)->Setting->IsOn().Value());
  manager_->Close<SettingView>();
  view = Open<SettingView>();
  EXPECT_FALSE(view->toggleMusic->isOn()) << "stays off on the next open";
  // The groups are reached through static calls and not through the fixture, so the test turns
  // them back on itself.
  AudioKit::Music(SoundManager::GroupUI)->Setting->IsOn().SetValue(true);
  AudioKit::Music(SoundManager::GroupGameUI)->Setting->IsOn().SetValue(true);
}

TEST_F(CollectionTest, TheNameIsPlainCappedAndSavedOnClose) {
  auto view = Open<SettingView>();
  // The name has 39 characters. The first 16 are "<color=red>Speed", so the cut falls inside the
  // visible word and the tag counts towards the limit.
  view->OnPlayerNameChanged("<color=red>Speedy</color> Ball Champion");
  EXPECT_EQ(SettingView::CleanName("<b>x</b>"), "<b>x</b>") << "tags stay plain text";
  manager_->Close<SettingView>();
  // Dropping the archive in memory means the name read next has to come from what the close saved.
  Archive::ResetDefault();
  const auto name = Archive::Default().playerName().value_or("");
  EXPECT_EQ(name, std::string("<color=red>Speedy</color> Ball Champion").substr(0, 16));
  // The input has 17 characters of two bytes each in UTF-8. A limit counted in bytes would keep
  // only 8 of them.
  EXPECT_EQ(SettingView::CleanName("ÄÖÜäöüßÄÖÜäöüßÄÖÜ"), "ÄÖÜäöüßÄÖÜäöüßÄÖ") << "16 characters";
  auto text = QuarnEngine::RefCast<QuarnEngine::UI::Text>(view->playerInputField->textComponent());
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->supportRichText());
}

TEST_F(CollectionTest, AChosenFlagReachesTheOpenSettingsAtOnce) {
  auto settings = Open<SettingView>();
  auto grid = Open<CountryView>();
  StepFrames(2);
  // Choosing closes the grid by itself, while the settings screen beneath stays open and must
  // change its picture without being reopened.
  grid->Choose(2);
  EXPECT_FALSE(grid->IsShow());
  EXPECT_EQ(Archive::Default().selectCountryIconIndex(), 2);
  auto image = settings->btnCountry->GetComponent<QuarnEngine::UI::Image>();
  EXPECT_EQ(image->sprite().Get(), game_->countrySprites[2].Get());
}

class ThemeCardsTest : public CollectionTest {
 protected:
  // Steps up to 300 frames, finishing pending asset reads before each one, until the cards exist.
  // The view is returned even if the limit runs out, with CardsBuilt() still false.
  QuarnEngine::Ref<ThemeView> Themes() {
    auto view = manager_->Find("ThemeView");
    for (int i = 0; i < 300 && !QuarnEngine::RefCast<ThemeView>(view)->CardsBuilt(); ++i) {
      QuarnEngine::Addressables::WaitForPendingReads();
      StepFrame();
    }
    return QuarnEngine::RefCast<ThemeView>(view);
  }
  // A hidden tip reads as an empty string, so old text left on an inactive object cannot pass for
  // a shown one.
  std::string Tip(const QuarnEngine::Ref<ThemeView>& view, size_t i) {
    auto& e = *view->skyboxEntities.at(i);
    return e.txtTip->gameObject()->activeSelf() ? e.txtTip->text() : "";
  }
};

TEST_F(ThemeCardsTest, CardsChangeStateExactlyAtTheUnlockLevels) {
  auto view = Themes();
  ASSERT_TRUE(view->CardsBuilt());
  const auto& themes = Archive::Default().RuntimeSkyBoxes;
  ASSERT_GE(themes.size(), 3u);
  const int u1 = themes[1].UnlockLevel, u2 = themes[2].UnlockLevel;
  struct Case {
    int completed;
    std::string tip1, tip2;
  };
  // With u1 = 5 and u2 = 10 the rows read: 0 gives LV5 and LV10, 4 gives 4/5 and LV10, 5 gives
  // SELECT and LV10, 6 gives SELECT and 6/10. The second card starts counting one level after the
  // first unlocks. The rows need u1 above 1 and u1 + 1 below u2, or they would contradict each
  // other.
  const std::vector<Case> cases{
      {0, "LV" + std::to_string(u1), "LV" + std::to_string(u2)},
      {u1 - 1, std::to_string(u1 - 1) + "/" + std::to_string(u1), "LV" + std::to_string(u2)},
      {u1, "SELECT", "LV" + std::to_string(u2)},
      {u1 + 1, "SELECT", std::to_string(u1 + 1) + "/" + std::to_string(u2)},
  };
  for (const auto& c : cases) {
    // The archive holds the level being played, one above the levels completed: 0 completed means
    // level 1.
    Archive::Default().currentLevelIndex = c.completed + 1;
    view->UpdateAllSkyboxItem();
    EXPECT_EQ(Tip(view, 1), c.tip1) << "completed " << c.completed;
    EXPECT_EQ(Tip(view, 2), c.tip2) << "completed " << c.completed;
  }
  EXPECT_EQ(ThemeView::IconAddress(0), "ThemeIcon/ui_theme_skin01.png");
}

// On a first start the game's start-up fills the theme list after the screens were set up: the
// cards are built once it is there.
TEST_F(ThemeCardsTest, CardsWaitForAThemeListFilledAfterTheScreensSetUp) {
  auto& archive = Archive::Default();
  // A copy by value, so it survives the clear below and can be put back as the late list.
  const auto themes = archive.RuntimeSkyBoxes;
  archive.RuntimeSkyBoxes.clear();
  auto original = manager_->Find("ThemeView");
  // A second instance goes through OnInit while the list is empty, whatever state the original
  // screen is in.
  auto copy = QuarnEngine::Object::Instantiate(original->gameObject(),
                                               original->transform()->parent(), false);
  auto view = copy->GetComponent<ThemeView>();
  ASSERT_TRUE(view);
  view->OnInit();
  StepFrames(10);
  EXPECT_FALSE(view->CardsBuilt());
  archive.RuntimeSkyBoxes = themes;
  for (int i = 0; i < 300 && !view->CardsBuilt(); ++i) {
    QuarnEngine::Addressables::WaitForPendingReads();
    StepFrame();
  }
  ASSERT_TRUE(view->CardsBuilt());
  EXPECT_EQ(view->skyboxEntities.size(), themes.size());
  QuarnEngine::Object::Destroy(copy);
}

TEST_F(ThemeCardsTest, TheThemeOfTheLevelJustWonIsSelectedWithItsBall) {
  auto view = Themes();
  auto& archive = Archive::Default();
  const auto theme = archive.RuntimeSkyBoxes[1];
  // Only ball 0 is owned, so the theme's ball counts as new and the selection has something to do.
  archive.ballLockArr = std::vector<int32_t>{0};
  // One past the unlock level means that the unlocking level has just been completed.
  archive.currentLevelIndex = theme.UnlockLevel + 1;
  // -1 is no ball index, so a missing event cannot be mistaken for a switch to ball 0.
  int switched = -1, called = 0;
  Brace::Event::EventHandler<E::SwitchBall> onSwitch(
      [&switched](std::optional<E::SwitchBall> v) { switched = v ? v->ballIndex : -1; });
  EventKit::On<E::SwitchBall>(onSwitch);
  EventKit::Emit<E::AutoSelectThemeBox>(E::AutoSelectThemeBox{[&called] { ++called; }});
  EXPECT_EQ(called, 1);
  EXPECT_EQ(archive.selectedSkyboxId, 1);
  EXPECT_EQ(archive.selectedBallId, theme.UnlockBallId);
  EXPECT_EQ(switched, theme.UnlockBallId);

  called = 0;
  EventKit::Emit<E::AutoSelectThemeBox>(E::AutoSelectThemeBox{[&called] { ++called; }});
  EXPECT_EQ(called, 0) << "the ball is owned now: nothing more";
  archive.currentLevelIndex = 1;
  EventKit::Emit<E::AutoSelectThemeBox>(E::AutoSelectThemeBox{[&called] { ++called; }});
  EXPECT_EQ(called, 0) << "never at level 1";
  // The handler captures a local by reference and must be removed before that local goes away.
  EventKit::Off<E::SwitchBall>(onSwitch);
  (void)view;
}

}  // namespace
}  // namespace Game
