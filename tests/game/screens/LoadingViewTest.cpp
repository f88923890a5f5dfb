// Tests of the loading screen: the first-launch theme order (the remote key's row, row 1 for a
// key without a row), the bar, the mask fades on scaled time, and the boot scene's screen.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/core/SceneManager.h"
#include "game/data/ResourcesManager.h"
#include "game/data/Tables.h"
#include "game/flow/FlowRegistration.h"
#include "game/flow/GameEntry.h"
#include "game/screens/LoadingView.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

class LoadingViewTest : public Testing::ScreenTest {};

std::vector<int> ThemeIds(const Archive& archive) {
  std::vector<int> ids;
  for (const auto& theme : archive.RuntimeSkyBoxes) ids.push_back(theme.Id);
  return ids;
}

TEST_F(LoadingViewTest, NewUserOrderComesFromTheKeysRowOrRowOne) {
  auto& archive = Archive::Default();
  const auto& tables = TableManager::Instance();
  const auto& row3 = tables.TbSkyBoxNewUser().Get(3).SkyboxSort;
  LoadingView::ApplyNewUserThemes(archive, 3);
  EXPECT_EQ(ThemeIds(archive), std::vector<int>(row3.begin(), row3.end()));
  ASSERT_EQ(archive.RuntimeSkyBoxes.size(), tables.TbSkyBox().DataList().size());
  for (size_t i = 0; i < archive.RuntimeSkyBoxes.size(); ++i) {
    const auto& theme = archive.RuntimeSkyBoxes[i];
    EXPECT_EQ(theme.IsUnlock, i == 0) << "only the first theme is given";
    EXPECT_EQ(theme.CurrentId, static_cast<int>(i));
    EXPECT_EQ(theme.UnlockLevel, tables.TbSkyBox().DataList()[i]->UnlockLevel)
        << "unlock levels keep their order while the themes change places";
  }
  EXPECT_EQ(archive.selectedBallId, archive.RuntimeSkyBoxes[0].UnlockBallId);

  LoadingView::ApplyNewUserThemes(archive, 99);
  const auto& row1 = tables.TbSkyBoxNewUser().Get(1).SkyboxSort;
  EXPECT_EQ(ThemeIds(archive), std::vector<int>(row1.begin(), row1.end()))
      << "a key without a row falls back to row 1";
  ExpectLog("no new-user theme order 99");
}

TEST_F(LoadingViewTest, TheMaskFadesOnScaledTime) {
  auto view = Open<LoadingView>();
  ASSERT_TRUE(view && view->maskProgress && view->sliderBar);
  view->UpdateProgress(0.42f);
  EXPECT_FLOAT_EQ(view->sliderBar->fillAmount(), 0.42f);
  auto enter = view->MaskEnter(1);
  StepFrames(50);
  EXPECT_FALSE(enter.IsCompleted());
  EXPECT_TRUE(view->maskProgress->gameObject()->activeSelf());
  EXPECT_FALSE(view->bg->gameObject()->activeSelf());
  StepFrames(12);
  EXPECT_TRUE(enter.IsCompleted()) << "about one second";
  EXPECT_NEAR(view->maskProgress->color().a, 1.0f, 1e-4f);

  auto exit = view->MaskExit(2);
  QuarnEngine::Time::SetTimeScale(0);
  StepFrames(100);
  EXPECT_FALSE(exit.IsCompleted()) << "stands still while the time scale is 0";
  QuarnEngine::Time::SetTimeScale(1);
  StepFrames(32);
  EXPECT_TRUE(exit.IsCompleted()) << "half a second at scale 2";
  EXPECT_NEAR(view->maskProgress->color().a, 0.0f, 1e-4f);
}

TEST_F(LoadingViewTest, TheBootSceneShowsItsLoadingScreenFillingFromTheFirstFrame) {
  // The boot scene brings its own user-interface root.
  QuarnEngine::Object::DestroyImmediate(root_);
  manager_ = nullptr;
  RegisterFlowComponents();
  QuarnEngine::SceneManager::LoadScene("Boot");
  StepFrame();
  auto entry = QuarnEngine::Object::FindObjectOfType<GameEntry>();
  ASSERT_TRUE(entry) << "the boot scene holds its entry";
  auto* view = dynamic_cast<LoadingView*>(entry->loadingView);
  ASSERT_TRUE(view) << "the entry drives the boot scene's loading screen";
  EXPECT_TRUE(view->gameObject()->activeInHierarchy());
  ASSERT_TRUE(view->sliderBar);
  EXPECT_TRUE(view->sliderBar->gameObject()->activeInHierarchy());
  const float first = view->sliderBar->fillAmount();
  EXPECT_LT(first, 0.05f);
  StepFrames(60);  // one of the two seconds
  EXPECT_NEAR(view->sliderBar->fillAmount(), 0.5f, 0.05f);
}

// The boot scene runs before the game scene's preload: nothing in it may look up an asset only
// the preload brings. Without a video and an ad ticket the video buttons of the game's screens
// would take their grey sprite every second.
TEST_F(LoadingViewTest, TheBootSceneLooksUpNothingBeforeThePreload) {
  QuarnEngine::Object::DestroyImmediate(root_);
  manager_ = nullptr;
  ResourcesManager::Instance()->cacheSprites.clear();
  ASSERT_FALSE(ads_->videoAvailable);
  Archive::Default().adTicket = 0;
  RegisterFlowComponents();
  QuarnEngine::SceneManager::LoadScene("Boot");
  StepFrames(110);  // its two seconds end with the game scene's load
  EXPECT_EQ(QuarnEngine::SceneManager::GetActiveScene().name(), "Boot");
  ExpectNoLog("资源没有提前加载");
}

}  // namespace
}  // namespace Game
