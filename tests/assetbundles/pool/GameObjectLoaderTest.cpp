// Tests of the pooled object loader: reuse and placement, hand-back rules, the periodic check
// (idle destruction, pool closing), the time setters, preloading through the bundle manager,
// asynchronous load failures, the framework seam and the timed Unload component.
#include "assetbundles/pool/GameObjectLoader.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/pool/Unload.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Vector3.h"
#include "engine/system/Type.h"
#include "engine/testing/EngineFixture.h"
#include "framework/utilities/GameObjectExtension.h"
#include "tests/assetbundles/BundleTestSupport.h"

using namespace KilnABManager;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;

namespace {

// Works on a template made in code, without a bundle manager, so loads by project and asset name
// fail here. The parents p and q stand at different places, which makes changes of world and local
// position visible.
class GameObjectLoaderTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // Frames of a quarter second: both clocks move alike (below the maximum frame delta).
  static constexpr float kStep = 0.25f;

  void SetUp() override {
    EngineTest::SetUp();
    // The template is an asset, not an object in the scene; its instance ID is the key under which
    // its pool is found.
    prefab = GameObject::CreateAsset("Coin");
    p = CreateObject("p");
    q = CreateObject("q");
    // The offset matters for reuse: world position (1, 2, 3) is local (-9, 2, 3) under q, so
    // keeping one cannot be mistaken for keeping the other.
    q->transform()->SetPosition(Vector3(10, 0, 0));
  }
  // Steps until scaled game time reaches `seconds`.
  void RunUntil(float seconds) {
    while (QuarnEngine::Time::time() < seconds) StepFrame(kStep);
  }

  Ref<GameObject> prefab, p, q;
};

}  // namespace

TEST_F(GameObjectLoaderTest, AHandedBackInstanceIsReusedUnderTheNewParentKeepingItsPlace) {
  auto first = GameObjectLoader::Load(prefab, p->transform());
  auto second = GameObjectLoader::Load(prefab, p->transform());
  ASSERT_TRUE(first && second);
  // The first instance is still in use, so the pool has to make another one.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->transform()->parent(), p->transform());
  first->transform()->SetPosition(Vector3(1, 2, 3));

  GameObjectLoader::UnLoad(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->transform()->parent(), p->transform());  // keeps its parent while idle

  auto again = GameObjectLoader::Load(prefab, q->transform());
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->transform()->parent(), q->transform());
  // The world position survives the change of parent, since no reset was asked for.
  EXPECT_EQ(again->transform()->position(), Vector3(1, 2, 3));
  // A reused instance is placed last among its siblings, as a new one would be.
  EXPECT_EQ(q->transform()->GetChild(q->transform()->childCount() - 1), again->transform());
  // Both instances come from one template and share one pool.
  EXPECT_EQ(GameObjectLoader::PoolCount(), 1u);
}

TEST_F(GameObjectLoaderTest, ResetTransformZeroesLocalPlacementAndAbsentTemplatesGiveNothing) {
  auto obj = GameObjectLoader::Load(prefab, q->transform());
  obj->transform()->SetLocalPosition(Vector3(4, 5, 6));
  obj->transform()->SetLocalEulerAngles(Vector3(0, 90, 0));
  GameObjectLoader::UnLoad(obj);
  auto reset = GameObjectLoader::Load(prefab, q->transform(), true);
  // ASSERT makes sure it is the moved and rotated instance that came back; a new one would pass
  // the checks below without any reset.
  ASSERT_EQ(reset, obj);
  EXPECT_EQ(reset->transform()->localPosition(), Vector3(0, 0, 0));
  // Compared with a tolerance, because Euler angles are worked out from the stored rotation and
  // may carry rounding.
  EXPECT_NEAR(reset->transform()->localEulerAngles().y, 0.0f, 1e-4f);

  EXPECT_FALSE(GameObjectLoader::Load(Ref<GameObject>(), p->transform()));
  // The reference still exists but its object is destroyed. Load treats this like a null template
  // and returns nothing.
  auto gone = GameObject::CreateAsset("Gone");
  QuarnEngine::Object::DestroyImmediate(gone);
  EXPECT_FALSE(GameObjectLoader::Load(gone));
  // A try block is used to look at the message and the exact type; typeid on the reference gives
  // the dynamic type, so a derived exception would fail.
  try {
    GameObjectLoader::GetOrCreatePool(Ref<GameObject>());
    ADD_FAILURE() << "a pool was made without a template";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "prefab is null!");
    EXPECT_EQ(typeid(e), typeid(System::Exception));  // a plain error, no argument error
  }
  EXPECT_FALSE(GameObjectLoader::Load("Main", "Coin"));  // no bundle manager installed
}

