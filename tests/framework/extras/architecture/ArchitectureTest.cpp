// Tests of the architecture family: the attribute-driven start-up (order, progress, default
// scene, failures completing the request), configuration injection, commands and queries
// through a controller, the type registry and the named containers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/BindableProperty.h"
#include "framework/core/MonoHelper.h"
#include "framework/extras/architecture/Architecture.h"
#include "framework/extras/architecture/Roles.h"
#include "framework/extras/architecture/ViewController.h"

using namespace TansyFrameWork;

namespace ArchTest {

// Every lifecycle callback below appends here, because the start-up creates its objects itself and
// the tests can't hand them a local list. The function-local static is built on first use and
// outlives each test, so the fixture has to clear it before the next one compares the entries and
// their order.
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}
// Declared ahead because the model, system and controller bodies below call it, while its
// definition follows them.
std::string Progress(const char* module);

// ---------------------------------------------------------------- the ordered start-up module
class OrderArch : public Architecture<OrderArch> {
  // The types meant for this start-up carry the same module name as the architecture. ForeignModel
  // carries it too, so the name alone does not get a type registered here.
  SYSTEM_TYPE(OrderArch, "ArchTest.OrderArch", .Interface<IArchitecture>().Module("ArchTest.Order"))
 public:
  void OnInit() override { Trace().push_back("arch"); }
  void OnCompleted() override { Trace().push_back("completed"); }
  // Reads the static on each call, so a test selects the scene by setting the string before the
  // start-up asks for it.
  DefaultScene DefaultSceneName() const override { return {sceneName, SceneLoadType::Local}; }
  // Static because the architecture is created inside the start-up, where a test has no instance
  // to configure. The value survives the test that sets it and must be cleared again there.
  static inline std::string sceneName;
};

// N is only a label for the trace. The initialisation order comes from the second argument of the
// RegistrationAttribute, which each derived class gives separately.
template <int N>
class OrderedModel : public AbstractModel {
 public:
  void Init() override { Trace().push_back("model" + std::to_string(N) + Progress("m")); }
};
class Model5 : public OrderedModel<5> {
  SYSTEM_TYPE(Model5, "ArchTest.Model5",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<OrderArch>(), 5))
                  .Module("ArchTest.Order"))
};
// Has the higher order value and is expected first in the trace although it is declared after
// Model5: larger values initialise earlier.
class Model10 : public OrderedModel<10> {
  SYSTEM_TYPE(Model10, "ArchTest.Model10",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<OrderArch>(), 10))
                  .Module("ArchTest.Order"))
};
// Shares order 5 with Model5 and uses the label 55 to stay distinguishable. The expected trace
// puts Model5, which is declared first, ahead of it.
class Model5b : public OrderedModel<55> {
  SYSTEM_TYPE(Model5b, "ArchTest.Model5b",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<OrderArch>(), 5))
                  .Module("ArchTest.Order"))
};
class ForeignArch : public Architecture<ForeignArch> {
  SYSTEM_TYPE(ForeignArch, "ArchTest.ForeignArch",
              .Interface<IArchitecture>().Module("ArchTest.Elsewhere"))
 public:
  void OnInit() override {}
  void OnCompleted() override {}
};
// Sits in the order module but registers with ForeignArch. If the scan of OrderArch picked it up,
// "model99" would appear in the trace and the role count would be 6 instead of 5.
class ForeignModel : public OrderedModel<99> {
  SYSTEM_TYPE(ForeignModel, "ArchTest.ForeignModel",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<ForeignArch>()))
                  .Module("ArchTest.Order"))
};
// Gives no order value. Its entry is expected after all three models and at 0.6, which shows that
// systems form a later stage than models.
class OrderSystemA : public AbstractSystem {
  SYSTEM_TYPE(OrderSystemA, "ArchTest.OrderSystemA",
              .Base<AbstractSystem>()
                  .Attribute(RegistrationAttribute(System::TypeOf<OrderArch>()))
                  .Module("ArchTest.Order"))
 public:
  void Init() override { Trace().push_back("system" + Progress("s")); }
};
// Has no Init and so leaves no trace entry. The test finds it through GetUtility and through the
// role count.
class OrderTool : public IUtility {
  SYSTEM_TYPE(OrderTool, "ArchTest.OrderTool",
              .Interface<IUtility>()
                  .Attribute(RegistrationAttribute(System::TypeOf<OrderArch>()))
                  .Module("ArchTest.Order"))
};
// One attribute marks the controller for creation by the start-up, the other names the
// architecture it belongs to. It is not a role: the container's count of 5 leaves it out.
class OrderController : public AbstractController {
  SYSTEM_TYPE(OrderController, "ArchTest.OrderController",
              .Base<AbstractController>()
                  .Attribute(InitControllerAttribute(),
                             RuntimeInitializeOnArchitecture(System::TypeOf<OrderArch>()))
                  .Module("ArchTest.Order"))
 public:
  void OnInit() override {
    Trace().push_back("controller" + Progress("c"));
    // Looks the model up from inside OnInit, so "found" proves that models can be reached by the
    // time controllers initialise.
    Trace().push_back(ControllerExtension::GetModel<Model10>(*this) ? "found" : "missing");
  }
};
// A component controller is the engine's to create: ignored by the scan.
class OrderView : public ViewController {
  SYSTEM_TYPE(OrderView, "ArchTest.OrderView",
              .Base<ViewController>().Attribute(InitControllerAttribute()).Module("ArchTest.Order"))
};

