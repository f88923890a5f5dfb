// Tests of the sign-in kit: shared builders, registration and replacement by id, the builders'
// dates and days, loads through the loader (synchronous, asynchronous, awaitable) and their
// failures, and the error for an unknown id.
#include "kits/sign/SignKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork::Sign;
using QuarnEngine::Ref;
using QuarnEngine::ScriptableObject;

namespace {

// Builds a configuration whose day ids start at 0 while the names start at 1: i = 2 gives id 2,
// "DAY 3" and 300 coins. maxDay is separate from the number of days, so tests can make the two
// disagree.
Ref<SignConfigDataBase> MakeConfig(int id, int maxDay, int days) {
  auto config = ScriptableObject::CreateInstance<SignConfigDataBase>();
  config->id = id;
  config->maxDay = maxDay;
  for (int i = 0; i < days; ++i) {
    SignData day;
    day._id = i;
    day._name = "DAY " + std::to_string(i + 1);
    day._awards.push_back({"coin", 100.0f * static_cast<float>(i + 1)});
    config->signDatas.push_back(day);
  }
  return config;
}

// Answers from a table; asynchronous answers wait until Deliver().
class FakeLoader : public ISignLoader {
 public:
  std::map<std::string, Ref<SignConfigDataBase>> configs;
  // Requests in the order they were made, each with the callback that will receive its
  // configuration.
  std::vector<std::pair<std::string, System::Action<Ref<SignConfigDataBase>>>> waiting;
  // Counts how often the kit hands a configuration back.
  int unloads = 0;

  Ref<SignConfigDataBase> Load(std::string_view name) override {
    auto it = configs.find(std::string(name));
    // An unknown name gives null, which is how the tests imitate a missing asset.
    return it == configs.end() ? nullptr : it->second;
  }
  void LoadAsync(std::string_view name,
                 System::Action<Ref<SignConfigDataBase>> onCompleted) override {
    // Copies the name, because the view may not stay valid until Deliver() runs.
    waiting.emplace_back(std::string(name), onCompleted);
  }
  void UnLoad(const Ref<SignConfigDataBase>&) override { ++unloads; }
  void Deliver() {
    // The list is moved out before any callback runs, so a callback that requests another load
    // adds to a fresh list and does not disturb this loop. Such a request waits for the next
    // Deliver().
    auto calls = std::move(waiting);
    waiting.clear();
    // The name is looked up at delivery, not at the request, so a configuration added in between
    // is found.
    for (auto& [name, callback] : calls) callback(Load(name));
  }
};

// The engine reset between tests also empties the kit.
class SignKitTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(SignKitTest, BuildsShareOneBuilderPerTypeAndTheLaterSignOfAnIdWins) {
  auto first = SignKit::BuildSign<SequenceSignBuilder>(MakeConfig(0, 7, 7));
  // Has the same id as the first but 3 days instead of 7, so the size checked below also tells
  // which sign is registered.
  auto second = SignKit::BuildSign<SequenceSignBuilder>(MakeConfig(0, 7, 3));
  auto other = SignKit::BuildSign<RandomSignBuilder>(MakeConfig(1, 7, 7));
  EXPECT_EQ(first->Builder(), second->Builder());
  EXPECT_NE(first->Builder(), other->Builder());
  EXPECT_EQ(SignKit::GetRuntimeSign(0), second);
  EXPECT_EQ(SignKit::GetRuntimeSign(0)->RuntimeSignDatas().size(), 3u);
}

TEST_F(SignKitTest, MaxDaysNeitherCutsNorPadsAndEmptyConfigurationsBuild) {
  // Ten days against a maximum of 7: all ten are kept, and MaxDays only reports the configured
  // number.
  auto sign = SignKit::BuildSign<SequenceSignBuilder>(MakeConfig(2, 7, 10));
  EXPECT_EQ(sign->MaxDays(), 7);
  EXPECT_EQ(sign->RuntimeSignDatas().size(), 10u);
  auto empty = SignKit::BuildSign<SequenceSignBuilder>(MakeConfig(3, 5, 0));
  EXPECT_TRUE(empty->RuntimeSignDatas().empty());
  EXPECT_EQ(empty->MaxDays(), 5);
  ASSERT_NE(sign->FindDay(9), nullptr);
  // FindDay searches by day id. Ids start at 0 here, so 9 is the tenth day, and it is found
  // although it lies beyond MaxDays.
  EXPECT_EQ(sign->FindDay(9)->Name(), "DAY 10");
}

TEST_F(SignKitTest, ARepeatedDayIdRegistersNothingAndHandsNothingBack) {
  auto loader = std::make_shared<FakeLoader>();
  SignKit::Init(loader);
  auto config = MakeConfig(4, 2, 2);
  // Both days now have id 0, which the build rejects.
  config->signDatas[1]._id = 0;
  EXPECT_THROW(SignKit::BuildSign<SequenceSignBuilder>(config), System::ArgumentException);
  // This configuration was passed in directly and the build failed, so the loader gets nothing
  // back. The look-up below fails as well, so a sign must not be registered before its days are
  // accepted.
  EXPECT_EQ(loader->unloads, 0);
  EXPECT_THROW(SignKit::GetRuntimeSign(4), System::Exception);
}

TEST_F(SignKitTest, AnUnknownIdFailsWithItsMessage) {
  SignKit::BuildSign<SequenceSignBuilder>(MakeConfig(0, 1, 1));
  // Uses try and catch because the message is checked as well as the type; FAIL covers the case
  // where nothing is thrown.
  try {
    SignKit::GetRuntimeSign(5);
    FAIL();
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "没有找到id为5的RuntimeSign");
  }
}

