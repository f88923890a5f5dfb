// The Google Play adapter over the stand-in device: ad outcomes once per showing, the ad result
// handlers, analytics JSON, network types, guarded activity calls, logins, saved games,
// purchases and asset packs.
#include "sdk/BremGoogleSdk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/sdk/SdkTestSupport.h"

namespace Plover::Testing {
namespace {

namespace fs = std::filesystem;

class BremGoogleSdkTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    sdk = PloverSdk::Instance();
    // Stops a test at once if another adapter was bound, since later lines use the Google adapter
    // directly.
    ASSERT_NE(Google(), nullptr);
  }
  // Sends an ad event as the device would. The ad id is always "s", so what a test sees depends on
  // the type and the event alone.
  void Ad(const std::string& type, const std::string& event) {
    device->Send("OnAdResult",
                 R"({"eventType":")" + event + R"(","adType":")" + type + R"(","adId":"s"})");
  }
  PloverSdk* sdk = nullptr;
};

TEST_F(BremGoogleSdkTest, RewardedVideoAnswersOncePerShowingDecidedAtTheClose) {
  std::vector<bool> outcomes;
  // Each showing appends its outcome, so the list shows a repeated callback as well as a wrong
  // one.
  auto show = [&] {
    sdk->ShowVideo(
        "revive", [&] { outcomes.push_back(true); }, [&] { outcomes.push_back(false); });
  };
  // The stand-in device answers show, reward, close.
  show();
  StepFrame();
  // One entry, although both a reward and a close arrived: the reward is only remembered, and the
  // close reports it.
  EXPECT_EQ(outcomes, (std::vector<bool>{true}));
  // A late reward, a second close and a second reward pay nothing more.
  Ad("reward", "onAdReward");
  Ad("reward", "onAdClose");
  StepFrame();
  EXPECT_EQ(outcomes, (std::vector<bool>{true}));

  // Show and close only: false, once; the earlier reward does not carry over.
  device->config.rewardOutcome = "noReward";
  outcomes.clear();
  show();
  StepFrame();
  // The reward that came in after the first showing was over must not count for this one, or the
  // outcome would be true.
  EXPECT_EQ(outcomes, (std::vector<bool>{false}));
  Ad("reward", "onAdReward");  // after the close
  StepFrame();
  EXPECT_EQ(outcomes, (std::vector<bool>{false}));

  // A failed showing ends without a reward instead of leaving the caller waiting.
  device->config.rewardOutcome = "failure";
  outcomes.clear();
  show();
  StepFrame();
  EXPECT_EQ(outcomes, (std::vector<bool>{false}));
}

TEST_F(BremGoogleSdkTest, InterstitialCloseRunsOncePerShowingAndHandlersAreTold) {
  int closes = 0, shows = 0, videoShown = 0, videoClosed = 0, clicks = 0;
  auto s = PloverADListener::VideoHandler->AddOnShowSuccess([&] { ++videoShown; });
  auto c = PloverADListener::VideoHandler->AddOnAdClosed([&] { ++videoClosed; });
  auto k = PloverADListener::BannerHandler->AddOnAdClicked([&] { ++clicks; });
  // The first close callback would add 100 and the second adds 1, so a total of exactly 1 proves
  // that the second request replaced the first one's callbacks before any event arrived.
  sdk->ShowInterstitial(
      "a", [&] { ++shows; }, [&] { closes += 100; });
  sdk->ShowInters("b", [&] { ++closes; });  // drops the earlier show callback
  StepFrame();
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(closes, 1);
  Ad("inters", "onAdClose");  // a stray close without a showing
  Ad("banner", "onAdClick");  // banner clicks are ignored
  StepFrame();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(clicks, 0);
  // No outcome callback is passed, yet the shared video handlers still have to be told.
  sdk->ShowVideo("v", nullptr);
  StepFrame();
  EXPECT_EQ(videoShown, 1);
  EXPECT_EQ(videoClosed, 1);
  // The handlers are static and outlive the test, while the lambdas refer to its local counters.
  // Left registered, they would write to dead variables when a later test shows an ad.
  PloverADListener::VideoHandler->RemoveOnShowSuccess(s);
  PloverADListener::VideoHandler->RemoveOnAdClosed(c);
  PloverADListener::BannerHandler->RemoveOnAdClicked(k);
}