// Asks for the start-up of OrderArch while that start-up is running and gets the request already
// in progress. A second request would report its own progress and not the stage the caller is in.
std::string Progress(const char*) {
  auto request = ArchitectureStartUpRequest::StartUpArchitecture<OrderArch>();
  char text[16];
  // One decimal hides float rounding in the stage values. A value between 0 and 1 gives four
  // characters and the terminator, for instance "@0.5", well within the 16 bytes.
  std::snprintf(text, sizeof text, "@%.1f", request->progress());
  return text;
}

// ------------------------------------------------------------------- failing start-up modules
class ThrowArch : public Architecture<ThrowArch> {
  SYSTEM_TYPE(ThrowArch, "ArchTest.ThrowArch", .Interface<IArchitecture>().Module("ArchTest.Throw"))
 public:
  void OnInit() override {}
  // Leaves a mark so that an empty trace can prove the call was not made.
  void OnCompleted() override { Trace().push_back("completed"); }
};
class ThrowingModel : public AbstractModel {
  SYSTEM_TYPE(ThrowingModel, "ArchTest.ThrowingModel",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<ThrowArch>()))
                  .Module("ArchTest.Throw"))
 public:
  // The message ends up behind the failure prefix in the request's error, so the test compares
  // against this exact text.
  void Init() override { throw System::InvalidOperationException("model broke"); }
};

// Is itself an IModel, so a registration under it passes the role check. MismatchModel does not
// derive from it, which leaves the inheritance check as the one that fails.
class IUnrelatedModel : public virtual IModel {
  SYSTEM_TYPE(IUnrelatedModel, "ArchTest.IUnrelatedModel", .AsInterface().Interface<IModel>())
};
class MismatchArch : public Architecture<MismatchArch> {
  SYSTEM_TYPE(MismatchArch, "ArchTest.MismatchArch",
              .Interface<IArchitecture>().Module("ArchTest.Mismatch"))
 public:
  void OnInit() override {}
  void OnCompleted() override {}
};
// The second attribute argument is the type to register under in place of the class itself. Here
// it is an interface that the class does not implement.
class MismatchModel : public AbstractModel {
  SYSTEM_TYPE(MismatchModel, "ArchTest.MismatchModel",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<MismatchArch>(),
                                                   System::TypeOf<IUnrelatedModel>()))
                  .Module("ArchTest.Mismatch"))
 public:
  void Init() override {}
};

class NotRoleArch : public Architecture<NotRoleArch> {
  SYSTEM_TYPE(NotRoleArch, "ArchTest.NotRoleArch",
              .Interface<IArchitecture>().Module("ArchTest.NotRole"))
 public:
  void OnInit() override {}
  void OnCompleted() override {}
};
// Registers under std::string, which is neither a role nor a base of this class. The expected text
// is the one about roles, so that check comes before the inheritance check. The message shows the
// type as System.String.
class NotRoleModel : public AbstractModel {
  SYSTEM_TYPE(NotRoleModel, "ArchTest.NotRoleModel",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<NotRoleArch>(),
                                                   System::TypeOf<std::string>()))
                  .Module("ArchTest.NotRole"))
 public:
  void Init() override {}
};
class ThrowCtorArch : public Architecture<ThrowCtorArch> {
  SYSTEM_TYPE(ThrowCtorArch, "ArchTest.ThrowCtorArch",
              .Interface<IArchitecture>().Module("ArchTest.ThrowCtor"))
 public:
  void OnInit() override {}
  void OnCompleted() override {}
};
class ThrowCtorModel : public AbstractModel {
  SYSTEM_TYPE(ThrowCtorModel, "ArchTest.ThrowCtorModel",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<ThrowCtorArch>()))
                  .Module("ArchTest.ThrowCtor"))
 public:
  // Fails while the scan creates the object, before Init can be reached. This covers a different
  // step than ThrowingModel, yet ends in the same prefixed text.
  ThrowCtorModel() { throw System::InvalidOperationException("no start"); }
  void Init() override {}
};

