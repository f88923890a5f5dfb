// Tests of the view manager: registration by type name, the hook order of a screen, open and
// close rules, close-all walks, clones, unknown names, and the root's layout helpers.
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/ui/CanvasAdapted.h"

namespace UIManagerTestScreens {

using QuarnEngine::Ref;

// One list shared by all the screens below, so the order of hooks across different screens can be
// compared. It outlives a test, which is why the fixture clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class RecordingView : public Game::IBaseView {
 public:
  // Runs when the object first becomes active, which for a screen added hidden is its first
  // opening. The base call must stay, since this override replaces the base class's own Awake.
  void Awake() override {
    Journal().push_back(ViewName() + ".create");
    IBaseView::Awake();
  }
  void OnInit() override { Journal().push_back(ViewName() + ".init"); }
  void OnOpen() override { Journal().push_back(ViewName() + ".open"); }
  void OnClose() override { Journal().push_back(ViewName() + ".close"); }
};

// The empty classes differ by type alone, and that is enough: the manager looks screens up by type
// name, so each one is a separate entry.
class HomeView : public RecordingView {};
class ShopView : public RecordingView {};
class LaterView : public RecordingView {};

// Opens LaterView (registered after it) and ShopView (registered before it) while closing.
class OpenerView : public RecordingView {
 public:
  // The entry is written before the two opens, so the close stands ahead of whatever they add to
  // the journal.
  void OnClose() override {
    RecordingView::OnClose();
    auto manager = Game::UIManager::Instance();
    manager->Open("LaterView");
    manager->Open("ShopView");
  }
};

// Like the tab shell: opening it closes every other screen.
class ShellView : public RecordingView {
 public:
  void OnOpen() override {
    RecordingView::OnOpen();
    // This runs inside Open, before that call returns, and may ask a screen to close that is
    // already in the middle of closing.
    Game::UIManager::Instance()->CloseAllExcept<ShellView>();
  }
};

// Like the drop-ball host: closing it opens the shell.
class HostView : public RecordingView {
 public:
  void OnClose() override {
    RecordingView::OnClose();
    Game::UIManager::Instance()->Open("ShellView");
  }
};

// Cloned on open; while closing it notes whether the manager still lists its clone.
class BoxView : public RecordingView {
 public:
  // False holds back OnInit at registration. The registered screen serves as a template, and
  // OnInit runs on the clone when OpenCreate makes it.
  bool InitCompleted() const override { return false; }
  void OnClose() override {
    RecordingView::OnClose();
    // Comparing with this ties the note to the listed clone; the template would not match.
    if (Game::UIManager::Instance()->GetCreate("BoxView").Get() == this)
      Journal().push_back("BoxView.listed");
  }
};

}  // namespace UIManagerTestScreens

namespace Game {
namespace {

using namespace UIManagerTestScreens;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;

class UIManagerTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
    // The manager is not added yet, because a test has to place its screens under the root first.
    root_ = CreateObject("UIRoot");
  }

  template <class T>
  Ref<T> AddScreen(const std::string& name) {
    auto go = CreateObject(name, root_);
    // Hidden before the component is added, so that Awake waits for the first opening. On an
    // active object it would run here, and ".create" would come before ".init".
    go->SetActive(false);
    return go->AddComponent<T>();
  }

  // Adding the component registers the screens under the root at once and runs their OnInit, so
  // call AddScreen before this.
  Ref<UIManager> MakeManager() { return root_->AddComponent<UIManager>(); }

  Ref<GameObject> root_;
};