TEST_F(BremGoogleSdkTest, TrackSendsNumbersAsNumbersAndEverythingElseAsText) {
  KVItems items;
  items.Add("a", std::int32_t{3});
  items.Add("b", true);
  items.Add("c", std::string("text"));
  items.Add("d", 1.5);
  items.Add("e", SdkValue{});
  sdk->Track("ev", items);
  // The integer and the double stay numbers, the bool becomes the text "True", and the empty value
  // is sent as the number 1. Without a level argument, level 0 is written.
  EXPECT_EQ(LastCall("track").args.at(0),
            R"({"eventName":"ev","data":{"a":3,"b":"True","c":"text","d":1.5,"e":1},"level":0})");
  sdk->Track("ev", items, EventLevel::Level_10);
  EXPECT_NE(LastCall("track").args.at(0).find(R"("level":10)"), std::string::npos);
}

TEST_F(BremGoogleSdkTest, NetworkTypesAndGuardedActivityCalls) {
  // Letter case does not matter, as "4g" shows. An answer outside the list, or an empty one, is
  // UnKnown rather than NO.
  const std::pair<const char*, NetworkType> cases[] = {
      {"wifi", NetworkType::WIFI},   {"5G", NetworkType::_5G},  {"4g", NetworkType::_4G},
      {"3G", NetworkType::_3G},      {"2G", NetworkType::_2G},  {"NO", NetworkType::NO},
      {"LTE", NetworkType::UnKnown}, {"", NetworkType::UnKnown}};
  for (const auto& [answer, type] : cases) {
    device->config.networkType = answer;
    EXPECT_EQ(sdk->GetNetworkType(), type) << answer;
  }
  // A Java failure never breaks the caller: the guarded calls answer their defaults.
  device->config.throwing = {"track",           "getNetworkType",   "isEURegion",   "trackUserSet",
                             "reqRemoteConfig", "isPushPermission", "getDeviceInfo"};
  // Set to true so that the false expected below can only be the default of the failed call.
  device->config.euRegion = true;
  EXPECT_NO_THROW(sdk->Track("ev", "k", 1));
  EXPECT_NO_THROW(sdk->TrackUserProperty("k", 1));
  EXPECT_EQ(sdk->GetNetworkType(), NetworkType::UnKnown);
  EXPECT_FALSE(sdk->IsEURegion());
  EXPECT_FALSE(sdk->IsRequirePushPermission());
  EXPECT_TRUE(Google()->GetDeviceInfo().gaid.empty());
  std::string config = "unset";
  sdk->RequestRemoteConfig([&](const std::string& text) { config = text; }, 1.0f);
  // Java never answers this request. Three steps of 0.5 add up to 1.5, more than the 1.0 given
  // with it, and the caller then gets an empty text; "unset" would mean no callback at all.
  StepFrames(3, 0.5f);
  EXPECT_EQ(config, "");
}

TEST_F(BremGoogleSdkTest, AdBridgeFailuresAnswerFalseWithOneError) {
  device->config.throwing = {"isRewardFlag"};
  // Drops what the setup logged, so the count covers this one call.
  ClearLogs();
  EXPECT_FALSE(sdk->GetVideoFlag());
  int errors = 0;
  for (const auto& entry : CapturedLogs())
    if (entry.type == QuarnEngine::LogType::Error) ++errors;
  EXPECT_EQ(errors, 1);
  device->config.throwing.clear();
  // The failure is not remembered: once the device answers again, so does the facade.
  EXPECT_TRUE(sdk->GetVideoFlag());
}

TEST_F(BremGoogleSdkTest, LoginsNeedAUserId) {
  int googleOk = 0, googleFail = 0, loginOk = 0, loginFail = 0;
  std::string uid;
  // Starts both kinds of login before any answer arrives. They share the Java call "login", so one
  // answer has to settle both requests.
  auto both = [&] {
    sdk->LoginGoogle([&](const std::string& id, const std::string&) { ++googleOk, uid = id; },
                     [&] { ++googleFail; });
    sdk->Login([&] { ++loginOk; }, [&] { ++loginFail; });
  };
  both();
  StepFrame();  // the stand-in answers each "login"; the first answer ends both
  // Two answers arrived, but each callback ran once, because the first answer used both of them
  // up.
  EXPECT_EQ(googleOk, 1);
  EXPECT_EQ(loginOk, 1);
  EXPECT_EQ(uid, "standin-user");
  EXPECT_EQ(sdk->GetSDKUserID(), "standin-user");

  // The ids "test" and "null" count as no id, just like a missing key, an empty answer and broken
  // JSON. Each of them must end both requests in failure and leave nobody waiting.
  for (const char* answer : {R"({"userId":"test"})", R"({"userId":"null"})", "{}", "", "{bad"}) {
    SCOPED_TRACE(answer);
    device->config.login = answer;
    googleFail = loginFail = 0;
    both();
    StepFrame();
    EXPECT_EQ(googleFail, 1);
    EXPECT_EQ(loginFail, 1);
  }
  // Failed logins do not clear the id learnt from the earlier good one.
  EXPECT_EQ(sdk->GetSDKUserID(), "standin-user");
}