TEST_F(GameObjectLoaderTest, UnLoadDestroysStrangersAndOnlyDeactivatesInstancesOfClosedPools) {
  auto stranger = CreateObject("stranger");
  GameObjectLoader::UnLoad(stranger);
  // Destruction takes effect with the frame, so the reference is checked only after one step.
  StepFrame(kStep);
  EXPECT_FALSE(stranger);

  // An instance mapped to a pool that is gone (closed) is only deactivated.
  auto obj = GameObjectLoader::Load(prefab, p->transform());
  // Overwrites the instance's mapping with the ID of a pool that does not exist, which imitates a
  // closed pool without waiting for the periodic check.
  GameObjectLoader::AddObjPoolMapping(obj->GetInstanceID(), 12345);
  GameObjectLoader::UnLoad(obj);
  EXPECT_FALSE(obj->activeSelf());
  StepFrame(kStep);
  EXPECT_TRUE(obj);  // not destroyed
}

TEST_F(GameObjectLoaderTest, TheCheckDestroysLongIdleInstancesAndThenClosesTheEmptyPool) {
  auto idle = GameObjectLoader::Load(prefab, p->transform());
  auto busy = GameObjectLoader::Load(prefab, p->transform());
  auto activeIdle = GameObjectLoader::Load(prefab, p->transform());
  // Moves the clock to 0.25 s, so the idle time of the objects handed back next starts there.
  StepFrame(kStep);
  GameObjectLoader::UnLoad(idle);
  GameObjectLoader::UnLoad(activeIdle);
  activeIdle->SetActive(true);  // idle but active: never destroyed by the check

  // Passes run about every 60 s of real time (each pass itself takes a frame or more).
  RunUntil(600);  // not yet idle for more than 600 s
  EXPECT_TRUE(idle);
  // The instance passes 600 s of idleness at 600.25 and must wait for the next pass, up to about
  // 60 s later. The remaining ten seconds or so cover the frames the passes take.
  RunUntil(670);  // the first pass after 600.25 s
  EXPECT_FALSE(idle);
  EXPECT_TRUE(busy);
  EXPECT_TRUE(activeIdle);

  // Empty the pool: the instances left are destroyed by the engine and dropped by the check.
  QuarnEngine::Object::Destroy(busy);
  QuarnEngine::Object::Destroy(activeIdle);
  // Seventy seconds are enough for one more pass, which drops the destroyed instances and finds
  // the pool empty.
  RunUntil(740);
  auto pool = GameObjectLoader::FindPool(prefab->GetInstanceID());
  ASSERT_TRUE(pool);
  EXPECT_TRUE(pool->IsEmpty());
  const float emptySince = pool->EmptyTime;
  // The empty time begins when the pool is found empty, not when the first instance became idle.
  EXPECT_GT(emptySince, 670.0f);
  // Five seconds before the closing time the pool must still be there; the later limit again adds
  // one interval and some slack to 600 s.
  RunUntil(emptySince + 595);
  EXPECT_TRUE(GameObjectLoader::FindPool(prefab->GetInstanceID()));
  RunUntil(emptySince + 670);
  EXPECT_FALSE(GameObjectLoader::FindPool(prefab->GetInstanceID()));
  // Closing a pool also removes the instance mappings that led to it, so the table does not grow
  // with every destroyed object.
  EXPECT_EQ(GameObjectLoader::MappingCount(), 0u);

  auto fresh = GameObjectLoader::Load(prefab, p->transform());
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(GameObjectLoader::FindPool(prefab->GetInstanceID()));
}