TEST_F(UIManagerTest, HooksRunInitAtRegistrationThenCreationThenOpen) {
  AddScreen<HomeView>("Home");
  auto manager = MakeManager();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"HomeView.init"}));

  auto home = manager->Open<HomeView>();
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->IsShow());
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"HomeView.init", "HomeView.create", "HomeView.open"}));

  Journal().clear();
  EXPECT_EQ(manager->Open("HomeView").Get(), home.Get()) << "a shown screen is returned as is";
  EXPECT_TRUE(Journal().empty()) << "re-opening runs no OnOpen";

  // The second Close finds the screen hidden and must run no hook, so the journal holds a single
  // entry.
  manager->Close<HomeView>();
  manager->Close<HomeView>();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"HomeView.close"})) << "a hidden screen is left";
  EXPECT_FALSE(home->IsShow());

  Journal().clear();
  manager->Open<HomeView>();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"HomeView.open"})) << "creation runs once";
  ExpectNoErrors();
}

TEST_F(UIManagerTest, OpenPutsTheScreenLastAmongItsSiblingsAndGetSeesOnlyShownScreens) {
  auto home = AddScreen<HomeView>("Home");
  auto shop = AddScreen<ShopView>("Shop");
  auto manager = MakeManager();
  EXPECT_FALSE(manager->Get<HomeView>()) << "registered but hidden";
  manager->Open<HomeView>();
  // Index 1 is the last place among the two screens; Home was added first and stood at 0.
  EXPECT_EQ(home->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(manager->Get<HomeView>().Get(), home.Get());
  manager->Open<ShopView>();
  // Home is already shown, so this open does not move it: Shop, opened in between, keeps the last
  // place.
  manager->Open<HomeView>();
  EXPECT_EQ(shop->transform()->GetSiblingIndex(), 1) << "a shown screen keeps its place";
}

TEST_F(UIManagerTest, UnknownNamesAreReportedAndDoNothing) {
  AddScreen<HomeView>("Home");
  auto manager = MakeManager();
  EXPECT_FALSE(manager->Open("GameLoseView"));
  EXPECT_FALSE(manager->Get<ShopView>());
  EXPECT_FALSE(manager->OpenCreate("ShopView"));
  EXPECT_EQ(manager->OpenAs<UIManagerTest>("Nothing"), nullptr);
  EXPECT_NO_THROW(manager->Close("Nothing"));
  EXPECT_NO_THROW(manager->CloseCreate("Nothing"));
  // The message means "view not found" and ends with the name asked for. It is logged at assert
  // level, and the calls return null or do nothing instead of throwing.
  EXPECT_TRUE(HasLog(QuarnEngine::LogType::Assert, "找不到视图:GameLoseView"));
  EXPECT_TRUE(HasLog(QuarnEngine::LogType::Assert, "找不到视图:ShopView"));
}

TEST_F(UIManagerTest, SecondScreenOfOneNameIsReportedAndNeverInitialised) {
  auto first = AddScreen<HomeView>("Home");
  auto second = AddScreen<HomeView>("HomeAgain");
  auto manager = MakeManager();
  // The message means "UI view added twice". The key is the type name, not the object's name, so
  // Home and HomeAgain collide and the one found first keeps the entry.
  ExpectLog("重复添加UI视图:HomeView");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"HomeView.init"}));
  EXPECT_EQ(manager->Open<HomeView>().Get(), first.Get());
  EXPECT_FALSE(second->IsShow());
}

TEST_F(UIManagerTest, CloseAllClosesScreensOpenedDuringTheWalkOnlyWhenRegisteredLater) {
  auto shop = AddScreen<ShopView>("Shop");
  auto opener = AddScreen<OpenerView>("Opener");
  auto later = AddScreen<LaterView>("Later");
  auto manager = MakeManager();
  manager->Open<OpenerView>();
  // The walk follows registration order: Shop is hidden and passed over, Opener closes and opens
  // the other two, then Later is reached and closed. Shop's turn is already past, so it stays.
  manager->CloseAll();
  EXPECT_FALSE(opener->IsShow());
  EXPECT_FALSE(later->IsShow()) << "registered after the opener: closed by the same walk";
  EXPECT_TRUE(shop->IsShow()) << "registered before the opener: stays open";

  manager->Open<LaterView>();
  // Opener is hidden by now, so its OnClose does not run again and cannot reopen Later.
  manager->CloseAllExcept<ShopView>();
  EXPECT_TRUE(shop->IsShow());
  EXPECT_FALSE(later->IsShow());
}