TEST_F(BremGoogleSdkTest, SavedGameAnswersByCode) {
  struct Case {
    const char* type;
    const char* code;
    const char* data;
    int expectedCode;
    std::string expectedData, expectedFail;
  };
  // The data text means different things: a save blob for a good load, player JSON for a good
  // login, and the failure message when the code reports an error. A code that is no number turns
  // into 2000 with the text of the conversion error.
  const Case cases[] = {
      {"load", "8000", "blob", 8000, "blob", ""},
      {"load", "1003", "not found", 1003, "", "not found"},
      {"load", "x", "blob", 2000, "", "stoi"},
      {"save", "8001", "", 8001, "", ""},
      {"login", "2001", R"({"player_id":"p1","player_name":"Ann"})", 2001, "p1", ""},
      {"login", "2000", "denied", 2000, "", "denied"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + c.code);
    int code = -1;
    std::string data, fail;
    // All three requests are open at once and write to the same variables, so an answer handed to
    // the wrong callback shows up as a wrong code or text.
    sdk->LoadSnapshot([&](const LoadSnapshotResult& r) {
      code = static_cast<int>(r.code), data = r.data, fail = r.failMsg;
    });
    sdk->SaveSnapshot("x", [&](const SaveSnapshotResult& r) {
      code = static_cast<int>(r.code), fail = r.failMsg;
    });
    sdk->LoginGooglePlayGame([&](const LoginGooglePlayGameResult& r) {
      code = static_cast<int>(r.code), data = r.playerId, fail = r.failMsg;
    });
    device->ClearCalls();
    StepFrame();  // drain the stand-in's own answers first
    code = -1;
    data.clear(), fail.clear();
    Google()->OnSnapshotResult(BremSnapshotResult{c.type, c.code, c.data});
    EXPECT_EQ(code, c.expectedCode);
    EXPECT_EQ(data, c.expectedData);
    // "stoi" is only a marker in the table. The text of that exception differs between standard
    // libraries, so the check is just that there is one.
    if (c.expectedFail == "stoi")
      EXPECT_FALSE(fail.empty());
    else
      EXPECT_EQ(fail, c.expectedFail);
  }
}

TEST_F(BremGoogleSdkTest, PurchasesUseTheProductCurrencyAndReachTheListener) {
  device->config.productInfo =
      R"([{"id":"gems","name":"Gems","desc":"","price":"0.99","originalPrice":"","offerTags":[],"priceCurrencyCode":"USD","type":1}])";
  bool ok = false;
  std::vector<ProductInfo> products;
  sdk->RequestProductInfo(
      [&](bool s, const std::vector<ProductInfo>& list) { ok = s, products = list; });
  StepFrame();
  ASSERT_TRUE(ok);
  ASSERT_EQ(products.size(), 1u);
  // The currency comes from the product list received above, so the request has to be finished
  // before this call. The price is passed on as given, 99, and not taken from the list.
  sdk->Pay(99, "gems", "Gems", "a bag");
  EXPECT_EQ(
      LastCall("pay").args.at(0),
      R"({"productId":"gems","productName":"Gems","productDesc":"a bag","price":99,"currency":"USD"})");
  device->config.payState = "false";
  sdk->Pay(1, "unknown", "", "");
  // A product that is not in the list falls back to CNY.
  EXPECT_NE(LastCall("pay").args.at(0).find(R"("currency":"CNY")"), std::string::npos);
  StepFrame();
  ExpectLog("支付成功：gems");
  ExpectLog("支付失败，productId=unknown，failedCode=1，failedMsg=payment declined");
  ExpectNoLog("standin-purchase-token");

  // Cached answers come back at once; a new subscription request asks again.
  device->ClearCalls();
  sdk->RequestProductInfo([&](bool s, const std::vector<ProductInfo>&) { ok = s; });
  EXPECT_EQ(device->CallCount("reqProductInfo"), 0);
  device->config.subInfo = R"({"a":{"productId":"vip","expireTime":5,"expireVaild":true}})";
  std::vector<SubscribeState> states;
  sdk->RequestSubscribeStates([&](bool, const std::vector<SubscribeState>& s) { states = s; });
  StepFrame();
  ASSERT_EQ(states.size(), 1u);
  // The device reports 5 and the record holds 5000, a factor of 1000.
  EXPECT_EQ(states[0].expireTime, 5000);
  states.clear();
  sdk->RequestSubscribeStates([&](bool, const std::vector<SubscribeState>& s) { states = s; },
                              false);
  // With false as the last argument the earlier answer is used again, without stepping a frame.
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(BremGoogleSdkTest, PackNamesAreNormalisedAndConfined) {
  EXPECT_EQ(BremGoogleSdk::ChangePackName(""), "");
  // Lower case, spaces removed, prefix added. In the next case the prefix is already there twice
  // and is reduced to one, while an empty name above gets none.
  EXPECT_EQ(BremGoogleSdk::ChangePackName("Level Pack"), "pad_levelpack");
  EXPECT_EQ(BremGoogleSdk::ChangePackName("PAD_pad_x"), "pad_x");
  EXPECT_FALSE(BremGoogleSdk::IsValidPackName(BremGoogleSdk::ChangePackName("../evil")));
  sdk->RequestAssetDelivery("../evil", nullptr);
  // The name is refused before the device is asked, so Java never sees it.
  EXPECT_EQ(device->CallCount("requestAssetDelivery"), 0);

  // A delivered pack is mirrored relative to its assets folder, inside the root only.
  const fs::path pack = TempDir() + "/packs/pad_levels";
  fs::create_directories(pack / "assets/maps");
  std::ofstream(pack / "assets/maps/a.txt") << "A";
  std::ofstream(pack / "assets/b.txt") << "B";
  // A link that leads out of the pack. Following it while mirroring would copy files that were
  // never delivered.
  fs::create_directory_symlink("/etc", pack / "assets/link");
  // Stored under the normalised name, while the request below uses the plain "levels".
  device->config.assetPacks["pad_levels"] = pack.string();
  std::vector<std::pair<std::string, std::string>> answers;
  sdk->RequestAssetDelivery(
      "levels", [&](const std::string& c, const std::string& d) { answers.emplace_back(c, d); });
  StepFrame();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, "4");
  const fs::path root = BremGoogleSdk::RuntimePathRoot();
  // The assets folder itself is dropped from the path: assets/maps/a.txt lands in maps/a.txt under
  // the root.
  EXPECT_TRUE(fs::exists(root / "maps/a.txt"));
  EXPECT_TRUE(fs::exists(root / "b.txt"));
  EXPECT_FALSE(fs::exists(root / "link"));
  // An answer naming no pack, or one outside the name rules, calls nothing.
  answers.clear();
  device->Send("OnPadResult", R"({"code":"4","data":"{other=1}"})");
  device->Send("OnPadResult", R"({"code":"4","data":"{packName=../../x}"})");
  StepFrame();
  EXPECT_TRUE(answers.empty());
}