// ----------------------------------------------------------------- disposal with the frame hub
class HubArch : public Architecture<HubArch> {
  SYSTEM_TYPE(HubArch, "ArchTest.HubArch", .Interface<IArchitecture>().Module("ArchTest.Hub"))
 public:
  void OnInit() override {}
  // The entry marks the end of the start-up, so the disposal test knows that it destroys the hub
  // only after completion.
  void OnCompleted() override { Trace().push_back("completed"); }
};
class HubModel : public AbstractModel {
  SYSTEM_TYPE(HubModel, "ArchTest.HubModel",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<HubArch>()))
                  .Module("ArchTest.Hub"))
 public:
  void Init() override {}
  // Runs when the architecture is disposed. The trace entry is the only evidence left, as the test
  // holds no reference to the model.
  void Destroy() override { Trace().push_back("destroy hub model"); }
};

// ------------------------------------------------------------------- configuration injection
class ConfigArch : public Architecture<ConfigArch> {
  SYSTEM_TYPE(ConfigArch, "ArchTest.ConfigArch",
              .Interface<IArchitecture>().Module("ArchTest.Config"))
 public:
  void OnInit() override {}
  void OnCompleted() override {}

 protected:
  // Supplies the configuration from memory, so the injection test needs no files. The table has to
  // exist before the marked fields of ConfigModel can be filled.
  std::shared_ptr<ArchitectureTable> BuildArchitectureTable() override {
    auto table = std::make_shared<ArchitectureTable>();
    table->ResLoader = [](const std::string& path, const System::Type&) {
      // Returns an empty reference for a path that is in the table. This separates an entry that
      // fails to load from a path that was never added.
      if (path == "Missing") return QuarnEngine::Ref<QuarnEngine::Object>();
      return QuarnEngine::Ref<QuarnEngine::Object>(std::make_shared<QuarnEngine::TextAsset>(
          R"({"age": 7, "userName": "Ann", "scores": [1, 2]})", "UserConfig"));
    };
    table->Add<QuarnEngine::TextAsset>("UserConfig");
    // Listed on purpose although the loader has nothing for it. GetConfig("Missing") then gets
    // past the lookup and fails on the null value, while "Nowhere" fails in the lookup.
    table->Add<QuarnEngine::TextAsset>("Missing");
    return table;
  }
};
class ConfigModel : public AbstractModel {
  // The class attribute switches injection on and the field attributes say what goes where. With
  // only a path given, the field's own name is the JSON key, as for "age" and "scores". The longer
  // form names the key first, so the JSON value "userName" lands in the field called "name".
  SYSTEM_TYPE(ConfigModel, "ArchTest.ConfigModel",
              .Base<AbstractModel>()
                  .Attribute(RegistrationAttribute(System::TypeOf<ConfigArch>()),
                             AutoInjectConfigAttribute())
                  .Field("age", &ConfigModel::age, ConfigDeSerializeFieldAttribute("UserConfig"))
                  .Field("name", &ConfigModel::name,
                         ConfigDeSerializeFieldAttribute("userName", "UserConfig", false))
                  .Field("scores", &ConfigModel::scores,
                         ConfigDeSerializeFieldAttribute("UserConfig"))
                  .Module("ArchTest.Config"))
 public:
  int32_t age = 0;
  // Starts null and is never assigned here, so the injection has to create the property as well as
  // set its value. The test checks the pointer before it reads "Ann".
  std::shared_ptr<BindableProperty<std::string>> name;
  std::vector<int32_t> scores;
  // Copy of age taken in Init. The start value separates three cases: -1 means Init never ran, 0
  // means it ran before the injection, 7 means it ran after.
  int32_t ageAtInit = -1;
  void Init() override { ageAtInit = age; }
};

// ------------------------------------------------------------ commands, queries, controllers
class ShopArch : public Architecture<ShopArch> {
  SYSTEM_TYPE(ShopArch, "ArchTest.ShopArch", .Interface<IArchitecture>().Module("ArchTest.Shop"))
 public:
  // Registers the model by hand, so calling Init on the architecture is enough and no start-up
  // request or attribute scan is involved. CoinModel may be used before its declaration because
  // member function bodies are compiled with the whole class known.
  void OnInit() override { Register<CoinModel>(std::make_shared<CoinModel>()); }
  void OnCompleted() override {}