TEST_F(UIManagerTest, ScreenClosedAgainFromInsideItsOwnCloseClosesOnce) {
  auto host = AddScreen<HostView>("Host");
  auto shell = AddScreen<ShellView>("Shell");
  auto manager = MakeManager();
  manager->Open<HostView>();
  int closed = 0;
  // Counts closings of the host alone; the journal shows the hook, this shows the event.
  manager->onViewClose.RegisterEvent([&](const Ref<IBaseView>& view) {
    if (view.Get() == host.Get()) ++closed;
  });
  Journal().clear();
  // Closing the host opens the shell, whose OnOpen closes every other screen and so comes back to
  // the host while its first Close is still running. That inner request must add neither a second
  // hook call nor a second event.
  manager->Close<HostView>();
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"HostView.close", "ShellView.create", "ShellView.open"}));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(host->IsShow());
  EXPECT_TRUE(shell->IsShow());
}

TEST_F(UIManagerTest, ClonesLiveFromOpenCreateToCloseCreate) {
  auto box = AddScreen<BoxView>("Box");
  auto manager = MakeManager();
  EXPECT_TRUE(Journal().empty()) << "InitCompleted false: no OnInit at registration";

  // The clone goes through all three hooks within this call, OnInit first, while the template
  // stays hidden.
  auto clone = manager->OpenCreate<BoxView>();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone.Get(), box.Get());
  EXPECT_TRUE(clone->IsShow());
  EXPECT_FALSE(box->IsShow());
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"BoxView.init", "BoxView.create", "BoxView.open"}));

  Journal().clear();
  EXPECT_EQ(manager->OpenCreate<BoxView>().Get(), clone.Get());
  // Close looks in the registry and finds the hidden template, so the open clone is untouched; a
  // clone is closed with CloseDestroy or CloseCreate.
  manager->Close<BoxView>();
  EXPECT_TRUE(Journal().empty()) << "a second OpenCreate and Close of the template do nothing";
  EXPECT_TRUE(clone->IsShow());
  EXPECT_EQ(manager->Get<BoxView>().Get(), nullptr) << "the registry still names the template";

  // Taken while the clone is alive, so that its destruction can be seen later through the
  // reference.
  auto cloneObject = clone->gameObject();
  // Registered late, so it reports just the closing that follows.
  manager->onViewClose.RegisterEvent([&](const Ref<IBaseView>& view) {
    Journal().push_back(std::string(manager->GetCreate("BoxView") ? "listed" : "unlisted") +
                        " at the close event of " + view->ViewName());
  });
  clone->CloseDestroy();
  // The clone closes while still listed, then goes from the list before the close event.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"BoxView.close", "BoxView.listed",
                                                 "unlisted at the close event of BoxView"}));
  EXPECT_FALSE(manager->GetCreate("BoxView"));
  // Destruction is deferred, so a frame has to pass before the reference tests false.
  StepFrame();
  EXPECT_FALSE(cloneObject) << "destroyed at the end of the frame";
  Journal().clear();
  manager->CloseCreate<BoxView>();
  EXPECT_TRUE(Journal().empty()) << "without a clone CloseCreate is silent";
  ExpectNoErrors();
}