TEST_F(SignKitTest, BuilderDatesAndDays) {
  const auto days = MakeConfig(0, 7, 7)->signDatas;
  // Taken before the builds, so the differences come out slightly above whole days. The tolerance
  // of 0.01 day is about 14 minutes.
  const System::DateTime before = System::DateTime::Now();
  IntervalSequenceSignBuilder interval;
  SequenceSignBuilder sequence;
  const auto daysBetween = [&](const System::DateTime& d) { return (d - before).TotalDays(); };
  // With 7 days the interval builder dates index 0 six days ahead and index 6 today. The sequence
  // builder counts the other way: index 3 is three days ahead.
  EXPECT_NEAR(daysBetween(interval.Build(7, days, 0).first), 6.0, 0.01);
  EXPECT_NEAR(daysBetween(interval.Build(7, days, 6).first), 0.0, 0.01);
  EXPECT_NEAR(daysBetween(sequence.Build(7, days, 3).first), 3.0, 0.01);
  EXPECT_EQ(sequence.Build(7, days, 3).second.Id(), 3);
  // Seven days have indexes 0 to 6, so 7 is the first one out of range.
  EXPECT_THROW(sequence.Build(7, days, 7), System::ArgumentOutOfRangeException);

  RandomSignBuilder random;
  std::vector<int> order;
  // The same builder is used for all seven calls. A new shuffle on each call could repeat a day;
  // one kept order gives every id once.
  for (int i = 0; i < 7; ++i) order.push_back(random.Build(7, days, i).second.Id());
  // The kept order is a permutation and a later call with another list still uses it.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  const auto others = MakeConfig(0, 2, 2)->signDatas;
  // This list has only two days, so index 5 can be answered only from the order kept from the
  // first list.
  EXPECT_EQ(random.Build(7, others, 5).second.Id(), order[5]);
}