 protected:
  // The repeated key is deliberate: it must not produce a second container or an error.
  std::vector<std::string> BuildContainers() override { return {"bag", "bag"}; }

 public:
  class CoinModel : public AbstractModel {
    SYSTEM_TYPE(CoinModel, "ArchTest.ShopArch+CoinModel", .Base<AbstractModel>())
   public:
    void Init() override {}
    // The shared state that the two commands change and the query reads. It starts at 0, and the
    // expected results 5 and 3 build on that.
    int32_t coins = 0;
  };
};
class AddCoins : public AbstractCommand<> {
 public:
  // The command reaches the model through its own architecture, which it gets when a controller
  // sends it. Executed without one, the lookup has nothing to work on.
  void Execute() override { ControllerExtension::GetModel<ShopArch::CoinModel>(*this)->coins += 5; }
};
class SpendCoins : public AbstractCommand<int32_t> {
  // Given a type name because the default label text quotes it.
  SYSTEM_TYPE(SpendCoins, "ArchTest.SpendCoins")
 public:
  int32_t Execute() override {
    // The compound assignment yields the new balance and not the amount spent: with 5 coins the
    // command returns 3.
    return ControllerExtension::GetModel<ShopArch::CoinModel>(*this)->coins -= 2;
  }
};
class CoinQuery : public AbstractQuery<int32_t> {
 public:
  int32_t Seek() override {
    return ControllerExtension::GetModel<ShopArch::CoinModel>(*this)->coins;
  }
};
// The attribute alone links the controller to ShopArch. It lacks the InitControllerAttribute, and
// the test creates it directly.
class ShopController : public AbstractController {
  SYSTEM_TYPE(ShopController, "ArchTest.ShopController",
              .Base<AbstractController>().Attribute(
                  RuntimeInitializeOnArchitecture(System::TypeOf<ShopArch>())))
 public:
  void OnInit() override {}
};
// Carries no architecture attribute, so asking it for its architecture must fail with the message
// for that case.
class LostController : public AbstractController {
  SYSTEM_TYPE(LostController, "ArchTest.LostController", .Base<AbstractController>())
 public:
  void OnInit() override {}
};

// ------------------------------------------------------------------------ registry and roles
class IScore : public virtual IModel {
  // Inherits IModel virtually so that a class which also reaches IModel through another virtual
  // base shares one IModel subobject.
  SYSTEM_TYPE(IScore, "ArchTest.IScore", .AsInterface().Interface<IModel>())
};
// Registered under IScore in the tests, which makes the registration type and the object's own
// type differ.
class Score : public AbstractModel, public virtual IScore {
  SYSTEM_TYPE(Score, "ArchTest.Score", .Base<AbstractModel>().Interface<IScore>())
 public:
  void Init() override {}
  void Destroy() override { Trace().push_back("destroy score"); }
};
class Rules : public AbstractSystem {
  SYSTEM_TYPE(Rules, "ArchTest.Rules", .Base<AbstractSystem>())
 public:
  void Init() override {}
  void Destroy() override { Trace().push_back("destroy rules"); }
};
// A utility that can also be destroyed. The container tests use its trace entry to tell a removal
// that destroys the instance from one that does not.
class Tool : public IUtility, public IDestroy {
  SYSTEM_TYPE(Tool, "ArchTest.Tool", .Interface<IUtility, IDestroy>())
 public:
  void Destroy() override { Trace().push_back("destroy tool"); }
};

}  // namespace ArchTest

using namespace ArchTest;

namespace {

class ArchitectureTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // The trace is static and still holds the entries of the previous test, so it is emptied before
  // each one.
  void SetUp() override {
    EngineTest::SetUp();
    Trace().clear();
  }
};

