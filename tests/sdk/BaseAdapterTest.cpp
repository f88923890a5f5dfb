// The base adapter's shared work (network type, packed bundle listing, the games-services
// defaults), the binding's edge cases (the overseas distributor code, a listener class of the
// wrong kind) and the pay listener pair.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "tests/sdk/SdkTestSupport.h"

namespace Plover::Testing {
namespace {

using QuarnEngine::Application;
using QuarnEngine::NetworkReachability;

// A demo adapter whose channel answer a test can choose. The binding creates the adapter itself
// from a registered class name, so a test has no instance to configure beforehand; the code is
// static and is set before the binding runs. The value outlives a test, so each use sets it first.
class DistributorSdk : public DemoSdk {
 public:
  static inline int code = -1;
  int GetChannelName() override { return code; }
};
constexpr const char* kDistributorClass = "Plover.AndroidDistributorSdk2";  // channel 22

class BaseAdapterTest : public SdkTest {
 protected:
  void TearDown() override {
    // The registry is shared by all tests. The distributor name gets an entry without factories
    // first, then the standard classes are registered again, which also puts back the pay listener
    // class that one test replaces.
    ClassRegistry::Add({kDistributorClass, nullptr, nullptr, nullptr});
    RegisterSdkClasses();
    SdkTest::TearDown();
  }
  // Configure takes a whole settings record, so the current data path is copied into the fresh
  // one; without that, switching the platform would also drop the path set up for the test.
  void UseAndroid() {
    Application::Settings settings;
    settings.persistentDataPath = Application::persistentDataPath();
    settings.platform = QuarnEngine::RuntimePlatform::Android;
    Application::Configure(settings);
  }
};

TEST_F(BaseAdapterTest, TheDemoAdapterSharesTheBaseAdaptersWork) {
  UseChannel(0, /*Beta*/ 2);
  PloverSdk* sdk = PloverSdk::Instance();
  ASSERT_NE(dynamic_cast<DemoSdk*>(sdk->Adapter()), nullptr);
  PloverSdk::LOG_MODE = true;
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(sdk->GetNetworkType(), NetworkType::NO);
  // No connection answers NO without writing the result line. This check has to come before the
  // next query, which does write it.
  ExpectNoLog("GetNetworkType");
  Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  // A reachable local network is still UnKnown here, not WIFI.
  EXPECT_EQ(sdk->GetNetworkType(), NetworkType::UnKnown);
  ExpectLog("[PLOVER_QUARN] [BaseSdk] GetNetworkType result：UnKnown");

  LoginGooglePlayGameResult login;
  sdk->LoginGooglePlayGame([&](const LoginGooglePlayGameResult& r) { login = r; });
  // The answer is read without stepping a frame, so the base adapter has to call back before the
  // request returns.
  EXPECT_EQ(login.code, GooglePlayGameCode::LoginNot);
  EXPECT_EQ(login.failMsg, "login no pass");

  device->config.assets["aa/Android"] = {"x/b.bundle", "a.bundle", "b.bundle", "catalog.json"};
  EXPECT_TRUE(sdk->Adapter()->GetAAAndroidBundleFiles().empty());  // not Android
  UseAndroid();
  // Four assets give two names: the result carries no folder part, holds b.bundle once and leaves
  // out catalog.json.
  EXPECT_EQ(sdk->Adapter()->GetAAAndroidBundleFiles(),
            (std::vector<std::string>{"a.bundle", "b.bundle"}));
  EXPECT_EQ(sdk->GetAAAndroidBundleFiles(), sdk->Adapter()->GetAAAndroidBundleFiles());
}

TEST_F(BaseAdapterTest, TheSecondAndroidChannelIsOverseasOnlyForTheHuaweiOverseasStore) {
  ClassRegistry::Register<DistributorSdk>(kDistributorClass);
  UseChannel(22);
  for (auto [code, sea] : {std::pair{1182, true}, {1000, false}, {-1, false}}) {
    DistributorSdk::code = code;
    // The facade keeps its adapter once bound, so it is dropped for each code. The next Instance()
    // call binds again and reads the code set just above.
    PloverSdk::ResetForTests();
    ASSERT_NE(dynamic_cast<DistributorSdk*>(PloverSdk::Instance()->Adapter()), nullptr);
    EXPECT_EQ(CommonTool::IsSeaApp(), sea) << code;
  }
}

TEST_F(BaseAdapterTest, APayListenerClassOfTheWrongKindStopsTheBinding) {
  // This has to precede the first Instance() call, since the binding looks the class up there. The
  // gift listener is a real class, so creation works and only the conversion to the pay interface
  // fails.
  ClassRegistry::Register<PloverSdkGiftResult>(PloverSdk::PAY_RESULT_CLASS_NAME);
  PloverSdk* sdk = PloverSdk::Instance();  // channel 11
  EXPECT_EQ(sdk->Adapter(), nullptr);
  ExpectLog(
      "Plover.PloverSdkPayResult 不可转为 IOnPayResult,请检查是否引入Plover.PloverSdkPayResult");
  EXPECT_FALSE(sdk->GetVideoFlag());  // the no-adapter defaults from then on
}

// Implements just the five-value form of the callback, which has no place for the token.
struct InterfaceOnly : IOnPayResult {
  std::vector<std::string> got;
  void OnPayResult(bool success, const std::string& productId, const std::string& orderId,
                   const std::string& failedCode, const std::string& failedMsg) override {
    got = {success ? "true" : "false", productId, orderId, failedCode, failedMsg};
  }
};
// Takes the whole record, token included. Overriding one overload hides the others of the same
// name, so the using line brings them back.
struct FullListener : PayResultListener {
  using PayResultListener::OnPayResult;
  PayResult got;
  void OnPayResult(const PayResult& payResult) override { got = payResult; }
};

TEST_F(BaseAdapterTest, PayResultsReachEitherKindOfListener) {
  auto plain = std::make_shared<InterfaceOnly>();
  // Six values go in and five come out: "tok" is the one left out, and the failure code and
  // message move up behind the order id.
  BaskSdkListener(plain, nullptr).InvokeOnPayResult(false, "gems", "o1", "tok", "7", "declined");
  EXPECT_EQ(plain->got, (std::vector<std::string>{"false", "gems", "o1", "7", "declined"}));
  auto full = std::make_shared<FullListener>();
  BaskSdkListener listener(full, nullptr);
  listener.InvokeOnPayResult(true, "gems", "o2", "tok", "", "");
  listener.InvokeOnGiftResult(true, 1, "x");  // no gift listener: nothing happens
  EXPECT_TRUE(full->got.success);
  EXPECT_EQ(full->got.token, "tok");
  EXPECT_EQ(full->got.orderId, "o2");
}

TEST_F(BaseAdapterTest, TheGiftListenerWritesItsOutcomeLines) {
  PloverSdkGiftResult gifts;
  gifts.OnGiftResult(true, 3, "gem");
  gifts.OnGiftResult(false, 0, "coin");
  ExpectLog("兑换成功,count=3，productName=gem");
  ExpectLog("兑换失败,count=0，productName=coin");
}

}  // namespace
}  // namespace Plover::Testing