TEST_F(UIManagerTest, InstanceFindsTheSceneManagerAndRegistersTheFirstCameraAndTheViews) {
  auto camObject = CreateObject("UICamera", root_);
  // The camera is inactive and must be found all the same.
  camObject->SetActive(false);
  auto camera = camObject->AddComponent<QuarnEngine::Camera>();
  AddScreen<HomeView>("Home");
  auto manager = MakeManager();
  EXPECT_EQ(UIManager::Instance().Get(), manager.Get());
  EXPECT_EQ(manager->uiCamera().Get(), camera.Get());
  // The camera object is a child of the root too, but it carries no view and is not counted.
  ASSERT_EQ(manager->Views().size(), 1u);
  EXPECT_EQ(manager->Views()[0]->ViewName(), "HomeView");
  // The name comes without its namespace, which is why screens can be opened by a plain
  // "HomeView".
  EXPECT_EQ(UIManager::TypeName<Game::UIManager>(), "UIManager");
}

TEST_F(UIManagerTest, FrameAnimShowsEachFrameThenHoldsTheLastForOneStep) {
  auto go = CreateObject("Anim");
  auto image = go->AddComponent<QuarnEngine::UI::Image>();
  auto anim = go->AddComponent<FrameAnim>();
  std::vector<Ref<QuarnEngine::Sprite>> frames;
  for (int i = 0; i < 3; ++i)
    frames.push_back(QuarnEngine::Sprite::FromTexture(QuarnEngine::Texture2D::Create(2, 2)));
  anim->frames = frames;
  // At 10 frames a second each step of 0.1 s is one picture. Three pictures and one held step make
  // a cycle of four, so the fifth step shows picture 0 again.
  anim->fps = 10;
  std::vector<int> shown;
  for (int step = 0; step < 5; ++step) {
    StepFrame(0.1f);
    // Stays -1 if the image shows none of the three sprites, so a missing picture cannot pass for
    // the first.
    int index = -1;
    for (int i = 0; i < 3; ++i)
      if (image->sprite().Get() == frames[static_cast<size_t>(i)].Get()) index = i;
    shown.push_back(index);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2, 0}));
}

TEST_F(UIManagerTest, CanvasAndAspectAdaptersFollowTheScreenShape) {
  auto go = CreateObject("Root");
  // Kept inactive until the design size is set, so the component starts up with these values.
  go->SetActive(false);
  auto scaler = go->AddComponent<QuarnEngine::UI::CanvasScaler>();
  auto adapted = go->AddComponent<CanvasAdapted>();
  adapted->heightScale = 1920;
  adapted->widthScale = 1080;
  go->SetActive(true);
  ASSERT_EQ(adapted->canvasScaler.Get(), scaler.Get());
  adapted->UpdateAdapted();
  const float aspect = static_cast<float>(QuarnEngine::Screen::height()) /
                       static_cast<float>(QuarnEngine::Screen::width());
  // The design's height over width is divided by the screen's. A 1080 by 1920 screen gives 1, and
  // a taller one of 1080 by 2400 gives 1.778 / 2.222 = 0.8.
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), (1920.0f / 1080.0f) / aspect);
  adapted->UpdateMatchValue(0.25f);
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.25f);

  // This object has no scaler and is active from the start, so the missing scaler is reported as
  // soon as the component is added.
  auto bare = CreateObject("Bare")->AddComponent<CanvasAdapted>();
  ExpectLog("canvasScaler == null");

  auto aspectObject = CreateObject("Aspect");
  aspectObject->SetActive(false);
  auto aspectAdapted = aspectObject->AddComponent<AspectAdapted>();
  // Set before activation, because the scale is applied when the object becomes active; no call to
  // Adapted is made before it is read.
  aspectAdapted->onScale = true;
  aspectObject->SetActive(true);
  const float expected = (9.0f / 16.0f) / aspect;
  EXPECT_FLOAT_EQ(aspectObject->transform()->localScale().x, expected);
  EXPECT_FLOAT_EQ(aspectObject->transform()->localScale().y, expected);
  // 7 is cast in to stand for a mode outside the accepted ones, which must be refused with an
  // exception.
  EXPECT_THROW(aspectAdapted->Adapted(static_cast<AspectAdapted::AspectMode>(7)),
               System::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace Game
