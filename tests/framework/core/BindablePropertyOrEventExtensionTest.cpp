// Tests of the registration lifetime helpers: tokens released at destruction (newest first,
// then finish actions), at disabling, and with the scene's unloading; one handler on several
// bindables; layer-mask and box helpers (unknown layer names change nothing).
#include "framework/core/BindablePropertyOrEventExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/BindableProperty.h"
#include "framework/core/OnGameObjectTrigger.h"
#include "framework/core/SceneListener.h"
#include "framework/events/EasyEvent.h"

using namespace TansyFrameWork;
using Ext = TansyFrameWork::BindablePropertyOrEventExtension;
using QuarnEngine::LayerMask;
using QuarnEngine::Ref;

namespace {

// A token that logs its release.
class NamedToken final : public IUnRegister {
 public:
  // The log is borrowed, so the vector must outlive every release of the token.
  NamedToken(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  // Nothing guards against a second call, so a token released twice would show its name twice in
  // the log.
  void UnRegisterAllEvent() override { log_->push_back(name_); }
  EventRegisterType RegisterType() const override { return EventRegisterType::Type; }
  void SetRegisterType(EventRegisterType) override {}

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class Holder final : public IUnRegiserList {
 public:
  // Hands out the member itself, not a copy, so tokens appended through the interface can be read
  // back from the tokens field.
  std::vector<std::shared_ptr<IUnRegister>>& UnRegisters() override { return tokens; }
  std::vector<std::shared_ptr<IUnRegister>> tokens;
};

// Tokens and finish actions write to the same log, so one vector shows how releases and finish
// actions interleave.
class LifetimeTest : public QuarnEngine::Testing::EngineTest {
 protected:
  std::shared_ptr<IUnRegister> Token(const std::string& name) {
    return std::make_shared<NamedToken>(name, &log);
  }
  System::Action<> Finish(const std::string& name) {
    // The name is captured by value because the argument may be a temporary; the fixture is
    // captured by pointer and must still exist when the action runs.
    return System::Action<>([this, name] { log.push_back(name); });
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(LifetimeTest, DestructionReleasesNewestFirstThenRunsFinishActionsInOrder) {
  auto go = CreateObject("Owner");
  Ext::UnRegisterWaitGameObjectDestroy(Token("t1"), go, Finish("f1"));
  Ext::UnRegisterWaitGameObjectDestroy(Token("t2"), go,
                                       System::Action<>());  // absent finish: skipped
  // Binding through the transform reaches the same object as binding through the object, so all
  // three calls end up on the one trigger component checked below.
  Ext::UnRegisterWaitGameObjectDestroy(Token("t3"), go->transform(), Finish("f3"));
  EXPECT_EQ(go->GetComponents<OnGameObjectTrigger>().size(), 1u);
  QuarnEngine::Object::Destroy(go);
  // Destroy is followed by a frame step before the log is read; the tests that use
  // DestroyImmediate check at once.
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"t3", "t2", "t1", "f1", "f3"}));
}

TEST_F(LifetimeTest, ArrayFormQueuesTheFinishActionOncePerToken) {
  auto go = CreateObject("Owner");
  std::vector<std::shared_ptr<IUnRegister>> tokens{Token("a"), Token("b"), Token("c")};
  // Three tokens with one finish action queue it three times, and all three runs wait until c, b
  // and a are released.
  Ext::UnRegisterWaitGameObjectDestroy(tokens, go, Finish("done"));
  QuarnEngine::Object::DestroyImmediate(go);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a", "done", "done", "done"}));
}

TEST_F(LifetimeTest, EventTokenBoundTwiceIsReleasedTwiceHarmlessly) {
  auto go = CreateObject("Owner");
  auto ev = std::make_shared<EasyEvent<int>>();
  int calls = 0;
  auto token = ev->RegisterEvent(System::Action<int>([&](int) { ++calls; }));
  // Both bindings hold the same token, so destruction releases it twice. The second release finds
  // the handler already gone and must not fail.
  Ext::UnRegisterWaitGameObjectDestroy(token, go);
  Ext::UnRegisterWaitGameObjectDestroy(token, go);
  QuarnEngine::Object::DestroyImmediate(go);
  ev->SendEvent(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(LifetimeTest, DestroyedOrAbsentReceivers) {
  std::shared_ptr<IUnRegister> token = Token("t");
  // Component destroy forms do nothing for an absent or destroyed component.
  EXPECT_NO_THROW(Ext::UnRegisterWaitGameObjectDestroy(token, Ref<QuarnEngine::Component>()));
  auto go = CreateObject("Gone");
  // Fetched while the object still exists, so the later call receives a reference to a destroyed
  // component, which is a different case from the empty reference above.
  auto transform = go->transform();
  QuarnEngine::Object::DestroyImmediate(go);
  EXPECT_NO_THROW(
      Ext::UnRegisterWaitGameObjectDestroy(token, Ref<QuarnEngine::Component>(transform)));
  // Object forms, the component disable form and the list form fail with a null reference.
  EXPECT_THROW(Ext::UnRegisterWaitGameObjectDestroy(token, Ref<QuarnEngine::GameObject>()),
               System::NullReferenceException);
  EXPECT_THROW(Ext::UnRegisterWaitGameObjectDisable(token, Ref<QuarnEngine::GameObject>()),
               System::NullReferenceException);
  EXPECT_THROW(Ext::UnRegisterWaitGameObjectDisable(token, Ref<QuarnEngine::Component>()),
               System::NullReferenceException);
  EXPECT_THROW(Ext::AddUnRegisterToList(token, nullptr), System::NullReferenceException);
  // None of the calls, ignored or failing, may release the token as a side effect.
  EXPECT_TRUE(log.empty());
}

TEST_F(LifetimeTest, DisablingReleasesDisableBoundTokensOnce) {
  auto go = CreateObject("Owner");
  Ext::UnRegisterWaitGameObjectDisable(Token("d1"), go);
  std::vector<std::shared_ptr<IUnRegister>> tokens{Token("d2"), Token("d3")};
  // Unlike the destroy form, where finish actions wait for every token of the object, here "off"
  // runs before d1, which an earlier call bound.
  Ext::UnRegisterWaitGameObjectDisable(tokens, go->transform(), Finish("off"));
  go->SetActive(false);
  // Newest first; the array's finish actions follow its own tokens (once per token).
  EXPECT_EQ(log, (std::vector<std::string>{"d3", "d2", "off", "off", "d1"}));
  go->SetActive(true);
  go->SetActive(false);
  EXPECT_EQ(log.size(), 5u);  // re-enabling does not re-register them
}

TEST_F(LifetimeTest, CancelHelpersRunTheirActionWithTheObject) {
  auto go = CreateObject("Owner");
  Ext::CancelGameObjectWithDisable(go, Finish("disabled"));
  Ext::CancelGameObjectWithDestroy(go->transform(), Finish("destroyed"));
  // Disabling must run only the first action; the destroy action stays pending until the object
  // goes.
  go->SetActive(false);
  EXPECT_EQ(log, std::vector<std::string>{"disabled"});
  // The object is already inactive here, so destroying it adds "destroyed" without a second
  // "disabled".
  QuarnEngine::Object::DestroyImmediate(go);
  EXPECT_EQ(log, (std::vector<std::string>{"disabled", "destroyed"}));
}

TEST_F(LifetimeTest, SceneUnloadReleasesTokensOfTheSceneThatWasCurrent) {
  QuarnEngine::SceneManager::SetBuildScenes({"TestScene", "Next"});
  // The builder adds nothing to a scene, so the listener found after the load cannot come from
  // scene content.
  QuarnEngine::SceneManager::SetSceneBuilder([](QuarnEngine::Scene&) { return true; });
  auto listener = SceneListener::Instance();
  // Within one scene repeated calls give the same listener, which lives on an object of that scene
  // and so goes away with it.
  EXPECT_EQ(SceneListener::Instance(), listener);
  EXPECT_EQ(listener->gameObject()->scene().name(), "TestScene");
  Ext::UnRegisterWaitSceneUnLoad(Token("scene"), Finish("unloaded"));
  // A frame that passes without a scene change must release nothing.
  StepFrame();
  EXPECT_TRUE(log.empty());
  QuarnEngine::SceneManager::LoadScene("Next");
  // The frames are stepped before the log is read, so the test does not rely on the load finishing
  // inside LoadScene.
  StepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"scene", "unloaded"}));
  auto next = SceneListener::Instance();
  EXPECT_NE(next, listener);
  EXPECT_EQ(next->gameObject()->scene().name(), "Next");
}

TEST_F(LifetimeTest, AddUnRegisterToListAppends) {
  Holder holder;
  auto a = Token("a");
  auto b = Token("b");
  Ext::AddUnRegisterToList(a, &holder);
  Ext::AddUnRegisterToList(b, &holder);
  // Shared pointers compare by address, so this checks that the very same tokens were stored, in
  // call order.
  EXPECT_EQ(holder.tokens, (std::vector<std::shared_ptr<IUnRegister>>{a, b}));
}

TEST_F(LifetimeTest, OneHandlerOnSeveralBindables) {
  BindableProperty<int> first(0), second(0);
  int changes = 0;
  // The action takes no argument, so it cannot tell which bindable changed. One token comes back
  // per bindable, in the order given to Or.
  auto tokens = Ext::Register(Ext::Or<int>(first, second), System::Action<>([&] { ++changes; }));
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(changes, 0);  // Register, not RegisterWithInitValue
  second.SetValue(5);
  EXPECT_EQ(changes, 1);
  first.SetValue(2);
  EXPECT_EQ(changes, 2);
  // Releasing tokens[0] silences only the first bindable: writing 3 to it is not counted, while
  // writing 6 to the second raises the count from 2 to 3.
  tokens[0]->UnRegisterAllEvent();
  first.SetValue(3);
  second.SetValue(6);
  EXPECT_EQ(changes, 3);
  // An empty list of bindables gives an empty token list instead of failing.
  EXPECT_TRUE(
      Ext::Register(std::vector<IBindableProperty<int>*>{}, System::Action<>([&] { ++changes; }))
          .empty());
}

TEST_F(LifetimeTest, LayerMaskBitsActModulo32) {
  struct Case {
    int layer;
    bool open;
    int start;
    int expected;
  };
  // Only the low five bits of the layer number count: 35 acts as 3 and gives 1 << 3 = 8, and -1
  // acts as 31, the sign bit. The last row sets bit 0 in 6 and gets 7, so the other bits are kept.
  const Case cases[] = {
      {3, true, 0, 8},  {35, true, 0, 8},
      {3, false, 8, 0}, {-1, true, 0, static_cast<int>(0x80000000u)},
      {0, true, 6, 7},
  };
  for (const auto& c : cases) {
    LayerMask mask(c.start);
    Ext::Set(mask, c.layer, c.open);
    EXPECT_EQ(mask.value(), c.expected) << "layer " << c.layer;
    EXPECT_EQ(Ext::Contains(mask, c.layer), c.open) << "layer " << c.layer;
  }
}

TEST_F(LifetimeTest, LayerNamesAndUnknownNames) {
  QuarnEngine::Layers::SetLayerName(9, "Balls");
  LayerMask mask(0);
  Ext::Set(mask, "Balls", true);
  EXPECT_EQ(mask.value(), 1 << 9);
  EXPECT_TRUE(Ext::Contains(mask, "Balls"));
  // Every bit starts set because -1 used as a layer number would reach bit 31. A failed lookup
  // passed on as -1 would clear that bit and change the mask.
  LayerMask all(-1);
  Ext::Set(all, "NoSuchLayer", false);
  EXPECT_EQ(all.value(), -1);  // bit 31 untouched
  EXPECT_FALSE(Ext::Contains(all, "NoSuchLayer"));
  ExpectLog("未找到对应名称的层级，已忽略 LayerName:NoSuchLayer");
}

TEST_F(LifetimeTest, BoxContainment) {
  using QuarnEngine::Bounds;
  using QuarnEngine::Vector3;
  // Bounds takes a centre and a full size, so outer spans -1 to 1 on each axis. The box at 0.5
  // spans 0 to 1 on x and touches the face, which counts as inside; the one at 0.6 reaches 1.1 and
  // does not.
  const Bounds outer(Vector3(0, 0, 0), Vector3(2, 2, 2));
  EXPECT_TRUE(Ext::Contains(outer, outer));
  EXPECT_TRUE(Ext::Contains(outer, Bounds(Vector3(0.5f, 0, 0), Vector3(1, 1, 1))));
  EXPECT_FALSE(Ext::Contains(outer, Bounds(Vector3(0.6f, 0, 0), Vector3(1, 1, 1))));
  EXPECT_FALSE(Ext::Contains(Bounds(Vector3(0, 0, 0), Vector3(1, 1, 1)), outer));
}

TEST_F(LifetimeTest, CollisionMatrixMasks) {
  QuarnEngine::Layers::SetLayerName(8, "Ball");
  QuarnEngine::Layers::SetLayerName(9, "Wall");
  auto& matrix2D = QuarnEngine::LayerCollisionMatrix::Get2D();
  for (int i = 0; i < 32; ++i) matrix2D.IgnoreLayerCollision(8, i, true);
  // Starting from all bits set shows that the mask is overwritten with the result, not merely
  // added to.
  LayerMask mask(-1);
  Ext::Physics2DSetting(mask, 8);
  EXPECT_EQ(mask.value(), 0);

  // Reopening the single pair 8 and 9 must give bit 9 alone. Layer 9 needs its name from above,
  // since unnamed layers are left out.
  matrix2D.IgnoreLayerCollision(8, 9, false);
  Ext::Physics2DSetting(mask, 8);
  EXPECT_EQ(mask.value(), 1 << 9);

  LayerMask mask3D(0);
  // The pairs ignored above belong to the 2D matrix only, so layer 8 still collides with every
  // named layer here.
  Ext::PhysicsSetting(mask3D, 8);
  // Every named layer collides in 3D by default; unnamed layers are never in the result.
  for (int layer = 0; layer < 32; ++layer) {
    const bool named = !LayerMask::LayerToName(layer).empty();
    EXPECT_EQ(mask3D.Contains(layer), named) << layer;
  }
}