// Follows one start-up from the first request to the loaded scene. The frames are stepped by hand
// so that the progress can be sampled after each of them.
TEST_F(ArchitectureTest, StartUpInitialisesInOrderWithProgressAndLoadsTheDefaultScene) {
  // "Home" has to be a known build scene, and the builder accepts any scene without adding
  // objects, so the load can succeed without scene files.
  QuarnEngine::SceneManager::SetBuildScenes({"TestScene", "Home"});
  QuarnEngine::SceneManager::SetSceneBuilder([](QuarnEngine::Scene&) { return true; });
  OrderArch::sceneName = "Home";
  auto request = OrderArch::StartUp();
  // Asking again while the start-up is pending returns the same request and does not begin a
  // second one.
  EXPECT_EQ(request, OrderArch::StartUp());
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->progress(), 0.0f);
  std::vector<float> progress;
  // The limit of ten frames keeps a start-up that never completes from hanging the test. The
  // assertion after the loop then reports it.
  for (int i = 0; i < 10 && !request->isDone(); ++i) {
    StepFrame();
    progress.push_back(request->progress());
  }
  // Cleared before the first assertion that can leave the test early, so the static name does not
  // reach other tests.
  OrderArch::sceneName.clear();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->readyType(), ReadyType::Completed);
  EXPECT_EQ(request->error(), "");
  // Models come first by descending order value, then the system, the controller and the
  // architecture's completion. The rising numbers show that each stage reports its progress before
  // its objects initialise.
  EXPECT_EQ(Trace(),
            (std::vector<std::string>{"arch", "model10@0.5", "model5@0.5", "model55@0.5",
                                      "system@0.6", "controller@0.7", "found", "completed"}));
  // The scene load reports 0.7 + 0.3 x its progress, then the request completes at 1.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_GE(progress[progress.size() - 2], 0.7f);
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(QuarnEngine::SceneManager::GetActiveScene().name(), "Home");

  auto arch = OrderArch::Global();
  ASSERT_TRUE(arch);
  EXPECT_TRUE(arch->GetUtility<OrderTool>());
  EXPECT_FALSE(arch->GetModel<ForeignModel>());      // names another architecture
  EXPECT_EQ(arch->GetRoleContainer()->Count(), 5u);  // three models, a system, a utility
}

// Uses the awaiter next to the plain request, to show that a failure also resumes whoever waits
// and does not escape as an exception.
TEST_F(ArchitectureTest, AThrowingModelCompletesTheRequestWithTheFailureText) {
  auto request = ArchitectureStartUpRequest::StartUpArchitecture<ThrowArch>();
  bool resumed = false;
  std::string seen;
  auto task = request->GetAwaiter();
  // The handler captures task and the locals by reference, which works because it runs during the
  // frames stepped below while they are still alive. It reads the error from the result, so the
  // text must already be set when the waiter resumes.
  task.OnCompleted([&] {
    resumed = true;
    seen = task.GetResult()->error();
  });
  StepFrames(4);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->readyType(), ReadyType::Error);
  EXPECT_EQ(request->error(), "模块启动失败!    model broke");
  EXPECT_EQ(request->progress(), 1.0f);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(seen, request->error());
  EXPECT_TRUE(Trace().empty());  // OnCompleted of the architecture is not called on failure
}

// A registration that does not fit completes the request with its own text; only an error
// thrown during the scan carries the failure prefix.
TEST_F(ArchitectureTest, ScanFailuresCompleteTheRequestWithTheirTexts) {
  // Each case has its own architecture, because a request belongs to one architecture and a
  // finished one would be of no use to the next case.
  const struct {
    const System::Type& architecture;
    std::string error;
  } cases[] = {
      {System::TypeOf<MismatchArch>(),
       "存在定义自定义类型时使用的类型与本体类没有继承关系,模块启动失败! "
       "Type:ArchTest.MismatchModel   RegisterType:ArchTest.IUnrelatedModel"},
      {System::TypeOf<NotRoleArch>(),
       "存在定义自定义类型没有继承IModel、ISystem、IUtility,模块启动失败! "
       "Type:ArchTest.NotRoleModel   RegisterType:System.String"},
      {System::TypeOf<ThrowCtorArch>(), "模块启动失败!    no start"},
  };
  for (const auto& c : cases) {
    // The overload that takes a type object lets one loop start all the architectures.
    auto request = ArchitectureStartUpRequest::StartUpArchitecture(c.architecture);
    StepFrames(3);
    ASSERT_TRUE(request->isDone()) << c.architecture.FullName();
    EXPECT_EQ(request->readyType(), ReadyType::Error);
    EXPECT_EQ(request->error(), c.error);
    EXPECT_EQ(request->progress(), 1.0f);
  }
}

// The registry forgets its requests when the frame hub goes; a completed start-up's
// architecture is still disposed, held by nobody but its own subscription.
TEST_F(ArchitectureTest, DestroyingTheFrameHubDisposesACompletedArchitectureNobodyHolds) {
  // The returned request is dropped on purpose, so the test itself keeps neither the request nor
  // the architecture alive.
  ArchitectureStartUpRequest::StartUpArchitecture<HubArch>();
  StepFrames(3);
  ASSERT_EQ(Trace(), std::vector<std::string>{"completed"});
  // Confirms that the model is there before the hub goes. Without this check, its absence at the
  // end would prove nothing.
  ASSERT_TRUE(HubArch::Global()->GetModel<HubModel>());
  // Destroys the hub at once, so the disposal and its trace entry must have happened by the next
  // line, with no frame in between.
  QuarnEngine::Object::DestroyImmediate(MonoHelper::Instance()->gameObject());
  EXPECT_EQ(Trace(), (std::vector<std::string>{"completed", "destroy hub model"}));
  // Global still hands out an object that can be asked, but the disposed model is no longer in it.
  EXPECT_FALSE(HubArch::Global()->GetModel<HubModel>());
}