TEST_F(GameObjectLoaderTest, TimeSettersStoreAtLeastOneSecond) {
  struct Case {
    int written, stored;
  };
  // Values below 1 are raised to 1, so 0 and -5 both store 1, while 30 is kept as it is.
  for (Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{30, 30}}) {
    GameObjectLoader::SetDestroyTime(c.written);
    GameObjectLoader::SetCloseTime(c.written);
    GameObjectLoader::SetDetectionInterval(c.written);
    EXPECT_EQ(GameObjectLoader::DestroyTime(), c.stored) << c.written;
    EXPECT_EQ(GameObjectLoader::CloseTime(), c.stored) << c.written;
    EXPECT_EQ(GameObjectLoader::DetectionInterval(), c.stored) << c.written;
  }
}

TEST_F(GameObjectLoaderTest, UnLoadOfAParentTouchesOnlyItsActiveDirectChildren) {
  auto pooled = GameObjectLoader::Load(prefab, p->transform());
  auto plain = CreateObject("plain", p);
  auto inactive = CreateObject("inactive", p);
  inactive->SetActive(false);
  auto grandchild = CreateObject("grandchild", plain);

  // This overload takes a Transform and works on its children; p itself is not handed back.
  GameObjectLoader::UnLoad(p->transform());
  EXPECT_FALSE(pooled->activeSelf());
  EXPECT_FALSE(plain->activeSelf());
  // activeSelf is the object's own flag. The grandchild's flag stays set although its inactive
  // parent hides it in the scene.
  EXPECT_TRUE(grandchild->activeSelf());
  StepFrame(kStep);
  // An object that belongs to no pool is only deactivated here, whereas handing it back directly
  // destroys it.
  EXPECT_TRUE(plain && inactive && pooled);  // nothing destroyed
  // The pooled child really went back to its pool and is not merely inactive, since the next load
  // returns it.
  EXPECT_EQ(GameObjectLoader::Load(prefab, q->transform()), pooled);
}

namespace {

// Templates from a packed bundle project ("Main" with the prefab "Cube").
class PooledBundleTest : public KilnABManager::Testing::BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    Pack("Main");
    parent = CreateObject("parent");
  }
  void RunUntil(float seconds) {
    while (QuarnEngine::Time::time() < seconds) StepFrame(0.25f);
  }
  Ref<GameObject> parent;
};

}  // namespace

TEST_F(PooledBundleTest, TemplatesComeFromTheBundleManagerSynchronouslyAndAsynchronously) {
  auto cube = GameObjectLoader::Load("Main", "Cube", parent->transform());
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube->name(), "Cube(Clone)");
  EXPECT_FALSE(GameObjectLoader::Load("Main", "NoSuchPrefab"));

  // The instance is handed back first, so the asynchronous load can find it idle.
  GameObjectLoader::UnLoad(cube);
  auto request = GameObjectLoader::LoadAsync("Main", "Cube", parent->transform());
  for (int i = 0; i < 20 && !request->isDone(); ++i) StepFrame();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->Obj, cube);  // the same template, so the idle instance comes back

  auto missing = GameObjectLoader::LoadAsync("Main", "NoSuchPrefab");
  for (int i = 0; i < 20 && !missing->isDone(); ++i) StepFrame();
  // Only the prefix is fixed; the reason after error: comes from the bundle load.
  EXPECT_EQ(
      missing->error().rfind("资源加载失败,projectName:Main assetName:NoSuchPrefab error:", 0), 0u);
}

TEST_F(PooledBundleTest, AnAsyncLoadAcrossASceneChangeMakesNoInstance) {
  auto request = GameObjectLoader::LoadAsync("Main", "Cube", nullptr, true);
  // The load must still be running when the scene changes, or the comparison of scenes would not
  // be reached.
  ASSERT_FALSE(request->isDone());
  QuarnEngine::SceneManager::SetActiveScene(QuarnEngine::SceneManager::CreateScene("Other"));
  for (int i = 0; i < 20 && !request->isDone(); ++i) StepFrame();
  ASSERT_TRUE(request->isDone());
  // The scene change is reported as an error and no object is made, so nothing from the old
  // scene's request appears in the new one.
  EXPECT_EQ(request->error(), "资源加载前的场景和加载后的场景不一致,中断创建游戏物体!");
  EXPECT_FALSE(request->Obj);
}

