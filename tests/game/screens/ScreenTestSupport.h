// ScreenTest: the engine fixture with the game's content folder, a fresh save archive and the UI
// root prefab instantiated (every screen registered with the view manager, all hidden).
// RenderedScreenTest adds an offscreen window of phone shape with the renderer attached; boxes on
// the screen of widgets and of what scene objects draw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/addressables/Addressables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/PrefabLoader.h"
#include "engine/core/Object.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/EngineFixture.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/screens/LoadingView.h"
#include "game/screens/ScreensRegistration.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"
#include "kits/sign/SignBuilders.h"
#include "kits/sign/SignKit.h"
#include "tests/game/flow/MiddayClock.h"
#include "tests/game/flow/WorkerReads.h"

namespace Game::Testing {

// A widget's rectangle on the screen, in pixels, as the camera that draws its canvas sees it.
struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  // True when the two share more than `slack` pixels in both directions.
  bool Overlaps(const ScreenBox& o, float slackX = 0, float slackY = 0) const {
    return std::min(x1, o.x1) - std::max(x0, o.x0) > slackX &&
           std::min(y1, o.y1) - std::max(y0, o.y0) > slackY;
  }
};

// Calls visit(pixel) for every pixel of `frame` inside `box`, the box clipped to the frame.
template <typename Visit>
void ForEachPixelIn(const QuarnEngine::FrameImage& frame, const ScreenBox& box, Visit&& visit) {
  for (int y = std::max(0, static_cast<int>(box.y0));
       y < std::min(frame.height, static_cast<int>(box.y1)); ++y)
    for (int x = std::max(0, static_cast<int>(box.x0));
         x < std::min(frame.width, static_cast<int>(box.x1)); ++x)
      visit(frame.At(x, y));
}

inline ScreenBox BoxOnScreen(const QuarnEngine::Transform& t,
                             const QuarnEngine::Ref<QuarnEngine::Camera>& camera) {
  ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
  auto rect = dynamic_cast<const QuarnEngine::RectTransform*>(&t);
  if (!rect) return {};
  for (const auto& corner : rect->GetWorldCorners()) {
    const auto p = QuarnEngine::RectTransformUtility::WorldToScreenPoint(camera, corner);
    box.x0 = std::min(box.x0, p.x), box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x), box.y1 = std::max(box.y1, p.y);
  }
  return box;
}

// The screen box of everything `root` draws, as `camera` sees it.
inline ScreenBox DrawnBox(const QuarnEngine::Ref<QuarnEngine::Transform>& root,
                          QuarnEngine::Camera& camera) {
  ScreenBox b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const auto& r : root->GetComponentsInChildren<QuarnEngine::Renderer>()) {
    const auto bounds = r->bounds();
    for (int c = 0; c < 8; ++c) {
      const QuarnEngine::Vector3 corner((c & 1 ? bounds.max() : bounds.min()).x,
                                        (c & 2 ? bounds.max() : bounds.min()).y,
                                        (c & 4 ? bounds.max() : bounds.min()).z);
      const auto p = camera.WorldToScreenPoint(corner);
      b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
      b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
  }
  return b;
}

// The ads backend of the screen tests: videos available or not, each request's callbacks kept
// for the test to answer; analytics events recorded.
class FakeAds : public IPluginAD {
 public:
  bool videoAvailable = false;
  std::string remoteConfig;
  System::Action<> pendingSuccess, pendingFailed;
  int videosShown = 0;
  std::vector<std::string> events;

  QuarnEngine::QuarnTask<std::string> RequestRemoteConfig() override { co_return remoteConfig; }
  Game::NetworkType NetworkType() override { return Game::NetworkType::WIFI; }
  void Track(std::string_view eventName, std::string_view key, const SdkValue& value) override {
    events.push_back(std::string(eventName) + ":" + std::string(key) + "=" +
                     Plover::ValueText(value));
  }
  void Track(std::string_view eventName, const KVItems& items) override {
    std::string entry(eventName);
    for (const auto& [key, value] : items) entry += ":" + key + "=" + Plover::ValueText(value);
    events.push_back(entry);
  }
  void ShowBanner(BannerType) override {}
  bool GetVideoFlag() override { return videoAvailable; }
  bool ShowVideo(std::string_view, System::Action<> success, System::Action<> failed) override {
    if (!videoAvailable) return false;
    ++videosShown;
    pendingSuccess = std::move(success);
    pendingFailed = std::move(failed);
    return true;
  }
  bool GetIntersFlag() override { return false; }
  void ShowInters(std::string_view, System::Action<> onClose) override {
    if (onClose) onClose();
  }
  void ShowNative(std::string_view) override {}
  void HideBanner() override {}
};

class ScreenTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The event bus is process-wide: handlers of screens of earlier tests go.
    Brace::Event::EventKit::Clear();
    QuarnEngine::Assets::Initialize(std::string(QUARN_SOURCE_DIR) + "/content");
    QuarnEngine::Addressables::Initialize();
    Screens::RegisterFileTypes();
    // As the program: the rendering components too (lights of the 3D parts shown in screens).
    QuarnEngine::Render::RegisterFileTypes();
    Screens::UseViewManagerForGameViews();
    ads_ = std::make_shared<FakeAds>();
    SDKTool::SetImplForTesting(ads_);
    TansyFrameWork::Audio::AudioKit::Init(std::make_shared<SoundManager::SoundLoaderPools>());
    Archive::ResetDefault();
    Archive::Default().isFirstEnterGame = false;  // the first entry starts a level at once
    LoadingView::ApplyNewUserThemes(Archive::Default(), 1);  // as after the first launch
    // The sprites the screens look up by name, as the game's preload leaves them.
    ResourcesManager::Instance()->cacheSprites.clear();
    auto sprites = QuarnEngine::Addressables::LoadAssetsAsync<QuarnEngine::Sprite>(
        "CommonUI", [](const QuarnEngine::Ref<QuarnEngine::Sprite>& sprite) {
          ResourcesManager::Instance()->AddSprite(sprite);
        });
    for (int i = 0; i < 600 && !sprites.IsDone(); ++i) StepFrame();
    ASSERT_TRUE(sprites.IsDone());
    // The sign-in schedule the game builds at start-up.
    TansyFrameWork::Sign::SignConfigDataBase::Register();
    auto sign = QuarnEngine::Addressables::LoadAssetAsync<TansyFrameWork::Sign::SignConfigDataBase>(
        "Assets/AppData/Configs/SignConfig.asset");
    for (int i = 0; i < 600 && !sign.IsDone(); ++i) StepFrame();
    ASSERT_TRUE(sign.IsDone() && sign.Result());
    TansyFrameWork::Sign::SignKit::BuildSign<TansyFrameWork::Sign::SequenceSignBuilder>(
        sign.Result());
    auto templ = QuarnEngine::PrefabLoader::Load("UI/UIRoot");
    ASSERT_TRUE(templ) << "the UI root prefab loads";
    root_ = QuarnEngine::Object::Instantiate(templ);
    // Every sprite, clip and object the prefab names resolves.
    ExpectNoLog("did not load");
    ExpectNoLog("names no address");
    ExpectNoLog("the reference stays empty");
    // Every component and field it names exists.
    ExpectNoLog("has no registered field");
    ExpectNoLog("unknown component type");
    manager_ = UIManager::Instance();
    ASSERT_TRUE(manager_);
  }

  void TearDown() override {
    // The event bus outlives the test: shown screens let go of it (twice, since closing the
    // drop-ball host opens the tab shell).
    if (manager_) {
      manager_->CloseAll();
      manager_->CloseAll();
    }
    SDKTool::SetImplForTesting(nullptr);
    Archive::ResetDefault();
    EngineTest::TearDown();
  }

  // The game scene's sun, so that 3D objects shown inside screens (balls in the level HUD, the
  // race award) are lit in pictures as they are in the game.
  void AddSceneLight() {
    auto go = CreateObject("Directional Light");
    go->transform()->SetRotation(QuarnEngine::Quaternion::Euler(50, -30, 0));
    auto light = go->AddComponent<QuarnEngine::Light>();
    light->SetType(QuarnEngine::LightType::Directional);
    light->SetIntensity(1.05f);
  }

  // A game service for the screens to read: its rig (a virtual camera with a follow component)
  // and the two mini games; disabled, so its start-up does not run.
  QuarnEngine::Ref<GameManager> MakeGameManager() {
    auto go = CreateObject("GameManager");
    go->SetActive(false);
    auto rig = CreateObject("CameraRoot", go);
    auto cam = CreateObject("Virtual Camera", rig);
    cam->AddComponent<QuarnEngine::VirtualCamera>();
    cam->AddComponent<QuarnEngine::CameraTransposer>();
    auto game = go->AddComponent<GameManager>();
    game->SetEnabled(false);
    for (const char* key : {"Snow", "CoinGame"}) {
      MiniGameInfo info;
      info.key = key;
      const bool snow = std::string(key) == "Snow";
      info.menuIcon =
          ResourcesManager::Instance()->GetSprite(snow ? "icon_mini_snow" : "icon_mini_coin");
      info.sprite =
          ResourcesManager::Instance()->GetSprite(snow ? "card_mini_snow" : "card_mini_coin");
      game->_miniGameInfos.push_back(info);
    }
    for (int i = 0; i < 12; ++i) {
      game->countrySprites.push_back(ResourcesManager::Instance()->GetSprite(
          std::string(i < 10 ? "ui_flag_0" : "ui_flag_") + std::to_string(i)));
    }
    go->SetActive(true);
    return game;
  }

  template <class T>
  QuarnEngine::Ref<T> Open() {
    return manager_->Open<T>();
  }

  // Frames as the program's headless run steps them: each once the reads asked for so far are
  // done, so a picture or a card lands on the same frame on every run.
  void StepFrames(int count, float deltaTime = kFrame) {
    for (int i = 0; i < count; ++i) {
      QuarnEngine::Addressables::WaitForPendingReads();
      EngineTest::StepFrame(deltaTime);
    }
  }
  void StepFrame(float deltaTime = kFrame) { StepFrames(1, deltaTime); }

  MiddayClock clock_;
  WorkerReads workerReads_;
  std::shared_ptr<FakeAds> ads_;
  QuarnEngine::Ref<QuarnEngine::GameObject> root_;
  QuarnEngine::Ref<UIManager> manager_;
};

}  // namespace Game::Testing