TEST_F(ArchitectureTest, MarkedModelMembersAreInjectedBeforeInit) {
  auto request = ArchitectureStartUpRequest::StartUpArchitecture<ConfigArch>();
  StepFrames(3);
  // Checked before the model is looked at, so a failed injection shows its error text and not just
  // a missing value.
  ASSERT_EQ(request->error(), "");
  auto model = ConfigArch::Global()->GetModel<ConfigModel>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->ageAtInit, 7);
  ASSERT_TRUE(model->name);
  EXPECT_EQ(model->name->Value(), "Ann");
  EXPECT_EQ(model->scores, (std::vector<int32_t>{1, 2}));

  ArchitectureTableConfig& config = ConfigArch::Global()->TableConfig();
  // Compares only the first character, enough to show that the raw JSON text comes back without
  // fixing its layout.
  EXPECT_EQ(config.GetConfigByFile("UserConfig").substr(0, 1), "{");
  // Caught by hand because the message is compared, which EXPECT_THROW can't do. FAIL returns from
  // the test and throws nothing, so the handler can't swallow it.
  try {
    config.GetConfig("Missing");
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "路径Missing存在，但匹配的配表丢失，请重试! value is Null");
  }
  try {
    // This path was never added to the table, so the lookup itself fails, with a different message
    // from the one above.
    config.GetConfig("Nowhere");
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "丢失指定路径/名称的资源配置，无法取得对应Config Path:Nowhere");
  }
}

TEST_F(ArchitectureTest, TableRefusesDuplicatesAndNonAssets) {
  ArchitectureTable table;
  table.Add<QuarnEngine::TextAsset>("a");
  EXPECT_THROW(table.Add<QuarnEngine::TextAsset>("a"), System::ArgumentException);
  try {
    // The typed form compiles for any described type and rejects a non-asset at run time.
    table.Add<int32_t>("b");
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "Obj is Not QuarnEngine.Object");
  }
  // Tool has type information but is no engine object, so the untyped form has to refuse it as
  // well.
  EXPECT_THROW(table.Add("c", System::TypeOf<ArchTest::Tool>()), System::Exception);
}

// The untyped form takes every engine asset type, not only those added through the typed form,
// and loads an entry from the resources as its type.
TEST_F(ArchitectureTest, UntypedAddTakesAnyEngineAssetTypeAndLoadsAsIt) {
  // Nothing exists under these three names. Adding an entry only records the name and type, and
  // loading waits until a configuration is requested.
  ArchitectureTable kinds;
  kinds.Add("tex", System::TypeOf<QuarnEngine::Texture2D>());
  kinds.Add("prefab", System::TypeOf<QuarnEngine::GameObject>());
  // A component class from this test is accepted too, so the check goes by inheritance and not by
  // a fixed list of types.
  kinds.Add("view", System::TypeOf<OrderView>());
  EXPECT_EQ(kinds.Table().size(), 3u);

  const std::string content = TempDir() + "/content";
  System::IO::Directory::CreateDirectory(content + "/Resources");
  System::IO::File::WriteAllText(content + "/Resources/words.txt", "hello");
  System::IO::File::WriteAllText(content + "/Resources/sign.txt", "no prefab");
  // Has to be set before the first load below. Entries are then found under the root's Resources
  // folder by name without extension, so "words" reads words.txt.
  QuarnEngine::Resources::SetContentRoot(content);
  auto table = std::make_shared<ArchitectureTable>();
  table->Add("words", System::TypeOf<QuarnEngine::TextAsset>(),
             ArchitectureTableLoadType::Resources);
  // A prefab is asked for where only a text is: nothing is loaded.
  table->Add("sign", System::TypeOf<QuarnEngine::GameObject>(),
             ArchitectureTableLoadType::Resources);
  ArchitectureTableConfig config(table);
  // The text comes from the file, which proves that this entry was loaded from the resources
  // without a custom loader.
  EXPECT_EQ(config.GetConfigByFile("words"), "hello");
  EXPECT_THROW(config.GetConfig("sign"), System::Exception);
}