TEST_F(BremGoogleSdkTest, CrossListsAreWholeOrEmpty) {
  // Left without its closing brace, so each use can add the weight or close the entry without it.
  const std::string entry =
      R"({"game_type":"t","game_name":"Ball","game_package":"com.x","game_pic":"p","game_text":"d","game_install":1)";
  device->config.crossList = "[" + entry + R"(,"game_weight":3}])";
  const auto list = sdk->GetCrossList("home", 2);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].package, "com.x");
  EXPECT_EQ(list[0].weight, 3);
  EXPECT_TRUE(list[0].isInstall);
  EXPECT_EQ(LastCall("getCrossList").args, (std::vector<std::string>{"home", "2"}));
  // One entry without its weight: nothing at all.
  device->config.crossList = "[" + entry + R"(,"game_weight":3},)" + entry + "}]";
  // The first entry is complete, yet it is dropped together with the second: callers get the whole
  // list or none of it.
  EXPECT_TRUE(sdk->GetCrossList("home", 2).empty());
}

TEST_F(BremGoogleSdkTest, ADeliveredFileIsCopiedAgainOnlyWhenItsDigestDiffers) {
  const fs::path pack = TempDir() + "/packs/pad_maps";
  fs::create_directories(pack / "assets");
  std::ofstream(pack / "assets/a.txt") << "A";
  device->config.assetPacks["pad_maps"] = pack.string();
  auto deliver = [&] {
    sdk->RequestAssetDelivery("maps", nullptr);
    StepFrame();
  };
  deliver();
  const fs::path copy = fs::path(BremGoogleSdk::RuntimePathRoot()) / "a.txt";
  ASSERT_TRUE(fs::exists(copy));
  // Moving the stamp back a day makes a rewrite visible, even where file times are coarse or both
  // deliveries fall into the same instant.
  const auto old = fs::last_write_time(copy) - std::chrono::hours(24);
  fs::last_write_time(copy, old);
  deliver();
  EXPECT_EQ(fs::last_write_time(copy), old);  // same digest: left alone
  // The temporary stream closes at the end of this statement, so the changed text is on disk
  // before the next delivery compares digests.
  std::ofstream(copy) << "changed";
  deliver();
  std::ifstream in(copy);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The pack's content wins over a local change.
  EXPECT_EQ(text, "A");
}

}  // namespace
}  // namespace Plover::Testing