TEST_F(SignKitTest, LoadsThroughTheLoaderAndHandsTheConfigurationBack) {
  auto loader = std::make_shared<FakeLoader>();
  loader->configs["Sign"] = MakeConfig(0, 7, 7);
  SignKit::Init(loader);
  auto sync = SignKit::BuildSign<SequenceSignBuilder>("Sign");
  EXPECT_EQ(loader->unloads, 1);

  std::shared_ptr<RuntimeSign> fromCallback;
  // The callback form and the awaitable form both wait in the fake loader, so neither has a result
  // until Deliver() runs.
  SignKit::BuildSignAsync<SequenceSignBuilder>(
      "Sign", System::Action<std::shared_ptr<RuntimeSign>>(
                  [&](std::shared_ptr<RuntimeSign> s) { fromCallback = s; }));
  auto task = SignKit::BuildSignAsync<SequenceSignBuilder>("Sign");
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_EQ(fromCallback, nullptr);
  loader->Deliver();
  ASSERT_TRUE(task.IsCompleted());
  // Both asynchronous builds have id 0 and the later one replaces the earlier. The awaitable was
  // requested last, so its sign is the registered one.
  EXPECT_EQ(task.GetResult(), SignKit::GetRuntimeSign(0));
  ASSERT_NE(fromCallback, nullptr);
  // One hand-back from the synchronous build and one from each of the two asynchronous builds.
  EXPECT_EQ(loader->unloads, 3);
  // The days stay readable after the asset was handed back.
  EXPECT_EQ(task.GetResult()->RuntimeSignDatas()[6].Awards()[0].value, 700.0f);
}

TEST_F(SignKitTest, TheAwaitableFormFailsInsteadOfHanging) {
  // No loader has been set in this test, so the task is already complete when returned, and the
  // error appears only when its result is read.
  auto missingLoader = SignKit::BuildSignAsync<SequenceSignBuilder>("Sign");
  ASSERT_TRUE(missingLoader.IsCompleted());
  EXPECT_THROW(missingLoader.GetResult(), System::InvalidOperationException);

  auto loader = std::make_shared<FakeLoader>();
  SignKit::Init(loader);
  // The loader answers this request with null, and the task turns that into an error instead of
  // staying pending.
  auto missingConfig = SignKit::BuildSignAsync<SequenceSignBuilder>("Nope");
  loader->Deliver();
  ASSERT_TRUE(missingConfig.IsCompleted());
  EXPECT_THROW(missingConfig.GetResult(), System::InvalidOperationException);

  auto broken = MakeConfig(0, 2, 2);
  broken->signDatas[1]._id = 0;
  loader->configs["Broken"] = broken;
  // The repeated day id fails inside the loader's callback. The exception has to be kept in the
  // task and not escape from Deliver(), and it keeps its type, ArgumentException.
  auto duplicate = SignKit::BuildSignAsync<SequenceSignBuilder>("Broken");
  loader->Deliver();
  ASSERT_TRUE(duplicate.IsCompleted());
  EXPECT_THROW(duplicate.GetResult(), System::ArgumentException);
}

TEST_F(SignKitTest, ConfigurationAssetsReadFromJson) {
  // Comes before the load because the file names its class only through "$type".
  SignConfigDataBase::Register();
  const std::string root = TempDir() + "/content";
  std::filesystem::create_directories(root + "/Resources/Configs");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(root + "/Resources/Configs/Sign.asset.json") << R"({
    "$type": "SignConfigDataBase", "id": 3, "maxDay": 2,
    "signDatas": [{"_id": 1, "_name": "DAY 1", "_description": "", "_awards": [{"name": "coin", "value": 50}]},
                  {"_id": 2, "_name": "DAY 2", "_description": "", "_awards": [{"name": "ball", "value": 7}]}]})";
  QuarnEngine::Resources::SetContentRoot(root);
  // The path is relative to the Resources folder under the content root and leaves out
  // ".asset.json".
  auto config = QuarnEngine::Resources::Load<SignConfigDataBase>("Configs/Sign");
  ASSERT_TRUE(config);
  auto sign = SignKit::BuildSign<SequenceSignBuilder>(config);
  EXPECT_EQ(sign->Id(), 3);
  ASSERT_EQ(sign->RuntimeSignDatas().size(), 2u);
  // Ids in this file start at 1, but the list is indexed from 0, so position 1 is the second day.
  EXPECT_EQ(sign->RuntimeSignDatas()[1].Name(), "DAY 2");
  EXPECT_EQ(sign->RuntimeSignDatas()[1].Awards()[0].value, 7.0f);
}

}  // namespace