TEST_F(ArchitectureTest, CommandsAndQueriesRunThroughAController) {
  auto controller = std::make_shared<ShopController>();
  IArchitecture& arch = *controller->GetArchitecture();
  // Called directly, without a start-up request. It runs OnInit, which registers CoinModel, so it
  // has to come before the first command.
  arch.Init();
  // The command goes from 0 to 5 coins, the query confirms the 5, and spending 2 returns 3. The
  // order matters as all three work on the same model.
  CommandExtension::SendCommand<AddCoins>(*controller);
  EXPECT_EQ((QueryExtension::Query<CoinQuery, int32_t>(*controller)), 5);
  EXPECT_EQ((CommandExtension::SendCommand<SpendCoins, int32_t>(*controller)), 3);
  // A fresh command that was never executed. Undoing it returns 0, since SpendCoins supplies no
  // undo of its own, but the call still gives the command its architecture, as the next check
  // shows.
  SpendCoins spend;
  EXPECT_EQ(CommandExtension::UndoCommand<int32_t>(*controller, spend), 0);
  EXPECT_EQ(spend.GetArchitecture(), &arch);
  EXPECT_EQ(spend.Label(), "没有实现的命令标签,命令的类型为:ArchTest.SpendCoins");
  EXPECT_EQ(arch.CommandExecutor()->Architecture(), &arch);
  // Two equal keys make one container.
  EXPECT_TRUE(arch.LoadContainer("bag"));
  auto bag = arch.LoadContainer("bag");
  // Unloading hands back the very container that was loaded and forgets the key, so the next
  // lookup finds nothing.
  EXPECT_EQ(ControllerExtension::UnLoadContainer(*controller, "bag"), bag);
  EXPECT_FALSE(arch.LoadContainer("bag"));
  try {
    // ShopArch does not override BuildArchitectureTable, and asking for the configuration is then
    // an error rather than an empty result.
    arch.TableConfig();
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), ShopArch::NoTableMessage);
  }
  // Init runs once until OnDestroy.
  arch.Init();
  EXPECT_EQ(ControllerExtension::GetModels<IModel>(*controller).size(), 1u);
  // Clears the models but leaves the architecture usable: the controller can still query it and
  // gets an empty list.
  arch.OnDestroy();
  EXPECT_TRUE(ControllerExtension::GetModels<IModel>(*controller).empty());
}

TEST_F(ArchitectureTest, ControllersWithoutAnArchitectureFail) {
  LostController lost;
  try {
    lost.GetArchitecture();
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), ArchitectureConstructor::NoAttributeMessage);
  }
  AddCoins orphan;
  // The command acts as its own sender. It has never been given an architecture, so there is none
  // to pass on and the call fails.
  EXPECT_THROW(CommandExtension::SendCommand(orphan, orphan), System::NullReferenceException);
}

TEST_F(ArchitectureTest, RoleContainerFindsByRegistrationTypeAndClearsModelsBeforeSystems) {
  RoleContainer roles;
  // Rules is registered before Score on purpose: the reversed destruction order further down then
  // can't come from the registration order.
  roles.Register<Rules>(std::make_shared<Rules>());
  roles.Register<IScore>(std::make_shared<Score>());
  roles.Register<Tool>(std::make_shared<Tool>());
  EXPECT_TRUE(roles.Get<IScore>());
  // Get goes by the type used at registration, so Score finds nothing although the stored object
  // is one. GetInstanceByType and ContainsInstance look at the object itself and do find it.
  EXPECT_FALSE(roles.Get<Score>());
  EXPECT_EQ(roles.GetInstanceByType<Score>().size(), 1u);
  EXPECT_TRUE(roles.ContainsInstance(System::TypeOf<Score>()));
  EXPECT_FALSE(roles.ContainsType(System::TypeOf<Score>()));
  // The utility is dropped without a destroy entry, although Tool has a Destroy method. Only the
  // model and the system are destroyed here.
  roles.Clear();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"destroy score", "destroy rules"}));
  EXPECT_EQ(roles.Count(), 0u);

  roles.Register<Tool>(std::make_shared<Tool>());
  roles.Register<Tool>(std::make_shared<Tool>());  // replaced, not destroyed
  roles.Remove(System::TypeOf<Tool>());
  EXPECT_EQ(Trace().back(), "destroy tool");
  // Two entries from Clear and one from Remove. A fourth would mean that the replaced tool had
  // been destroyed as well.
  EXPECT_EQ(Trace().size(), 3u);
}