TEST_F(PooledBundleTest, APreloadedTemplateWithoutAutoUnloadKeepsItsPoolUntilUnPreload) {
  // Short times keep the test brief: an unprotected empty pool would close after about 5 s plus a
  // pass of 1 s.
  GameObjectLoader::SetCloseTime(5);
  GameObjectLoader::SetDetectionInterval(1);
  // The last argument turns automatic unloading off, which keeps the pool although it stays empty.
  GameObjectLoader::Preload("Main", "Cube", false);
  GameObjectLoader::Preload("Main", "Missing");  // skipped, the queue goes on
  EXPECT_TRUE(GameObjectLoader::IsPreloading());
  StepFrames(3, 0.25f);
  EXPECT_FALSE(GameObjectLoader::IsPreloading());
  // Loading the asset again yields the same template object, whose instance ID then finds the pool
  // made by the preload.
  auto prefab = QuarnEngine::RefCast<GameObject>(
      AssetBundleManager::LoadAsset("Main", "Cube", System::TypeOf<GameObject>()));
  ASSERT_TRUE(prefab);
  auto pool = GameObjectLoader::FindPool(prefab->GetInstanceID());
  ASSERT_TRUE(pool);
  EXPECT_TRUE(pool->IsEmpty());  // no instance made
  EXPECT_EQ(pool->ProjectName, "Main");

  // Far beyond the 6 s or so after which an ordinary empty pool would be gone.
  RunUntil(20);
  EXPECT_TRUE(GameObjectLoader::FindPool(prefab->GetInstanceID()));
  GameObjectLoader::UnPreload("Main", "Cube");
  // Only 3 s pass after UnPreload, less than the closing time of 5 s, so the pool does not get a
  // fresh waiting time.
  RunUntil(23);
  EXPECT_FALSE(GameObjectLoader::FindPool(prefab->GetInstanceID()));
}

TEST_F(GameObjectLoaderTest, AnAsyncLoadThatCannotStartFailsWithTheLoadText) {
  auto request = GameObjectLoader::LoadAsync("Main", "Coin", p->transform());
  ASSERT_TRUE(request);
  StepFrame(kStep);
  ASSERT_TRUE(request->isDone());
  // No bundle manager is installed here, so there is no reason to add and the text ends right
  // after error:.
  EXPECT_EQ(request->error(), "资源加载失败,projectName:Main assetName:Coin error:");
  EXPECT_FALSE(request->Obj);
}

TEST_F(GameObjectLoaderTest, FrameworkHelpersHandObjectsBackThroughTheLoader) {
  auto obj = GameObjectLoader::Load(prefab, p->transform());
  TansyFrameWork::GameObjectExtension::UnLoad(obj);
  // Gives a destruction the frame it would need to show, so the next check can tell pooling from
  // destroying.
  StepFrame(kStep);
  ASSERT_TRUE(obj);  // pooled, not destroyed
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(GameObjectLoader::Load(prefab, q->transform()), obj);
}

TEST_F(GameObjectLoaderTest, TheUnloadComponentHandsItsObjectBackAfterItsDurationEachActivation) {
  auto withComponent = GameObject::CreateAsset("Effect");
  // The component sits on the template, so each instance carries its own copy with the duration
  // set before the load.
  auto unload = withComponent->AddComponent<Unload>();
  unload->duration = 2;
  auto obj = GameObjectLoader::Load(withComponent, p->transform());
  int raised = 0;
  System::Action<> count([&raised] { ++raised; });
  // The listener is added to the instance's component, since that one runs and raises the event.
  obj->GetComponent<Unload>()->onUnload.AddListener(count);

  StepFrames(7, kStep);  // 1.75 s
  EXPECT_TRUE(obj->activeSelf());
  // Nine steps of 0.25 s make 2.25 s, the first check beyond the duration of 2 s.
  StepFrames(2, kStep);  // past 2 s
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(raised, 1);

  EXPECT_EQ(GameObjectLoader::Load(withComponent, q->transform()), obj);
  StepFrames(7, kStep);  // the count starts again at activation
  EXPECT_TRUE(obj->activeSelf());
  StepFrames(2, kStep);
  EXPECT_FALSE(obj->activeSelf());
  // The one listener added above counts the second round too, so listeners stay attached when an
  // instance is reused.
  EXPECT_EQ(raised, 2);
  EXPECT_NE(QuarnEngine::ComponentRegistry::Find("Unload"), nullptr);
}