TEST_F(ArchitectureTest, ContainerKeysDefaultToTheShortNameAndDestroyedComponentsAreSwept) {
  auto container = Container::Create();
  // Given only a type, the container creates the instance itself and files it under the short
  // name, "Tool" for "ArchTest.Tool".
  container->Register(System::TypeOf<Tool>());
  EXPECT_TRUE(container->ResolveInstance<Tool>("Tool"));
  // True even though this key was never registered, while the unknown type Rules gives false
  // below. The result tells whether the type is known, not whether an instance was removed.
  EXPECT_TRUE(container->UnRegisterInstance(System::TypeOf<Tool>(), "other"));
  EXPECT_TRUE(container->UnRegisterInstance(System::TypeOf<Tool>(), ""));
  // Two unregister calls but one instance, so it is destroyed exactly once.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"destroy tool"}));
  EXPECT_EQ(container->Count(System::TypeOf<Tool>()), 0u);
  EXPECT_FALSE(container->UnRegisterInstance(System::TypeOf<Rules>()));

  auto view = CreateWithComponent<OrderView>("view");
  container->RegisterComponent(view, "v");
  StepFrame();
  // A frame has passed and the live component is still counted: the sweep takes only destroyed
  // ones.
  EXPECT_EQ(container->Count(System::TypeOf<OrderView>()), 1u);
  QuarnEngine::Object::Destroy(view->gameObject());
  // Destroy takes effect at the end of the frame, so the container gets another frame to notice
  // that the component is gone.
  StepFrames(2);
  EXPECT_EQ(container->Count(System::TypeOf<OrderView>()), 0u);

  container->Register(System::TypeOf<Tool>(), "a");
  container->Dispose();
  // One entry is left from the first tool, and disposing the container adds one for the tool under
  // "a". The swept view adds none.
  EXPECT_EQ(Trace().size(), 2u);
}

}  // namespace

#include "framework/extras/architecture/EditorToolingData.h"

namespace {

TEST_F(ArchitectureTest, EditorDataDefaultsAndTheJsonFile) {
  auto config = QuarnEngine::ScriptableObject::CreateInstance<ExpertCodeConfig>();
  EXPECT_EQ(config->NameSpace, "TansyFrameWork.Example");
  EXPECT_EQ(config->FoldPath, "Assets/Scripts");
  JsonInspector::JsonFile file;
  // Saving without file information logs a message and does not throw.
  file.Save(nullptr);
  ExpectLog(JsonInspector::JsonFile::MissingInfoMessage);
  JsonInspector::FileInformation info{TempDir() + "/inspect.json"};
  file.data()["a"] = 1;
  file.Save(&info);
  // A fresh object, so the value it returns can only have come from the file.
  JsonInspector::JsonFile loaded;
  loaded.Load(info);
  EXPECT_EQ(loaded.data()["a"], 1);
}

}  // namespace

namespace ArchTest {
class AsyncArch : public Architecture<AsyncArch> {
  SYSTEM_TYPE(AsyncArch, "ArchTest.AsyncArch", .Interface<IArchitecture>().Module("ArchTest.Async"))
 public:
  void OnInit() override {}
  void OnCompleted() override {}
};
// Has a plain and an asynchronous initialisation. The start-up has to wait for the task before it
// moves on.
class AsyncModel : public AbstractModel, public IAsync_InitModule {
  SYSTEM_TYPE(AsyncModel, "ArchTest.AsyncModel",
              .Base<AbstractModel>()
                  .Interface<IAsync_InitModule>()
                  .Attribute(RegistrationAttribute(System::TypeOf<AsyncArch>()))
                  .Module("ArchTest.Async"))
 public:
  // Static because the start-up creates the model, which leaves the test no instance to reach.
  // Async_Init returns a copy, and failing this one later still reaches the waiting start-up, so
  // copies share their state.
  static inline YieldTask<> pending{nullptr};
  void Init() override {}
  YieldTask<> Async_Init() override { return pending; }
};
}  // namespace ArchTest

namespace {

TEST_F(ArchitectureTest, AsynchronousInitIsAwaitedAndItsFailureCompletesTheRequest) {
  // A new unfinished task, set before the start-up so that Async_Init returns it.
  AsyncModel::pending = YieldTask<>();
  auto request = ArchitectureStartUpRequest::StartUpArchitecture<AsyncArch>();
  // Five frames are more than the other start-ups here need, so an unfinished request shows a real
  // wait. It rests at 0.5, the value reported while models initialise.
  StepFrames(5);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->progress(), 0.5f);
  AsyncModel::pending.SetException(
      std::make_exception_ptr(System::InvalidOperationException("no data")));
  StepFrames(3);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "模块启动失败!    no data");
  // Puts the static back to its initial value, so no failed task is left for a later start-up.
  AsyncModel::pending = YieldTask<>(nullptr);
}

}  // namespace
